// The export of a game folder through the form: what the folder holds, the
// published files against F12's, the script copy of them, only the used
// materials, and the refusals that leave every folder as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "app/messages.h"
#include "core/text/files.h"
#include "core/text/system_calls.h"
#include "support/base64_decode.h"
#include "support/form_fixture.h"
#include "support/tables.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FilesUnder;

const char* const kXmlFiles[] = {"data.xml", "bgp.xml", "bgm.xml", "cha.xml", "se.xml"};

// Files and folders directly inside `root`.
std::set<std::string> NamesIn(const std::string& root) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(root))
    names.insert(Utf8FromPath(entry.path().filename()));
  return names;
}

class ExportForm : public testing::FormFixture {
 public:
  ExportForm() : FormFixture(false) {
    folder.Write("kpw.html", "<html>player</html>");
    folder.Write("player/kpw.js", "play();");
    folder.Write("player/lib/extra.css", "body{}");
    folder.Write("img/loading.jpg", "loading");
    folder.Write("img/load_complete.jpg", "complete");
    for (const char* file : {"bgp/sky.jpg", "bgp/night.jpg", "cha/a1.png", "cha/b1.png",
                             "bgm/theme.mp3", "se/ding.mp3", "se/bell.mp3"}) {
      folder.Write(file, std::string("bytes of ") + file);
    }
    testing::AppendListRow(form.project.EditMaterials().BGPMaterialGrid, {"sky", "sky.jpg"});
    testing::AppendListRow(form.project.EditMaterials().BGPMaterialGrid, {"night", "night.jpg"});
    testing::AppendListRow(form.project.EditMaterials().charaMaterialGrid,
                           {"A", "smile", "a1.png"});
    testing::AppendListRow(form.project.EditMaterials().charaMaterialGrid,
                           {"B", "normal", "b1.png"});
    testing::AppendListRow(form.project.EditMaterials().BGMMaterialGrid, {"theme", "theme.mp3"});
    testing::AppendListRow(form.project.EditMaterials().SEMaterialGrid, {"ding", "ding.mp3"});
    testing::AppendListRow(form.project.EditMaterials().SEMaterialGrid, {"bell", "bell.mp3"});

    // Three pages: sky with music, then A shown twice with a bell, then an
    // empty stage. night, B and ding are registered but never shown.
    Grid& t = form.project.EditPage();
    t = testing::NewProjectPages(3);
    t.SetCell(col::kBgp, 1, "sky");
    t.SetCell(col::kBgpAct, 1, "フェードイン");
    t.SetCell(col::kBgm, 1, "theme");
    t.SetCell(col::kBgmAct, 1, "フェードイン");
    t.SetCell(col::kText, 1, "一行目\\n二行目");
    for (int column : {col::kLeftName, col::kRightName}) {
      t.SetCell(column, 2, "A");
      t.SetCell(column + 1, 2, "smile");
      t.SetCell(column + 2, 2, "カットイン");
    }
    t.SetCell(col::kSe, 2, "bell");
  }

  std::string Out() const { return dest / "game"; }
  Status Export() { return form.publisher.Export(Out()); }

  testing::TempFolder dest;
};

