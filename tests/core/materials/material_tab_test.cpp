// Registering single files on the material tab.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "support/form_fixture.h"

namespace kestrel {
namespace {

struct MaterialTabTest : testing::FormFixture {
  void Register(MaterialKind kind, const std::string& chosen) {
    form.materialTab.MaterialPage.SetIndex(static_cast<int>(kind));
    platform.openAnswers.push_back(chosen);
    form.materialTab.enrollMaterialButton.Click();
  }
  using Rows = std::vector<std::vector<std::string>>;
  // The material rows, without the trailing empty row.
  Rows ListOf(MaterialKind kind) const {
    const Grid& list = form.materials.Of(kind);
    Rows rows;
    for (int r = 0; r + 1 < list.RowCount(); ++r) rows.push_back(list.Row(r));
    return rows;
  }
};

TEST_F(MaterialTabTest, RegistersIntoTheKindOfTheActiveTab) {
  Register(MaterialKind::Bgp, folder / "bgp/room.jpg");
  Register(MaterialKind::Bgp, folder / "bgp/room.jpg");
  EXPECT_EQ(form.BGPMaterialGrid.RowCount(), 3);
  EXPECT_EQ(form.BGPMaterialGrid.Cell(0, 1), "room.jpg’");
  EXPECT_EQ(form.editor.BGPCombo.Items(), (std::vector<std::string>{"room.jpg", "room.jpg’", ""}));

  Register(MaterialKind::Cha, folder / "cha/girl.png");
  EXPECT_EQ(form.charaMaterialGrid.Row(0),
            (std::vector<std::string>{"girl.png", "girl.png", "girl.png"}));
  EXPECT_EQ(form.editor.charaLeftCombo.Items(), (std::vector<std::string>{"girl.png", ""}));

  Register(MaterialKind::Bgm, folder / "bgm/tune.mp3");
  Register(MaterialKind::Se, folder / "se/bang.mp3");
  EXPECT_EQ(form.editor.BGMCombo.Items(), (std::vector<std::string>{"tune.mp3", ""}));
  EXPECT_EQ(form.editor.SECombo.Items(), (std::vector<std::string>{"bang.mp3", ""}));
  EXPECT_TRUE(platform.messages.empty());
  // The dialogs open in the kind's folder with the kind's filter.
  EXPECT_EQ(platform.openRequests[0].folder, folder / "bgp");
  EXPECT_EQ(platform.openRequests[0].filter,
            "画像ファイル (*.png;*.jpg;*.jpeg)|*.png;*.jpg;*.jpeg");
  EXPECT_EQ(platform.openRequests.back().filter, "mp3ファイル (*.mp3)|*.mp3");
}

// A single registration splits "name_pattern.png" as bulk registration and
// drops do, while the box is ticked.
TEST_F(MaterialTabTest, RegistrationSplitsCharacterNamesLikeBulkRegistration) {
  form.materialTab.charaNamesFromFilesCheckBox.SetChecked(true);
  Register(MaterialKind::Cha, folder / "cha/alice_angry.png");
  Register(MaterialKind::Cha, folder / "cha/alice_angry.png");
  Register(MaterialKind::Cha, folder / "cha/bob.png");
  form.materialTab.charaNamesFromFilesCheckBox.SetChecked(false);
  Register(MaterialKind::Cha, folder / "cha/carol_sad.png");
  EXPECT_EQ(ListOf(MaterialKind::Cha),
            (Rows{{"alice", "angry", "alice_angry.png"},
                  {"alice", "angry’", "alice_angry.png"},
                  {"bob.png", "bob.png", "bob.png"},
                  {"carol_sad.png", "carol_sad.png", "carol_sad.png"}}));
  EXPECT_EQ(form.editor.charaLeftCombo.Items(),
            (std::vector<std::string>{"alice", "bob.png", "carol_sad.png", ""}));
}

// The switch to the tab puts the focus on the list, not in the name field
// whose own text undo would take Ctrl+Z.
TEST_F(MaterialTabTest, TheTabSwitchLeavesCtrlZToTheProject) {
  form.SetMaterialSheet();
  Register(MaterialKind::Bgp, folder / "bgp/room.jpg");
  form.materialTab.materialNameEdit.SetFocused(true);
  form.SetMainSheet();
  const int requests = form.materialTab.gridViews[0].FocusRequests();
  form.Run(Command::MaterialSheet);
  EXPECT_FALSE(form.materialTab.materialNameEdit.Focused());
  EXPECT_EQ(form.materialTab.gridViews[0].FocusRequests(), requests + 1);
  form.Run(Command::Undo);
  EXPECT_EQ(form.BGPMaterialGrid.RowCount(), 1);
}

// Backgrounds and characters share the picture dialog; each kind's dialog
// still opens in its own folder.
TEST_F(MaterialTabTest, ThePictureDialogOpensInTheKindsFolder) {
  Register(MaterialKind::Bgp, folder / "bgp/room.jpg");
  Register(MaterialKind::Bgp, folder / "bgp/hall.jpg");
  Register(MaterialKind::Cha, folder / "cha/girl.png");
  Register(MaterialKind::Cha, folder / "bgp/room.jpg");  // refused
  Register(MaterialKind::Cha, folder / "cha/boy.png");
  const auto& r = platform.openRequests;
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[1].folder, folder / "bgp");
  EXPECT_EQ(r[1].fileName, folder / "bgp/room.jpg") << "the last name, in this folder";
  EXPECT_EQ(r[2].folder, folder / "cha");
  EXPECT_EQ(r[2].fileName, "") << "not the background's name";
  EXPECT_EQ(r[3].fileName, folder / "cha/girl.png");
  EXPECT_EQ(r[4].fileName, "") << "the refused name lies elsewhere";
  EXPECT_EQ(form.charaMaterialGrid.RowCount(), 3);
}

TEST_F(MaterialTabTest, RefusesFilesOutsideTheKindsFolder) {
  struct Case {
    MaterialKind kind;
    std::string chosen;
    const char* question;
  };
  const Case cases[] = {
      {MaterialKind::Bgp, folder / "cha/x.jpg", "x.jpg を bgp フォルダにコピーして登録しますか？"},
      {MaterialKind::Bgp, folder / "bgp/sub/x.jpg",
       "x.jpg を bgp フォルダにコピーして登録しますか？"},
      {MaterialKind::Cha, folder / "x.png", "x.png を cha フォルダにコピーして登録しますか？"},
      {MaterialKind::Bgm, "/elsewhere/bgm/x.mp3",
       "x.mp3 を bgm フォルダにコピーして登録しますか？"},
      {MaterialKind::Se, folder / "bgm/x.mp3", "x.mp3 を se フォルダにコピーして登録しますか？"},
  };
  for (const auto& c : cases) {
    platform.messages.clear();
    platform.messageAnswers = {MessageAnswer::No};  // not copied either
    Register(c.kind, c.chosen);
    ASSERT_EQ(platform.messages.size(), 1u) << c.chosen;
    // The question first, then where the file is and what each answer does.
    const std::string& text = platform.messages[0].text;
    EXPECT_EQ(text.rfind(std::string(c.question) + "\r\n", 0), 0u) << text;
    EXPECT_NE(text.find(std::filesystem::path(c.chosen).parent_path().string()), std::string::npos);
    EXPECT_NE(text.find("\r\nはい: "), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nいいえ: "), std::string::npos) << text;
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(form.materials.Of(c.kind).RowCount(), 1) << c.chosen;
  }
}

// Yes copies the file into the kind's folder and registers it; a different
// file of the same name there is never replaced.
TEST_F(MaterialTabTest, AFileFromElsewhereIsCopiedInOnRequest) {
  folder.Write("outside/sky.jpg", "sky");
  folder.Write("outside/taken.jpg", "new");
  folder.Write("bgp/taken.jpg", "old");
  folder.Write("outside/same.jpg", "same");
  folder.Write("bgp/same.jpg", "same");
  folder.Write("outside/絵.jpg", "x");
  struct Case {
    const char* file;
    size_t messages;
    bool registered;
  };
  const Case cases[] = {
      {"sky.jpg", 1, true},     // the offer
      {"taken.jpg", 2, false},  // the offer, then why nothing was copied
      {"same.jpg", 1, true},    // the same bytes are there: registered as they are
      {"絵.jpg", 1, false},     // the plain refusal: such a name is never registered
  };
  for (const Case& c : cases) {
    platform.messages.clear();
    const int before = MaterialCount(form.BGPMaterialGrid);
    Register(MaterialKind::Bgp, folder / "outside/" + c.file);
    EXPECT_EQ(platform.messages.size(), c.messages) << c.file;
    EXPECT_EQ(MaterialCount(form.BGPMaterialGrid), before + (c.registered ? 1 : 0)) << c.file;
  }
  EXPECT_EQ(folder.Read("bgp/sky.jpg"), "sky");
  EXPECT_EQ(folder.Read("bgp/taken.jpg"), "old");
  EXPECT_NE(platform.messages.empty() ? "" : platform.messages[0].text, "");
  EXPECT_EQ(form.editor.BGPCombo.Items(), (std::vector<std::string>{"sky.jpg", "same.jpg", ""}));
}

// A FIFO or a device is never read, so it can neither hang the editor
// nor fill its memory; the status bar says it was left out.
// Needs a FIFO, which Windows has not: left out of the Windows build.
#ifndef _WIN32
TEST_F(MaterialTabTest, DroppedFifosAndDevicesAreLeftOut) {
  folder.Write("drop/fine.png", "f");
  ASSERT_EQ(::mkfifo((folder / "drop/pipe.png").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder / "drop/zero.jpg");
  form.materialTab.RegisterDroppedFiles(
      {folder / "drop/pipe.png", folder / "drop/zero.jpg", folder / "drop/fine.png"});
  EXPECT_EQ(ListOf(MaterialKind::Bgp), (Rows{{"fine.png", "fine.png"}}));
  EXPECT_FALSE(std::filesystem::exists(folder / "bgp/pipe.png"));
  EXPECT_FALSE(std::filesystem::exists(folder / "bgp/zero.jpg"));
  const std::string status = platform.Status();
  EXPECT_NE(status.find("コピーできなかった"), std::string::npos) << status;
  EXPECT_NE(status.find("pipe.png"), std::string::npos) << status;
  EXPECT_NE(status.find("zero.jpg"), std::string::npos) << status;
}
#endif  // !_WIN32

// Dropped files go to their kind by extension and the tab shown, are copied
// in unless they lie there, and what was left out is said once.
TEST_F(MaterialTabTest, DroppedFilesAreCopiedInAndRegistered) {
  folder.Write("drop/a.png", "a");
  folder.Write("drop/tune.MP3", "t");
  folder.Write("drop/notes.txt", "n");
  folder.Write("drop/taken.png", "new");
  folder.Write("cha/taken.png", "old");
  folder.Write("cha/here.png", "h");
  form.materialTab.MaterialPage.UserSelect(1);  // the character tab
  form.materialTab.RegisterDroppedFiles({folder / "drop/a.png", folder / "drop/tune.MP3",
                                         folder / "drop/notes.txt", folder / "drop/taken.png",
                                         folder / "cha/here.png"});
  EXPECT_EQ(ListOf(MaterialKind::Cha),
            (Rows{{"a.png", "a.png", "a.png"}, {"here.png", "here.png", "here.png"}}));
  EXPECT_EQ(ListOf(MaterialKind::Bgm), (Rows{{"tune.MP3", "tune.MP3"}}));
  EXPECT_EQ(folder.Read("cha/a.png"), "a");
  EXPECT_EQ(folder.Read("bgm/tune.MP3"), "t");
  EXPECT_EQ(folder.Read("cha/taken.png"), "old");
  EXPECT_TRUE(platform.messages.empty());
  const std::string status = platform.Status();
  EXPECT_NE(status.find("taken.png"), std::string::npos) << status;
  EXPECT_NE(status.find("notes.txt"), std::string::npos) << status;
}

// The name_pattern option splits a character file's name; off, the files
// keep the usual naming.
TEST_F(MaterialTabTest, BulkRegistrationCanTakeNameAndPatternFromFileNames) {
  for (const char* file : {"alice_smile.png", "alice_cry.png", "bob.png", "mary_ann_calm.png"}) {
    folder.Write(std::string("cha/") + file, "x");
  }
  form.materialTab.charaCheckBox.SetChecked(true);
  form.materialTab.charaNamesFromFilesCheckBox.SetChecked(true);
  form.materialTab.enrollAllMaterialButton.Click();
  EXPECT_EQ(ListOf(MaterialKind::Cha), (Rows{{"alice", "cry", "alice_cry.png"},
                                             {"alice", "smile", "alice_smile.png"},
                                             {"bob.png", "bob.png", "bob.png"},
                                             {"mary_ann", "calm", "mary_ann_calm.png"}}));
  EXPECT_EQ(form.editor.charaLeftCombo.Items(),
            (std::vector<std::string>{"alice", "bob.png", "mary_ann", ""}));
}

TEST_F(MaterialTabTest, CancelAndDoubleByteNamesLeaveTheListAsItWas) {
  form.materialTab.MaterialPage.SetIndex(0);
  form.materialTab.enrollMaterialButton.Click();  // no answer queued: cancelled
  Register(MaterialKind::Bgp, folder / "bgp/背景.jpg");
  // Saved in Shift-JIS this name would come back as "\\.jpg".
  Register(MaterialKind::Bgp, folder / "bgp/\u00a5.jpg");
  EXPECT_EQ(form.BGPMaterialGrid.RowCount(), 1);
  EXPECT_EQ(form.editor.BGPCombo.Items(), (std::vector<std::string>{""}));
  EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace kestrel
