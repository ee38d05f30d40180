// The help menu (manual, web site, update page), the about view, the editor's life cycle and an
// editor without artwork.
#include <cairo.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "editor/QVLMakerSettings.h"
#include "platform/vstgui/QVLInput.h"
#include "tests/editor/pedal/PedalEditorFixture.h"

using namespace VSTGUI;

namespace pedaltest {
namespace {

std::string Site() { return std::string(Quorvale::kQVLMakerWebSite); }

// Makes every missing folder on an absolute path. The search for a slash starts at index 1, so the
// leading slash is not taken for an empty folder name, and the last mkdir makes the part that no
// slash follows: "/a/b" gives "/a", then "/a/b". The results of mkdir are ignored, so a folder
// that is already there does not stop the walk.
void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0700);
  ::mkdir(path.c_str(), 0700);
}

class PedalEditorHelpTest : public PedalEditorTest {
 protected:
  // Some tests here hide bitmap resources, and the reset is there to keep that within one test. It
  // runs after the base's teardown, not before it.
  void TearDown() override {
    PedalEditorTest::TearDown();
    QVLResetBitmapResources();
  }
  // The argument vector of the latest opener call, as RecordingOpener stored it. With nothing
  // recorded it is an empty vector, so a comparison fails cleanly instead of calling back() on an
  // empty list.
  std::vector<std::string> Opened() const {
    return OpenedURLs().empty() ? std::vector<std::string>() : OpenedURLs().back();
  }
  // Pixels of a band of the rendered frame.
  std::vector<uint32_t> Band(int top, int height) {
    // Each call renders the frame anew, so two bands taken around a change can be compared. The
    // surface belongs to this method and is destroyed once its pixels are copied out row by row.
    cairo_surface_t* image = QVLRenderFrame(frame());
    std::vector<uint32_t> pixels;
    const int width = static_cast<int>(frame()->getWidth());
    for (int y = top; y < top + height; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(QVLGetPixel(image, x, y));
    cairo_surface_destroy(image);
    return pixels;
  }
};

TEST_F(PedalEditorHelpTest, WebSiteAndUpdatePageOpenTheirAddresses) {
  chooseTitle(kHelpMenu, "Check For Updates");
  // The whole argument vector is compared, program first and address second, so an extra argument
  // would fail too.
  EXPECT_EQ(Opened(), (std::vector<std::string>{
                          "xdg-open", Site() + "/update.php?app=FQVelvetGrind-1D-100-Mac"}));
  chooseTitle(kHelpMenu, "Quorvale Web Site");
  EXPECT_EQ(Opened(), (std::vector<std::string>{"xdg-open", Site()}));
  // Two choices, two records: neither item opens more than one address. This counts on a record
  // that was empty when the test began.
  EXPECT_EQ(OpenedURLs().size(), 2u);
}

TEST_F(PedalEditorHelpTest, HelpOpensTheManualOrFallsBackToTheWebSite) {
  chooseTitle(kHelpMenu, "Help");
  // The fallback address ends in a slash and the one behind the Web Site item does not, so the two
  // can be told apart.
  EXPECT_EQ(Opened(), (std::vector<std::string>{"xdg-open", Site() + "/"})) << "no manual";

  // The folder name holds two-byte UTF-8 characters and the path below it holds spaces, so the URL
  // has to be escaped byte by byte: C3 A4 becomes %C3%A4 and a space becomes %20. The variable is
  // set while the editor already exists, so the folder must be looked up when it is needed, not
  // once at construction.
  const std::string home = data.path() + "/D\xC3\xA4t\xC3\xA4";
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  const std::string folder = home + "/Quorvale/Fret Forge/Velvet Grind";
  MakeFolders(folder);
  chooseTitle(kHelpMenu, "Help");
  EXPECT_EQ(Opened(), (std::vector<std::string>{"xdg-open", Site() + "/"}))
      << "a folder without the manual";

  // The temporary stream is closed at the end of this statement, so the manual is complete on disk
  // before the menu item is chosen.
  std::ofstream(folder + "/Velvet Grind Manual.pdf") << "%PDF-1.4\n";
  chooseTitle(kHelpMenu, "Help");
  ASSERT_EQ(Opened().size(), 2u);
  const std::string url = Opened()[1];
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  EXPECT_EQ(url.rfind("file://", 0), 0u) << url;
  EXPECT_NE(url.find("/D%C3%A4t%C3%A4/Quorvale/Fret%20Forge/Velvet%20Grind/"
                     "Velvet%20Grind%20Manual.pdf"),
            std::string::npos)
      << url;
  // The support folder is a plain path with a closing slash; only the URL made from it is escaped.
  EXPECT_EQ(editor->getPathToSupportFolder(), home + "/Quorvale/Fret Forge/Velvet Grind/");

  ::setenv("XDG_DATA_HOME", "relative/not/usable", 1);
  // getenv hands out a pointer into the environment, which the next setenv may overwrite, so the
  // value is copied first. Null means that HOME was not set at all.
  const char* realHome = std::getenv("HOME");
  const std::string savedHome = realHome ? realHome : "";
  ::setenv("HOME", (data.path() + "/no-such-home").c_str(), 1);
  // The relative XDG_DATA_HOME is not used as a base and the HOME folder does not exist, so the
  // base is empty and only the fixed tail is left.
  EXPECT_EQ(editor->getPathToSupportFolder(), "/Quorvale/Fret Forge/Velvet Grind/");
  chooseTitle(kHelpMenu, "Help");
  EXPECT_EQ(Opened(), (std::vector<std::string>{"xdg-open", Site() + "/"}));
  if (realHome) ::setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(PedalEditorHelpTest, AboutViewShowsTheVersionAndLeavesOnALeftClickOnly) {
  chooseTitle(kHelpMenu, "About Plug-In");
  ASSERT_NE(editor->aboutView, nullptr);
  // The about view is the frame's modal view, so it gets the mouse clicks before the controls
  // beneath it. The foot switch click further down relies on this.
  CView* about = frame()->getModalView();
  ASSERT_EQ(about, editor->aboutView);
  CBitmap* picture = BRMGUIContainer->GetBitmap(900);
  EXPECT_EQ(about->getViewSize(), CRect(0, 0, picture->getWidth(), picture->getHeight()));
  EXPECT_EQ(editor->aboutView->getVersionText(), "version 1.0.0 (b4)");
  EXPECT_TRUE(about->isTypeOf("CAboutView"));
  EXPECT_TRUE(about->isTypeOf("CControl"));

  // The version is drawn in its band: without the text the band looks different, and only it.
  const std::vector<uint32_t> withVersion = Band(146, 18);
  const std::vector<uint32_t> titleBand = Band(50, 18);
  // Writing the field asks for no redraw. That is enough here because Band renders the whole frame
  // again.
  editor->aboutView->versionText.clear();
  EXPECT_NE(Band(146, 18), withVersion);
  EXPECT_EQ(Band(50, 18), titleBand);
  editor->aboutView->versionText = "version 1.0.0 (b4)";

  // The last case holds the left button together with the right one. The view stays, so the test
  // must be for the left button alone and not merely for its bit being set.
  for (int32_t buttons : {int32_t(kRButton), int32_t(kMButton), int32_t(kLButton | kRButton)}) {
    QVLClick(frame(), CPoint(20, 20), CButtonState(buttons));
    EXPECT_EQ(frame()->getModalView(), about) << "buttons " << buttons;
  }
  // A left click on a control underneath reaches the about view only: it goes, the effect stays.
  const float effect = engineControlValue(kFirst);
  click(control(kFootSwitch));
  EXPECT_EQ(engineControlValue(kFirst), effect);
  EXPECT_EQ(frame()->getModalView(), nullptr);
  EXPECT_EQ(editor->aboutView, nullptr);
  EXPECT_EQ(editor->splash, nullptr);

  chooseTitle(kHelpMenu, "About Plug-In");
  ASSERT_NE(editor->aboutView, nullptr);
  // Shift is a modifier and not a button, so it has to be left out when the buttons are compared:
  // left with Shift still counts as a left click.
  QVLClick(frame(), CPoint(20, 20), CButtonState(kLButton | kShift));
  EXPECT_EQ(frame()->getModalView(), nullptr);
  EXPECT_EQ(editor->aboutView, nullptr);

  // Shown again, then the editor closes and opens again: no about view is left.
  chooseTitle(kHelpMenu, "About Plug-In");
  ASSERT_NE(editor->aboutView, nullptr);
  CAboutView* shown = editor->aboutView;
  editor->ShowAboutSplash();  // at most one
  EXPECT_EQ(editor->aboutView, shown);
  editor->close();
  EXPECT_EQ(editor->aboutView, nullptr);
  editor->open(&parentWindow);
  EXPECT_EQ(frame()->getModalView(), nullptr);
}

TEST_F(PedalEditorHelpTest, AboutCopiesKeepTheirOwnFont) {
  chooseTitle(kHelpMenu, "About Plug-In");
  ASSERT_NE(editor->aboutView, nullptr);
  CFontDesc* font = editor->aboutView->getFont();
  // The copy shares the font object but holds a reference of its own: the count goes up by one
  // with newCopy and returns to its old value when forget destroys the copy. Without that
  // reference the copy's end would release the font the original still uses.
  const int32_t references = font->getNbReference();
  auto* copy = static_cast<CAboutView*>(editor->aboutView->newCopy());
  EXPECT_EQ(copy->getFont(), font);
  EXPECT_EQ(font->getNbReference(), references + 1);
  EXPECT_EQ(copy->getVersionText(), "version 1.0.0 (b4)");
  copy->forget();
  EXPECT_EQ(font->getNbReference(), references);
}

TEST_F(PedalEditorHelpTest, WithoutItsPictureAboutDoesNothing) {
  QVLHideBitmapResource(900);
  // The container was filled when the editor was made, so hiding the resource changes nothing by
  // itself. Loading 900 again is what makes the picture go missing.
  BRMGUIContainer->LoadBitmapFromResources(900);
  chooseTitle(kHelpMenu, "About Plug-In");
  EXPECT_EQ(editor->aboutView, nullptr);
  EXPECT_EQ(frame()->getModalView(), nullptr);
}

TEST_F(PedalEditorHelpTest, CloseAndOpenKeepTheControlsAndShowWhatChangedMeanwhile) {
  choose(kModelMenu, 3);
  runLoop(0.25);
  // These pointers are compared after the editor has opened again. The control set has to outlive
  // the frame, and the same objects go into the new one.
  CControl* knob = control(kKnob1);
  CControl* presetMenu = control(kPresetMenu);
  editor->close();
  EXPECT_EQ(editor->getFrame(), nullptr);
  // In an Audio Unit build the controller takes the value on the knob's own scale, where 90 lies
  // at 0.9 of the range; other builds take the normalized value. The knob must read 0.9 either
  // way, although no control existed in a frame when the value was set.
  controller->setParamNormalized(kKnob1, Quorvale::kQVLIsAudioUnitBuild ? 90.0 : 0.9);
  editor->open(&parentWindow);
  if (!Quorvale::kQVLIsProToolsBuild) editor->EditorAttached();
  runLoop(0.25);
  EXPECT_EQ(control(kKnob1), knob);
  EXPECT_EQ(control(kPresetMenu), presetMenu);
  EXPECT_NEAR(knob->getValueNormalized(), 0.9, 1e-6);
  EXPECT_EQ(knob->getFrame(), frame());
}

TEST_F(PedalEditorHelpTest, EditorsShareOneContainerAndDeletingAnOpenOneIsClean) {
  CQVLFretForgeGUIContainer* shared = BRMGUIContainer;
  ASSERT_NE(shared, nullptr);
  auto* second = new CQVLFretForgeGUIEditor(effect ? effect->effectPointer() : nullptr);
  // Stays null outside Audio Unit builds, where deleting it does nothing. Otherwise the test owns
  // it and deletes it after the editor, which holds a pointer to it.
  Quorvale::CQVLLocalEngineController* secondController = nullptr;
  if (Quorvale::kQVLIsAudioUnitBuild) {
    secondController = new Quorvale::CQVLLocalEngineController(engine, second);
    second->controller = secondController;
  }
  // A second editor raises the instance count but reuses the container. The container therefore
  // has to survive the deletion of the second editor and goes only with the last one, at the end
  // of the test.
  EXPECT_EQ(BRMGUIContainer, shared);
  EXPECT_EQ(instanceCounter, 2);
  second->InitControlSet(0);
  second->InitControlSet(0);  // replaced cleanly
  int otherParent = 0;
  second->open(&otherParent);
  second->EditorAttached();
  second->ShowSaveView(true);
  delete second;  // open, with the save view shown
  delete secondController;
  EXPECT_EQ(BRMGUIContainer, shared);
  EXPECT_EQ(instanceCounter, 1);

  editor->ClearControlSet();  // while open
  // From here on idle and the menu rebuild meet a null control set in an open editor and have to
  // pass over it, until InitControlSet makes a new one.
  EXPECT_EQ(editor->pedalControlSet(), nullptr);
  editor->idle();
  editor->RebuildPresetsMenus();
  editor->InitControlSet(0);
  runLoop(0.25);
  DestroyEditor();
  EXPECT_EQ(BRMGUIContainer, nullptr);
  EXPECT_EQ(instanceCounter, 0);
}

TEST_F(PedalEditorHelpTest, AMissingKnobStripMakesNoKnobsAndKeepsTheEarlierOnes) {
  choose(kModelMenu, 2);
  runLoop(0.25);
  CControl* earlier = control(kKnob1);
  ASSERT_NE(earlier, nullptr);
  QVLHideBitmapResource(301);
  BRMGUIContainer->LoadBitmapFromResources(301);
  choose(kModelMenu, 3);
  runLoop(0.25);
  EXPECT_EQ(set()->currentModel, 3);
  EXPECT_EQ(control(kKnob1), earlier) << "the tag keeps its knob";
  // The knob is still registered under its tag, so it must stay alive, but it has left the old
  // pedal's view and has no parent now.
  EXPECT_EQ(earlier->getParentView(), nullptr);
  EXPECT_EQ(set()->pedalView->getNbViews(), 3) << "skin, LED and foot switch";
}

TEST_F(PedalEditorHelpTest, WithoutAnyArtworkEverythingStillWorks) {
  // The first editor has already loaded the bitmaps, so it goes, and the shared container with it,
  // before the resources are hidden. Hiding them first would leave the loaded pictures in use.
  DestroyEditor();
  for (long id : CQVLFretForgeGUIContainer::kBitmapIds) QVLHideBitmapResource(static_cast<int32_t>(id));
  MakeEditor();
  ASSERT_NE(frame(), nullptr);
  EXPECT_EQ(frame()->getWidth(), 0);
  runLoop(0.25);
  for (int model = 0; model < 8; ++model) {
    // The eight models are spread evenly over 0 to 1: model 3 is set as 3/7, about 0.43, and model
    // 7 as exactly 1.
    editor->setParameter(kFirst + 1, model / 7.0f);
    EXPECT_EQ(set()->currentModel, model);
    EXPECT_NE(control(kFootSwitch), nullptr);
  }
  EXPECT_EQ(control(kFirst + 7), nullptr) << "no knob from a missing strip";
  editor->RebuildPresetsMenus();
  EXPECT_EQ(titles(kPresetMenu).size(), 8u);
  // The calls from here on are made mainly to show that none of them fails on a missing bitmap;
  // only the about view has a result to compare.
  editor->ShowSaveView(true);
  editor->HideSaveView(false);
  editor->ShowAboutSplash();
  EXPECT_EQ(editor->aboutView, nullptr);
  editor->valueChanged(control(kFootSwitch));
  runLoop(0.25);
  editor->close();
}

}  // namespace
}  // namespace pedaltest