TEST_F(ExportForm, WritesTheWholeGameAndChangesNothingElse) {
  form.project.publishStart = {true, 2};
  const Grid page = form.mainDataGrid;
  const MaterialLists lists = form.materials;
  const auto revision = form.project.Revision();
  platform.web.navigations.clear();

  ASSERT_TRUE(Export().ok()) << platform.MessageTexts().front();
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(FilesUnder(Out()),
            (std::set<std::string>{".kestrel-export", "kpw.html", "index.html", "player/kpw.js",
                                   "player/lib/extra.css", "img/loading.jpg",
                                   "img/load_complete.jpg", "xml/data.xml", "xml/bgp.xml",
                                   "xml/bgm.xml", "xml/cha.xml", "xml/se.xml", "xml/published.js",
                                   "bgp/sky.jpg", "cha/a1.png", "bgm/theme.mp3", "se/bell.mp3"}));
  for (const char* file : {"kpw.html", "player/lib/extra.css", "bgp/sky.jpg", "se/bell.mp3"}) {
    EXPECT_EQ(dest.Read(std::string("game/") + file), folder.Read(file)) << file;
  }
  EXPECT_EQ(NamesIn(dest.path()), std::set<std::string>{"game"}) << "no temporary folder left";

  // Looking, not editing: the project, the tab, the preview and the program
  // folder's own published files stay as they were.
  EXPECT_EQ(form.mainDataGrid, page);
  EXPECT_EQ(form.materials, lists);
  EXPECT_EQ(form.project.Revision(), revision);
  EXPECT_EQ(form.MainPage.Index(), kMainSheet);
  EXPECT_TRUE(platform.web.navigations.empty());
  EXPECT_TRUE(FilesUnder(folder / "xml").empty());
  EXPECT_TRUE(form.project.publishStart.fromPage);

  // The same bytes F12 writes for the whole scenario.
  form.project.publishStart.fromPage = false;
  ASSERT_TRUE(form.publisher.Publish().ok());
  for (const char* name : kXmlFiles) {
    EXPECT_EQ(dest.Read(std::string("game/xml/") + name), folder.Read(std::string("xml/") + name))
        << name;
  }

  // The script holds the same five files, ASCII only.
  const std::string script = dest.Read("game/xml/published.js");
  for (unsigned char c : script) ASSERT_LT(c, 0x80);
  const std::regex shape(R"re(window\.kpwPublishedFiles = \{"data\.xml":"([A-Za-z0-9+/=]*)",)re"
                         R"re("bgp\.xml":"([A-Za-z0-9+/=]*)","bgm\.xml":"([A-Za-z0-9+/=]*)",)re"
                         R"re("cha\.xml":"([A-Za-z0-9+/=]*)","se\.xml":"([A-Za-z0-9+/=]*)"\};)re");
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(script, parts, shape)) << script;
  for (size_t i = 0; i < std::size(kXmlFiles); ++i) {
    EXPECT_EQ(testing::DecodeBase64(parts[i + 1].str()),
              dest.Read(std::string("game/xml/") + kXmlFiles[i]))
        << kXmlFiles[i];
  }
}

// A file of the player folder that is a link to another one inside it is
// copied under its own name, with the bytes it leads to.
TEST_F(ExportForm, APlayerFileLinkedWithinItsFolderKeepsItsOwnName) {
  std::error_code ec;
  fs::create_symlink("kpw.js", PathFromUtf8(folder / "player/alias.js"), ec);
  if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();

  ASSERT_TRUE(Export().ok()) << platform.MessageTexts().front();
  const std::set<std::string> files = FilesUnder(Out() + "/player");
  EXPECT_EQ(files, (std::set<std::string>{"alias.js", "kpw.js", "lib/extra.css"}));
  EXPECT_EQ(dest.Read("game/player/alias.js"), "play();");
  EXPECT_EQ(KindOf(Out() + "/player/alias.js"), FileKind::Regular);

  // One that leads nowhere is a missing file: nothing is written.
  fs::create_symlink("gone.js", PathFromUtf8(folder / "player/lost.js"));
  const Status lost = form.publisher.Export(dest / "second");
  EXPECT_FALSE(lost.ok());
  EXPECT_NE(platform.MessageTexts().back().find("lost.js"), std::string::npos)
      << platform.MessageTexts().back();
  EXPECT_EQ(KindOf(dest / "second"), FileKind::Missing);
}

TEST_F(ExportForm, MissingMaterialFilesAreAllListedAndNothingIsWritten) {
  fs::remove(folder / "bgp/sky.jpg");
  fs::remove(folder / "se/bell.mp3");
  fs::remove(folder / "bgp/night.jpg");  // not used: not missed
  // A file name that would leave the kind's folder is never opened.
  form.project.EditMaterials().BGPMaterialGrid.SetCell(col::kMaterialFile, 1, "../../secret.jpg");
  form.project.EditPage().SetCell(col::kBgp, 3, "night");

  const Status status = Export();
  EXPECT_FALSE(status.ok());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
  const std::string& text = platform.messages[0].text;
  EXPECT_EQ(text, Message(status));
  for (const std::string missing :
       {folder / "bgp/sky.jpg", folder / "se/bell.mp3", std::string("bgp/../../secret.jpg")}) {
    EXPECT_NE(text.find(missing), std::string::npos) << missing << "\n" << text;
  }
  EXPECT_EQ(text.find("a1.png"), std::string::npos);
  EXPECT_TRUE(NamesIn(dest.path()).empty());
}

