// Exporting the game without a window: the player page, its scripts, the
// loading pictures, the material files the pages use and the published
// files, as one folder or one ZIP file for readers.
#include "app/export_service.h"

#include "app/messages.h"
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
  const Status cancelled = Status::Fail(ErrorCode::kExportCancelled);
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
  const ErrorDetails files{.path = choice.target, .items = foreign};
  if (!choice.ask) return Status::Fail(ErrorCode::kForeignFiles, files);
  const bool yes = hooks.confirmForeignFiles &&
                   hooks.confirmForeignFiles(
                       Message(Status::Fail(ErrorCode::kReplaceForeignFiles, files)));
  return yes ? Status::Ok() : cancelled;
}

}  // namespace

Status ExportGame(const ExportRequest& request, const ExportHooks& hooks) {
  const ExportChoice& choice = request.choice;
  const Grid& pages = request.pages;
  const MaterialLists& lists = request.lists;
  const std::string& programFolder = request.programFolder;
  const std::string& projectFile = request.projectFile;
  const std::string& dir = choice.target;
  // An export there that was killed half-way is finished or undone first.
  if (!choice.zip) FinishInterruptedExport(dir);
  if (Status allowed = choice.zip ? CheckZipTarget(dir) : CheckExportTarget(dir, projectFile);
      !allowed.ok()) {
    return allowed;
  }
  const std::string page = programFolder + "kpw.html";
  std::error_code ec;
  // The page goes to readers: read only when it is a regular file of the
  // program folder, never through a link that leads out of it.
  const FileInFolder pageState = CheckFileInFolder(programFolder, "kpw.html");
  auto pageBytes =
      pageState == FileInFolder::Regular ? ReadFileBytes(page)
                                         : Result<std::string>::Fail(ErrorCode::kFileNotFound);
  if (pageState == FileInFolder::Outside || pageState == FileInFolder::NotRegular) {
    return Status::Fail(pageState == FileInFolder::Outside ? ErrorCode::kPlayerPageOutside
                                                           : ErrorCode::kPlayerPageNotRegular,
                        {.path = page});
  }
  if (!pageBytes) return Status::Fail(ErrorCode::kPlayerPageMissing, {.path = page});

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
    return UnregisteredMaterialsFailure(strays);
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
        unusable.push_back(Message(Status::Fail(ErrorCode::kUnusableMaterialFile,
                                                {.path = path, .number = static_cast<int>(state)})));
      }
    }
  }
  if (!missing.empty() || !unusable.empty()) {
    return Status::Fail(ErrorCode::kMaterialFilesMissing,
                        {.items = std::move(missing), .others = std::move(unusable)});
  }
  if (!choice.zip) {
    if (Status sources = CheckExportSources(dir, game); !sources.ok()) return sources;
  }
  if (Status replace = MayReplace(choice, game, projectFile, hooks); !replace.ok()) return replace;

  auto files = BuildPublishedFiles(pages, lists, 0, hooks.progress);
  if (!files) return files.AsStatus();
  for (const PublishedFile& file : *files) game.files.emplace_back("xml/" + file.name, file.bytes);
  game.files.emplace_back("xml/" + std::string(kPublishedScriptName), PublishedFilesScript(*files));

  // A folder filled from inside (a mount point) is noted while it is
  // written, so that a start after a crash finishes what was begun.
  const std::string note = choice.zip || !hooks.begins ? std::string() : hooks.begins(dir);
  const Status written = choice.zip ? WriteGameZip(dir, game)
                                    : WriteGameFolder(dir, game, projectFile);
  if (hooks.ended) hooks.ended(note);
  return written;
}

}  // namespace kestrel
