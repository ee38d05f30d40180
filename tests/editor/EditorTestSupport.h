// Test doubles for the editor base: a recording controller, the controller seam over a small
// maker object, and a minimal product editor that logs what it is asked to show.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

#include "editor/CQVLGuiEditor.h"
#include "editor/QVLSDKControllerFactory.h"
#include "params/QVLBuildFlavour.h"
#include "platform/vst3/sdk/vsteditcontroller.h"

namespace vgtest {

constexpr long kFirst = Quorvale::kQVLFirstParameterIndex;
// The product editor's slot count: every index below first + 10.
constexpr long kSlots = kFirst + 10;

// Every controller a test seam makes derives from this, so the seam can delete it.
class TestController : public Quorvale::IQVLSDKController {
 public:
  virtual ~TestController() = default;
};

// Counts reads, logs writes and edits. Values are per-index atomics, so a writer thread can
// change them while the user-interface thread reads.
class RecordingController : public TestController {
 public:
  static constexpr int kIndices = 32;
  RecordingController() {
    for (auto& v : values) v.store(0.0);
    for (auto& r : reads) r.store(0);
  }

  double GetParamNormalized(long index) override {
    if (onRead) onRead(index);
    if (index < 0 || index >= kIndices) return 0.0;
    reads[index].fetch_add(1);
    return values[index].load(std::memory_order_acquire);
  }
  void setParamNormalized(long index, double value) override { writes.emplace_back(index, value); }
  bool GetState(std::string&) override { return true; }
  void SendMessage(const std::string& message) override { messages.push_back(message); }
  void SendMessage(const Quorvale::IQVLMessage&) override {}
  void SendMessage(boost::shared_ptr<Quorvale::IQVLMessage>) override {}
  void ParameterBeginEdit(long index) override { edits.push_back("begin " + std::to_string(index)); }
  void ParameterEndEdit(long index) override { edits.push_back("end " + std::to_string(index)); }

  int TotalReads() const {
    int n = 0;
    for (const auto& r : reads) n += r.load();
    return n;
  }

  // Runs inside each read: stands in for the host marking a parameter while the idle scans.
  std::function<void(long index)> onRead;
  std::atomic<double> values[kIndices];
  std::atomic<int> reads[kIndices];
  std::vector<std::pair<long, double>> writes;
  std::vector<std::string> edits;
  std::vector<std::string> messages;
};

struct NoHostController {};

// What the test seam expects behind the editor's effect pointer. A null maker (or a null
// effect) gives no controller. In the VST3 build the effect pointer is the edit controller the
// view belongs to, so the maker is one.
struct ControllerMaker
    : std::conditional_t<Quorvale::kQVLIsVST3Build, Steinberg::Vst::EditController, NoHostController> {
  std::function<TestController*(CQVLGuiEditor* editor)> make;
};

// The host's knob mode, which only a VST3 edit controller is told.
template <class Maker>
void SetHostKnobMode(Maker& maker, int mode) {
  if constexpr (std::is_base_of_v<Steinberg::Vst::EditController, Maker>) maker.setKnobMode(mode);
}

// A product editor reduced to what the base needs: logs setParameter, counts EditorAttached.
class TestEditor : public CQVLGuiEditor {
 public:
  explicit TestEditor(void* effect, long slots = kSlots) : CQVLGuiEditor(effect, slots) {}
  void init() override {}
  void setParameter(int index, float value) override { shown.emplace_back(index, value); }
  void EditorAttached() override { ++attached; }
  int idles = 0;
  void idle() override {
    ++idles;
    CQVLGuiEditor::idle();
  }

  std::vector<std::pair<int, float>> shown;
  int attached = 0;
};

}  // namespace vgtest

namespace vgtest {

// An editor over a recording controller in any flavour: made through the seam in the Pro Tools
// and VST3 builds (the editor deletes it), set from outside in the Audio Unit build.
struct EditorOverRecorder {
  explicit EditorOverRecorder(bool withController = true) {
    if (Quorvale::kQVLIsAudioUnitBuild) {
      if (withController) owned.reset(controller = new RecordingController);
      editor.reset(new TestEditor(nullptr));
      editor->controller = controller;
    } else {
      if (withController)
        maker.make = [this](CQVLGuiEditor*) { return controller = new RecordingController; };
      editor.reset(new TestEditor(&maker));
    }
  }
  // Hands the editor a controller later (the "set before use" path of the Audio Unit view, and a
  // late controller in the other builds).
  void SetControllerLater() {
    controller = new RecordingController;
    if (Quorvale::kQVLIsAudioUnitBuild) owned.reset(controller);
    editor->controller = controller;  // the Pro Tools and VST3 editors now own it
  }

  RecordingController* controller = nullptr;
  std::unique_ptr<RecordingController> owned;
  ControllerMaker maker;
  std::unique_ptr<TestEditor> editor;
};

}  // namespace vgtest
