// The Pro Tools real-time callback marks parameters dirty while the user-interface thread idles.
// Run under ThreadSanitizer too (the name holds "Concurrency").
#include <gtest/gtest.h>

#include <thread>

#include "tests/editor/EditorTestSupport.h"

using namespace vgtest;

namespace {

// Remembers the last value shown per slot.
class LastShownEditor : public TestEditor {
 public:
  explicit LastShownEditor(void* effect) : TestEditor(effect) {
    for (float& v : last) v = -1.f;
  }
  void setParameter(int index, float value) override {
    if (index >= 0 && index < RecordingController::kIndices) last[index] = value;
  }
  float last[RecordingController::kIndices];
};

TEST(EditorConcurrency, MarksFromAnotherThreadAreNeverLost) {
  if (Quorvale::kQVLIsVST3Build)
    GTEST_SKIP() << "the VST3 build calls UpdateView on the user-interface thread only";
  RecordingController* controller = nullptr;
  std::unique_ptr<RecordingController> owned;
  ControllerMaker maker;
  maker.make = [&controller](CQVLGuiEditor*) { return controller = new RecordingController; };
  LastShownEditor editor(Quorvale::kQVLIsAudioUnitBuild ? nullptr : &maker);
  if (Quorvale::kQVLIsAudioUnitBuild) {
    owned.reset(controller = new RecordingController);
    editor.controller = controller;
  }
  ASSERT_NE(controller, nullptr);

  constexpr int kUpdates = 100000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int n = 1; n <= kUpdates; ++n) {
      const int slot = n % static_cast<int>(kSlots);
      controller->values[slot].store(n, std::memory_order_release);  // the new version first
      editor.UpdateView(slot, n);
    }
    done.store(true);
  });
  while (!done.load()) editor.idle();
  writer.join();
  editor.idle();

  for (int slot = 0; slot < kSlots; ++slot) {
    // The last n below kUpdates with n % kSlots == slot.
    int last = kUpdates - ((kUpdates - slot) % static_cast<int>(kSlots));
    EXPECT_EQ(editor.last[slot], static_cast<float>(last)) << "slot " << slot;
  }
}

}  // namespace
