// The author's words in the dialogs: every question names what it is about
// and says what each of its answers does; a material kind is called by its
// name on the tabs, never by its folder's key; a section is a section.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "app/recording_platform.h"
#include "core/project/project_lock.h"
#include "core/scenario/page_operations_fixture.h"
#include "support/form_fixture.h"
#include "support/tables.h"
#include "ui/main_model.h"
#include "support/show_afresh.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// The answers a box with these buttons offers, as the text explains them.
std::vector<std::string> AnswersOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return {};
    case MessageButtons::OkCancel:
      return {"OK", "キャンセル"};
    case MessageButtons::YesNo:
      return {"はい", "いいえ"};
    case MessageButtons::YesNoCancel:
      return {"はい", "いいえ", "キャンセル"};
    case MessageButtons::OpenOrNot:
      return {"開く", "開かない"};
  }
  return {};
}

struct DialogWords : testing::FormFixture {
  testing::TempFolder data;
  DialogWords() : FormFixture(false) { platform.userDataFolder = data.path(); }

  // A saved project of two pages, the second showing the background sky.
  std::string SavedProject() {
    form.BeginEdit();
    form.project.EditPage() = testing::NewProjectPages(2);
    form.EndEdit();
    platform.saveAnswers = {folder / "story.kps"};
    form.Run(Command::SaveAs);
    return folder / "story.kps";
  }
  void Change() { form.editor.MainTxt.UserSetText("changed"); }
};

TEST_F(DialogWords, EveryQuestionNamesItsSubjectAndWhatEachAnswerDoes) {
  struct Case {
    const char* what;
    std::function<void(DialogWords&)> ask;  // leaves the question last in the messages
    std::vector<std::string> says;          // besides every answer's explanation
  };
  const std::regex time(R"(\d{4}-\d\d-\d\d \d\d:\d\d)");
  const Case cases[] = {
      {"leaving a new project",
       [](DialogWords& d) {
         d.Change();
         d.platform.messageAnswers = {MessageAnswer::Cancel};
         d.form.Run(Command::Exit);
       },
       {"内容を保存しますか？\r\n（無題のプロジェクト）"}},
      {"leaving a changed project",
       [](DialogWords& d) {
         d.SavedProject();
         d.Change();
         d.platform.messageAnswers = {MessageAnswer::Cancel};
         d.form.Run(Command::Exit);
       },
       {"内容を上書き保存しますか？\r\n", "story.kps"}},
      {"new project over unsaved work",
       [](DialogWords& d) {
         d.SavedProject();
         d.Change();
         d.platform.messageAnswers = {MessageAnswer::Cancel};
         d.form.Run(Command::New);
       },
       {"編集中のデータは失われますが、よろしいですか？\r\n", "story.kps"}},
      {"opening over unsaved work",
       [](DialogWords& d) {
         d.Change();
         d.platform.messageAnswers = {MessageAnswer::Cancel};
         d.form.Run(Command::Open);
       },
       {"内容を保存しますか？\r\n（無題のプロジェクト）", "開きます"}},
// Needs the id of another live process (the parent): not on Windows.
#ifndef _WIN32
      {"a project another editor has open",
       [](DialogWords& d) {
         const std::string project = d.SavedProject();
         d.form.Run(Command::New);
         d.folder.Write(".story.kps.lock",
                        std::to_string(::getppid()) + "\n" + ThisEditor().host + "\n");
         d.platform.openAnswers = {project};
         d.platform.messageAnswers = {MessageAnswer::No};
         d.form.lockOpenProjects = true;
         d.form.Run(Command::Open);
       },
       {"ほかのエディタでも開かれています", "story.kps", "プロセス " + std::to_string(::getppid()),
        "ホスト " + ThisEditor().host, " から"}},
#endif
      {"switching to four lines",
       [](DialogWords& d) {
         d.form.BeginEdit();
         d.form.project.EditPage() = testing::PageTable({2, 1});  // ten lines, two sections
         d.form.EndEdit();
         testing::ShowAfresh(d.form);
         d.platform.messageAnswers = {MessageAnswer::Cancel};
         d.form.options.txtTypeRadio.UserSelect(0);
       },
       {"セクション情報は失われますが、よろしいですか？"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh form per case, on its own program folder.
    struct Fresh : DialogWords {
      void TestBody() override {}
    } d;
    c.ask(d);
    ASSERT_FALSE(d.platform.messages.empty());
    const auto& box = d.platform.messages.back();
    for (const std::string& part : c.says) {
      EXPECT_NE(box.text.find(part), std::string::npos) << part << "\n" << box.text;
    }
    const std::vector<std::string> answers = AnswersOf(box.buttons);
    EXPECT_FALSE(answers.empty()) << box.text;
    for (const std::string& answer : answers) {
      EXPECT_NE(box.text.find("\r\n" + answer + ": "), std::string::npos) << answer << "\n"
                                                                          << box.text;
    }
    if (std::string(c.what) == "a project another editor has open") {
      EXPECT_TRUE(std::regex_search(box.text, time)) << "since when\n" << box.text;
    }
  }
}

// 開かない leaves the project that was open; 開く opens it without a
// second warning.
// Needs the id of another live process (the parent): left out of the
// Windows build.
#ifndef _WIN32
TEST_F(DialogWords, TheLockQuestionOpensOnlyWhenTheAuthorSaysSo) {
  const std::string project = SavedProject();
  form.Run(Command::New);
  form.lockOpenProjects = true;
  const std::string other = std::to_string(::getppid()) + "\n" + ThisEditor().host + "\n";
  folder.Write(".story.kps.lock", other);
  platform.messages.clear();
  platform.openAnswers = {project};
  platform.messageAnswers = {MessageAnswer::No};
  form.Run(Command::Open);
  EXPECT_EQ(form.currentFileName, "");
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].buttons, MessageButtons::OpenOrNot);

  platform.messages.clear();
  platform.openAnswers = {project};
  platform.messageAnswers = {MessageAnswer::Yes};
  form.Run(Command::Open);
  EXPECT_EQ(form.currentFileName, project);
  EXPECT_EQ(platform.messages.size(), 1u) << "asked once, not warned again";
  EXPECT_EQ(folder.Read(".story.kps.lock"), other) << "the other editor keeps its lock";
}
#endif  // !_WIN32

