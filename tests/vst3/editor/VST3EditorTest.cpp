// The product editor as the edit controller's view, over a real processor and controller made
// by the module's factory and connected through the own test host: lifecycle, values and
// gestures, presets through the menus, the size constraint, the timer and two editors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/QVLEditorMessages.h"
#include "engine/CQVLPlugInDSP.h"
#include "params/CQVLFretForgeParamInfo.h"
#include "platform/corefoundation/CFRunLoop.h"
#include "platform/vst3/sdk/pluginfactory.h"
#include "platform/vstgui/QVLInput.h"
#include "platform/vstgui/vstgui.h"
#include "tests/QVLTestHelpers.h"
#include "tests/vst3/host/QVLTestHost.h"
#include "tests/vst3/editor/QVLTestPlugFrame.h"
#include "tests/vst3/editor/QVLVST3EditorTags.h"
#include "vst3/CQVLFretForgeEditController.h"
#include "vst3/CQVLFretForgeGUIEditorVST3.h"
#include "vst3/CQVLFretForgeVST3.h"
#include "vst3/QVLFretForgeVST3IDs.h"
#include "vst3/QVLVST3Messages.h"

// Linked into the test rather than loaded from a bundle, so the objects it makes can be cast to
// their concrete classes and looked into.
extern "C" Steinberg::IPluginFactory* GetPluginFactory();

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace QVLTestHost;
using VSTGUI::CControl;
using VSTGUI::COptionMenu;

using namespace QVLTest::EditorTags;

// In program order: entry 3 of the preset menu is program 3, and the first user preset follows as
// program 8.
const std::vector<std::string> kFactoryNames = {"Kestel's Booster", "Vorrin's Riff",
                                                "Rock Distorion",   "Crunch",
                                                "Rock Drive",       "Full Drive",
                                                "Kick the Amp",     "Metal"};

// Records, at each performEdit, the edit controller's value and how many messages the
// controller had sent by then.
class ProbingHandler : public ComponentHandler {
 public:
  // Takes both samples before the base class records the call. The two vectors therefore run in
  // step with the "perform" entries of calls, not with calls as a whole, which holds "begin" and
  // "end" too.
  tresult performEdit(ParamID id, ParamValue value) override {
    controllerValueAtPerform.push_back(controller->getParamNormalized(id));
    sentAtPerform.push_back(connection->FromController().size());
    return ComponentHandler::performEdit(id, value);
  }
  // Both pointers are borrowed and used unchecked in performEdit, so they must be set before the
  // handler is given to the controller.
  IEditController* controller = nullptr;
  Connection* connection = nullptr;
  std::vector<double> controllerValueAtPerform;
  std::vector<size_t> sentAtPerform;
};

