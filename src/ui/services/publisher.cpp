// The publish command: builds the material lists and the scenario file for
// the player page, writes them into the xml folder and shows the page; and
// the export of the same files as a game folder for readers.
#include "ui/services/publisher.h"

#include <chrono>
#include <filesystem>
#include <utility>

#include "core/materials/material_report.h"
#include "core/options/option_rules.h"
#include "core/publish/chara_aliases.h"
#include "core/publish/material_xml.h"
#include "core/publish/published_folder.h"
#include "core/publish/scenario_xml.h"
#include "core/scenario/columns.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/sjis.h"
#include "core/text/system_calls.h"
#include "ui/main_form.h"

namespace kestrel {

Publisher::Publisher(MainForm& form) : f(form) {
  PublishBtn.onClick = [this] { PublishBtnClick(); };
  ExportBtn.onClick = [this] { ExportBtnClick(); };
}

void Publisher::CheckSameChara() {
  sameCharaMemo = CollectSameCharaKeys(f.mainDataGrid);
  lists_ = f.materials;
  aliasRows_ = AddCharaAliasRows(lists_.charaMaterialGrid, sameCharaMemo);
}

void Publisher::RemoveCharaAliases() {
  lists_ = MaterialLists{};
  aliasRows_ = 0;
  sameCharaMemo.clear();
}

Status Publisher::Publish() {
  startAtOnce_ = false;
  const Project::PublishStart& start = f.project.publishStart;
  return PublishFrom(start.fromPage ? start.page : 0);
}

Status Publisher::PublishFromCurrentPage() {
  startAtOnce_ = true;
  return PublishFrom(TextToInt(f.mainDataGrid.Cell(col::kPage, f.currentRow)).value_or(0));
}

Status Publisher::PublishFrom(int startPage) {
  auto files = BuildFiles(startPage);
  Status status = files ? WriteFiles(std::move(*files)) : Status::Fail(files.error);
  if (!status.ok()) {
    f.platform.ShowMessage(status.error, MessageIcon::Error, MessageButtons::Ok);
    return status;
  }
  const int pages = PageCount(f);
  const int written = startPage > 1 ? pages - startPage + 1 : pages;
  const std::string from = startPage > 1 ? "（ページ " + IntToText(startPage) + " から）" : "";
  f.status.Show(StatusCause::Notice, "公開しました: " + IntToText(written) + " ページを xml" +
                                         kPathSeparator + "data.xml に書き出しました" + from + "。");
  // A new publish: the player keeps no place from an earlier one.
  publishId_ = IntToText(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count());
  const std::string project =
      f.currentFileName.empty() ? std::string("無題") : FileNameOf(f.currentFileName);
  previewLabel.SetCaption("動作確認: " + project + from);
  ShowPlayerPage(startAtOnce_);
  f.MainPage.SetIndex(kCheckSheet);
  return status;
}

// Every file is built and checked before the first one is written, so bad
// data (a colour that is not a number, a character Shift-JIS cannot hold)
// leaves the published set as it was. The scenario file, by far the
// largest, is written in Shift-JIS straight away.
Result<std::vector<PublishedFile>> Publisher::BuildFiles(int startPage) {
  using Files = Result<std::vector<PublishedFile>>;
  // A name no list holds has no material id: the player would be given the
  // name itself, and show nothing.
  if (const auto strays = UnregisteredMaterials(f.mainDataGrid, f.materials); !strays.empty()) {
    return Files::Fail(UnregisteredMaterialsMessage(strays));
  }
  CheckSameChara();
  std::vector<std::pair<std::string, std::string>> texts;
  for (MaterialKind kind :
       {MaterialKind::Bgp, MaterialKind::Bgm, MaterialKind::Cha, MaterialKind::Se}) {
    texts.emplace_back(MaterialXmlFileName(kind), MaterialXml(kind, lists_.Of(kind)));
  }
  ScenarioOptions options;
  const ProjectOptions project = ReadProjectOptions(f.mainDataGrid);
  options.loadCheck = project.loadCheck;
  options.maxTextLines = project.TextLines();
  options.startPage = startPage;
  options.charaAliasRows = aliasRows_;
  std::string unencodable;
  auto scenario = ScenarioXmlCp932(
      f.mainDataGrid, lists_, sameCharaMemo, options,
      [this](int percent) { PublishBar.SetPosition(percent); }, unencodable);
  PublishBar.SetPosition(0);
  RemoveCharaAliases();
  if (!scenario && unencodable.empty()) return Files::Fail(scenario.error);

  const auto cannotHold = [](const std::string& bad, const std::string& name) {
    return Files::Fail("「" + bad + "」は Shift-JIS で書き出せない文字のため、xml/" + name +
                       " を作成できません。");
  };
  std::vector<PublishedFile> files;
  for (auto& [name, text] : texts) {
    std::string bytes;
    bytes.reserve(text.size());
    if (const size_t at = AppendCp932(bytes, text); at != std::string::npos) {
      return cannotHold(CharacterAt(text, at), name);
    }
    files.push_back({name, std::move(bytes)});
  }
  if (!scenario) return cannotHold(unencodable, "data.xml");
  files.push_back({"data.xml", std::move(*scenario)});
  return Files::Ok(std::move(files));
}

Status Publisher::WriteFiles(std::vector<PublishedFile> files) {
  const std::string folder = f.programFolder + "xml";
  std::error_code ec;
  if (!std::filesystem::is_directory(PathFromUtf8(folder), ec)) {
    return Status::Fail("書き出し先の xml フォルダがありません。\r\n" + folder);
  }
  // The five files are one set: a failure (a full disk) or a crash leaves
  // the whole earlier set, never new lists beside an old data.xml.
  return WritePublishedFolder(folder, files);
}

Status Publisher::Export(const ExportChoice& choice) {
  const auto fail = [this](const std::string& message) {
    f.platform.ShowMessage(message, MessageIcon::Error, MessageButtons::Ok);
    return Status::Fail(message);
  };
  const std::string& dir = choice.target;
  // An export there that was killed half-way is finished or undone first.
  if (!choice.zip) FinishInterruptedExport(dir);
  if (Status allowed = choice.zip ? CheckZipTarget(dir) : CheckExportTarget(dir, f.currentFileName);
      !allowed.ok()) {
    return fail(allowed.error);
  }
  const std::string page = f.programFolder + "kpw.html";
  std::error_code ec;
  // The page goes to readers: read only when it is a regular file of the
  // program folder, never through a link that leads out of it.
  const FileInFolder pageState = CheckFileInFolder(f.programFolder, "kpw.html");
  auto pageBytes =
      pageState == FileInFolder::Regular ? ReadFileBytes(page) : Result<std::string>::Fail("");
  if (pageState == FileInFolder::Outside || pageState == FileInFolder::NotRegular) {
    return fail(std::string("プレイヤーページ kpw.html が") +
                (pageState == FileInFolder::Outside ? "ゲームフォルダの外を指すリンク"
                                                    : "通常のファイルではない") +
                "ため、書き出せません。\r\n" + page);
  }
  if (!pageBytes) {
    return fail("プレイヤーページ kpw.html が見つからないため、書き出せません。\r\n" + page);
  }

  GameFolder game;
  game.sources = {f.programFolder, f.currentFileName};
  // The page carries the game's title (the browser's tab, the title
  // screen); index.html is the same page, for web hosts that serve a
  // folder's index.
  const std::string titled = WithPageTitle(
      *pageBytes, choice.title.empty() ? DefaultGameTitle(f.currentFileName, dir) : choice.title);
  game.files.emplace_back("kpw.html", titled);
  game.files.emplace_back("index.html", titled);
  if (const std::string player = f.programFolder + "player";
      std::filesystem::is_directory(PathFromUtf8(player), ec)) {
    game.copies.emplace_back("player", player);
  }
  // The player shows a black screen for a loading picture that is missing.
  for (const char* picture : {"loading.jpg", "load_complete.jpg"}) {
    const std::string path = f.programFolder + "img" + kPathSeparator + picture;
    if (std::filesystem::is_regular_file(PathFromUtf8(path), ec)) {
      game.copies.emplace_back(std::string("img/") + picture, path);
    }
  }
  if (const auto strays = UnregisteredMaterials(f.mainDataGrid, f.materials); !strays.empty()) {
    return fail(UnregisteredMaterialsMessage(strays));
  }
  // A material is read only when it is a regular file inside its kind's
  // folder: a link there that leads out of it (to the reader's own files)
  // is refused, never copied into the game.
  std::vector<std::string> missing, unusable;
  for (MaterialKind kind : kMaterialKinds) {
    const std::string key(KindInfo(kind).key);
    for (const std::string& file : UsedMaterialFiles(f.mainDataGrid, f.materials, kind)) {
      const std::string path = MaterialPath(f.programFolder, kind, file);
      const FileInFolder state = MaterialFileState(f.programFolder, kind, file);
      if (state == FileInFolder::Regular) {
        game.copies.emplace_back(key + "/" + file, path);
      } else if (state == FileInFolder::Missing) {
        missing.push_back(path.empty() ? key + kPathSeparator + file : path);
      } else {
        unusable.push_back(path + "（" + std::string(FileProblemText(state)) + "）");
      }
    }
  }
  if (!missing.empty() || !unusable.empty()) {
    std::string message;
    if (!missing.empty()) {
      message = "次の素材ファイルが見つからないため、書き出しを中止しました。";
      for (const std::string& path : missing) message += "\r\n" + path;
    }
    if (!unusable.empty()) {
      if (!message.empty()) message += "\r\n";
      message += "次の素材ファイルは使えないため、書き出しを中止しました。";
      for (const std::string& path : unusable) message += "\r\n" + path;
    }
    return fail(message);
  }
  if (!choice.zip) {
    if (Status sources = CheckExportSources(dir, game); !sources.ok()) return fail(sources.error);
  }
  if (Status replace = MayReplace(choice, game); !replace.ok()) return replace;

  auto files = BuildFiles(0);
  if (!files) return fail(files.error);
  for (const PublishedFile& file : *files) game.files.emplace_back("xml/" + file.name, file.bytes);
  game.files.emplace_back("xml/published.js", PublishedFilesScript(*files));

  // A folder filled from inside (a mount point) is noted while it is
  // written, so that a start after a crash finishes what was begun.
  const std::string note = choice.zip ? std::string() : f.recovery.ExportBegins(dir);
  const Status written = choice.zip ? WriteGameZip(dir, game)
                                    : WriteGameFolder(dir, game, f.currentFileName);
  f.recovery.ExportEnded(note);
  if (!written.ok()) return fail(written.error);
  return Status::Ok();
}

// An earlier export is replaced whole, so files someone added to it since
// would be lost: they are listed, and the export stops unless the author
// says to go on. Asking, an earlier export or ZIP file is never replaced
// without a yes.
Status Publisher::MayReplace(const ExportChoice& choice, const GameFolder& game) {
  const std::string cancelled = "書き出しを取り消しました。";
  std::error_code ec;
  if (choice.zip) {
    if (choice.ask && std::filesystem::exists(PathFromUtf8(choice.target), ec) &&
        !f.ConfirmReplace(choice.target)) {
      return Status::Fail(cancelled);
    }
    return Status::Ok();
  }
  if (!IsEarlierExport(choice.target, f.currentFileName)) return Status::Ok();
  const std::vector<std::string> foreign = ForeignFiles(choice.target, game);
  if (foreign.empty()) {
    return !choice.ask || f.ConfirmReplace(choice.target) ? Status::Ok()
                                                          : Status::Fail(cancelled);
  }
  constexpr size_t kListed = 10;
  std::string list;
  for (size_t i = 0; i < foreign.size() && i < kListed; ++i) list += "\r\n" + foreign[i];
  if (foreign.size() > kListed) {
    list += "\r\nほか " + IntToText(static_cast<int>(foreign.size() - kListed)) + " 個";
  }
  if (!choice.ask) {
    const std::string message =
        "書き出し先のフォルダには、以前の書き出しで書いたものではないファイルがあるため、"
        "書き出しを中止しました。\r\n" +
        choice.target + list + "\r\nこれらのファイルを移すか、別のフォルダを指定してください。";
    f.platform.ShowMessage(message, MessageIcon::Error, MessageButtons::Ok);
    return Status::Fail(message);
  }
  const bool yes =
      f.platform.ShowMessage("書き出し先のフォルダには、以前の書き出しのあとで加えられた"
                             "ファイルがあります。置き換えると、これらのファイルは消えます。\r\n" +
                                 choice.target + list + "\r\n\r\n置き換えますか？",
                             MessageIcon::Warning, MessageButtons::YesNo,
                             std::string(kReplaceFileTitle)) == MessageAnswer::Yes;
  return yes ? Status::Ok() : Status::Fail(cancelled);
}

void Publisher::ExportBtnClick() {
  ExportDialogRequest request;
  request.folder = !exportFolder.empty() ? exportFolder
                   : !f.currentFileName.empty()
                       ? Utf8FromPath(PathFromUtf8(f.currentFileName).parent_path())
                       : f.programFolder;
  // The title given for this project last time, else its name.
  request.title = exportTitleProject == f.currentFileName && !exportTitle.empty()
                      ? exportTitle
                      : DefaultGameTitle(f.currentFileName, "");
  request.zip = exportZip;
  request.target = exportTarget;
  request.blankTitle = DefaultGameTitle(f.currentFileName, "");
  auto chosen = f.platform.ShowExportDialog(request);
  if (!chosen || chosen->target.empty()) return;
  if (chosen->zip) chosen->target = WithFileExtension(chosen->target, ".zip");
  // The choices are offered again next time, also after a refusal (a
  // parent folder that does not exist, a full disk): the author mends what
  // was wrong instead of typing it all again.
  exportTarget = chosen->target;
  exportTitle = chosen->title;
  exportTitleProject = f.currentFileName;
  exportZip = chosen->zip;
  if (!Export(ExportChoice{chosen->target, chosen->zip, chosen->title, true}).ok()) return;
  exportFolder =
      chosen->zip ? Utf8FromPath(PathFromUtf8(chosen->target).parent_path()) : chosen->target;
  f.platform.ShowMessage(
      chosen->zip ? "ゲームを ZIP ファイルに書き出しました。\r\n" + chosen->target +
                        "\r\n\r\nこのファイルをそのまま読者に渡すか、ゲームの公開サイトに"
                        "アップロードしてください。展開した中の index.html（kpw.html）を"
                        "ブラウザで開くと遊べます。"
                  : "ゲームフォルダを書き出しました。\r\n" + chosen->target +
                        "\r\n\r\nこのフォルダをそのまま読者に渡してください。"
                        "フォルダの中の kpw.html をブラウザで開くと遊べます。",
      MessageIcon::Information, MessageButtons::Ok);
}

void Publisher::ShowPlayerPage(bool start) {
  const std::string page = f.programFolder + "kpw.html";
  // The player page is not part of this program; without it the preview can
  // only show the web view's own error page, so say what is missing.
  std::error_code error;
  if (!std::filesystem::is_regular_file(PathFromUtf8(page), error)) {
    f.platform.ShowMessage("プレイヤーページ kpw.html が見つかりません。\r\n" + page,
                           MessageIcon::Warning, MessageButtons::Ok);
  }
  std::string query;
  if (!publishId_.empty()) query = "?publish=" + publishId_;
  if (start && !publishId_.empty()) query += "&start=1";
  f.platform.Web().Navigate(page + query);
}

void Publisher::UnloadPlayerPage() { f.platform.Web().Navigate("about:blank"); }

}  // namespace kestrel