TEST_F(ExportForm, RefusesWhatIsNotAnEarlierExportOfThisProject) {
  const struct {
    const char* what;
    std::function<std::string(ExportForm&)> arrange;  // gives the folder to export to
    std::string messagePart;
  } cases[] = {
      {"a folder with other files",
       [](ExportForm& t) {
         t.dest.Write("game/notes.txt", "mine");
         return t.Out();
       },
       "空ではなく"},
      {"a file",
       [](ExportForm& t) {
         t.dest.Write("game", "a file");
         return t.Out();
       },
       "フォルダではありません"},
      {"a folder inside one that does not exist",
       [](ExportForm& t) { return t.dest / "no/such/game"; }, "親フォルダがありません"},
      {"a folder inside a file",
       [](ExportForm& t) {
         t.dest.Write("plain", "a file");
         return t.dest / "plain/game";
       },
       "書き出し先の親はフォルダではありません"},
      {"another project's export",
       [](ExportForm& t) {
         t.form.currentFileName = t.dest / "first.kps";
         EXPECT_TRUE(t.Export().ok());
         t.form.currentFileName = t.dest / "second.kps";
         return t.Out();
       },
       "空ではなく"},
      {"an unsaved project's earlier export",
       [](ExportForm& t) {
         EXPECT_TRUE(t.Export().ok());
         return t.Out();
       },
       "保存してから"},
      {"the player folder itself", [](ExportForm& t) { return t.folder / "player/game"; },
       "書き出すフォルダの中"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Out());
    form.currentFileName.clear();
    const std::string target = c.arrange(*this);
    const std::set<std::string> before = FilesUnder(dest.path());
    const std::set<std::string> program = FilesUnder(folder.path());
    platform.messages.clear();

    const Status status = form.publisher.Export(target);
    EXPECT_FALSE(status.ok());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(Message(status).find(c.messagePart), std::string::npos) << Message(status);
    EXPECT_EQ(FilesUnder(dest.path()), before);
    EXPECT_EQ(FilesUnder(folder.path()), program);
  }
}

TEST_F(ExportForm, ExportingAgainReplacesTheEarlierExportOfTheSameProject) {
  form.currentFileName = dest / "story.kps";
  ASSERT_TRUE(Export().ok());
  // The page no longer shows A, and now shows night.
  for (int column : {col::kLeftName, col::kRightName})
    form.project.EditPage().SetCell(column, 2, "");
  form.project.EditPage().SetCell(col::kBgp, 3, "night");
  // The same saved file, spelt another way.
  form.currentFileName = dest / "./story.kps";

  ASSERT_TRUE(Export().ok()) << platform.MessageTexts().front();
  const std::set<std::string> files = FilesUnder(Out());
  EXPECT_EQ(files.count("cha/a1.png"), 0u);
  EXPECT_EQ(files.count("bgp/night.jpg"), 1u);
  EXPECT_EQ(files.count("bgp/sky.jpg"), 1u);
  EXPECT_EQ(NamesIn(dest.path()), std::set<std::string>{"game"});

  // An empty folder is taken as it is.
  fs::create_directories(dest / "empty");
  ASSERT_TRUE(form.publisher.Export(dest / "empty").ok());
  EXPECT_EQ(FilesUnder(dest / "empty"), FilesUnder(Out()));
}

