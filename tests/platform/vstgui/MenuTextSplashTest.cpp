// Option menus, the text edit and the splash control with a modal view, through the frame.
#include <gtest/gtest.h>

#include "tests/platform/vstgui/VSTGUITestSupport.h"

using namespace VSTGUI;
using Log = std::vector<std::string>;
using VSTGUITest::LogListener;

namespace {

// Tests menus, text editing and a modal splash through a 200 by 200 frame, comparing logged
// reports. makeMenu builds the menu shared by several tests, gives its submenu a separate
// listener, and hands the menu to the frame, which TearDown releases. Popup tests press the mouse
// to open a menu and then choose or cancel through the frame. Text and splash tests also hook
// onValue, which runs while a control is still reporting, to check order and changes made within a
// report.
class Widgets : public ::testing::Test {
 protected:
  void SetUp() override { frame = new CFrame(CRect(0, 0, 200, 200), nullptr, nullptr); }
  void TearDown() override { frame->forget(); }
  // "Clean", separator, "Crunch" (disabled), "Lead", submenu "More" with "x", "y".
  COptionMenu* makeMenu(int32 style = 0) {
    COptionMenu* m = new COptionMenu(CRect(10, 10, 110, 30), &listener, 12, nullptr, nullptr, style);
    m->addEntry("Clean");
    m->addSeparator();
    m->addEntry("Crunch", -1, CMenuItem::kDisabled);
    m->addEntry("Lead");
    sub = new COptionMenu(CRect(), &subListener, 14, nullptr, nullptr, 0);
    sub->addEntry("x");
    sub->addEntry("y");
    m->addEntry(sub, "More");
    sub->forget();  // the entry holds it
    frame->addView(m);
    return m;
  }

