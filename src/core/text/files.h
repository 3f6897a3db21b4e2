// Whole-file reading and atomic writing, of one file or of a set of files
// that belong together.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/result.h"
#include "core/text/system_calls.h"

namespace kestrel {

// Paths inside the program are UTF-8 with forward slashes on every system
// (see system_calls.h: Windows takes them too, and messages show its own).
inline constexpr char kPathSeparator = '/';

// Size limits of the files the program reads, each fitting what it holds.
// A project of 100,000 pages of three sections takes about 100 MB.
inline constexpr size_t kMaxProjectFileBytes = size_t{256} << 20;   // .kps, .kpw
inline constexpr size_t kMaxTextFileBytes = size_t{64} << 20;       // import texts
inline constexpr size_t kMaxMaterialFileBytes = size_t{512} << 20;  // copied materials
inline constexpr size_t kMaxFileBytes = kMaxProjectFileBytes;       // anything else

// The bytes of a regular file of at most `maxBytes` bytes. Anything else is
// refused with a message that names the file and says why: a FIFO or a
// device (opened without blocking and never read), a folder, or a file
// larger than the limit (also one that grows past it while it is read).
Result<std::string> ReadFileBytes(const std::string& path, size_t maxBytes = kMaxFileBytes);

// The same file handed to `piece` a piece of at most kFilePieceBytes at a
// time, so that a large file is never held whole; refused as ReadFileBytes
// refuses it (a file that grows past the limit while it is read is refused
// after the pieces within it). Reading stops early, successfully, when
// `piece` returns false.
inline constexpr size_t kFilePieceBytes = size_t{1} << 20;
Status ReadFileInPieces(const std::string& path, size_t maxBytes,
                        const std::function<bool(std::string_view)>& piece);

// Replaces the file as a whole: the bytes go to a temporary file beside it,
// which is then renamed over the target, so a failure never leaves a torn
// file behind. The temporary file gets a fresh, unpredictable name and is
// created exclusively, never through an existing name or link. The target
// keeps its permission bits; when the target is a symlink, the file it
// points to is replaced and the link stays. A new file gets the mode the
// process's umask gives.
Status WriteFileAtomic(const std::string& path, const std::string& bytes);

// What a write does with a link in the target's place: follow it (a
// project the author saves through a link keeps the link), or replace the
// link itself by the new file (whatever the program writes into a folder
// it fills: published files, settings), never writing through it.
enum class LinkRule { Follow, Replace };
Status WriteFileAtomic(const std::string& path, const std::string& bytes, LinkRule links);

// Creates the file only when nothing of that name exists yet (no file, no
// link): the bytes go to a temporary file first, which is then linked in
// under the name in one step, so a file that appears meanwhile is never
// replaced and no half-written file is ever visible. Gives false, having
// written nothing, when the name is taken.
Result<bool> CreateFileAtomic(const std::string& path, const std::string& bytes);

// Copies the regular file `source` to `target` as WriteFileAtomic writes
// it: the target appears complete or not at all. A failure names the file
// that could not be read or written.
Status CopyFileAtomic(const std::string& source, const std::string& target);

// Replaces `path` as WriteFileAtomic does with a file another writer makes:
// `write` gets the name of a fresh, empty temporary file beside the target,
// fills it (a library may replace it by a file of its own under that name),
// and the result is flushed and renamed over the target. A failure of
// `write` is returned as it is, and nothing is left behind.
Status ReplaceFileBy(const std::string& path,
                     const std::function<Status(const std::string& temp)>& write);

// The kinds of hidden folders assembled beside a target: ".NAME.KIND-TAG".
inline constexpr std::string_view kTemporaryFolderKinds[] = {"export", "publish"};

// The name this program gives a temporary made for `base` (the name of the
// file or folder it stands in for) by the process `pid` on this host:
// ".BASE.TAG.tmp" for a file (`kind` "tmp"), ".BASE.KIND-TAG" for a folder
// (`kind` one of kTemporaryFolderKinds). TAG is the program's marker: the
// process id, this host, a random part and a check over all of them and
// the base name, so that no name a person gives a file carries it. A long
// base is cut so that the name stays within the system's limit.
std::string TemporaryName(std::string_view base, std::string_view kind, long pid);

// True for a name made by TemporaryName (a folder's also with ".old"
// appended, and a file's with the ".XXXXXX" a library adds to the name it
// is handed), whose marker checks.
bool IsTemporaryName(std::string_view name);

// How old a leftover of another host must be before it is taken for one
// of a killed write (its process cannot be asked): no write of this
// program takes that long.
inline constexpr long kStaleTemporarySeconds = 3600;

// True when `path` is a leftover of a write of this program that will not
// finish: it carries the marker (IsTemporaryName), is a file for a file's
// name or a folder for a folder's name (never a link), belongs to this
// user, and the process that made it is no longer running on this host,
// or it was made elsewhere over kStaleTemporarySeconds ago.
bool IsLeftover(const std::string& path);

// Removes, directly inside `folder`, what IsLeftover takes for leftovers,
// folders with what they hold. Nothing without the marker is ever removed.
// A folder swap by two renames that was killed between them (the name
// missing, the earlier folder beside it as ".BASE.KIND-TAG.old") is
// finished first: the fresh folder takes the name, or, when it is gone,
// the earlier folder goes back.
// Every save, publish and export tidies the folders it writes into. (A
// test may stop the process after each leftover removed, at the step
// "cleanup-removed-one" of CrashPoint.)
void RemoveStaleTemporaries(const std::string& folder);

// Makes a fresh folder named TemporaryName(base, kind, this process)
// inside `where`, created exclusively and open to its owner only; gives
// its path.
Result<std::string> MakeTemporaryFolder(const std::string& where, std::string_view base,
                                        std::string_view kind);

// Renames `from` to `to` in one step, as the system renames (a file or an
// empty folder at `to` is replaced); false when it could not.
bool MovePath(const std::string& from, const std::string& to);

// What a name inside a folder leads to, for readers that a link must never
// lead out of the folder (materials in their kind's folder, the player's
// files): `name` may hold '/' between names inside the folder.
enum class FileInFolder {
  Regular,     // a regular file whose resolved path stays inside the folder
  Missing,     // nothing there (also a link that leads nowhere)
  NotRegular,  // a folder, a FIFO, a device or a socket
  Outside,     // the folder is itself a link, or the resolved path leaves it
};
FileInFolder CheckFileInFolder(const std::string& folder, const std::string& name);

// Copies `name` inside `folder` to `target` as CopyFileAtomic does, only
// when CheckFileInFolder finds a regular file inside; the file opened must
// be the one found, so a link changed meanwhile never leads the copy out.
Status CopyFileFromFolderAtomic(const std::string& folder, const std::string& name,
                                const std::string& target);

// A seam for tests of crash safety: when the environment variable
// KESTREL_CRASH_AT equals `step`, the process ends there at once, as a
// killed one would, with kCrashExitStatus. Inert otherwise.
inline constexpr int kCrashExitStatus = 86;
void CrashPoint(std::string_view step);

struct FileContent {
  std::string path;
  std::string bytes;
};

// Replaces a set of files that belong together, all or nothing: every
// temporary file is written completely before the first one is renamed over
// its target, so a write failure (a full disk) leaves every target as it
// was. Each target is handled as WriteFileAtomic handles it.
Status WriteFileSetAtomic(const std::vector<FileContent>& files);
Status WriteFileSetAtomic(const std::vector<FileContent>& files, LinkRule links);

// Reads a CP932 text file into UTF-8; refuses bytes that are not CP932.
Result<std::string> ReadCp932File(const std::string& path, size_t maxBytes = kMaxTextFileBytes);

// For a file that another library reads (Qt's settings file), which might
// block on a FIFO or fill memory from a device: when `path` names anything
// ReadFileBytes(path, maxBytes) refuses other than a missing file, it is
// set aside (SetAside) so the reader finds nothing there.
// `refuse`, when given, looks at the bytes of a file that could be read and
// names what makes them unsafe for that library, which sets the file aside
// too. Gives the failure that says so (kSetAside: the name set aside, or
// the system's reason it could not be; the cause, why the file was not
// read), or nothing when there was nothing to do.
std::optional<Status> SetAsideUnreadable(
    const std::string& path, size_t maxBytes,
    const std::function<std::optional<std::string>(const std::string& bytes)>& refuse = {});

// Moves whatever is at `path` (a file, a folder, a link, a FIFO) out of the
// way, to `path` + ".unreadable", or ".unreadable.2" and so on while that
// is taken (nothing is ever replaced); gives the new name.
Result<std::string> SetAside(const std::string& path);

// Writes UTF-8 text as CP932, atomically; refuses text CP932 cannot hold.
Status WriteCp932File(const std::string& path, const std::string& text);

// The last name of a path, after its last slash or backslash (paths from
// legacy projects may use either).
std::string FileNameOf(const std::string& path);

// When the file at `path` was last written, in local time as the questions
// show it ("2027-01-04 20:42"); empty when it cannot be told.
std::string FileModifiedText(const std::string& path);

// True when the path's last name ends in `extension` (".kps"), compared
// exactly.
bool HasFileExtension(const std::string& path, std::string_view extension);

// The path with `extension` added unless it already ends in it.
std::string WithFileExtension(const std::string& path, std::string_view extension);

// Paths as the program's own code takes them apart, for code outside the
// file layer (which never calls the system itself). What a path leads to,
// links followed: Missing also for a link that leads nowhere.
FileKind KindBehindLinks(const std::string& path);
// The folder part of a path (everything before its last name) and its last
// name, as the system splits them; on Windows '\\' separates too.
std::string FolderPartOf(const std::string& path);
std::string NamePartOf(const std::string& path);
// `name` inside `folder`, with one separator between them.
std::string JoinPath(const std::string& folder, const std::string& name);
// The last name's extension with its dot (".kps"; empty for none), the
// last name without it, and the path with the extension replaced by
// `extension` (or added when there is none).
std::string ExtensionOf(const std::string& path);
std::string StemOf(const std::string& path);
std::string WithExtensionReplaced(const std::string& path, std::string_view extension);
// The path made absolute against the working folder.
std::string AbsolutePath(const std::string& path);
// The path with "." and ".." steps and doubled separators folded away,
// never looking at the disk.
std::string NormalPath(const std::string& path);
// Makes the folder and the folders above it that are missing: 0 or the
// error (EEXIST when something else than a folder has the name).
int MakeFolders(const std::string& path);
// Copies what the folder `from` holds into `to`, folders within folders,
// leaving every file that is there already: empty, or the system's words
// for what failed.
std::string CopyFolderKeepingWhatIsThere(const std::string& from, const std::string& to);
// Copies what is at `from` to `to` as it is, a folder with all it holds,
// a link as a link: empty, or the system's words for what failed.
std::string CopyPathAsIs(const std::string& from, const std::string& to);
// The names directly inside a folder (none when it cannot be read); when
// `error` is given, it gets the system's text of a failure to read the
// folder, wholly or in part, and stays as it was otherwise.
std::vector<std::string> NamesInFolder(const std::string& folder, std::string* error = nullptr);
// Removes a file, or a folder with all it holds; what is not there is no
// error: 0 or the error.
int RemovePath(const std::string& path);
// Everything inside a folder, folders within folders, as paths relative
// to it (a folder before what it holds); a link to a folder is listed and
// not entered, and a name `skip` takes is neither listed nor entered. When
// `error` is given, it gets the system's text of a failure to read the
// tree, which ends the walk.
std::vector<std::string> PathsInFolderTree(
    const std::string& folder, std::string* error = nullptr,
    const std::function<bool(const std::string& name)>& skip = {});
// The path made absolute with links and "." / ".." steps resolved as far
// as it exists (the rest folded as NormalPath folds it).
std::string ResolvedAsFarAsItExists(const std::string& path);
// True when `inner` is `outer` or lies inside it, name by name, never
// looking at the disk.
bool IsPathWithin(const std::string& inner, const std::string& outer);

// A message with the absolute paths in it ("C:/…", "//server/…") written
// with backslashes: each from its start to the end of its line, or, on a
// line that ends in ")", to the last " (" where the reason follows, and
// never past a character no Windows path holds. What a Windows user is
// shown (NativePathsIn); the same on every system.
std::string PathsWithBackslashes(std::string_view text);
// The paths in a message to show with the system's own separators: with
// backslashes on Windows (PathsWithBackslashes), as they are elsewhere.
std::string NativePathsIn(std::string_view text);

// The longest path the program takes from its own files (recovery names,
// settings): the system's own limit.
inline constexpr size_t kMaxPathBytes = 4096;

// True for an absolute path of at most kMaxPathBytes bytes of valid UTF-8
// without control characters: what a path read back from a file the
// program wrote must look like before it is used.
bool IsPlainAbsolutePath(std::string_view path);

// Splits on CR LF, a lone CR or a lone LF. A final line end adds no line.
std::vector<std::string> SplitLines(const std::string& text);

// For tests: while an object lives, the writes of this file layer behave as
// on a disk with `bytes` bytes free; past them a write fails with ENOSPC.
// Objects do not nest.
class ScopedDiskSpace {
 public:
  explicit ScopedDiskSpace(size_t bytes);
  ~ScopedDiskSpace();
  ScopedDiskSpace(const ScopedDiskSpace&) = delete;
  ScopedDiskSpace& operator=(const ScopedDiskSpace&) = delete;
};

}  // namespace kestrel
