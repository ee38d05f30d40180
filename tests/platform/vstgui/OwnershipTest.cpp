// Who holds which reference: each sequence runs under the leak checker in the sanitizer build
// and ends with the reference counts the ownership rules give.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/vstgui/VSTGUITestSupport.h"

using namespace VSTGUI;
using VSTGUITest::LogListener;

namespace {

// The sequences below each build a small tree of views, menus or bitmaps, move references about
// with add, remove and forget, and write the count that is left along with the count that is due.
// The parameterised test runs every entry of the table and compares the two numbers. A count can
// only be read while the object is alive, so each sequence keeps one reference of its own, or gets
// one back, until after the reading. The releases at the end of a sequence are part of the check,
// since a wrong count there leaks or frees twice. The plain test at the end does the same for
// bitmaps and fonts shared between views.
struct Sequence {
  const char* name;
  // Runs the sequence; answers the reference count of the view under test afterwards and the
  // count expected (both taken before the test's last own forget).
  std::function<void(int32& count, int32& expected)> run;
};

const Sequence kSequences[] = {
    {"add then remove without forget hands the reference back",
     [](int32& count, int32& expected) {
       CViewContainer* c = new CViewContainer(CRect(0, 0, 100, 100));
       CView* v = new CView(CRect(0, 0, 10, 10));
       // addView takes over the reference that new gave instead of adding one. The count therefore
       // stays 1 through the add and the removal without forget, and the test has to release the
       // view itself.
       EXPECT_TRUE(c->addView(v));
       EXPECT_TRUE(c->removeView(v, false));
       count = v->getNbReference();
       expected = 1;
       EXPECT_EQ(v->getParentView(), nullptr);
       v->forget();
       c->forget();
     }},
    {"remove with forget releases the view",
     [](int32& count, int32& expected) {
       CViewContainer* c = new CViewContainer(CRect(0, 0, 100, 100));
       CView* v = new CView(CRect(0, 0, 10, 10));
       // Traced: new gives 1, remember makes 2, addView leaves 2, and the removal with forget
       // drops the container's share to 1. Without this extra reference the view would be gone
       // before its count is read.
       v->remember();  // the test's own look at the count
       c->addView(v);
       c->removeView(v, true);
       count = v->getNbReference();
       expected = 1;
       v->forget();
       c->forget();
     }},
    {"removeAll(false) then added to another container",
     [](int32& count, int32& expected) {
       CViewContainer* a = new CViewContainer(CRect(0, 0, 100, 100));
       CViewContainer* b = new CViewContainer(CRect(0, 0, 100, 100));
       CView* v = new CView(CRect(0, 0, 10, 10));
       a->addView(v);
       // The refused add must leave the reference with a. The caller still owns nothing here, so
       // it must not forget v either.
       EXPECT_FALSE(b->addView(v));  // already held
       a->removeAll(false);
       EXPECT_TRUE(b->addView(v));
       // Destroying a before the reading shows that it let go of v completely; a child still
       // listed in a would lose its last reference here.
       a->forget();
       count = v->getNbReference();
       expected = 1;
       b->forget();  // releases v
     }},
    {"a container destroyed forgets its children",
     [](int32& count, int32& expected) {
       CViewContainer* c = new CViewContainer(CRect(0, 0, 100, 100));
       CViewContainer* inner = new CViewContainer(CRect(0, 0, 50, 50));
       CView* v = new CView(CRect(0, 0, 10, 10));
       v->remember();
       inner->addView(v);
       c->addView(inner);
       // The one forget runs down the tree: c releases inner, inner releases v, and v goes from 2
       // to 1. The surviving view must also lose its parent pointer, which would otherwise point
       // at a destroyed container.
       c->forget();
       count = v->getNbReference();
       expected = 1;
       EXPECT_EQ(v->getParentView(), nullptr);
       v->forget();
     }},
    {"a submenu survives its entry being removed and added again",
     [](int32& count, int32& expected) {
       COptionMenu* menu = new COptionMenu();
       COptionMenu* sub = new COptionMenu();
       sub->addEntry("a");
       // Unlike addView, an entry adds its own reference to the submenu: 1 from new plus 1 from
       // the entry. Each removal drops only the entry's share, so sub stays alive at 1 and can be
       // added again.
       menu->addEntry(sub, "Delete");
       menu->removeEntry(0);
       menu->addEntry(sub, "Delete");
       menu->removeAllEntry();
       menu->addEntry(sub, "Delete");
       count = sub->getNbReference();
       expected = 2;  // the test's and the entry's
       sub->forget();
       menu->forget();  // the entry forgets the submenu: freed once
     }},
    {"the modal view removed with forget",
     [](int32& count, int32& expected) {
       CFrame* f = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
       CView* v = new CView(CRect(0, 0, 100, 100));
       v->remember();
       // setModalView takes over the caller's reference as addView does, so v stays at 2 here.
       // Removing it must also clear the frame's modal pointer, or getModalView would answer a
       // view the frame no longer holds.
       EXPECT_TRUE(f->setModalView(v));
       EXPECT_TRUE(f->removeView(v, true));
       EXPECT_EQ(f->getModalView(), nullptr);
       count = v->getNbReference();
       expected = 1;
       v->forget();
       f->forget();
     }},
    {"a frame destroyed with a modal view forgets it",
     [](int32& count, int32& expected) {
       CFrame* f = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
       CView* v = new CView(CRect(0, 0, 100, 100));
       v->remember();
       f->setModalView(v);
       f->forget();
       count = v->getNbReference();
       expected = 1;
       v->forget();
     }},
    {"a listener releases the reporting control and its frame view inside valueChanged",
     [](int32& count, int32& expected) {
       // Declared before the frame so that it outlives the button, which keeps a pointer to it.
       LogListener listener;
       CFrame* f = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
       CViewContainer* view = new CViewContainer(CRect(0, 0, 100, 100));
       CKickButton* button =
           new CKickButton(CRect(10, 10, 30, 30), &listener, 7, 20, nullptr, CPoint(0, 0));
       view->addView(button);
       f->addView(view);
       CBitmap* bitmap = VSTGUITest::StripBitmap(20, 20, 2);
       button->setBackground(bitmap);
       // The handler runs for both value reports, 1 on press and 0 on release. The view has
       // already left the frame by the second, so the isChild test keeps it from being removed
       // twice.
       listener.onValue = [&](CControl*) {
         if (f->isChild(view)) f->removeView(view, true);  // frees the view and the button
       };
       // The point lies inside the button, which spans 10 to 30. The later reports still read the
       // tag from the button, so it has to stay alive until the mouse up is done, although its
       // parent was removed during the press.
       QVLMouseDown(f, CPoint(20, 20));
       QVLMouseUp(f, CPoint(20, 20));  // still delivered to the detached button
       EXPECT_EQ(listener.log,
                 (std::vector<std::string>{"begin 7", "value 7 1", "value 7 0", "end 7"}));
       count = bitmap->getNbReference();
       expected = 1;  // the button that remembered it is gone
       bitmap->forget();
       f->forget();
     }},
};

class Ownership : public ::testing::TestWithParam<Sequence> {};

TEST_P(Ownership, EndsWithTheExpectedReferences) {
  // The start values differ on purpose: a sequence that sets neither fails instead of passing.
  int32 count = -1, expected = -2;
  GetParam().run(count, expected);
  EXPECT_EQ(count, expected) << GetParam().name;
}

// The instantiated suite is registered as Sequences/Ownership, so the plain test below can use the
// name Ownership with another fixture class.
INSTANTIATE_TEST_SUITE_P(Sequences, Ownership, ::testing::ValuesIn(kSequences));

TEST(Ownership, ViewsRememberTheirBitmapsAndFonts) {
  CBitmap* a = VSTGUITest::StripBitmap(4, 4, 1);
  CBitmap* b = VSTGUITest::StripBitmap(4, 4, 1);
  CFontDesc* font = new CFontDesc("Tahoma", 11, kBoldFace);
  CTextEdit* edit = new CTextEdit(CRect(0, 0, 10, 10), nullptr, 1, "x", a, 0);
  EXPECT_EQ(a->getNbReference(), 2);
  // Replacing the background must release the old bitmap as well as remember the new one: a falls
  // from 2 to 1 while b rises from 1 to 2.
  edit->setBackground(b);
  EXPECT_EQ(a->getNbReference(), 1);
  EXPECT_EQ(b->getNbReference(), 2);
  edit->setFont(font);
  EXPECT_EQ(font->getNbReference(), 2);
  // The copy shares the bitmap and the font but holds its own references, which makes 3 each: the
  // test's, the original's and the copy's. Releasing both views must bring them back to 1.
  CView* copy = edit->newCopy();
  EXPECT_EQ(b->getNbReference(), 3);
  EXPECT_EQ(font->getNbReference(), 3);
  copy->forget();
  edit->forget();
  EXPECT_EQ(b->getNbReference(), 1);
  EXPECT_EQ(font->getNbReference(), 1);
  a->forget();
  b->forget();
  font->forget();
}

}  // namespace
