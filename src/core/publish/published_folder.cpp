// The published files, swapped in as one folder.
#include "core/publish/published_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "core/text/files.h"

namespace kestrel {
namespace fs = std::filesystem;

namespace {

Status Fail(const fs::path& folder, const std::string& reason) {
  return Status::Fail("公開するファイルを書き出せません: " + folder.string() + " (" + reason + ")");
}

void Sync(const fs::path& path) {
  if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

Status WriteFilesOneByOne(const fs::path& folder, const std::vector<PublishedFile>& files) {
  std::vector<FileContent> contents;
  for (const PublishedFile& file : files) {
    contents.push_back({(folder / file.name).string(), file.bytes});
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
    const std::string name = it->path().filename().string();
    if (names.contains(name) || IsTemporaryName(name)) continue;
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) {
      fs::copy(it->path(), temp / name,
               fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
      if (ec) return Fail(real / name, ec.message());
    } else if (Status copied = CopyFileAtomic(it->path().string(), (temp / name).string());
               !copied.ok()) {
      return copied;
    }
  }
  if (ec) return Fail(real, ec.message());
  CrashPoint("publish-others-copied");
  for (const PublishedFile& file : files) {
    const fs::path path = temp / file.name;
    if (Status written = WriteFileAtomic(path.string(), file.bytes); !written.ok()) {
      // Named as the file it stands for.
      std::string error = written.error;
      if (const size_t at = error.find(path.string()); at != std::string::npos) {
        error.replace(at, path.string().size(), (real / file.name).string());
      }
      return Status::Fail(error);
    }
    struct stat old {};
    if (::stat((real / file.name).c_str(), &old) == 0) ::chmod(path.c_str(), old.st_mode & 07777);
    if (&file == &files.front()) CrashPoint("publish-file-written");
  }
  CrashPoint("publish-files-written");
  for (auto it = fs::directory_iterator(temp, ec); !ec && it != fs::end(it); it.increment(ec)) {
    Sync(it->path());
  }
  Sync(temp);
  return Status::Ok();
}

}  // namespace

Status WritePublishedFolder(const std::string& folder, const std::vector<PublishedFile>& files) {
  // The folder itself is written into only when it is one: a link in its
  // place could lead anywhere (the reader's own documents), and swapping
  // in a folder there would replace whatever it leads to.
  struct stat self {};
  if (::lstat(folder.c_str(), &self) == 0 && S_ISLNK(self.st_mode)) {
    return Status::Fail("公開先の xml フォルダがシンボリックリンクのため、公開しません。\r\n" +
                        folder);
  }
  std::error_code ec;
  const fs::path real = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(real, ec)) return Fail(folder, std::strerror(ENOTDIR));
  const fs::path parent = real.parent_path();
  RemoveStaleTemporaries(parent.string());
  for (const PublishedFile& file : files) {
    struct stat st {};
    if (::lstat((real / file.name).c_str(), &st) != 0) continue;
    // A folder under a published file's name is never swapped away with
    // the folder; a link or anything else there is replaced by the file.
    if (S_ISDIR(st.st_mode)) {
      return Status::Fail("ファイルを作成できません: " + (real / file.name).string() + " (" +
                          std::strerror(EISDIR) + ")");
    }
  }

  // A parent that takes no new folder still lets the files be replaced.
  auto made = MakeTemporaryFolder(parent.string(), real.filename().string(), "publish");
  if (!made) return WriteFilesOneByOne(real, files);
  const fs::path temp = *made;
  struct stat mode {};
  if (::stat(real.c_str(), &mode) == 0) ::chmod(temp.c_str(), mode.st_mode & 07777);
  CrashPoint("publish-folder-made");

  if (Status filled = Fill(temp, real, files); !filled.ok()) {
    fs::remove_all(temp, ec);
    return filled;
  }
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, real.c_str(), RENAME_EXCHANGE) != 0) {
    const int error = errno;
    fs::remove_all(temp, ec);
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EXDEV ||
        error == EBUSY) {
      return WriteFilesOneByOne(real, files);
    }
    return Fail(real, std::strerror(error));
  }
  CrashPoint("publish-exchanged");
  fs::remove_all(temp, ec);  // the earlier set
  CrashPoint("publish-old-removed");
  Sync(parent);
  return Status::Ok();
}

}  // namespace kestrel
