// The project save file: composing lines, reading them back, and the form's
// reading and writing actions.
#include "app/messages.h"
#include "core/project/save_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "core/scenario/columns.h"
#include "support/tables.h"
#include "support/temp_folder.h"
#include "core/text/files.h"
#include "core/text/sjis.h"

namespace kestrel {
namespace {

// The new project as start-up leaves it, with the text speed at 15 as the
// bar shows it.
const char* const kNewProjectLines[] = {
    "KestrelPageWork0.90,2,,,,,,,,,,,,,,,,,,,0,,,,,,,,,,,,,,,,,,0,,,",
    ",,,,,,,,0,0,,,,,,,,,,0,1,1,1,1,0,,,,,,,,,,,16777215,80,,,15,30,50",
};

Grid OnePageTable() { return testing::NewProjectPages(1); }

void AddBackground(MaterialLists& lists, const std::string& name, const std::string& file) {
  testing::AppendListRow(lists.BGPMaterialGrid, {name, file});
}

// A file line from its items as written (quoted where the writer quotes);
// unnamed items are empty.
std::string FileLine(std::initializer_list<std::pair<int, const char*>> items) {
  std::vector<std::string> cells(col::kPageColumns);
  for (const auto& [column, text] : items) cells[column] = text;
  std::string line;
  for (int c = 0; c < col::kPageColumns; ++c) line += (c ? "," : "") + cells[c];
  return line;
}

TEST(ComposeProjectFile, NewProjectGivesTheTwoKnownLines) {
  const auto lines = ComposeProjectFileLines(OnePageTable(), MaterialLists{});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], kNewProjectLines[0]);
  EXPECT_EQ(lines[1], kNewProjectLines[1]);
  EXPECT_EQ(JoinProjectLines(lines),
            std::string(kNewProjectLines[0]) + "\r\n" + kNewProjectLines[1] + "\r\n");
}

TEST(ComposeProjectFile, QuotesTextsThatNeedIt) {
  Grid t = OnePageTable();
  const struct {
    std::string text, written;
  } cases[] = {
      {"a b", "\"a b\""},
      {"x,y", "\"x,y\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"line1\\nline2", "line1\\nline2"},  // stored line breaks pass unchanged
      {"「全角」", "「全角」"},
  };
  for (const auto& c : cases) {
    t.SetCell(col::kText, 1, c.text);
    const auto lines = ComposeProjectFileLines(t, MaterialLists{});
    EXPECT_NE(lines[1].find(",0," + c.written + ",,"), std::string::npos) << lines[1];
  }
}

TEST(ComposeProjectFile, LongerMaterialListAddsLinesWithEmptyPageItems) {
  MaterialLists lists;
  AddBackground(lists, "a", "a.jpg");
  AddBackground(lists, "b", "b.jpg");
  AddBackground(lists, "c", "c.png");
  const auto lines = ComposeProjectFileLines(OnePageTable(), lists);
  ASSERT_EQ(lines.size(), 4u);
  const std::string empty31(31, ',');
  EXPECT_EQ(lines[2], empty31 + "c,c.png,,,,,,,,,");
  EXPECT_EQ(lines[3], std::string(41, ','));
  EXPECT_NE(lines[0].find(",a,a.jpg,"), std::string::npos);
}

TEST(ComposeProjectFile, BytesAreTheEncodedLines) {
  Grid t = OnePageTable();
  t.SetRowCount(3);
  t.CopyRow(1, 2);
  t.SetCell(col::kText, 1, "「全角」 \"引用\", ｶﾅ\\n二行目");
  t.SetCell(col::kBgp, 2, "背景");
  MaterialLists lists;
  for (const char* name : {"a", "b", "c", "d"}) AddBackground(lists, name, std::string(name) + ".jpg");
  testing::AppendListRow(lists.charaMaterialGrid, {"キャラ", "笑顔", "c 1.png"});
  const auto bytes = ComposeProjectFileBytes(t, lists);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*bytes, EncodeCp932(JoinProjectLines(ComposeProjectFileLines(t, lists))));

  t.SetCell(col::kText, 2, "絵文字😀です");
  const auto refused = ComposeProjectFileBytes(t, lists);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.details.name, "😀");
}