// Gives each test a fresh instance with a handler and an empty preset folder. Tests open views
// through CreateView or Open, act on them by control tag, then compare the four places a value can
// be: the editor, the controller, the message log and the engine.
class VST3Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = qvltest::MakeTemporaryFolder("vg-vst3-editor");
    ASSERT_FALSE(scratch.empty());
    setenv("VG_PRESET_DIR", scratch.c_str(), 1);
    // Set before the instance exists, so nothing starts on the system clock. The setting belongs
    // to the run loop and not to the fixture, which is why TearDown takes it back.
    QVLRunLoopUseManualClock(0.0);
    factory = GetPluginFactory();
    instance = std::make_unique<Instance>(factory, Quorvale::kQVLFretForgeProcessorUID);
    ASSERT_TRUE(instance->ok);
    // The casts open up what the interfaces do not offer: the list of attached editors and the
    // engine. They give null for another class, and the asserts below then end the test.
    controller = dynamic_cast<CQVLFretForgeEditController*>(instance->controller);
    processor = dynamic_cast<CQVLFretForgeVST3*>(instance->component);
    ASSERT_NE(nullptr, controller);
    ASSERT_NE(nullptr, processor);
    // This reference is the fixture's own; TearDown gives it back after the instance is gone.
    handler = new ProbingHandler;
    handler->controller = instance->controller;
    handler->connection = instance->connection.get();
    instance->controller->setComponentHandler(handler);
  }
  // Views go first because each holds a reference to the controller, then the instance, the
  // handler and the factory. The views may have been removed by the test already; removed is
  // simply called again.
  void TearDown() override {
    for (IPlugView* v : views) {
      v->removed();
      v->release();
    }
    views.clear();
    instance.reset();
    // googletest runs TearDown even when an assert ended SetUp early, so the handler may still be
    // null here.
    if (handler) handler->release();
    if (factory) factory->release();
    QVLRunLoopUseSystemClock();
    std::system(("rm -rf '" + scratch + "'").c_str());
  }

  // Notes the view in views, and TearDown then closes it. A test that releases the view itself
  // must call Forget, or TearDown would use a freed object.
  IPlugView* CreateView() {
    IPlugView* v = instance->controller->createView("editor");
    if (v) views.push_back(v);
    return v;
  }
  CQVLFretForgeGUIEditorVST3* Open() {
    IPlugView* v = CreateView();
    // An EXPECT with its own return, because googletest's ASSERT macros can't be used in a
    // function that returns a value.
    EXPECT_NE(nullptr, v);
    if (!v) return nullptr;
    // All views share one plugFrame, so its resizes and timers add up when a test opens several
    // editors.
    v->setFrame(&plugFrame);
    EXPECT_EQ(kResultOk, v->attached(&parent, kPlatformTypeQVLOffscreen));
    return Editor(v);
  }
  static CQVLFretForgeGUIEditorVST3* Editor(IPlugView* v) {
    return dynamic_cast<CQVLFretForgeGUIEditorVST3*>(v);
  }
  // Takes the view off the list without releasing it: the caller then owns the reference that
  // createView gave.
  void Forget(IPlugView* v) {
    for (auto it = views.begin(); it != views.end(); ++it)
      if (*it == v) {
        views.erase(it);
        return;
      }
  }
  // release answers the count after undoing the addRef, so the result is the count before the
  // call.
  uint32 ControllerCount() {
    instance->controller->addRef();
    return instance->controller->release();
  }
  // Refers to the connection's own log and is no copy: it grows as messages are sent, and
  // ClearLogs empties it.
  const std::vector<LoggedMessage>& Sent() { return instance->connection->FromController(); }
  // Without an attribute, every message with the id counts; with one, the message must also carry
  // it. The comparison adds 1 or 0 to n.
  int CountSent(const std::string& id, const std::string& attribute = "") {
    int n = 0;
    for (const LoggedMessage& m : Sent()) n += m.id == id && (attribute.empty() || m.Has(attribute));
    return n;
  }
  // Read straight from the engine, past the controller, so it shows whether a value really arrived
  // there.
  float EngineValue(long index) { return processor->GetEngine()->GetPlugInParameter(index); }

  // The pedal editor's controls and menus, found by tag.
  CControl* Control(CQVLFretForgeGUIEditorVST3* e, long tag) {
    return e->pedalControlSet() ? e->pedalControlSet()->GetControl(tag) : nullptr;
  }
  COptionMenu* Menu(CQVLFretForgeGUIEditorVST3* e, long tag) {
    return dynamic_cast<COptionMenu*>(Control(e, tag));
  }
  // Separators come out as "-" and keep their place, so a position in this list is also the entry
  // number that Choose takes. A tag without a menu gives an empty list, just as an empty menu
  // does.
  std::vector<std::string> Titles(CQVLFretForgeGUIEditorVST3* e, long tag) {
    std::vector<std::string> out;
    COptionMenu* m = Menu(e, tag);
    for (int32_t i = 0; m && i < m->getNbEntries(); ++i) {
      VSTGUI::CMenuItem* item = m->getEntry(i);
      out.push_back(item->isSeparator() ? "-" : item->getTitle());
    }
    return out;
  }
  void Click(CQVLFretForgeGUIEditorVST3* e, VSTGUI::CView* v) {
    VSTGUI::QVLClick(e->getFrame(), VSTGUI::QVLGetFrameCenter(v));
  }
  // The click opens the menu and the second step picks from it. entry counts separators; subEntry
  // picks within a submenu and is left at -1 for a plain entry. A failed assert leaves this helper
  // only, and the calling test goes on.
  void Choose(CQVLFretForgeGUIEditorVST3* e, long tag, int entry, int subEntry = -1) {
    Click(e, Menu(e, tag));
    ASSERT_TRUE(VSTGUI::QVLChooseMenuEntry(e->getFrame(), entry, subEntry)) << tag << " " << entry;
  }
  // The first entry with exactly this title, or -1 when there is none.
  int IndexOf(CQVLFretForgeGUIEditorVST3* e, long tag, const std::string& title) {
    const std::vector<std::string> all = Titles(e, tag);
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == title) return static_cast<int>(i);
    return -1;
  }
  // Goes the user's way: the menu entry, a click that gives the name field the focus, the text
  // ended with Return, then the OK button.
  void SaveAs(CQVLFretForgeGUIEditorVST3* e, const std::string& name) {
    Choose(e, kSaveMenu, IndexOf(e, kSaveMenu, "Save As..."));
    Click(e, Control(e, kNameField));
    VSTGUI::QVLTypeText(e->getFrame(), name.c_str());
    VSTGUI::QVLKeyDown(e->getFrame(), VSTGUI::kQVLKeyReturn);
    Click(e, Control(e, kOKButton));
  }
  // Goes round several times because delivering a request can queue a reply, which then has to be
  // delivered as well.
  void DeliverAll() {
    for (int i = 0; i < 4; ++i) instance->connection->DeliverQueued();
  }

  std::string scratch;
  IPluginFactory* factory = nullptr;
  std::unique_ptr<Instance> instance;
  // Both point into instance, which owns the objects, and are not to be used once it is reset.
  CQVLFretForgeEditController* controller = nullptr;
  CQVLFretForgeVST3* processor = nullptr;
  ProbingHandler* handler = nullptr;
  // Must outlive the views that were given its address; TearDown closes them before the fixture's
  // members go.
  QVLTest::TestPlugFrame plugFrame;
  std::vector<IPlugView*> views;
  // Its address is what attached gets as the parent; the value is not used.
  int parent = 0;
};