  CFrame* frame;
  LogListener listener, subListener;
  COptionMenu* sub = nullptr;
};

TEST_F(Widgets, MenuIndicesCountSeparatorsOnlyWhenAsked) {
  COptionMenu* m = makeMenu();
  EXPECT_EQ(m->getNbEntries(), 5);
  EXPECT_EQ(m->getCurrentIndex(false), -1);
  EXPECT_EQ(m->getCurrent(), nullptr);
  struct Case {
    int32 setIndex;
    bool countSeparator;
    bool accepted;
    int32 withSeparators, without;
    const char* title;
  };
  // With separators the entries are Clean 0, separator 1, Crunch 2, Lead 3, More 4; without them
  // Crunch, Lead and More move down by one. Order matters: a refused index must leave the entry of
  // the row before. Code may select the disabled Crunch, though the popup refuses it.
  const Case cases[] = {{0, false, true, 0, 0, "Clean"},  {2, false, true, 3, 2, "Lead"},
                        {1, true, false, 3, 2, "Lead"},   {2, true, true, 2, 1, "Crunch"},
                        {3, false, true, 4, 3, "More"},   {9, false, false, 4, 3, "More"}};
  for (const Case& c : cases) {
    EXPECT_EQ(m->setCurrent(c.setIndex, c.countSeparator), c.accepted) << c.setIndex;
    EXPECT_EQ(m->getCurrentIndex(true), c.withSeparators) << c.setIndex;
    EXPECT_EQ(m->getCurrentIndex(false), c.without) << c.setIndex;
    EXPECT_STREQ(m->getCurrent()->getTitle(), c.title);
  }
  // Value: the entry without separators; four such entries make the maximum 3.
  m->setValueNormalized(1.f / 3);
  EXPECT_STREQ(m->getCurrent()->getTitle(), "Crunch");
  EXPECT_FLOAT_EQ(m->getValueNormalized(), 1.f / 3);
  m->removeAllEntry();
  EXPECT_EQ(m->getCurrentIndex(false), -1);
  EXPECT_EQ(m->getCurrent(), nullptr);
  m->setValueNormalized(0.5f);  // an empty menu: nothing
  EXPECT_EQ(m->getCurrent(), nullptr);
}

TEST_F(Widgets, EightModelsMapToSevenths) {
  COptionMenu* m = new COptionMenu(CRect(0, 0, 10, 10), nullptr, 1, nullptr, nullptr, 0);
  for (int i = 0; i < 8; ++i) m->addEntry(std::to_string(i).c_str());
  for (int i = 0; i < 8; ++i) {
    // The last index is 7, so i / 7 must come back as i despite float rounding.
    m->setValueNormalized(i / 7.f);
    EXPECT_EQ(m->getCurrentIndex(false), i);
    EXPECT_FLOAT_EQ(m->getValueNormalized(), i / 7.f);
  }
  m->forget();
}

TEST_F(Widgets, ChoosingFromThePopup) {
  COptionMenu* m = makeMenu(COptionMenu::kCheckStyle);
  m->setCurrent(0, false);
  const CPoint at = QVLGetFrameCenter(m);
  EXPECT_FALSE(QVLChooseMenuEntry(frame, 0));  // no popup open
  QVLMouseDown(frame, at);
  ASSERT_EQ(QVLGetOpenMenu(frame), m);
  EXPECT_TRUE(m->getEntry(0)->isChecked());
  EXPECT_FALSE(QVLChooseMenuEntry(frame, 1));  // separator
  EXPECT_FALSE(QVLChooseMenuEntry(frame, 2));  // disabled
  EXPECT_FALSE(QVLChooseMenuEntry(frame, 4));  // the submenu entry itself
  // Refused choices leave the popup open, so this one can still succeed. The index counts the
  // separator, so 3 is Lead, which is reported as 2 / 3.
  EXPECT_TRUE(QVLChooseMenuEntry(frame, 3));
  EXPECT_EQ(QVLGetOpenMenu(frame), nullptr);
  EXPECT_EQ(listener.log, (Log{"begin 12", "value 12 0.666667", "end 12"}));
  listener.log.clear();

  QVLMouseDown(frame, at);
  EXPECT_TRUE(QVLChooseMenuEntryByTitle(frame, "More", "y"));
  EXPECT_EQ(sub->getCurrentIndex(false), 1);
  // Entry y is index 1 of a maximum of 1, so the submenu reports 1 to its own listener; the parent
  // only begins and ends.
  EXPECT_EQ(subListener.log, (Log{"value 14 1"}));
  EXPECT_EQ(listener.log, (Log{"begin 12", "end 12"}));
  EXPECT_STREQ(m->getCurrent()->getTitle(), "Lead");  // unchanged
  listener.log.clear();

  QVLMouseDown(frame, at);
  QVLMouseDown(frame, CPoint(150, 150));  // a click elsewhere closes it
  EXPECT_EQ(QVLGetOpenMenu(frame), nullptr);
  QVLMouseDown(frame, at);
  EXPECT_TRUE(QVLCancelMenu(frame));
  // Either way of closing without a choice ends the gesture with no value.
  EXPECT_EQ(listener.log, (Log{"begin 12", "end 12", "begin 12", "end 12"}));
}

TEST_F(Widgets, TheListenerMayRebuildTheMenuInsideItsReport) {
  COptionMenu* m = makeMenu();
  listener.onValue = [&](CControl*) {
    // removeAllEntry drops the entry's reference to the submenu, so another is taken first and
    // given back once the new entry holds it.
    COptionMenu* keep = sub;
    keep->remember();
    m->removeAllEntry();  // frees every entry; the submenu lives on through keep
    keep->removeAllEntry();
    keep->addEntry("z");
    m->addEntry("New");
    m->addEntry(keep, "More");
    keep->forget();
  };
  QVLMouseDown(frame, QVLGetFrameCenter(m));
  EXPECT_TRUE(QVLChooseMenuEntry(frame, 0));
  EXPECT_EQ(m->getNbEntries(), 2);
  EXPECT_EQ(sub->getNbEntries(), 1);
  // The menu must still send its end although the chosen entry was removed during the report.
  EXPECT_EQ(listener.log.back(), "end 12");
}

TEST_F(Widgets, TextEditTypingCommittingAndEscaping) {
  CTextEdit* e = new CTextEdit(CRect(10, 50, 110, 70), &listener, 16, "Old", nullptr, 0);
  frame->addView(e);
  const CPoint at = QVLGetFrameCenter(e);
  EXPECT_FALSE(QVLTypeText(frame, "lost"));  // nothing has the focus
  QVLClick(frame, at);
  EXPECT_TRUE(QVLTypeText(frame, "My Crunch!"));  // replaces the selected text
  EXPECT_TRUE(QVLKeyDown(frame, kQVLKeyBackspace));
  // The input is accepted but adds nothing to the text, as the commit below shows.
  EXPECT_TRUE(QVLTypeText(frame, "\x01\n"));  // control characters are no text
  EXPECT_TRUE(QVLKeyDown(frame, kQVLKeyReturn));
  EXPECT_STREQ(e->getText(), "My Crunch");
  EXPECT_FALSE(e->isEditing());
  // One report for the whole edit, at the commit; typing itself reports nothing.
  EXPECT_EQ(listener.log, (Log{"value 16 0"}));

  QVLClick(frame, at);
  QVLTypeText(frame, "Gone");
  QVLKeyDown(frame, kQVLKeyEscape);
  EXPECT_STREQ(e->getText(), "My Crunch");
  // Escape restores the old text without a report.
  EXPECT_EQ(listener.log.size(), 1u);

  // A click on another control commits before that control sees the click.
  CKickButton* ok = new CKickButton(CRect(120, 50, 140, 70), &listener, 17, 20, nullptr);
  frame->addView(ok);
  listener.onValue = [&](CControl* c) {
    // Filters out the text edit's own commit, which runs this hook as well.
    if (c == ok) listener.log.push_back(std::string("text then: ") + e->getText());
  };
  QVLClick(frame, at);
  QVLKeyDown(frame, kQVLKeyBackspace);  // clears the selection
  QVLTypeText(frame, "\xC3\xA9t\xC3\xA9");
  QVLKeyDown(frame, kQVLKeyBackspace);  // one character, two bytes
  QVLClick(frame, QVLGetFrameCenter(ok));
  // The first entry is from the earlier commit; the second, before begin 17, is the one the click
  // causes.
  EXPECT_EQ(listener.log, (Log{"value 16 0", "value 16 0", "begin 17", "value 17 1",
                               "text then: \xC3\xA9t", "value 17 0", "text then: \xC3\xA9t",
                               "end 17"}));
}

TEST_F(Widgets, SplashAndModalView) {
  LogListener editor;
  CKickButton* under = new CKickButton(CRect(0, 0, 200, 200), &editor, 1, 200, nullptr);
  frame->addView(under);
  // The about view: a control that reports a left click to its listener (the splash).
  struct About : CControl {
    using CControl::CControl;
    CMouseEventResult onMouseDown(CPoint&, const CButtonState& b) override {
      if ((b & kMouseButtonMask) != kLButton) return kMouseEventNotHandled;
      // The listener may release this view during the report, so nothing of it is used afterwards.
      reportValueChanged();
      return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
  };
  About* about = new About(CRect(0, 0, 150, 150), nullptr, 0, nullptr);
  CSplashScreen* splash = new CSplashScreen(CRect(0, 0, 150, 150), &editor, 19, about);
  // Splash and view refer to each other, so the view is created without a listener and joined
  // here.
  about->setListener(splash);
  ASSERT_TRUE(frame->setModalView(about));
  CPoint origin(0, 0);
  // The splash was not added to the frame, so its handler is called directly.
  splash->onMouseDown(origin, kLButton);
  EXPECT_TRUE(splash->isOpen());
  EXPECT_EQ(splash->getValue(), 1.f);
  EXPECT_TRUE(editor.log.empty());

  QVLClick(frame, CPoint(180, 180));  // outside the modal view: reaches nothing
  QVLClick(frame, CPoint(50, 50), kRButton);
  EXPECT_TRUE(editor.log.empty());
  // The editor hides the splash inside the report: releases the modal view and the splash.
  editor.onValue = [&](CControl* c) {
    // The hook stays installed for the last click below, where a report from tag 1 must not
    // release these again.
    if (c->getTag() != 19) return;
    frame->removeView(about, true);
    splash->forget();
  };
  QVLClick(frame, CPoint(50, 50), kLButton | kShift);
  EXPECT_EQ(editor.log, (Log{"begin 19", "value 19 0", "end 19"}));
  EXPECT_EQ(frame->getModalView(), nullptr);
  editor.log.clear();
  QVLClick(frame, CPoint(50, 50));  // the control underneath gets clicks again
  EXPECT_EQ(editor.log.front(), "begin 1");
}

}  // namespace