TEST(ReadProjectFile, RoundTripGivesTheSameTablesBack) {
  Grid t = OnePageTable();
  t.SetRowCount(4);
  t.CopyRow(1, 2);
  t.CopyRow(1, 3);
  t.SetCell(col::kPage, 3, "2");
  t.SetCell(col::kText, 1, "「こんにちは」, \"world\"\\n二行目");
  t.SetCell(col::kBgp, 1, "空");
  t.SetCell(col::kBgpAct, 1, "フェードイン");
  MaterialLists lists;
  AddBackground(lists, "空", "sky.jpg");
  lists.charaMaterialGrid.SetRowCount(3);
  lists.charaMaterialGrid.SetRow(0, {"A", "smile", "a1.png"});
  lists.charaMaterialGrid.SetRow(1, {"A", "", "a2.png"});  // an empty pattern
  lists.SEMaterialGrid.SetRowCount(2);
  lists.SEMaterialGrid.SetRow(0, {"bell", "bell.mp3"});

  const std::string text = JoinProjectLines(ComposeProjectFileLines(t, lists));
  Grid page(col::kPageColumns, 2);
  MaterialLists read;
  const auto header = ReadProjectFile(text, page, read);
  ASSERT_TRUE(header.ok()) << Message(header);
  EXPECT_EQ(header->rowCount, 4);
  EXPECT_EQ(header->loadCheck, 0);
  EXPECT_EQ(read, lists);  // the lists are cleaned of single spaces
  // The table is the one saved, with the header filled; the reader's single
  // spaces for empty items are gone.
  ASSERT_EQ(page.RowCount(), 4);
  EXPECT_EQ(page.Cell(col::kMagic, 0), "KestrelPageWork0.90");
  EXPECT_EQ(page.Cell(col::kSavedRowCount, 0), "4");
  for (int row = 1; row < 4; ++row) {
    for (int c = 0; c < col::kPageColumns; ++c) {
      const std::string& cell = page.Cell(c, row);
      if (c >= col::kSaveCharaName && c <= col::kSaveSeFile) {
        EXPECT_EQ(cell, "") << c << "," << row;
      } else {
        EXPECT_EQ(cell, t.Cell(c, row)) << c << "," << row;
      }
    }
  }
}

TEST(ReadProjectFile, RefusesWithoutChangingAnything) {
  const std::string good = JoinProjectLines(ComposeProjectFileLines(OnePageTable(), {}));
  auto replaceHeaderItem = [&](int item, const std::string& value) {
    std::vector<std::string> cells(col::kPageColumns);
    cells[0] = "KestrelPageWork0.90";
    cells[1] = "2";
    cells[20] = "0";
    cells[item] = value;
    std::string line;
    for (int i = 0; i < col::kPageColumns; ++i) line += (i ? "," : "") + cells[i];
    return line + "\r\n" + JoinProjectLines({kNewProjectLines[1]});
  };
  const std::string noMagic = "先頭が KestrelPageWork0.90 で始まっていません";
  const struct {
    const char* what;
    std::string text;
    std::string reason;
  } cases[] = {
      {"empty file", "", noMagic},
      {"wrong magic", "KestrelPageWork0.91" + good.substr(19), noMagic},
      {"short first line", "KestrelPageWork0.9\r\n", noMagic},
      {"row count not a number", replaceHeaderItem(1, "two"),
       "1行目の行数: 'two' は数値ではありません"},
      {"row count empty", replaceHeaderItem(1, ""), "1行目の行数が空欄です"},
      {"loading display not a number", replaceHeaderItem(20, "x"),
       "1行目のロード時の％表示: 'x' は数値ではありません"},
      {"row count beyond the lines", replaceHeaderItem(1, "3"),
       "1行目の行数 3 は 2 からファイルの行数 2 の範囲にありません"},
      {"row count below two", replaceHeaderItem(1, "1"),
       "1行目の行数 1 は 2 からファイルの行数 2 の範囲にありません"},
      {"row count zero", replaceHeaderItem(1, "0"),
       "1行目の行数 0 は 2 からファイルの行数 2 の範囲にありません"},
      {"row count far beyond the lines", replaceHeaderItem(1, "2000000000"),
       "1行目の行数 2000000000 は 2 からファイルの行数 2 の範囲にありません"},
  };
  for (const auto& c : cases) {
    Grid page(col::kPageColumns, 2);
    page.SetCell(5, 1, "untouched");
    MaterialLists lists;
    AddBackground(lists, "keep", "keep.jpg");
    const MaterialLists before = lists;
    const auto header = ReadProjectFile(c.text, page, lists);
    EXPECT_FALSE(header.ok()) << c.what;
    EXPECT_EQ(Message(header), "このファイルは読み込めません\r\n" + c.reason) << c.what;
    EXPECT_EQ(page.Cell(5, 1), "untouched") << c.what;
    EXPECT_EQ(lists, before) << c.what;
  }
}

