// Pictures answered later than they were asked for (a desktop decodes them
// off its window's thread), and the pictures of the neighbouring pages
// announced ahead of a move.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/editor/editor_fixture.h"
#include "core/materials/stage_scene.h"

namespace kestrel {
namespace {

using testing::EditorFixture;

struct StagePictures : EditorFixture {
  StagePictures() {
    AddBackgrounds({"A", "B", "C"});
    AddCharacters({{"X", "smile", "x1.png"}, {"X", "cry", "x2.png"}});
    platform.deferPictures = true;
  }
  // Gives the deferred answer for `path` (the first one still waiting).
  void Answer(const std::string& path, bool ok) {
    auto& waiting = platform.deferredPictures;
    const auto it =
        std::find_if(waiting.begin(), waiting.end(), [&](const auto& d) { return d.path == path; });
    ASSERT_NE(it, waiting.end()) << path;
    const auto done = it->done;
    waiting.erase(it);
    using Decoded = Result<std::shared_ptr<const Picture>>;
    done(ok ? Decoded::Ok(std::make_shared<const Picture>()) : Decoded::Fail(ErrorCode::kNotAPicture));
  }
};

TEST_F(StagePictures, ALaterChoiceWinsOverAnEarlierAnswer) {
  ImageBox& box = ed.BGPImage;
  form.ShowMaterialPicture(box, MaterialKind::Bgp, "A.jpg");
  EXPECT_TRUE(box.Pending());
  EXPECT_EQ(box.Image(), nullptr);
  EXPECT_EQ(box.Path(), BgpPath("A.jpg"));
  form.ShowMaterialPicture(box, MaterialKind::Bgp, "B.jpg");

  Answer(BgpPath("B.jpg"), true);
  EXPECT_FALSE(box.Pending());
  ASSERT_NE(box.Image(), nullptr);
  const auto shownB = box.Image();
  EXPECT_EQ(box.Path(), BgpPath("B.jpg"));

  // The earlier request answers last, well or badly: it is stale.
  Answer(BgpPath("A.jpg"), false);
  EXPECT_EQ(box.Image(), shownB);
  EXPECT_EQ(box.MissingFile(), "");
  EXPECT_TRUE(platform.statusMessages.empty());

  // Cleared while decoding: the answer does not bring the picture back.
  form.ShowMaterialPicture(box, MaterialKind::Bgp, "C.jpg");
  box.ClearPicture();
  Answer(BgpPath("C.jpg"), true);
  EXPECT_EQ(box.Image(), nullptr);
  EXPECT_EQ(box.Path(), "");
}

TEST_F(StagePictures, AFailedAnswerLeavesTheNamedPlaceholder) {
  form.ShowMaterialPicture(ed.BGPImage, MaterialKind::Bgp, "A.jpg");
  Answer(BgpPath("A.jpg"), false);
  EXPECT_FALSE(ed.BGPImage.Pending());
  EXPECT_EQ(ed.BGPImage.MissingFile(), "A.jpg");
  ASSERT_EQ(platform.statusMessages.size(), 1u);
  EXPECT_NE(platform.Status().find(BgpPath("A.jpg")), std::string::npos);
}

// The word about a picture that cannot be shown goes once its box shows
// something else, whether or not the document changed (a row chosen in a
// material list changes nothing); another box showing a picture leaves it.
TEST_F(StagePictures, TheWordAboutAnUnreadablePictureGoesWithIt) {
  struct Case {
    const char* name;
    std::function<void(StagePictures&, ImageBox&)> next;
  };
  const Case cases[] = {
      {"another picture that loads",
       [](StagePictures& t, ImageBox& box) {
         t.form.ShowMaterialPicture(box, MaterialKind::Bgp, "B.jpg");
         t.Answer(t.BgpPath("B.jpg"), true);
       }},
      {"no picture", [](StagePictures& t,
                        ImageBox& box) { t.form.ShowMaterialPicture(box, MaterialKind::Bgp, ""); }},
      {"another unreadable one told before",
       [](StagePictures& t, ImageBox& box) {
         t.form.ShowMaterialPicture(box, MaterialKind::Bgp, "C.jpg");
         t.Answer(t.BgpPath("C.jpg"), false);
         EXPECT_NE(t.form.status.Text().find(t.BgpPath("C.jpg")), std::string::npos);
         // A.jpg again, told already: the word about C.jpg is wrong now.
         t.form.ShowMaterialPicture(box, MaterialKind::Bgp, "A.jpg");
         t.Answer(t.BgpPath("A.jpg"), false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.PictureFilesChanged();  // forgets what was told
    ImageBox& box = form.materialTab.MaterialBGPImage;
    form.ShowMaterialPicture(box, MaterialKind::Bgp, "A.jpg");
    Answer(BgpPath("A.jpg"), false);
    ASSERT_EQ(form.status.Cause(), StatusCause::Picture);
    ASSERT_NE(form.status.Text().find(BgpPath("A.jpg")), std::string::npos);
    // A picture elsewhere is no answer to it, nor the same file asked again.
    form.ShowMaterialPicture(ed.BGPImage, MaterialKind::Bgp, "B.jpg");
    Answer(BgpPath("B.jpg"), true);
    form.ShowMaterialPicture(box, MaterialKind::Bgp, "A.jpg");
    Answer(BgpPath("A.jpg"), false);
    EXPECT_NE(form.status.Text().find(BgpPath("A.jpg")), std::string::npos);

    c.next(*this, box);
    EXPECT_EQ(form.status.Text(), "");
    EXPECT_EQ(form.status.Log().back().find("画像を読み込めませんでした"), 0u);
  }
}

// A picture file that comes back is shown again wherever it was missing,
// and the status bar's word about it goes: told by the folder watcher, or,
// without one, found when a tab is shown.
TEST_F(StagePictures, APictureFileThatComesBackIsShownAgain) {
  EXPECT_EQ(platform.watchedFolders.size(), 3u);
  ASSERT_TRUE(platform.foldersChanged);
  form.ShowMaterialPicture(ed.BGPImage, MaterialKind::Bgp, "A.jpg");
  form.ShowMaterialPicture(form.materialTab.MaterialBGPImage, MaterialKind::Bgp, "A.jpg");
  Answer(BgpPath("A.jpg"), false);
  Answer(BgpPath("A.jpg"), false);
  ASSERT_EQ(ed.BGPImage.MissingFile(), "A.jpg");
  ASSERT_EQ(form.status.Cause(), StatusCause::Picture);
  platform.foldersChanged();
  EXPECT_EQ(form.status.Text(), "");
  for (ImageBox* box : {&ed.BGPImage, &form.materialTab.MaterialBGPImage}) {
    EXPECT_TRUE(box->Pending()) << "asked for again";
    Answer(BgpPath("A.jpg"), true);
  }
  EXPECT_NE(ed.BGPImage.Image(), nullptr);
  EXPECT_NE(form.materialTab.MaterialBGPImage.Image(), nullptr);

  // Still missing: the placeholder stays and the status bar says so again.
  form.ShowMaterialPicture(ed.BGPImage, MaterialKind::Bgp, "B.jpg");
  Answer(BgpPath("B.jpg"), false);
  platform.foldersChanged();
  Answer(BgpPath("B.jpg"), false);
  EXPECT_EQ(ed.BGPImage.MissingFile(), "B.jpg");
  EXPECT_EQ(form.status.Cause(), StatusCause::Picture);

  // No word from a watcher: a tab shown looks for the file.
  form.SetMaterialSheet();
  EXPECT_TRUE(platform.deferredPictures.empty()) << "not back: nothing asked";
  folder.Write("bgp/B.jpg", "x");
  form.SetMainSheet();
  EXPECT_TRUE(ed.BGPImage.Pending());
}

TEST_F(StagePictures, AnAnswerAfterTheFormWentIsDropped) {
  Platform::PictureDone late;
  {
    MainForm gone(platform, folder.path());
    gone.ShowPicture(gone.editor.BGPImage, BgpPath("A.jpg"));
    late = platform.deferredPictures.back().done;
  }
  late(Result<std::shared_ptr<const Picture>>::Ok(std::make_shared<const Picture>()));
  SUCCEED();  // the sanitizer build would report a use of the gone form
}

// The pictures of the pages next to the one shown are announced, so that
// the next move finds them decoded.
TEST_F(StagePictures, TheNeighbouringPagesPicturesAreAnnounced) {
  t = testing::NewProjectPages(3);
  for (auto [row, bgp] : {std::pair{1, "A"}, std::pair{2, "B"}, std::pair{3, "C"}}) {
    t.SetCell(col::kBgp, row, bgp);
  }
  t.SetCell(col::kLeftName, 1, "X");
  t.SetCell(col::kLeftPattern, 1, "cry");
  t.SetCell(col::kRightName, 3, "X");
  t.SetCell(col::kRightPattern, 3, "smile");
  form.project.SetCursor(AtPageTop(2));
  ed.SetMainDataToEdit();
  platform.preparedPictures.clear();
  ed.SetMainDataToEdit();  // shown again, standing: both ways
  ASSERT_FALSE(platform.preparedPictures.empty());
  std::vector<std::string> announced = platform.preparedPictures.back();
  std::sort(announced.begin(), announced.end());
  std::vector<std::string> expected = {BgpPath("A.jpg"), BgpPath("C.jpg"), ChaPath("x1.png"),
                                       ChaPath("x2.png")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(announced, expected);

  // After a move, the pages further that way.
  const size_t calls = platform.preparedPictures.size();
  nav.PushLeftPage();
  EXPECT_EQ(form.Row(), 1);
  EXPECT_EQ(platform.preparedPictures.size(), calls);  // no page before the first
  nav.PushRightPage();
  EXPECT_EQ(form.Row(), 2);
  announced = platform.preparedPictures.back();
  std::sort(announced.begin(), announced.end());
  EXPECT_EQ(announced, (std::vector<std::string>{BgpPath("C.jpg"), ChaPath("x1.png")}));
}

// A material file that is a link out of its kind's folder, or a FIFO, is
// never read: the stage shows its placeholder and the list of missing
// files says what is wrong with it.
// Needs symbolic links and a FIFO: left out of the Windows build.
#ifndef _WIN32
TEST_F(StagePictures, AMaterialLinkedOutOfItsFolderIsNeverRead) {
  folder.Write("home/.ssh/id_rsa", "secret");
  std::filesystem::create_symlink("../home/.ssh/id_rsa", BgpPath("A.jpg"));
  ASSERT_EQ(::mkfifo(BgpPath("B.jpg").c_str(), 0600), 0);
  folder.Write("bgp/C.jpg", "picture");
  for (const char* file : {"A.jpg", "B.jpg"}) {
    SCOPED_TRACE(file);
    ImageBox& box = ed.BGPImage;
    form.ShowMaterialPicture(box, MaterialKind::Bgp, file);
    EXPECT_FALSE(box.Pending());
    EXPECT_EQ(box.MissingFile(), file);
    EXPECT_TRUE(platform.deferredPictures.empty()) << "nothing was asked to read it";
  }
  form.ReportMissingMaterials();
  ASSERT_FALSE(platform.missingFileLists.empty());
  const std::vector<std::string>& listed = platform.missingFileLists.back();
  const auto has = [&](const std::string& part) {
    return std::any_of(listed.begin(), listed.end(), [&](const std::string& line) {
      return line.find(part) != std::string::npos;
    });
  };
  EXPECT_TRUE(has("A.jpg（素材フォルダの外を指すリンクです）"));
  EXPECT_TRUE(has("B.jpg（通常のファイルではありません"));
  EXPECT_FALSE(has("C.jpg"));
  EXPECT_NE(platform.statusMessages.back().find("個が見つからないか、読み込めません"),
            std::string::npos)
      << platform.statusMessages.back();
}
#endif  // !_WIN32

// The stage shows the current row's scene whatever changed the row: an
// edit that never went through the editor's lists (as a paste on the page
// overview makes), an undo, a redo, a material renamed or deleted.
TEST_F(StagePictures, TheStageShowsTheRowsSceneAfterEveryChange) {
  platform.deferPictures = false;
  const auto write = [this](std::vector<std::pair<int, std::string>> cells) {
    form.BeginEdit();
    for (const auto& [column, text] : cells) t.SetCell(column, form.Row(), text);
    form.EndEdit();
  };
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a background", [&] { write({{col::kBgp, "B"}, {col::kStageColor, "255"}}); }},
      {"a character", [&] { write({{col::kLeftName, "X"}, {col::kLeftPattern, "cry"}}); }},
      {"leaving", [&] { write({{col::kLeftAct, FO}}); }},
      {"a name no list holds", [&] { write({{col::kBgp, "ghost"}, {col::kRightName, "Y"}}); }},
      {"the window", [&] { write({{col::kWindowColor, "65280"}, {col::kWindowAlpha, "30"}}); }},
      {"not coloured",
       [&] {
         form.BeginEdit();
         t.SetCell(col::kWindowCheck, 0, "1");
         form.EndEdit();
       }},
      {"undo", [&] { form.Run(Command::Undo); }},
      {"undo again", [&] { form.Run(Command::Undo); }},
      {"redo", [&] { form.Run(Command::Redo); }},
      {"a background renamed",
       [&] {
         write({{col::kBgp, "B"}});
         form.materialTab.MaterialPage.UserSelect(static_cast<int>(MaterialKind::Bgp));
         form.materialTab.ViewOf(MaterialKind::Bgp).UserSelectCell(0, 1);
         form.materialTab.materialNameEdit.UserSetText("Bee");
         form.materialTab.renameMaterialButton.Click();
         ASSERT_EQ(t.Cell(col::kBgp, form.Row()), "Bee");
       }},
      {"a pattern deleted",
       [&] {
         form.materialTab.MaterialPage.UserSelect(static_cast<int>(MaterialKind::Cha));
         form.materialTab.ViewOf(MaterialKind::Cha).UserSelectCell(1, 1);
         form.materialTab.deleteMaterialButton.Click();
         ASSERT_EQ(t.Cell(col::kLeftName, form.Row()), "");
       }},
  };
  for (const Step& step : steps) {
    step.change();
    const StageScene scene = StageSceneOf(t, form.materials, form.Row(), 0);
    const auto expect = [&](const ImageBox& box, MaterialKind kind, const std::string& file,
                            const std::string& unregistered, int opacity) {
      EXPECT_EQ(box.MissingFile(), unregistered) << step.name;
      EXPECT_EQ(box.Path(), file.empty() ? std::string()
                                         : MaterialPath(form.programFolder, kind, file))
          << step.name;
      EXPECT_EQ(box.Opacity(), opacity) << step.name;
    };
    expect(ed.BGPImage, MaterialKind::Bgp, scene.background, scene.unregisteredBackground, 100);
    for (int i = 0; i < 3; ++i) {
      const StageScene::Figure& figure = scene.figures[i];
      expect(ed.slots[i].image, MaterialKind::Cha, figure.file, figure.unregistered,
             figure.opacity);
    }
    EXPECT_EQ(ed.StagePanel.Color(), scene.stageColor) << step.name;
    EXPECT_EQ(ed.textWindowPanel.Color(), scene.windowColor) << step.name;
    EXPECT_EQ(ed.textWindowPanel.Opacity(), scene.windowOpacity) << step.name;
    EXPECT_EQ(ed.textWindowPanel.Visible(), scene.windowShown) << step.name;
  }
}

}  // namespace
}  // namespace kestrel
