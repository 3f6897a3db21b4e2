// The published files, swapped in as one folder.
#include "core/publish/published_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "core/text/files.h"
#include "core/text/system_calls.h"

namespace kestrel {
namespace fs = std::filesystem;

namespace {

// The published files could not be written at `folder`, for the system's
// reason `error` or the words of an error code.
Status Fail(const fs::path& folder, int error) {
  return Status::Fail(ErrorCode::kCannotPublish,
                      {.path = Utf8FromPath(folder), .systemError = error});
}
Status Fail(const fs::path& folder, const std::error_code& ec) {
  return Status::Fail(ErrorCode::kCannotPublish, {.path = Utf8FromPath(folder), .text = ec.message()});
}

void Sync(const fs::path& path) { (void)FlushToDisk(path); }

Status WriteFilesOneByOne(const fs::path& folder, const std::vector<PublishedFile>& files) {
  std::vector<FileContent> contents;
  for (const PublishedFile& file : files) {
    contents.push_back({Utf8FromPath(folder / PathFromUtf8(file.name)), file.bytes});
  }
  // A link under a published name is replaced, never written through.
  return WriteFileSetAtomic(contents, LinkRule::Replace);
}

// Fills the fresh folder: what else the published folder holds, then the
// new files with the modes the old ones had.
Status Fill(const fs::path& temp, const fs::path& real, const std::vector<PublishedFile>& files) {
  std::set<std::string> names;
  for (const PublishedFile& file : files) names.insert(file.name);
  std::error_code ec;
  for (auto it = fs::directory_iterator(real, ec); !ec && it != fs::end(it); it.increment(ec)) {
    const std::string name = Utf8FromPath(it->path().filename());
    if (names.contains(name) || IsTemporaryName(name)) continue;
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) {
      fs::copy(it->path(), temp / PathFromUtf8(name),
               fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
      if (ec) return Fail(real / PathFromUtf8(name), ec);
    } else if (Status copied = CopyFileAtomic(Utf8FromPath(it->path()),
                                              Utf8FromPath(temp / PathFromUtf8(name)));
               !copied.ok()) {
      return copied;
    }
  }
  if (ec) return Fail(real, ec);
  CrashPoint("publish-others-copied");
  for (const PublishedFile& file : files) {
    const fs::path path = temp / PathFromUtf8(file.name);
    if (Status written = WriteFileAtomic(Utf8FromPath(path), file.bytes); !written.ok()) {
      // Named as the file it stands for.
      if (written.details.path == Utf8FromPath(path)) {
        written.details.path = Utf8FromPath(real / PathFromUtf8(file.name));
      }
      return written;
    }
    if (const auto mode = FileModeOf(real / PathFromUtf8(file.name))) SetFileMode(path, *mode);
    if (&file == &files.front()) CrashPoint("publish-file-written");
  }
  CrashPoint("publish-files-written");
  for (auto it = fs::directory_iterator(temp, ec); !ec && it != fs::end(it); it.increment(ec)) {
    Sync(it->path());
  }
  Sync(temp);
  return Status::Ok();
}

#ifdef _WIN32
// Windows cannot swap two folders in one step, so the published folder is
// renamed aside to the fresh folder's name with ".old" added, which ties
// the two together, and the fresh folder takes its place. A crash between
// the two renames leaves the folder missing and both sets whole beside it;
// the next tidying of the folder beside it (RemoveStaleTemporaries, also
// at the editor's start) completes the swap, or takes it back when the
// fresh folder is gone.
Status SwapByRenames(const fs::path& temp, const fs::path& real) {
  std::error_code ec;
  const fs::path aside = PathFromUtf8(Utf8FromPath(temp) + ".old");
  if (const int error = RenameReplacing(real, aside); error != 0) {
    fs::remove_all(temp, ec);
    return Fail(real, error);
  }
  CrashPoint("publish-moved-aside");
  if (const int error = RenameReplacing(temp, real); error != 0) {
    (void)RenameReplacing(aside, real);
    fs::remove_all(temp, ec);
    return Fail(real, error);
  }
  // The earlier set takes the fresh folder's name, which the caller removes.
  if (RenameReplacing(aside, temp) != 0) fs::remove_all(aside, ec);
  return Status::Ok();
}
#endif

}  // namespace

Status WritePublishedFolder(const std::string& folder, const std::vector<PublishedFile>& files) {
  // The folder itself is written into only when it is one: a link in its
  // place could lead anywhere (the reader's own documents), and swapping
  // in a folder there would replace whatever it leads to.
  // What a killed publish left beside the folder goes first; a swap killed
  // between its two renames is finished, which brings the folder back.
  fs::path given = PathFromUtf8(folder);
  if (!given.has_filename()) given = given.parent_path();
  RemoveStaleTemporaries(Utf8FromPath(given.has_parent_path() ? given.parent_path() : "."));
  if (KindOf(folder) == FileKind::Link) {
    return Status::Fail(ErrorCode::kPublishFolderIsLink, {.path = folder});
  }
  std::error_code ec;
  const fs::path real = fs::canonical(PathFromUtf8(folder), ec);
  if (ec || !fs::is_directory(real, ec)) return Fail(PathFromUtf8(folder), ENOTDIR);
  const fs::path parent = real.parent_path();
  for (const PublishedFile& file : files) {
    const FileKind kind = KindOf(real / PathFromUtf8(file.name));
    if (kind == FileKind::Missing) continue;
    // A folder under a published file's name is never swapped away with
    // the folder; a link or anything else there is replaced by the file.
    if (kind == FileKind::Folder) {
      return Status::Fail(ErrorCode::kCannotCreateFile,
                          {.path = Utf8FromPath(real / PathFromUtf8(file.name)), .systemError = EISDIR});
    }
  }

  // A parent that takes no new folder still lets the files be replaced.
  auto made = MakeTemporaryFolder(Utf8FromPath(parent), Utf8FromPath(real.filename()), "publish");
  if (!made) return WriteFilesOneByOne(real, files);
  const fs::path temp = PathFromUtf8(*made);
  if (const auto mode = FileModeOf(real)) SetFileMode(temp, *mode);
  CrashPoint("publish-folder-made");

  if (Status filled = Fill(temp, real, files); !filled.ok()) {
    fs::remove_all(temp, ec);
    return filled;
  }
#ifdef _WIN32
  if (Status swapped = SwapByRenames(temp, real); !swapped.ok()) return swapped;
#else
  if (const int error = ExchangeFolders(temp, real); error != 0) {
    fs::remove_all(temp, ec);
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EXDEV ||
        error == EBUSY) {
      return WriteFilesOneByOne(real, files);
    }
    return Fail(real, error);
  }
#endif
  CrashPoint("publish-exchanged");
  fs::remove_all(temp, ec);  // the earlier set
  CrashPoint("publish-old-removed");
  Sync(parent);
  return Status::Ok();
}

}  // namespace kestrel