TEST_F(DialogWords, TheRecoveryQuestionGivesTheTimeOfTheWork) {
  SavedProject();
  Change();
  form.recovery.autosaveTimer.Tick();
  RecordingPlatform next;
  next.decodePictures = false;
  next.userDataFolder = data.path();
  next.messageAnswers = {MessageAnswer::No};
  MainForm again(next, folder.path());
  again.FormCreate({});
  ASSERT_EQ(next.messages.size(), 1u);
  const std::string& text = next.messages[0].text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(（\d{4}-\d\d-\d\d \d\d:\d\d までの作業）)")))
      << text;
  EXPECT_NE(text.find("\r\nはい: "), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nいいえ: "), std::string::npos) << text;
}

TEST_F(DialogWords, ARefusedOpenNamesTheFileAndWhy) {
  folder.Write("broken.kps", "not a project\r\n");
  platform.openAnswers = {folder / "broken.kps"};
  form.Run(Command::Open);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "このファイルは読み込めません\r\n" + folder / "broken.kps" +
                                           "\r\n先頭が KestrelPageWork0.90 で始まっていません");
}

// Kinds by their names, sections as sections: the material report and its
// summary, the status after applying the window to every page.
TEST_F(DialogWords, KindsAndSectionsInTheAuthorsWords) {
  form.BeginEdit();
  form.project.EditPage() = testing::NewProjectPages(2);
  testing::AppendListRow(form.project.EditMaterials().BGPMaterialGrid, {"sky", "sky.jpg"});
  testing::AppendListRow(form.project.EditMaterials().charaMaterialGrid, {"A", "smile", "a.png"});
  testing::AppendListRow(form.project.EditMaterials().BGMMaterialGrid, {"theme", "theme.mp3"});
  testing::AppendListRow(form.project.EditMaterials().SEMaterialGrid, {"bell", "bell.mp3"});
  form.project.EditPage().SetCell(col::kBgp, 1, "sky");
  form.project.EditPage().SetCell(col::kBgp, 2, "sky");
  form.project.EditPage().SetCell(col::kWindowAlpha, 2, "10");
  form.EndEdit();
  folder.Write("bgp/sky.jpg", "x");
  form.materialReport.Refresh();
  std::vector<std::string> kinds;
  for (const auto& line : form.materialReport.Lines()) kinds.push_back(line.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"背景画", "立ち絵", "BGM", "効果音"}));
  EXPECT_EQ(form.materialReport.Lines()[0].uses, "2 セクション / ページ 1, 2");

  form.Run(Command::OptionSheet);
  form.windowReach.applyAllButton.Click();
  EXPECT_EQ(platform.Status(), "1 セクションにウィンドウの設定を適用しました");
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// 一括登録 says what it added and every file it passed over, with why.
TEST_F(DialogWords, BulkRegistrationSaysWhichFilesItSkippedAndWhy) {
  for (const char* file : {"bgp/sky.jpg", "bgp/sea.jpg", "bgm/a.ogg", "bgm/b.ogg", "bgm/c.ogg",
                           "bgm/theme.mp3", "se/鐘.mp3", "cha/boy.jpg"}) {
    folder.Write(file, "x");
  }
  form.BeginEdit();
  testing::AppendListRow(form.project.EditMaterials().BGPMaterialGrid, {"sky", "sky.jpg"});
  form.EndEdit();
  form.Run(Command::MaterialSheet);
  form.materialTab.materialCheckBox.UserToggle();
  form.materialTab.enrollAllMaterialButton.Click();
  const std::string status = platform.Status();
  for (const char* part :
       {"一括登録: 2 個を登録しました", "BGM: 3 個の .ogg は登録できません（MP3 のみ）",
        "立ち絵: 1 個の .jpg は登録できません（PNG のみ）",
        "ファイル名に全角文字を含むため登録しませんでした: 鐘.mp3",
        "登録済みのため登録しませんでした（「登録済みファイルも登録する」で登録できます）: "
        "sky.jpg"}) {
    EXPECT_NE(status.find(part), std::string::npos) << part << "\n" << status;
  }
  EXPECT_EQ(MaterialCount(form.BGPMaterialGrid), 2);
  EXPECT_EQ(MaterialCount(form.BGMMaterialGrid), 1);
}

}  // namespace
}  // namespace kestrel
