// The open view beside a host's other threads: the unit renders on an audio thread; the host
// automates two knobs and the foot switch from a thread of its own and listens there, on that
// thread's run loop, to a knob the user turns; on the main thread's run loop the view hears the
// host, the user drags the knob, and the editor saves, lists and selects presets and asks for
// parameter texts through the unit's properties. Built and run under the thread sanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "auview/CQVLCocoaAUController.h"
#include "auview/CQVLFretForgeVGREditorAU.h"
#include "auview/QuorvaleVelvetGrind_CocoaView.h"
#include "editor/QVLEditorMessages.h"
#include "engine/CQVLFretForgePlugInDSP.h"
#include "platform/corefoundation/CFBundle.h"
#include "platform/corefoundation/CFRunLoop.h"
#include "platform/vstgui/QVLInput.h"
#include "tests/auview/host/QVLStandInAUHost.h"
#include "tests/auview/support/QVLTestAudioUnit.h"
#include "tests/auview/support/QVLTestFolders.h"
#include "tests/auview/support/QVLViewFixture.h"

namespace Quorvale {
namespace {

using Call = QVLTestAudioUnit::Call;
using Clock = std::chrono::steady_clock;

constexpr AudioUnitParameterID kFootSwitch = 0;
constexpr AudioUnitParameterID kModel = 1;
constexpr AudioUnitParameterID kTurned = 2;              // the knob the user drags
constexpr AudioUnitParameterID kAutomated[] = {3, 4};    // the knobs the host automates
constexpr float kLastAutomated[] = {37.0f, 64.0f};       // the host's last values for them
constexpr float k808Screamer = 6.0f;                     // a model with the knobs 2 to 4
constexpr int kRounds = 40;
// Far beyond what any step needs: a step that takes this long has hung.
constexpr auto kPatience = std::chrono::seconds(30);

// The last value each parameter's notification brought to the controller's own listener.
struct ControllerDeliveries {
  AUParameterListenerRef listener = nullptr;
  float last[8] = {};
};

void RecordControllerDelivery(QVLAUListener* listener, const AudioUnitEvent& event,
                              AudioUnitParameterValue value, void* context) {
  auto* record = static_cast<ControllerDeliveries*>(context);
  // The host's listener delivers on the host's thread: only the main thread's deliveries count.
  const AudioUnitParameterID id = event.mArgument.mParameter.mParameterID;
  if (listener != record->listener || id >= 8) return;
  record->last[id] = value;
}

// The host's listener keeps the last value it heard of the turned knob (on the host's thread).
void HostListener(void* refCon, void*, const AudioUnitParameter*, AudioUnitParameterValue value) {
  *static_cast<float*>(refCon) = value;
}

// Stereo blocks through the unit until stopped; counts them and watches for a non-finite sample.
class AudioThread {
 public:
  explicit AudioThread(QVLTestAudioUnit& unit) : thread([this, &unit] { Run(unit); }) {}
  ~AudioThread() { Stop(); }
  void Stop() {
    stop.store(true, std::memory_order_release);
    if (thread.joinable()) thread.join();
  }
  long Blocks() const { return blocks.load(std::memory_order_acquire); }
  bool AllFinite() const { return finite.load(); }

 private:
  void Run(QVLTestAudioUnit& unit) {
    constexpr long kFrames = 64;
    std::vector<float> in(kFrames), left(kFrames), right(kFrames);
    for (long i = 0; i < kFrames; ++i) in[i] = 0.5f * std::sin(0.2f * static_cast<float>(i));
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    while (!stop.load(std::memory_order_acquire)) {
      unit.Render(inputs, outputs, kFrames);
      for (long i = 0; i < kFrames; ++i)
        if (!std::isfinite(left[i]) || !std::isfinite(right[i])) finite.store(false);
      blocks.fetch_add(1, std::memory_order_release);
      std::this_thread::sleep_for(std::chrono::microseconds(100));  // until the next block is due
    }
  }

  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0};
  std::atomic<bool> finite{true};
  std::thread thread;
};

class AUViewConcurrency : public QVLViewFixture {
 protected:
  void TearDown() override {
    QVLSetAUDeliveryObserver(nullptr, nullptr);
    host.reset();
    EXPECT_EQ(QVLAUListenerCount(), 0);
  }
  AudioUnitParameter Parameter(AudioUnitParameterID id) { return unit->Parameter(id); }
  // Runs the main thread's loop until done() holds; false when it never does.
  template <typename Done>
  bool RunUntil(Done done) {
    const auto end = Clock::now() + kPatience;
    while (!done()) {
      if (Clock::now() > end) return false;
      host->Run(0.01);
      std::this_thread::yield();  // the loop answers at once while nothing is scheduled
    }
    return true;
  }
};

TEST_F(AUViewConcurrency, TheViewTheHostAndTheAudioThreadWorkTogether) {
  unit->Automate(kModel, k808Screamer);
  NSView* view = host->OpenView(unit.get());
  ASSERT_NE(view, nil);
  auto* auView = dynamic_cast<QuorvaleVelvetGrind_CocoaView*>(view);
  ASSERT_NE(auView, nullptr);
  CQVLFretForgeVGREditorAU* editor = auView->getEditor();
  ASSERT_NE(editor, nullptr);
  IQVLSDKController* controller = editor->controller;
  ControllerDeliveries deliveries;
  deliveries.listener = static_cast<CQVLCocoaAUController*>(controller)->paramListenerRef;
  QVLSetAUDeliveryObserver(RecordControllerDelivery, &deliveries);
  host->Run(0.15);  // the first idle shows the model's knobs
  VSTGUI::CFrame* frame = VSTGUI::QVLFindFrame(view);
  ASSERT_NE(frame, nullptr);
  auto knob = [&](long tag) {
    return editor->currentCtrlSet ? editor->currentCtrlSet->GetControl(tag) : nullptr;
  };
  ASSERT_NE(knob(kTurned), nullptr);

  AudioThread audio(*unit);
  std::atomic<bool> viewDone{false};       // the user's last change is made
  std::atomic<float> turnedLast{-1.0f};    // ... and this is the knob's value after it
  std::atomic<bool> hostWritten{false};    // the host's last values are set
  std::atomic<bool> hostFinished{false};
  float heard = -1.0f;  // the host's thread's until it is joined
  std::thread hostThread([&] {
    AUParameterListenerRef listener = nullptr;
    ASSERT_EQ(AUListenerCreate(HostListener, &heard, CFRunLoopGetCurrent(), kCFRunLoopDefaultMode,
                               0.05f, &listener),
              noErr);
    const AudioUnitParameter turned = Parameter(kTurned);
    AUListenerAddParameter(listener, nullptr, &turned);
    auto set = [&](AudioUnitParameterID id, float value) {
      const AudioUnitParameter parameter = Parameter(id);
      AUParameterSet(listener, nullptr, &parameter, value, 0);
    };
    for (int n = 0; !viewDone.load(std::memory_order_acquire); ++n) {
      set(kAutomated[0], static_cast<float>(n % 100));
      set(kAutomated[1], static_cast<float>((n * 7) % 100));
      if (n % 25 == 0) set(kFootSwitch, static_cast<float>((n / 25) % 2));
      CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.0005, false);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    set(kAutomated[0], kLastAutomated[0]);
    set(kAutomated[1], kLastAutomated[1]);
    set(kFootSwitch, 1.0f);
    hostWritten.store(true, std::memory_order_release);
    // On until the user's last value has come here.
    const auto end = Clock::now() + kPatience;
    while (heard != turnedLast.load() && Clock::now() < end)
      CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, false);
    AUListenerDispose(listener);
    hostFinished.store(true, std::memory_order_release);
  });