TEST_F(VST3Editor, CreatesTheEditorViewOnlyUnderItsName) {
  EXPECT_EQ(nullptr, instance->controller->createView(nullptr));
  EXPECT_EQ(nullptr, instance->controller->createView("foo"));
  EXPECT_EQ(nullptr, instance->controller->createView("editor "));
  const uint32 before = ControllerCount();
  IPlugView* v = CreateView();
  ASSERT_NE(nullptr, v);
  CQVLFretForgeGUIEditorVST3* e = Editor(v);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(before + 1, ControllerCount());  // the view holds the controller
  // The editor runs on the view's timer only.
  EXPECT_EQ(nullptr, e->timer);
  // In milliseconds. The steps passed to advance in the timer tests are worked out from this
  // period.
  EXPECT_EQ(100, e->getIdleRate());
  // Hosts size their window from the size before attaching: the background's.
  ViewRect size;
  ASSERT_EQ(kResultOk, v->getSize(&size));
  ASSERT_NE(nullptr, e->background);
  EXPECT_EQ(static_cast<int32>(e->background->getWidth()), size.getWidth());
  EXPECT_EQ(static_cast<int32>(e->background->getHeight()), size.getHeight());
  EXPECT_GT(size.getWidth(), 0);
  EXPECT_EQ(kResultFalse, v->canResize());
  Forget(v);
  v->release();
  EXPECT_EQ(before, ControllerCount());
}

TEST_F(VST3Editor, AttachingAsksForThePresetsAndFillsTheMenusThenTheTimerIdles) {
  IPlugView* v = CreateView();
  ASSERT_NE(nullptr, v);
  v->setFrame(&plugFrame);
  ViewRect size;
  v->getSize(&size);
  // The log may hold messages from making the instance and the view; those below must come from
  // attaching alone.
  instance->connection->ClearLogs();
  ASSERT_EQ(kResultOk, v->attached(&parent, kPlatformTypeQVLOffscreen));
  CQVLFretForgeGUIEditorVST3* e = Editor(v);
  EXPECT_EQ(kResultFalse, v->canResize());

  ASSERT_EQ(1u, plugFrame.resizes.size());
  // The host is asked once, for this very view, and for the size it could already read before
  // attaching.
  EXPECT_EQ(v, plugFrame.resizes[0].view);
  EXPECT_EQ(size.getWidth(), plugFrame.resizes[0].size.getWidth());
  EXPECT_EQ(size.getHeight(), plugFrame.resizes[0].size.getHeight());

  std::vector<std::string> requests;
  for (const LoggedMessage& m : Sent())
    if (m.id == "PrsHnd")
      for (const auto& a : m.attributes) requests.push_back(a.first);
  EXPECT_EQ((std::vector<std::string>{"CQVLGetFactoryPresetsMessage", "CQVLGetUserPresetsMessage",
                                      "CQVLGetSelectedPresetNumber"}),
            requests);
  // The connection delivers at once unless told otherwise, so the replies have come and the menus
  // are filled before attached returns.
  EXPECT_EQ(kFactoryNames, Titles(e, kPresetMenu));
  EXPECT_EQ(std::vector<CQVLGuiEditor*>{e}, controller->GetAttachedEditors());

  // Every idle reads the slots marked since the last one; IDs 8 and 9 are asked of the
  // processor, so the value queries count the idles. Opening read every slot and marked it.
  const int opened = CountSent("Binary");
  // One query each for IDs 8 and 9, from reading every slot while opening.
  EXPECT_EQ(2, opened);
  plugFrame.advance(100);
  // The first idle, at 100 ms, finds both slots still marked by the opening and asks again: 2 + 2
  // = 4.
  EXPECT_EQ(opened + 2, CountSent("Binary"));
  // Marks slot 9 alone, so the idle at 200 ms adds one query and not two.
  instance->controller->setParamNormalized(9, 0.0);
  plugFrame.advance(150);  // 250 ms in: the second idle
  EXPECT_EQ(opened + 3, CountSent("Binary"));
  instance->controller->setParamNormalized(9, 0.0);
  // Brings the time to 299 ms, one short of the third idle, so the new mark on slot 9 stays
  // unread.
  plugFrame.advance(49);
  EXPECT_EQ(opened + 3, CountSent("Binary"));

  ASSERT_EQ(kResultOk, v->removed());
  EXPECT_EQ(kResultFalse, v->canResize());
  // The frame is gone, but the view object lives on until it is released, so e may still be used.
  EXPECT_EQ(nullptr, e->getFrame());
  EXPECT_EQ(0u, plugFrame.timerCount());
  EXPECT_TRUE(controller->GetAttachedEditors().empty());
  // Slot 9 is still marked, so an idle after removal would show up as one more query.
  plugFrame.advance(1000);
  EXPECT_EQ(opened + 3, CountSent("Binary"));
}