TEST(ReadProjectFile, AcceptsAnythingAfterTheMagicAndAnyLineEnd) {
  std::string text = "KestrelPageWork0.90-extra,2,,,,,,,,,,,,,,,,,,,1\r";
  text += ",,,,,,,,0,0,,,,,,,,,,0,1,1,1,1,0,x\ny";
  Grid page(col::kPageColumns, 2);
  MaterialLists lists;
  const auto header = ReadProjectFile(text, page, lists);
  ASSERT_TRUE(header.ok());
  EXPECT_EQ(header->loadCheck, 1);
  EXPECT_EQ(page.Cell(col::kMagic, 0), "KestrelPageWork0.90-extra");
  EXPECT_EQ(page.Cell(col::kText, 1), "x");
  // Lines without the material items end every list at once.
  for (MaterialKind kind : kMaterialKinds) EXPECT_EQ(lists.Of(kind).RowCount(), 1);
}

TEST(ReadProjectFile, ListWithoutEndKeepsEveryLineAndGetsItsEmptyRow) {
  // Both lines name a background, so no file item is empty.
  const std::string text = JoinProjectLines({
      FileLine({{0, "KestrelPageWork0.90"}, {1, "2"}, {20, "0"}, {31, "a"}, {32, "a.jpg"}}),
      FileLine({{20, "1"}, {22, "1"}, {31, "b"}, {32, "b.jpg"}}),
  });
  Grid page(col::kPageColumns, 2);
  MaterialLists lists;
  ASSERT_TRUE(ReadProjectFile(text, page, lists).ok());
  const Grid& bgp = lists.BGPMaterialGrid;
  ASSERT_EQ(bgp.RowCount(), 3);
  EXPECT_EQ(bgp.Row(1), (std::vector<std::string>{"b", "b.jpg"}));
  EXPECT_EQ(bgp.Row(2), std::vector<std::string>(2));
  EXPECT_EQ(lists.SEMaterialGrid.RowCount(), 1);
}

TEST(ReadProjectFileBytes, ReadsWhatTheDecodedTextGives) {
  Grid t = OnePageTable();
  t.SetRowCount(3);
  t.CopyRow(1, 2);
  t.SetCell(col::kText, 1, "「全角」 \"引用\", ｶﾅ\\n二行目");
  MaterialLists lists;
  AddBackground(lists, "空", "sky.jpg");
  const auto bytes = ComposeProjectFileBytes(t, lists);
  ASSERT_TRUE(bytes.ok());
  Grid fromText(col::kPageColumns, 2), fromBytes(col::kPageColumns, 2);
  MaterialLists listsFromText, listsFromBytes;
  const auto a = ReadProjectFile(*DecodeCp932(*bytes), fromText, listsFromText);
  const auto b = ReadProjectFileBytes(*bytes, fromBytes, listsFromBytes);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(fromBytes, fromText);
  EXPECT_EQ(listsFromBytes, listsFromText);
  EXPECT_EQ(fromBytes.Cell(col::kText, 1), t.Cell(col::kText, 1));
}

TEST(ReadProjectFileBytes, BytesThatAreNotShiftJisAreRefusedFirstAndChangeNothing) {
  const std::string good = *ComposeProjectFileBytes(OnePageTable(), {});
  const std::string badLine = "\x82\x20,\x81\r\n";  // a lead byte with no valid trail
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"in the first line", "\xFF" + good},
      {"in a later line", good + badLine},
      {"at the very end", good + "\x82"},
      {"after a header that is refused too", "KestrelPageWork0.91\r\n" + good + badLine},
  };
  for (const auto& c : cases) {
    Grid page(col::kPageColumns, 3);
    page.SetCell(5, 2, "untouched");
    MaterialLists lists;
    AddBackground(lists, "keep", "keep.jpg");
    const Grid pageBefore = page;
    const MaterialLists listsBefore = lists;
    const auto header = ReadProjectFileBytes(c.bytes, page, lists);
    EXPECT_FALSE(header.ok()) << c.what;
    EXPECT_EQ(Message(header), "このファイルは読み込めません\r\nShift-JIS のテキストではありません")
        << c.what;
    EXPECT_EQ(header.code, ErrorCode::kUnreadableProject) << c.what;
    ASSERT_TRUE(header.details.cause) << c.what;
    EXPECT_EQ(header.details.cause->code, ErrorCode::kNotShiftJis) << c.what;
    EXPECT_EQ(page, pageBefore) << c.what;
    EXPECT_EQ(lists, listsBefore) << c.what;
  }
}