  std::vector<std::string> saved;
  for (int round = 0; round < kRounds; ++round) {
    if (VSTGUI::CControl* dragged = knob(kTurned)) {
      const VSTGUI::CPoint c = VSTGUI::QVLGetFrameCenter(dragged);
      VSTGUI::QVLDrag(frame, c, VSTGUI::CPoint(c.x, c.y + (round % 2 ? -1 : 1) * (4 + round % 9)));
    }
    controller->SendMessage(std::string(kQVLGetParameterTextMessage) + "3");
    if (round % 10 == 2) {
      saved.push_back("Take " + std::to_string(round));
      controller->SendMessage(kQVLSetPresetAsSaveAs + saved.back());
      controller->SendMessage(kQVLGetUserPresetsMessage);
    }
    if (round % 10 == 7 && editor->userPresets.count(saved.back()) == 1) {
      controller->SendMessage(kQVLSetSelectedPresetNumber +
                              QVLWriteNumber(editor->userPresets.at(saved.back())));
      controller->SendMessage(kQVLGetSelectedPresetNumber);
    }
    host->Run(0.01);
  }
  VSTGUI::CControl* turned = knob(kTurned);
  ASSERT_NE(turned, nullptr);
  turned->setValue(0.25f);
  editor->valueChanged(turned);  // the user's last change, as a drag reports it
  turnedLast.store(unit->Value(kTurned));
  viewDone.store(true, std::memory_order_release);

  // The host's last values reach the controller's listener, then the knobs.
  const bool arrived = RunUntil([&] {
    if (!hostWritten.load(std::memory_order_acquire)) return false;
    for (int k = 0; k < 2; ++k)
      if (deliveries.last[kAutomated[k]] != kLastAutomated[k]) return false;
    return hostFinished.load(std::memory_order_acquire);
  });
  hostThread.join();
  ASSERT_TRUE(arrived) << "the host's last values never reached the view";
  host->Run(0.25);  // an idle after the last delivery
  const long blocksNow = audio.Blocks();
  while (audio.Blocks() < blocksNow + 2) std::this_thread::yield();
  audio.Stop();

  EXPECT_GT(audio.Blocks(), 2);
  EXPECT_TRUE(audio.AllFinite());
  // The audio thread took every value written before its last blocks.
  EXPECT_FALSE(unit->engine->currentAlgorithm->paramsChanged.load());
  for (int k = 0; k < 2; ++k) {
    const AudioUnitParameterID id = kAutomated[k];
    EXPECT_FLOAT_EQ(unit->Value(id), kLastAutomated[k]) << id;
    EXPECT_DOUBLE_EQ(controller->GetParamNormalized(id), kLastAutomated[k]) << id;
    ASSERT_NE(knob(id), nullptr) << id;
    EXPECT_NEAR(knob(id)->getValue(), editor->ConvertPhysValueToControl(id, kLastAutomated[k]), 1e-6)
        << id;
  }
  EXPECT_EQ(unit->Value(kFootSwitch), 1.0f);
  // The host heard the user's last value on its own thread.
  EXPECT_EQ(heard, turnedLast.load());
  // Every request went through the unit; every saved preset is listed; the selection came back.
  EXPECT_EQ(unit->Count(Call::kSetProperty, kQVLProperty_ParameterText), static_cast<std::size_t>(kRounds));
  EXPECT_EQ(unit->engine->userPresetNames.size(), saved.size());
  for (const std::string& name : saved) EXPECT_EQ(editor->userPresets.count(name), 1u) << name;
  EXPECT_EQ(editor->selectedPresetNumber, unit->engine->GetPlugInProgram());
  EXPECT_GE(editor->selectedPresetNumber, 8);  // a user preset
  host->CloseView(view);
}

}  // namespace
}  // namespace Quorvale