TEST_F(VST3Editor, ReleasingTheViewTellsTheControllerAndBalancesItsCount) {
  const uint32 before = ControllerCount();
  IPlugView* v = CreateView();
  // The test releases this view itself, so TearDown must not touch it.
  Forget(v);
  v->setFrame(&plugFrame);
  // A host closing a view it never attached (as some hosts do), then attaching twice.
  EXPECT_EQ(kResultOk, v->removed());
  EXPECT_EQ(kInvalidArgument, v->attached(nullptr, kPlatformTypeQVLOffscreen));
  unsetenv("DISPLAY");  // an X11 window needs a display
  EXPECT_EQ(kResultFalse, v->attached(&parent, kPlatformTypeX11EmbedWindowID));
  // The refused attempts must leave the view as it was: a proper attach still succeeds after them,
  // and the second one is turned down without a second entry in the list.
  ASSERT_EQ(kResultOk, v->attached(&parent, kPlatformTypeQVLOffscreen));
  EXPECT_EQ(kResultFalse, v->attached(&parent, kPlatformTypeQVLOffscreen));
  EXPECT_EQ(1u, controller->GetAttachedEditors().size());
  // Released while attached: out of the list before it goes, timer gone.
  v->release();
  EXPECT_TRUE(controller->GetAttachedEditors().empty());
  EXPECT_EQ(0u, plugFrame.timerCount());
  EXPECT_EQ(before, ControllerCount());
  // Nothing freed is touched by later value changes or replies.
  for (ParamID id = 0; id < 10; ++id) instance->controller->setParamNormalized(id, 0.5);
  plugFrame.advance(500);

  IPlugView* w = CreateView();
  Forget(w);
  w->release();
  EXPECT_EQ(before, ControllerCount());
}

