// The published files, swapped in as one folder.
#include "core/publish/published_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/text/files.h"
#include "core/text/system_calls.h"

namespace kestrel {
namespace {

// The published files could not be written at `folder`, for the system's
// reason `error` or the words `text` of a library's error.
Status Fail(const std::string& folder, int error) {
  return Status::Fail(ErrorCode::kCannotPublish, {.path = folder, .systemError = error});
}
Status Fail(const std::string& folder, const std::string& text) {
  return Status::Fail(ErrorCode::kCannotPublish, {.path = folder, .text = text});
}

void Sync(const std::string& path) { (void)FlushToDisk(PathFromUtf8(path)); }

Status WriteFilesOneByOne(const std::string& folder, const std::vector<PublishedFile>& files) {
  std::vector<FileContent> contents;
  for (const PublishedFile& file : files)
    contents.push_back({JoinPath(folder, file.name), file.bytes});
  // A link under a published name is replaced, never written through.
  return WriteFileSetAtomic(contents, LinkRule::Replace);
}

// Fills the fresh folder: what else the published folder holds, then the
// new files with the modes the old ones had.
Status Fill(const std::string& temp, const std::string& real,
            const std::vector<PublishedFile>& files) {
  std::set<std::string> names;
  for (const PublishedFile& file : files) names.insert(file.name);
  std::string unread;
  for (const std::string& name : NamesInFolder(real, &unread)) {
    if (names.contains(name) || IsTemporaryName(name)) continue;
    const std::string from = JoinPath(real, name), to = JoinPath(temp, name);
    if (KindOf(from) != FileKind::Regular) {
      if (const std::string failed = CopyPathAsIs(from, to); !failed.empty()) {
        return Fail(from, failed);
      }
    } else if (Status copied = CopyFileAtomic(from, to); !copied.ok()) {
      return copied;
    }
  }
  if (!unread.empty()) return Fail(real, unread);
  CrashPoint("publish-others-copied");
  for (const PublishedFile& file : files) {
    const std::string path = JoinPath(temp, file.name);
    const std::string standsFor = JoinPath(real, file.name);
    if (Status written = WriteFileAtomic(path, file.bytes); !written.ok()) {
      // Named as the file it stands for.
      if (written.details.path == path) written.details.path = standsFor;
      return written;
    }
    if (const auto mode = FileModeOf(PathFromUtf8(standsFor))) {
      SetFileMode(PathFromUtf8(path), *mode);
    }
    if (&file == &files.front()) CrashPoint("publish-file-written");
  }
  CrashPoint("publish-files-written");
  for (const std::string& name : NamesInFolder(temp)) Sync(JoinPath(temp, name));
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
Status SwapByRenames(const std::string& temp, const std::string& real) {
  const std::string aside = temp + ".old";
  if (const int error = RenameReplacing(PathFromUtf8(real), PathFromUtf8(aside)); error != 0) {
    (void)RemovePath(temp);
    return Fail(real, error);
  }
  CrashPoint("publish-moved-aside");
  if (const int error = RenameReplacing(PathFromUtf8(temp), PathFromUtf8(real)); error != 0) {
    (void)MovePath(aside, real);
    (void)RemovePath(temp);
    return Fail(real, error);
  }
  // The earlier set takes the fresh folder's name, which the caller removes.
  if (!MovePath(aside, temp)) (void)RemovePath(aside);
  return Status::Ok();
}
#endif

}  // namespace

Status WritePublishedFolder(const std::string& folder, const std::vector<PublishedFile>& files) {
  // What a killed publish left beside the folder goes first; a swap killed
  // between its two renames is finished, which brings the folder back.
  std::string given = folder;
  while (given.size() > 1 && given.back() == kPathSeparator) given.pop_back();
  const std::string beside = FolderPartOf(given);
  RemoveStaleTemporaries(beside.empty() ? "." : beside);
  // The folder itself is written into only when it is one: a link in its
  // place could lead anywhere (the reader's own documents), and swapping
  // in a folder there would replace whatever it leads to.
  if (KindOf(folder) == FileKind::Link) {
    return Status::Fail(ErrorCode::kPublishFolderIsLink, {.path = folder});
  }
  const auto resolved = ResolvedPath(PathFromUtf8(folder));
  if (!resolved || KindBehindLinks(Utf8FromPath(*resolved)) != FileKind::Folder) {
    return Fail(folder, ENOTDIR);
  }
  const std::string real = Utf8FromPath(*resolved);
  const std::string parent = FolderPartOf(real);
  for (const PublishedFile& file : files) {
    const FileKind kind = KindOf(JoinPath(real, file.name));
    if (kind == FileKind::Missing) continue;
    // A folder under a published file's name is never swapped away with
    // the folder; a link or anything else there is replaced by the file.
    if (kind == FileKind::Folder) {
      return Status::Fail(ErrorCode::kCannotCreateFile,
                          {.path = JoinPath(real, file.name), .systemError = EISDIR});
    }
  }

  // A parent that takes no new folder still lets the files be replaced.
  auto made = MakeTemporaryFolder(parent, NamePartOf(real), "publish");
  if (!made) return WriteFilesOneByOne(real, files);
  const std::string temp = *made;
  if (const auto mode = FileModeOf(PathFromUtf8(real))) SetFileMode(PathFromUtf8(temp), *mode);
  CrashPoint("publish-folder-made");

  if (Status filled = Fill(temp, real, files); !filled.ok()) {
    (void)RemovePath(temp);
    return filled;
  }
#ifdef _WIN32
  if (Status swapped = SwapByRenames(temp, real); !swapped.ok()) return swapped;
#else
  if (const int error = ExchangeFolders(PathFromUtf8(temp), PathFromUtf8(real)); error != 0) {
    (void)RemovePath(temp);
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EXDEV ||
        error == EBUSY) {
      return WriteFilesOneByOne(real, files);
    }
    return Fail(real, error);
  }
#endif
  CrashPoint("publish-exchanged");
  (void)RemovePath(temp);  // the earlier set
  CrashPoint("publish-old-removed");
  Sync(parent);
  return Status::Ok();
}

}  // namespace kestrel
