// Registering single files on the material tab.
#include <gtest/gtest.h>

#include "form/main_form.h"
#include "form/recording_platform.h"
#include "support/form_fixture.h"

namespace kestrel {
namespace {

struct MaterialTabTest : testing::FormFixture {
  void Register(MaterialKind kind, const std::string& chosen) {
    form.materialTab.MaterialPage.SetIndex(static_cast<int>(kind));
    platform.openAnswers.push_back(chosen);
    form.materialTab.enrollMaterialButton.Click();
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
    const char* message;
  };
  const Case cases[] = {
      {MaterialKind::Bgp, folder / "cha/x.jpg", "bgpフォルダ内の画像を選択して下さい"},
      {MaterialKind::Bgp, folder / "bgp/sub/x.jpg", "bgpフォルダ内の画像を選択して下さい"},
      {MaterialKind::Cha, folder / "x.png", "chaフォルダ内の画像を選択して下さい"},
      {MaterialKind::Bgm, "/elsewhere/bgm/x.mp3", "bgmフォルダ内のファイルを選択して下さい"},
      {MaterialKind::Se, folder / "bgm/x.mp3", "seフォルダ内のファイルを選択して下さい"},
  };
  for (const auto& c : cases) {
    platform.messages.clear();
    Register(c.kind, c.chosen);
    ASSERT_EQ(platform.messages.size(), 1u) << c.chosen;
    EXPECT_EQ(platform.messages[0].text, c.message);
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(form.materials.Of(c.kind).RowCount(), 1) << c.chosen;
  }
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