TEST_F(ExportForm, FilesAddedToAnEarlierExportAreNeverReplacedUnasked) {
  form.currentFileName = dest / "story.kps";
  ASSERT_TRUE(Export().ok());
  dest.Write("game/notes.txt", "mine");
  dest.Write("game/bgp/extra.jpg", "mine too");
  // Files the export wrote may change; that is no reason to stop.
  dest.Write("game/xml/data.xml", "edited");
  const std::set<std::string> before = FilesUnder(Out());

  // Without asking (the command-line tool): refused, with the files named.
  platform.messages.clear();
  const Status refused = Export();
  ASSERT_FALSE(refused.ok());
  for (const char* part : {"notes.txt", "bgp/extra.jpg", "以前の書き出しで書いたものではない"}) {
    EXPECT_NE(Message(refused).find(part), std::string::npos) << part << "\n" << Message(refused);
  }
  EXPECT_EQ(Message(refused).find("data.xml"), std::string::npos) << Message(refused);
  EXPECT_EQ(FilesUnder(Out()), before);

  // Asking: "No" keeps everything, "Yes" replaces the folder.
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    platform.messages.clear();
    platform.messageAnswers.push_back(answer);
    const Status status = form.publisher.Export(ExportChoice{Out(), false, {}, true});
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_NE(platform.messages[0].text.find("notes.txt"), std::string::npos);
    EXPECT_EQ(status.ok(), answer == MessageAnswer::Yes);
    EXPECT_EQ(FilesUnder(Out()).count("notes.txt"), answer == MessageAnswer::No ? 1u : 0u);
  }
  EXPECT_NE(dest.Read("game/xml/data.xml"), "edited");
}

TEST_F(ExportForm, TheMarkerListsWhatTheExportWrote) {
  form.currentFileName = dest / "story.kps";
  ASSERT_TRUE(Export().ok());
  const std::vector<std::string> lines = SplitLines(dest.Read("game/.kestrel-export"));
  ASSERT_GE(lines.size(), 2u);
  std::set<std::string> listed(lines.begin() + 2, lines.end());
  std::set<std::string> files = FilesUnder(Out());
  files.erase(".kestrel-export");
  EXPECT_EQ(listed, files);

  // An export made before the marker listed its files counts as having
  // written what this export writes.
  dest.Write("game/.kestrel-export", lines[0] + "\n" + lines[1] + "\n");
  dest.Write("game/notes.txt", "mine");
  const Status refused = Export();
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(Message(refused).find("notes.txt"), std::string::npos);
  EXPECT_EQ(Message(refused).find("sky.jpg"), std::string::npos) << Message(refused);
}