TEST(ReadProjectFileBytes, PiecesOfAnySizeGiveWhatTheWholeFileGives) {
  Grid t = OnePageTable();
  t.SetRowCount(4);
  t.CopyRow(1, 2);
  t.CopyRow(1, 3);
  t.SetCell(col::kText, 2, "「全角」 \"引用\", ｶﾅ\\n二行目");
  MaterialLists lists;
  AddBackground(lists, "空", "sky.jpg");
  AddBackground(lists, "海", "sea.jpg");
  const std::string bytes = *ComposeProjectFileBytes(t, lists);
  Grid whole(col::kPageColumns, 2);
  MaterialLists wholeLists;
  ASSERT_TRUE(ReadProjectFileBytes(bytes, whole, wholeLists).ok());
  for (size_t size : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}}) {
    Grid page(col::kPageColumns, 2);
    MaterialLists read;
    ProjectFileReader reader(page, read);
    for (size_t at = 0; at < bytes.size(); at += size) {
      ASSERT_TRUE(reader.Add(std::string_view(bytes).substr(at, size)));
    }
    const auto header = reader.Finish();
    ASSERT_TRUE(header.ok()) << size;
    EXPECT_EQ(header->rowCount, 4);
    EXPECT_EQ(page, whole) << size;
    EXPECT_EQ(read, wholeLists) << size;
  }
}

// Needs a FIFO, which Windows has not: left out of the Windows build.
#ifndef _WIN32
TEST(ReadProjectFileAt, ReadsTheFileAndNamesOneThatCannotBeRead) {
  testing::TempFolder folder;
  const std::string bytes = *ComposeProjectFileBytes(OnePageTable(), {});
  folder.Write("p.kps", bytes);
  Grid page(col::kPageColumns, 2), expected(col::kPageColumns, 2);
  MaterialLists lists, expectedLists;
  ASSERT_TRUE(ReadProjectFileBytes(bytes, expected, expectedLists).ok());
  bool fileError = false;
  ASSERT_TRUE(ReadProjectFileAt(folder / "p.kps", page, lists, &fileError).ok());
  EXPECT_FALSE(fileError);
  EXPECT_EQ(page, expected);
  EXPECT_EQ(lists, expectedLists);

  const std::string fifo = folder / "fifo.kps";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, folder / "missing.kps"}) {
    fileError = false;
    const auto header = ReadProjectFileAt(path, page, lists, &fileError);
    EXPECT_FALSE(header.ok()) << path;
    EXPECT_TRUE(fileError) << path;
    EXPECT_NE(Message(header).find(path), std::string::npos) << Message(header);
    EXPECT_EQ(page, expected);
  }
}
#endif  // !_WIN32

// The form's actions.
class SaveFileForm : public ::testing::Test {
 protected:
  SaveFileForm() : form(platform, folder.path()) { form.FormCreate({}); }

  Status Open(const std::string& bytes) {
    folder.Write("p.kps", bytes);
    return form.projectFiles.OpenNamedProject(folder / "p.kps");
  }

  testing::TempFolder folder;
  RecordingPlatform platform;
  MainForm form;
};

// Composing a save is not an edit: the header items go into the lines only.
TEST_F(SaveFileForm, NewProjectComposesTheKnownLinesAndLeavesTheTables) {
  AddBackground(form.project.EditMaterials(), "a", "a.jpg");
  AddBackground(form.project.EditMaterials(), "b", "b.jpg");
  const Grid before = form.mainDataGrid;
  const MaterialLists lists = form.materials;
  const auto lines = form.projectFiles.ComposeProjectLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 23), "KestrelPageWork0.90,2,,");
  EXPECT_EQ(form.mainDataGrid, before);
  EXPECT_EQ(form.materials, lists);
}

