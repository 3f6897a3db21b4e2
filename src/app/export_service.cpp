// Exporting the game without a window: the player page, its scripts, the
// loading pictures, the material files the pages use and the published
// files, as one folder or one ZIP file for readers.
#include "app/export_service.h"

#include "app/publish_service.h"
#include "core/materials/material_report.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/system_calls.h"

namespace kestrel {
namespace {

// An earlier export is replaced whole, so files someone added to it since
// would be lost: they are listed, and the export stops unless the author
// says to go on. Asking, an earlier export or ZIP file is never replaced
// without a yes.
Status MayReplace(const ExportChoice& choice, const GameFolder& game, const std::string& projectFile,
                  const ExportHooks& hooks) {
  const Status cancelled = Status::Fail(ErrorCode::kCancelled, "書き出しを取り消しました。");
  const auto confirm = [&hooks](const std::string& target) {
    return hooks.confirmReplace && hooks.confirmReplace(target);
  };
  if (choice.zip) {
    if (choice.ask && KindBehindLinks(choice.target) != FileKind::Missing &&
        !confirm(choice.target)) {
      return cancelled;
    }
    return Status::Ok();
  }
  if (!IsEarlierExport(choice.target, projectFile)) return Status::Ok();
  const std::vector<std::string> foreign = ForeignFiles(choice.target, game);
  if (foreign.empty()) {
    return !choice.ask || confirm(choice.target) ? Status::Ok() : cancelled;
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
    return Status::Fail(message);
  }
  const bool yes = hooks.confirmForeignFiles &&
                   hooks.confirmForeignFiles(
                       "書き出し先のフォルダには、以前の書き出しのあとで加えられた"
                       "ファイルがあります。置き換えると、これらのファイルは消えます。\r\n" +
                       choice.target + list + "\r\n\r\n置き換えますか？");
  return yes ? Status::Ok() : cancelled;
}

}  // namespace

Status ExportGame(const ExportRequest& request, const ExportHooks& hooks) {
  const ExportChoice& choice = request.choice;
  const Grid& pages = request.pages;
  const MaterialLists& lists = request.lists;
  const std::string& programFolder = request.programFolder;
  const std::string& projectFile = request.projectFile;
  const auto fail = [](const std::string& message) { return Status::Fail(message); };
  const std::string& dir = choice.target;
  // An export there that was killed half-way is finished or undone first.
  if (!choice.zip) FinishInterruptedExport(dir);
  if (Status allowed = choice.zip ? CheckZipTarget(dir) : CheckExportTarget(dir, projectFile);
      !allowed.ok()) {
    return fail(allowed.error);
  }
  const std::string page = programFolder + "kpw.html";
  std::error_code ec;
  // The page goes to readers: read only when it is a regular file of the
  // program folder, never through a link that leads out of it.
  const FileInFolder pageState = CheckFileInFolder(programFolder, "kpw.html");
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
  game.sources = {programFolder, projectFile};
  // The page carries the game's title (the browser's tab, the title
  // screen); index.html is the same page, for web hosts that serve a
  // folder's index.
  const std::string titled = WithPageTitle(
      *pageBytes, choice.title.empty() ? DefaultGameTitle(projectFile, dir) : choice.title);
  game.files.emplace_back("kpw.html", titled);
  game.files.emplace_back("index.html", titled);
  if (const std::string player = programFolder + "player";
      KindBehindLinks(player) == FileKind::Folder) {
    game.copies.emplace_back("player", player);
  }
  // The player shows a black screen for a loading picture that is missing.
  for (const char* picture : {"loading.jpg", "load_complete.jpg"}) {
    const std::string path = programFolder + "img" + kPathSeparator + picture;
    if (KindBehindLinks(path) == FileKind::Regular) {
      game.copies.emplace_back(std::string("img/") + picture, path);
    }
  }
  if (const auto strays = UnregisteredMaterials(pages, lists); !strays.empty()) {
    return fail(UnregisteredMaterialsMessage(strays));
  }
  // A material is read only when it is a regular file inside its kind's
  // folder: a link there that leads out of it (to the reader's own files)
  // is refused, never copied into the game.
  std::vector<std::string> missing, unusable;
  for (MaterialKind kind : kMaterialKinds) {
    const std::string key(KindInfo(kind).key);
    for (const std::string& file : UsedMaterialFiles(pages, lists, kind)) {
      const std::string path = MaterialPath(programFolder, kind, file);
      const FileInFolder state = MaterialFileState(programFolder, kind, file);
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
  if (Status replace = MayReplace(choice, game, projectFile, hooks); !replace.ok()) return replace;

  auto files = BuildPublishedFiles(pages, lists, 0, hooks.progress);
  if (!files) return fail(files.error);
  for (const PublishedFile& file : *files) game.files.emplace_back("xml/" + file.name, file.bytes);
  game.files.emplace_back("xml/" + std::string(kPublishedScriptName), PublishedFilesScript(*files));

  // A folder filled from inside (a mount point) is noted while it is
  // written, so that a start after a crash finishes what was begun.
  const std::string note = choice.zip || !hooks.begins ? std::string() : hooks.begins(dir);
  const Status written = choice.zip ? WriteGameZip(dir, game)
                                    : WriteGameFolder(dir, game, projectFile);
  if (hooks.ended) hooks.ended(note);
  if (!written.ok()) return fail(written.error);
  return Status::Ok();
}

}  // namespace kestrel