TEST_F(ExportForm, RefusesWhenWhatItReadsLiesInsideTheTarget) {
#ifdef _WIN32
  GTEST_SKIP()
      << "Left out on Windows: copies a tree with fs::copy, which mingw's library refuses here";
#endif
  form.currentFileName = dest / "story.kps";
  ASSERT_TRUE(Export().ok());
  const struct {
    const char* what;
    std::function<void(ExportForm&)> arrange;
  } cases[] = {
      {"the program folder moved into an earlier export",
       [](ExportForm& t) {
         fs::copy(t.folder.path(), t.Out() + "/prog", fs::copy_options::recursive);
         t.form.SetProgramFolder(t.Out() + "/prog/");
       }},
      {"the project saved into it",
       [](ExportForm& t) {
         t.dest.Write("game/story.kps", "project");
         t.form.currentFileName = t.dest / "game/story.kps";
         // Taken for this project's export, so only the sources stop it.
         const std::string marker = t.dest.Read("game/.kestrel-export");
         const std::string rest = marker.substr(marker.find('\n', marker.find('\n') + 1));
         t.dest.Write("game/.kestrel-export",
                      "Kestrel Page Work export\n" +
                          fs::weakly_canonical(t.form.currentFileName).string() + rest);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(*this);
    const std::set<std::string> before = FilesUnder(Out());
    platform.messages.clear();
    const Status status = form.publisher.Export(ExportChoice{Out(), false, {}, true});
    ASSERT_FALSE(status.ok());
    EXPECT_NE(Message(status).find("書き出しに使うファイルやフォルダ"), std::string::npos)
        << Message(status);
    ASSERT_EQ(platform.messages.size(), 1u) << "refused before any question";
    EXPECT_EQ(FilesUnder(Out()), before);
  }
}

TEST_F(ExportForm, TheButtonAsksForTheFolderAndSaysWhereTheGameIs) {
  form.publisher.ExportBtn.Click();  // cancelled
  ASSERT_EQ(platform.exportRequests.size(), 1u);
  EXPECT_EQ(platform.exportRequests[0].folder, folder.path());
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(NamesIn(dest.path()).empty());

  platform.exportAnswers.push_back(ExportDialogAnswer{"", Out(), false});
  form.publisher.ExportBtn.Click();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
  EXPECT_NE(platform.messages[0].text.find(Out()), std::string::npos);
  EXPECT_TRUE(fs::exists(Out() + "/kpw.html"));
  EXPECT_EQ(form.publisher.ExportBtn.Caption(), "ゲーム書き出し");

  // The dialog opens where the last export went.
  form.publisher.ExportBtn.Click();
  ASSERT_EQ(platform.exportRequests.size(), 3u);
  EXPECT_EQ(platform.exportRequests[2].folder, Out());

  // A refused export offers what the author chose again.
  const std::string nowhere = dest / "missing/parent/game";
  platform.messages.clear();
  platform.exportAnswers.push_back(ExportDialogAnswer{"題名", nowhere, false});
  form.publisher.ExportBtn.Click();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
  form.publisher.ExportBtn.Click();
  ASSERT_EQ(platform.exportRequests.size(), 5u);
  EXPECT_EQ(platform.exportRequests[4].target, nowhere);
  EXPECT_EQ(platform.exportRequests[4].title, "題名");
  EXPECT_EQ(platform.exportRequests[4].folder, Out()) << "browsing starts where it worked";

  // Writing over an earlier export of the saved project asks first.
  form.currentFileName = dest / "story.kps";
  const std::string again = dest / "again";
  ASSERT_TRUE(form.publisher.Export(again).ok());
  dest.Write("again/xml/data.xml", "earlier");
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    platform.messages.clear();
    platform.exportAnswers.push_back(ExportDialogAnswer{"", again, false});
    platform.messageAnswers.push_back(answer);
    form.publisher.ExportBtn.Click();
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages[0].title, kReplaceFileTitle);
    EXPECT_EQ(dest.Read("again/xml/data.xml") == "earlier", answer == MessageAnswer::No);
  }
}

TEST_F(ExportForm, TheGameIsTitledByTheProjectTheAuthorOrTheTarget) {
  folder.Write("kpw.html", "<html><head><title>Kestrel Page Work</title></head><body></body></html>");
  const auto titleIn = [&](const std::string& name) {
    const std::string page = dest.Read(name);
    const size_t begin = page.find("<title>") + 7;
    return page.substr(begin, page.find("</title>") - begin);
  };
  // Unsaved: the folder's name; saved: the project's name.
  ASSERT_TRUE(Export().ok());
  EXPECT_EQ(titleIn("game/kpw.html"), "game");
  EXPECT_EQ(dest.Read("game/index.html"), dest.Read("game/kpw.html"));
  form.currentFileName = dest / "はじまりの森.kps";
  ASSERT_TRUE(form.publisher.Export(dest / "forest").ok());
  EXPECT_EQ(titleIn("forest/kpw.html"), "はじまりの森");

  // The dialog offers the project's name, and the author's title is
  // escaped into the page and offered again next time.
  platform.exportAnswers.push_back(
      ExportDialogAnswer{"<Tom & \"Jerry\">\nの冒険", dest / "tom", false});
  form.publisher.ExportBtn.Click();
  ASSERT_EQ(platform.exportRequests.size(), 1u);
  EXPECT_EQ(platform.exportRequests[0].title, "はじまりの森");
  EXPECT_EQ(titleIn("tom/index.html"), "&lt;Tom &amp; &quot;Jerry&quot;&gt; の冒険");
  form.publisher.ExportBtn.Click();
  EXPECT_EQ(platform.exportRequests[1].title, "<Tom & \"Jerry\">\nの冒険");
  // A blank title still becomes the project's name, and the dialog says so.
  EXPECT_EQ(platform.exportRequests[1].blankTitle, "はじまりの森");
  // Another project is offered its own name; an unsaved one nothing.
  form.currentFileName = dest / "other.kps";
  form.publisher.ExportBtn.Click();
  EXPECT_EQ(platform.exportRequests[2].title, "other");
  form.currentFileName.clear();
  form.publisher.ExportBtn.Click();
  EXPECT_EQ(platform.exportRequests[3].title, "");
  EXPECT_EQ(platform.exportRequests[3].blankTitle, "");
}