TEST_F(SaveFileForm, TwoLineNewProjectFileLoads) {
  const std::string fixture = std::string(KESTREL_FIXTURES) + "/kps/new-project.kps";
  const auto bytes = ReadFileBytes(fixture);
  ASSERT_TRUE(bytes.ok());
  ASSERT_EQ(*bytes, JoinProjectLines({kNewProjectLines[0], kNewProjectLines[1]}));
  ASSERT_TRUE(Open(*bytes).ok());
  const Grid& t = form.mainDataGrid;
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_EQ(t.Cell(col::kPage, 1), "1");
  EXPECT_EQ(t.Cell(col::kText, 1), "");  // single spaces emptied by the caller
  EXPECT_EQ(t.Cell(col::kSaveCharaFile, 0), "");
  EXPECT_EQ(form.currentFileName, folder / "p.kps");
  EXPECT_EQ(form.Row(), 1);
  EXPECT_EQ(form.PageTop(), 1);
  for (MaterialKind kind : kMaterialKinds) EXPECT_EQ(form.materials.Of(kind).RowCount(), 1);
  EXPECT_EQ(form.editor.BGPCombo.Items(), std::vector<std::string>{""});
  EXPECT_TRUE(platform.messages.empty());

  // Saving it again gives the same two lines.
  const auto lines = form.projectFiles.ComposeProjectLines();
  EXPECT_EQ(lines, (std::vector<std::string>{kNewProjectLines[0], kNewProjectLines[1]}));
}

// Every project file among the fixtures is written as the writer writes, so
// opening it and saving it again must give the same bytes.
TEST_F(SaveFileForm, FixtureProjectsSaveBackByteForByte) {
  std::vector<std::filesystem::path> files;
  for (const char* sub : {"/kps", "/publish"}) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(KESTREL_FIXTURES) + sub)) {
      if (entry.path().extension() == ".kps") files.push_back(entry.path());
    }
  }
  ASSERT_GE(files.size(), 5u);
  for (const auto& file : files) {
    ASSERT_TRUE(form.projectFiles.OpenNamedProject(file.string()).ok()) << file;
    const Grid loaded = form.mainDataGrid;
    const auto text = JoinProjectLines(form.projectFiles.ComposeProjectLines());
    EXPECT_EQ(EncodeCp932(text).value_or("(not encodable)"), *ReadFileBytes(file.string())) << file;
    EXPECT_EQ(form.mainDataGrid, loaded) << file;
  }
}

TEST_F(SaveFileForm, LoadedProjectSavesBackIdentically) {
  // Two pages in the 10-line display, the first of two sections; one
  // material of each kind (their trailing rows on line 1); an own row.
  const std::vector<std::string> file = {
      FileLine({{0, "KestrelPageWork0.90"},
                {1, "4"},
                {20, "1"},
                {21, "1"},
                {26, "A"},
                {27, "smile"},
                {28, "a1.png"},
                {29, "town"},
                {30, "town.mp3"},
                {31, "sky"},
                {32, "sky.jpg"},
                {33, "bell"},
                {34, "bell.mp3"},
                {38, "1"}}),
      FileLine({{0, "sky"},         {1, "フェードイン"},
                {2, "town"},        {3, "カットイン"},
                {4, "bell"},        {5, "フォグ"},
                {7, "\" 縦 \""},    {8, "25"},
                {9, "255"},         {10, "A"},
                {11, "smile"},      {12, "フェードイン"},
                {16, "A"},          {17, "smile"},
                {18, "カットイン"}, {19, "0"},
                {20, "1"},          {21, "2"},
                {22, "1"},          {23, "2"},
                {24, "30"},         {25, "\"「やあ」, \"\"君\"\"\\n二行目\""},
                {35, "16777215"},   {36, "80"},
                {39, "15"},         {40, "30"},
                {41, "50"}}),
      FileLine({{0, "sky"},    {1, "キープ"},  {2, "town"},   {3, "キープ"},  {8, "0"},
                {9, "255"},    {10, "A"},      {11, "smile"}, {12, "キープ"}, {16, "A"},
                {17, "smile"}, {18, "キープ"}, {19, "0"},     {20, "2"},      {21, "2"},
                {22, "1"},     {24, "30"},     {35, "255"},   {36, "40"},     {37, "1"},
                {39, "60"},    {40, "50"},     {41, "20"}}),
      FileLine({{0, "sky"},
                {1, "キープ"},
                {2, "town"},
                {3, "キープ"},
                {8, "0"},
                {9, "255"},
                {19, "0"},
                {20, "1"},
                {21, "1"},
                {22, "2"},
                {24, "0"},
                {25, "最後"},
                {35, "16777215"},
                {36, "80"},
                {39, "15"},
                {40, "30"},
                {41, "50"}}),
  };
  form.options.txtTypeRadio.SetItemIndex(1);
  ASSERT_TRUE(Open(*EncodeCp932(JoinProjectLines(file))).ok()) << platform.MessageTexts()[0];
  const Grid& t = form.mainDataGrid;
  EXPECT_EQ(t.Cell(col::kText, 1), "「やあ」, \"君\"\\n二行目");
  EXPECT_EQ(t.Cell(col::kEffectType, 1), " 縦 ");
  EXPECT_EQ(form.charaMaterialGrid.Row(0), (std::vector<std::string>{"A", "smile", "a1.png"}));
  EXPECT_EQ(form.charaMaterialGrid.Row(1), std::vector<std::string>(3));
  EXPECT_EQ(form.editor.BGMCombo.Items(), (std::vector<std::string>{"town", ""}));
  EXPECT_EQ(form.options.loadRadioGroup.ItemIndex(), 1);

  const Grid loaded = form.mainDataGrid;
  const MaterialLists lists = form.materials;
  EXPECT_EQ(form.projectFiles.ComposeProjectLines(), file);
  EXPECT_EQ(form.mainDataGrid, loaded);
  EXPECT_EQ(form.materials, lists);
}