TEST_F(VST3Editor, AKnobGestureReachesHostEngineAndControllerOnceInOrder) {
  CQVLFretForgeGUIEditorVST3* e = Open();
  Choose(e, kModelMenu, 2);  // a pedal with a third knob
  CControl* knob = Control(e, kKnob);
  ASSERT_NE(nullptr, knob);
  instance->connection->ClearLogs();
  // Choosing the model went through the host as well, so its calls and samples are dropped to let
  // the indexes below start at the gesture.
  handler->calls.clear();
  handler->sentAtPerform.clear();
  handler->controllerValueAtPerform.clear();
  // 13/16 is exact in binary, so neither float nor double rounds it on the way.
  const float v = 0.8125f;
  e->controlBeginEdit(knob);
  knob->setValueNormalized(v);
  e->valueChanged(knob);
  e->controlEndEdit(knob);

  ASSERT_EQ(3u, handler->calls.size());
  EXPECT_EQ("begin", handler->calls[0].what);
  EXPECT_EQ(4u, handler->calls[0].id);
  EXPECT_EQ("perform", handler->calls[1].what);
  EXPECT_EQ(4u, handler->calls[1].id);
  EXPECT_FLOAT_EQ(v, static_cast<float>(handler->calls[1].value));
  EXPECT_EQ("end", handler->calls[2].what);
  EXPECT_EQ(4u, handler->calls[2].id);
  // One "WA_SP" before the host heard of it, and the controller had the value by then.
  ASSERT_EQ(1, CountSent("WA_SP"));
  // The count taken inside performEdit is already 1, so the message went out before the host was
  // told; 0 would mean the reverse order.
  EXPECT_EQ(1u, handler->sentAtPerform.at(0));
  EXPECT_FLOAT_EQ(v, static_cast<float>(handler->controllerValueAtPerform.at(0)));
  const LoggedMessage& sp = Sent()[0];
  EXPECT_EQ(4, sp.attributes.at("WA_PI").i);
  EXPECT_FLOAT_EQ(v, static_cast<float>(sp.attributes.at("WA_PV").f));
  // The engine got the value from the message, as no audio block is processed in this test.
  EXPECT_FLOAT_EQ(v, EngineValue(4));
  EXPECT_FLOAT_EQ(v, static_cast<float>(instance->controller->getParamNormalized(4)));

  // A real drag: every value that goes out reaches the host inside one begin/end pair.
  handler->calls.clear();
  instance->connection->ClearLogs();
  const VSTGUI::CPoint from = VSTGUI::QVLGetFrameCenter(knob);
  // 30 to the right and 40 up, as y grows downwards.
  VSTGUI::QVLDrag(e->getFrame(), from, VSTGUI::CPoint(from.x + 30, from.y - 40));
  // The least a drag can give is begin, one perform and end.
  ASSERT_GE(handler->calls.size(), 3u);
  EXPECT_EQ("begin", handler->calls.front().what);
  EXPECT_EQ("end", handler->calls.back().what);
  int performs = 0;
  for (const auto& c : handler->calls) performs += c.what == "perform";
  // How many steps a drag makes is left open, but each perform has its one message.
  EXPECT_EQ(performs, CountSent("WA_SP"));
  EXPECT_FLOAT_EQ(knob->getValueNormalized(), EngineValue(4));

  // Menus and buttons bracket their use too, but they are no parameters.
  handler->calls.clear();
  instance->connection->ClearLogs();
  CControl* presets = Control(e, kPresetMenu);
  e->controlBeginEdit(presets);
  e->controlEndEdit(presets);
  EXPECT_TRUE(handler->calls.empty());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(VST3Editor, TheFootSwitchTurnsTheEffectOff) {
  CQVLFretForgeGUIEditorVST3* e = Open();
  // The click toggles the switch, so the effect has to be on at the start for the checks below to
  // mean anything.
  ASSERT_DOUBLE_EQ(1.0, instance->controller->getParamNormalized(0));
  handler->calls.clear();
  instance->connection->ClearLogs();
  Click(e, Control(e, kFootSwitch));
  ASSERT_GE(CountSent("WA_SP"), 1);
  // A click may send more than one value; the last one is what counts.
  EXPECT_EQ(0, Sent().back().attributes.at("WA_PI").i);
  EXPECT_EQ(0.0, Sent().back().attributes.at("WA_PV").f);
  EXPECT_EQ(0.0f, EngineValue(0));
  EXPECT_EQ(0.0, instance->controller->getParamNormalized(0));
}

TEST_F(VST3Editor, ChoosingAPresetSetsEngineControllerHostAndEditor) {
  CQVLFretForgeGUIEditorVST3* e = Open();
  // Kept to tell below whether the preset changes the model, as new titles are due only then.
  const double modelBefore = instance->controller->getParamNormalized(1);
  handler->calls.clear();
  instance->connection->ClearLogs();
  Choose(e, kPresetMenu, 3);
  ASSERT_GE(CountSent("PrsHnd", "CQVLSetSelectedPresetNumber"), 1);
  for (const LoggedMessage& m : Sent())
    if (m.id == "PrsHnd" && m.Has("CQVLSetSelectedPresetNumber")) {
      // The number is part of the text: the key is followed directly by "3". Just the first such
      // message is looked at.
      EXPECT_EQ("CQVLSetSelectedPresetNumber3", m.Binary("CQVLSetSelectedPresetNumber"));
      break;
    }
  EXPECT_EQ(3, processor->GetEngine()->GetPlugInProgram());
  for (ParamID i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(EngineValue(i), static_cast<float>(instance->controller->getParamNormalized(i)))
        << i;
    // A knob's tag is its parameter ID from 2 up. The chosen pedal need not have all six, and a
    // missing one is passed over.
    if (CControl* knob = i >= 2 ? Control(e, i) : nullptr) {  // shown at once, before any idle
      EXPECT_FLOAT_EQ(EngineValue(i), knob->getValueNormalized()) << i;
    }
  }
  const double modelAfter = instance->controller->getParamNormalized(1);
  // Exactly one restart when the model differs from before, and none when the preset keeps it.
  EXPECT_EQ(modelAfter != modelBefore ? 1 : 0, handler->Restarts(kParamTitlesChanged));
  // A parameter table of the test's own, set to the chosen model, gives the expected title without
  // asking the controller.
  CQVLFretForgeParamInfo names(0);
  // Adding 0.5 before the cast rounds to the nearest model: 2.9999 becomes 3.4999 and then 3,
  // where the bare cast would give 2.
  const long model = static_cast<long>(
      names.GetAudioParameter(1)->FromControlToPhys(modelAfter) + 0.5);
  names.ModifyParametersAccordigTo(model, 0.0f);
  ParameterInfo info;
  ASSERT_EQ(kResultOk, instance->controller->getParameterInfo(2, info));
  std::string title;
  // The title is a zero-ended string of 16-bit characters; narrowing them one by one is right for
  // plain ASCII names.
  for (int k = 0; info.title[k]; ++k) title += static_cast<char>(info.title[k]);
  EXPECT_EQ(std::string(names.GetAudioParameter(2)->name), title);
  // The frame in the host's window draws the chosen pedal.
  const char* keep = std::getenv("VG_VST3_EDITOR_SNAPSHOT");
  const std::string png = keep ? keep : scratch + "/editor.png";
  EXPECT_TRUE(VSTGUI::QVLSaveFramePNG(e->getFrame(), png.c_str()));
}

TEST_F(VST3Editor, SavedAndDeletedUserPresetsShowInTheMenus) {
  CQVLFretForgeGUIEditorVST3* e = Open();
  SaveAs(e, "My Tone");
  std::vector<std::string> expected = kFactoryNames;
  // The separator is there only along with user presets: it is expected here and gone again after
  // the delete.
  expected.push_back("-");
  expected.push_back("My Tone");
  EXPECT_EQ(expected, Titles(e, kPresetMenu));
  EXPECT_EQ(std::vector<std::string>{"My Tone"}, Titles(e, kDeleteMenu));
  // Saving also selects the new preset, which comes after programs 0 to 7.
  EXPECT_EQ(8, processor->GetEngine()->GetPlugInProgram());
  // Return in the name field and the click on OK must together make one save, not two.
  EXPECT_EQ(1, CountSent("PrsHnd", "CQVLSetPresetAsSaveAs"));

  // "Delete" opens a submenu, and its entry 0 is the one user preset there is.
  Choose(e, kSaveMenu, IndexOf(e, kSaveMenu, "Delete"), 0);
  EXPECT_EQ(kFactoryNames, Titles(e, kPresetMenu));
  EXPECT_TRUE(Titles(e, kDeleteMenu).empty());
}

TEST_F(VST3Editor, AQueuingHostLeavesTheMenusUntilTheRepliesArrive) {
  // Set before Open, so that the requests sent by attaching wait in the queue.
  instance->connection->mode = DeliveryMode::kQueued;
  CQVLFretForgeGUIEditorVST3* e = Open();
  EXPECT_TRUE(Titles(e, kPresetMenu).empty());  // built before any reply came
  DeliverAll();
  // Builds the menus anew from the lists that the delivered replies have brought.
  e->RebuildPresetsMenus();
  EXPECT_EQ(kFactoryNames, Titles(e, kPresetMenu));

  SaveAs(e, "Late");
  // The save request and its reply are still queued, so the new name can't show yet.
  EXPECT_EQ(kFactoryNames, Titles(e, kPresetMenu));
  DeliverAll();
  e->RebuildPresetsMenus();
  DeliverAll();
  EXPECT_EQ("Late", Titles(e, kPresetMenu).back());
}

TEST_F(VST3Editor, TheHostMaySizeTheViewOnlyWithinFiftyPixelsAboveTheEditor) {
  // Not attached: the limits come from the view's own size, which is known before there is a
  // window.
  IPlugView* v = CreateView();
  ViewRect own;
  v->getSize(&own);
  const int32 W = own.getWidth(), H = own.getHeight();
  // Left and top stay as proposed; width and height are limited separately to the editor's size
  // and 50 more. In the fourth case the width W - 5 is raised to W, so right is 30 + W, while the
  // height H + 70 is cut to H + 50, so bottom is 40 + H + 50.
  struct Case {
    ViewRect proposed;
    ViewRect expected;
  };
  auto R = [](int32 l, int32 t, int32 r, int32 b) {
    ViewRect x;
    x.left = l, x.top = t, x.right = r, x.bottom = b;
    return x;
  };
  // The last two cases test the arithmetic. From INT32_MIN to INT32_MAX the width is 2^32 - 1,
  // which would wrap to -1 in 32 bits and be taken as too small instead of too large. With the
  // edges swapped the width is negative and is raised to W, but left + W lies beyond INT32_MAX, so
  // right stays at INT32_MAX.
  const Case cases[] = {
      {R(0, 0, W - 20, H - 20), R(0, 0, W, H)},
      {R(0, 0, W + 100, H + 100), R(0, 0, W + 50, H + 50)},
      {R(0, 0, W + 20, H + 20), R(0, 0, W + 20, H + 20)},
      {R(30, 40, 30 + W - 5, 40 + H + 70), R(30, 40, 30 + W, 40 + H + 50)},
      {R(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), R(INT32_MIN, INT32_MIN, INT32_MIN + W + 50,
                                                        INT32_MIN + H + 50)},
      {R(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN), R(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX)},
  };
  for (const Case& c : cases) {
    ViewRect r = c.proposed;
    EXPECT_EQ(kResultOk, v->checkSizeConstraint(&r));
    EXPECT_EQ(c.expected.left, r.left);
    EXPECT_EQ(c.expected.top, r.top);
    EXPECT_EQ(c.expected.right, r.right) << c.proposed.right;
    EXPECT_EQ(c.expected.bottom, r.bottom) << c.proposed.bottom;
  }
  EXPECT_EQ(kInvalidArgument, v->checkSizeConstraint(nullptr));
}

TEST_F(VST3Editor, OnlyTheTimersOwnMessageIdlesTheEditor) {
  CQVLFretForgeGUIEditorVST3* e = Open();
  // Without this, the two slots marked by the opening would add queries to the counts below.
  plugFrame.advance(100);  // the marks of opening are read
  instance->connection->ClearLogs();
  // Leaves one slot marked, so an idle shows as a single query.
  instance->controller->setParamNormalized(9, 0.0);
  // The string holds a copy: the same characters at another address. notify turns it down, so the
  // message is known by its pointer and not by its text.
  const std::string sameText = VSTGUI::CVSTGUITimer::kMsgTimer;
  EXPECT_EQ(VSTGUI::kMessageUnknown, e->notify(nullptr, sameText.c_str()));
  EXPECT_EQ(VSTGUI::kMessageUnknown, e->notify(nullptr, "something else"));
  EXPECT_EQ(0, CountSent("Binary"));
  EXPECT_EQ(VSTGUI::kMessageNotified, e->notify(nullptr, VSTGUI::CVSTGUITimer::kMsgTimer));
  // The mark outlasted the two refused messages and is read by the first real one.
  EXPECT_EQ(1, CountSent("Binary"));
}

TEST_F(VST3Editor, TwoEditorsFollowOneValueAndLeaveTheListOneByOne) {
  // Control(first, 5) is used unchecked below, so the model must have a knob for parameter 5
  // before the editors open.
  instance->controller->setParamNormalized(1, 1.0);  // the pedal with six knobs
  CQVLFretForgeGUIEditorVST3* first = Open();
  CQVLFretForgeGUIEditorVST3* second = Open();
  // The list keeps the order of attaching.
  EXPECT_EQ((std::vector<CQVLGuiEditor*>{first, second}), controller->GetAttachedEditors());
  instance->controller->setParamNormalized(5, 0.25);
  EXPECT_FLOAT_EQ(0.25f, Control(first, 5)->getValueNormalized());
  EXPECT_FLOAT_EQ(0.25f, Control(second, 5)->getValueNormalized());
  // Off the list but not released, so it stays in views for TearDown.
  views[0]->removed();
  EXPECT_EQ(std::vector<CQVLGuiEditor*>{second}, controller->GetAttachedEditors());
  instance->controller->setParamNormalized(5, 0.75);
  EXPECT_FLOAT_EQ(0.75f, Control(second, 5)->getValueNormalized());

  std::string state = "unchanged";
  ASSERT_NE(nullptr, second->controller);
  EXPECT_TRUE(second->controller->GetState(state));
  // GetState answers true and leaves the caller's string alone.
  EXPECT_EQ("unchanged", state);
  // IDs 8 and 9, which the other tests also write, are not among the parameters an editor counts.
  EXPECT_EQ(8, second->controller->GetParameterCount());
  EXPECT_EQ(0, second->controller->GetFirstParameterIndex());

  // terminate forgets the editors without telling them.
  instance->controller->terminate();
  // The second editor is still open at this point; TearDown then removes a view that the
  // controller no longer lists.
  EXPECT_TRUE(controller->GetAttachedEditors().empty());
}

TEST_F(VST3Editor, TheEditorsTextsBecomePresetRequestsByTheirKeys) {
  CQVLFretForgeGUIEditorVST3* e = Open();
  Quorvale::IQVLSDKController* c = e->controller;
  ASSERT_NE(nullptr, c);
  instance->connection->mode = DeliveryMode::kScripted;  // logged, not delivered
  struct Row {
    const char* text;
    const char* attribute;  // null: nothing is sent
    bool wholeText;
  };
  // The first two requests must match the whole text, so a letter before or a space after means
  // nothing is sent, and they carry a single byte 1. The others match by how the text begins and
  // carry all of it, key included. In the fifth row a second key stands further on in the name,
  // and the one at the front decides.
  const Row rows[] = {
      {"CQVLGetFactoryPresetsMessage", "CQVLGetFactoryPresetsMessage", false},
      {"CQVLGetUserPresetsMessage", "CQVLGetUserPresetsMessage", false},
      {"xCQVLGetFactoryPresetsMessage", nullptr, false},
      {"CQVLGetUserPresetsMessage ", nullptr, false},
      {"CQVLSetPresetAsSaveAsMy CQVLSetPresetDelete", "CQVLSetPresetAsSaveAs", true},
      {"CQVLSetPresetSaveMine", "CQVLSetPresetSave", true},
      {"CQVLSetPresetDeleteMine", "CQVLSetPresetDelete", true},
      {"CQVLSetSelectedPresetNumber 12", "CQVLSetSelectedPresetNumber", true},
      {"CQVLGetSelectedPresetNumber", "CQVLGetSelectedPresetNumber", true},
      {"CQVLGetParameterTextMessage3", nullptr, false},
      {"", nullptr, false},
  };
  for (const Row& row : rows) {
    instance->connection->ClearLogs();
    c->SendMessage(std::string(row.text));
    if (!row.attribute) {
      EXPECT_TRUE(Sent().empty()) << row.text;
      continue;
    }
    ASSERT_EQ(1u, Sent().size()) << row.text;
    EXPECT_EQ("PrsHnd", Sent()[0].id);
    // A text becomes one message with one attribute, even when it contains two keys.
    ASSERT_EQ(1u, Sent()[0].attributes.size()) << row.text;
    EXPECT_EQ(row.wholeText ? std::string(row.text) : std::string(1, '\1'),
              Sent()[0].Binary(row.attribute))
        << row.text;
  }
  instance->connection->ClearLogs();
  c->SendMessage(Quorvale::IQVLMessage());
  // An empty pointer must be passed over, not followed.
  c->SendMessage(boost::shared_ptr<Quorvale::IQVLMessage>());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(VST3Editor, ValuesOnlyForParametersAndWithoutMessagesStillReachTheHost) {
  CQVLFretForgeGUIEditorVST3* e = Open();
  Quorvale::IQVLSDKController* c = e->controller;
  instance->connection->ClearLogs();
  handler->calls.clear();
  // Tags on both sides of the range 0 to 7. Menus and buttons have tags too and use the same
  // calls, so these must reach neither the host nor the processor.
  for (long tag : {12L, 13L, 17L, 18L, 8L, -1L}) {
    c->ParameterBeginEdit(tag);
    c->setParamNormalized(tag, 0.5);
    c->ParameterEndEdit(tag);
  }
  // Parameter 3 is a valid one; it is the value that is turned down, before anything is sent or
  // told to the host.
  c->setParamNormalized(3, std::nan(""));
  EXPECT_TRUE(handler->calls.empty());
  EXPECT_TRUE(Sent().empty());

  // No message to be had: the engine hears of it only through the host's next block.
  instance->host->refuseCreation = true;
  const float engineBefore = EngineValue(3);
  c->setParamNormalized(3, 0.25);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(engineBefore, EngineValue(3));
  EXPECT_DOUBLE_EQ(0.25, instance->controller->getParamNormalized(3));
  // Just "perform", as the value is set here without a begin and an end around it.
  ASSERT_EQ(1u, handler->calls.size());
  EXPECT_EQ("perform", handler->calls[0].what);
  EXPECT_DOUBLE_EQ(0.25, c->GetParamNormalized(3));
  // 1 tells of failure, here for null data. The next call has data but no message to carry it, and
  // the same call answers 0 once messages can be made again.
  EXPECT_EQ(1, c->SetCustomFloatData(7, nullptr, 3));
  float data[3] = {1, 2, 3};
  EXPECT_EQ(1, c->SetCustomFloatData(7, data, 3));
  instance->host->refuseCreation = false;
  EXPECT_EQ(0, c->SetCustomFloatData(7, data, 3));
  float* buffer = nullptr;
  long size = 0;
  // 0 does not mean that there is data: the buffer stays null, so a caller has to look at it too.
  EXPECT_EQ(0, c->GetCustomFloatData(7, &buffer, size, 3));  // this engine has none
  EXPECT_EQ(nullptr, buffer);
}

TEST_F(VST3Editor, ProcessorRepliesReachEveryAttachedEditorAndOnlyEditorsJoinTheList) {
  CQVLFretForgeGUIEditorVST3* first = Open();
  CQVLFretForgeGUIEditorVST3* second = Open();
  CQVLFretForgeGUIEditorVST3* third = Open();
  // A view that is no editor of this product is not listed.
  struct PlainView : VSTGUIEditor {
    // The parameter type turns the pointer into an EditController* before void* hides its type. A
    // void* made straight from the derived class could hold a different address.
    explicit PlainView(EditController* c) : VSTGUIEditor(static_cast<void*>(c)) {}
  };
  // Not in views: the test releases it itself below, still attached.
  auto* plain = new PlainView(controller);
  plain->setFrame(&plugFrame);
  ASSERT_EQ(kResultOk, plain->attached(&parent, kPlatformTypeQVLOffscreen));
  EXPECT_EQ((std::vector<CQVLGuiEditor*>{first, second, third}), controller->GetAttachedEditors());
  plain->release();
  // The middle one of three, so the list has to close the gap and keep the order. It is not
  // released, which is why second may still be read further down.
  views[1]->removed();  // the later entries move up
  EXPECT_EQ((std::vector<CQVLGuiEditor*>{first, third}), controller->GetAttachedEditors());

  // A reply with two lists: the factory list is the one taken.
  const std::string factory =
      Quorvale::QVLWritePresetList(Quorvale::kQVLSetFactoryPresetsMessage, {"A", "B"}, {"x", "y"});
  const std::string user =
      Quorvale::QVLWritePresetList(Quorvale::kQVLSetUserPresetsMessage, {"Mine"}, {"x"});
  HostMessage* reply = MakeMessage("PrsHnd");
  // The user list goes in first, so taking the factory list is not a matter of which was set
  // first.
  reply->getAttributes()->setBinary("CQVLSetUserPresetsMessage", user.data(),
                                    static_cast<uint32>(user.size()));
  reply->getAttributes()->setBinary("CQVLSetFactoryPresetsMessage", factory.data(),
                                    static_cast<uint32>(factory.size()));
  EXPECT_EQ(kResultOk, instance->controllerPoint->notify(reply));
  // MakeMessage gave the test a reference of its own, which goes back after each notify.
  reply->release();
  for (CQVLFretForgeGUIEditorVST3* e : {first, third})
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), e->factoryPresets);
  EXPECT_EQ(kFactoryNames, second->factoryPresets);  // removed: not told

  // The same user list on its own is taken, so above it was the company of the factory list that
  // mattered.
  reply = MakeMessage("PrsHnd");
  reply->getAttributes()->setBinary("CQVLSetUserPresetsMessage", user.data(),
                                    static_cast<uint32>(user.size()));
  EXPECT_EQ(kResultOk, instance->controllerPoint->notify(reply));
  reply->release();
  EXPECT_EQ(1u, first->userPresets.count("Mine"));
  EXPECT_EQ(1u, third->userPresets.count("Mine"));

  reply = MakeMessage("PrsHnd");
  // A request, which is for the processor to answer; the controller does not take it.
  reply->getAttributes()->setBinary("CQVLGetUserPresetsMessage", "\1", 1);
  EXPECT_EQ(kResultFalse, instance->controllerPoint->notify(reply));
  reply->release();
  reply = MakeMessage("DSP4UI");
  // A reply under another message ID, with the number in its text. The size 28 is the 27 letters
  // of the key and the digit, without the ending zero.
  reply->getAttributes()->setBinary("DSP4UI", "CQVLSetSelectedPresetNumber5", 28);
  EXPECT_EQ(kResultOk, instance->controllerPoint->notify(reply));
  reply->release();
  EXPECT_EQ(5, first->selectedPresetNumber);
  EXPECT_EQ(5, third->selectedPresetNumber);
}

}  // namespace