TEST_F(ExportForm, AFullDiskNamesTheTargetAndLeavesNothing) {
  folder.Write("bgp/sky.jpg", std::string(200000, 'p'));
  for (size_t space : {size_t{10}, size_t{150000}}) {
    SCOPED_TRACE(space);
    platform.messages.clear();
    Status status;
    {
      ScopedDiskSpace disk(space);
      status = Export();
    }
    ASSERT_FALSE(status.ok());
    EXPECT_NE(Message(status).find(Out() + "/"), std::string::npos) << Message(status);
    EXPECT_NE(Message(status).find(std::strerror(ENOSPC)), std::string::npos) << Message(status);
    EXPECT_EQ(Message(status).find(".game.export-"), std::string::npos) << Message(status);
    EXPECT_EQ(Message(status).find(folder.path()), std::string::npos) << Message(status);
    EXPECT_TRUE(NamesIn(dest.path()).empty());
  }
}

TEST_F(ExportForm, TheButtonWritesAZipFileAndAsksBeforeReplacingOne) {
  platform.exportAnswers.push_back(ExportDialogAnswer{"t", dest / "game", true});
  form.publisher.ExportBtn.Click();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
  EXPECT_NE(platform.messages[0].text.find("ZIP"), std::string::npos);
  EXPECT_EQ(NamesIn(dest.path()), std::set<std::string>{"game.zip"});
  const std::string first = dest.Read("game.zip");
  EXPECT_TRUE(first.starts_with("PK\x03\x04"));

  // Offered again; replacing it asks.
  form.project.EditPage().SetCell(col::kText, 1, "書き直した");
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    platform.messages.clear();
    platform.exportAnswers.push_back(ExportDialogAnswer{"t", dest / "game.zip", true});
    platform.messageAnswers.push_back(answer);
    form.publisher.ExportBtn.Click();
    EXPECT_EQ(platform.exportRequests.back().target, dest / "game.zip");
    EXPECT_TRUE(platform.exportRequests.back().zip);
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages[0].title, kReplaceFileTitle);
    EXPECT_EQ(dest.Read("game.zip") == first, answer == MessageAnswer::No);
  }
  EXPECT_EQ(NamesIn(dest.path()), std::set<std::string>{"game.zip"});
}

TEST(PageTitle, ReplacesTheTextOfTheOneTitleElement) {
  const struct {
    std::string page, title, expected;
  } cases[] = {
      {"<head><title>old</title></head>", "新しい", "<head><title>新しい</title></head>"},
      {"<title></title>", "a<b>&'c'", "<title>a&lt;b&gt;&amp;&#39;c&#39;</title>"},
      {"<title>x</title>", "tab\there\r\n", "<title>tab here  </title>"},
      {"<title>x</title>", std::string("bad\xff"), "<title>bad\xEF\xBF\xBD</title>"},
      {"<html>no title</html>", "t", "<html>no title</html>"},
      {"<title>unclosed", "t", "<title>unclosed"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithPageTitle(c.page, c.title), c.expected) << c.page;
  EXPECT_EQ(DefaultGameTitle("/a/b/game.kps", "/out/x"), "game");
  EXPECT_EQ(DefaultGameTitle("", "/out/mygame.zip"), "mygame");
  EXPECT_EQ(DefaultGameTitle("", "/out/folder/"), "folder");
  EXPECT_EQ(DefaultGameTitle("", ""), "");
}

}  // namespace
}  // namespace kestrel