// What is not a regular file is refused at once, never read (a FIFO would
// wait for a writer, a device would never end), and the box says why.
// Needs a FIFO, which Windows has not: left out of the Windows build.
#ifndef _WIN32
TEST_F(SaveFileForm, AFifoOrADeviceIsRefusedAndNamed) {
  testing::TempFolder there;
  ASSERT_EQ(::mkfifo((there / "pipe.kps").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", there / "zero.kps");
  for (const std::string name : {"pipe.kps", "zero.kps"}) {
    platform.messages.clear();
    EXPECT_FALSE(form.projectFiles.OpenNamedProject(there / name).ok()) << name;
    ASSERT_EQ(platform.messages.size(), 1u) << name;
    const std::string& text = platform.messages[0].text;
    EXPECT_EQ(text.rfind("このファイルは読み込めません\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("通常のファイルではない"), std::string::npos) << text;
    EXPECT_NE(text.find(there / name), std::string::npos) << text;
    EXPECT_EQ(form.currentFileName, "");
  }
}
#endif  // !_WIN32

// A refused file leaves the project that was open as it was, and its name.
TEST_F(SaveFileForm, RefusedFileLeavesTheProjectAsItWas) {
  form.project.EditPage().SetCell(col::kText, 1, "old text");
  form.currentFileName = "/old.kps";
  const Grid pages = form.mainDataGrid;
  const std::string valid = JoinProjectLines({kNewProjectLines[0], kNewProjectLines[1]});
  std::string badSjis = valid;
  badSjis.insert(badSjis.find("\r\n") + 2, "\x81\x20");  // a lead byte without its trail
  const std::string cases[] = {"KestrelPageWork0.8\r\n", badSjis,
                               "KestrelPageWork0.90,zwei,,,,,,,,,,,,,,,,,,,0\r\n" +
                                   std::string(kNewProjectLines[1]) + "\r\n"};
  for (const std::string& bytes : cases) {
    platform.messages.clear();
    EXPECT_FALSE(Open(bytes).ok());
    ASSERT_EQ(platform.messages.size(), 1u);
    // The box names the file and why.
    EXPECT_EQ(platform.messages[0].text.rfind(
                  "このファイルは読み込めません\r\n" + folder / "p.kps" + "\r\n", 0),
              0u)
        << platform.messages[0].text;
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(form.currentFileName, "/old.kps");
    EXPECT_EQ(form.mainDataGrid, pages);
  }
  EXPECT_FALSE(form.projectFiles.OpenNamedProject(folder / "missing.kps").ok());
  EXPECT_EQ(form.mainDataGrid, pages);
}

}  // namespace
}  // namespace kestrel
