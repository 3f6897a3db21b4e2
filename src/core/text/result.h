// Small value types for operations that either succeed or say why not: a
// code for the kind of failure and its details as data (the file, a number,
// a name, the failure underneath). The words are made from them in one
// place, app/messages.h, for the editor's boxes and the command-line tool.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

enum class ErrorCode {
  kNone = 0,
  kFailed,  // a placeholder for a failure decided later; it has no words
  kCancelled,        // the user said no
  kOpenCancelled,    // the project at `path` was not opened: the user said no
  kExportCancelled,  // the user said no to replacing an earlier export

  // The file layer. `path` is the file or folder; `systemError` the errno
  // value when the system gave one (0: none to tell), or `text` the words of
  // a library's error code.
  kFileNotFound,         // ファイルが見つかりません
  kCannotCreateFile,     // ファイルを作成できません
  kCannotWriteFile,      // ファイルに書き込めません
  kCannotReplaceFile,    // ファイルを置き換えられません
  kCannotOpenFile,       // ファイルを開けません
  kCannotReadFile,       // ファイルを読み込めません
  kCannotCreateFolder,   // フォルダを作成できません
  kFileTooLarge,         // `number`: the limit in bytes
  kFolderNotReadable,    // a folder where a file is read
  kNotRegularFile,       // a FIFO, a device
  kLinkOutsideFolder,    // a link that leads out of the folder read from
  kFileChangedWhileRead,
  kSystemError,          // the system's own words for `systemError`
  kNotShiftJisText,      // a text file that is not CP932
  kNotEncodable,         // text CP932 cannot hold, to be saved as `path`
  kUnsafeContent,        // `text`: what makes the bytes of `path` unsafe to read
  kSetAside,             // `path` moved to `name`, or not (`systemError`)
                         // because of `cause`
  kSettingsSetAside,     // the settings file, set aside (`cause`)
  kIsSymlink,            // `path` is a symbolic link
  kLockSetAside,         // a lock file unreadable for `cause`, moved to `name`

  // Folders of the game. `path` is the folder, `text` the words of an
  // error code.
  kCannotCreateGameFolder,  // a folder of a new game folder
  kCannotCopyPlayer,        // the player's files into a new game folder

  // Materials.
  kBadMaterialFileName,  // `path`: a file name that names no file of the folder
  kMaterialNameTaken,    // the `name` folder holds another file named `path`
  kSameMaterialName,     // a list holds the name already
  kNameNotRenamable,     // the row's name cannot be changed
  kNoMaterialName,       // a name field left empty
  kMaterialNotCopied,    // `path` was not copied because of `cause`
  kUnregisteredMaterials,  // `items`: the uses of names no list holds
  kPictureNotShown,        // the picture `path` could not be shown
  kBadMaterialFile,        // `path`: a material's file name that names no file
  kMaterialFileNotRead,    // `path` is not read; `number`: its FileInFolder state
  kNoSoundOutput,          // no device plays sound
  kSoundUnreadable,        // the sound file `path`
  kMaterialFilesMissing,   // `items`: files missing, `others`: the words of
                           // each file unusable (kUnusableMaterialFile)
  kUnusableMaterialFile,   // `path`; `number`: its FileInFolder state

  // Publishing and exporting. `path` is the target, or the file.
  kNoStartPage,             // `number`: the page to start at
  kColorNotANumber,         // `text`: the cell, `name`: its column, `items`: page, section
  kUnencodableCharacter,    // `name`: the character (its message, alone)
  kCannotHoldCharacter,     // `name`: the character, `path`: the xml file
  kNoXmlFolder,             // the game's xml folder is missing
  kPublishFolderIsLink,     // the xml folder is a symbolic link
  kPlayerPageNotFound,      // the game's kpw.html, for the preview
  kCannotPublish,           // `systemError` or `text`
  kPlayerPageOutside,       // kpw.html is a link out of the game folder
  kPlayerPageNotRegular,
  kPlayerPageMissing,
  kForeignFiles,            // `items`: files an earlier export did not write
  kReplaceForeignFiles,     // not a failure: the question whether to replace them
  kTargetDanglingLink,
  kTargetParentNotFolder,
  kTargetParentMissing,
  kTargetNotFolder,
  kTargetNotEmpty,          // `name`: the project file ("" when unsaved)
  kTargetInsideSource,
  kSourceInsideTarget,      // `path`: the source
  kTargetNotZip,
  kTargetIsSource,
  kNameUnsafeOnWindows,     // `path`: the name inside the game
  kCannotWriteGame,         // `systemError`, `text` or `cause`
  kGameFolderNotWritten,    // `cause`
  kUnusableLink,            // a file of the game that is a link out of its folder
  kUnusableNotRegular,      // a file of the game that is no regular file

  // The command-line tool.
  kNotProjectFile,          // `path` is no .kps or .kpw file
  kNotAFile,                // `path` is there, but no file
  kStartPageBeyond,         // page `number` of a project of `high` pages
  kProjectNotSaved,         // an output named without a file
  kSaveTargetIsFolder,      // the output `path` is a folder
  kNoGameFolder,            // the game folder named, `path`, is missing
  kOutputNotWritten,        // the results could not be written to standard output

  // The samples.
  kSampleMissing,           // the sample project `path`

  // Saving.
  kOverlongPage,            // `name`: the page whose text is too long
  kOverlongPages,           // `items`: the pages an import made too long
  kNotSaved,                // `cause`

  // Pages: moving, deleting, inserting, the clipboard.
  kPageNumberNotANumber,  // row `number`'s page cell `text`
  kOptionNotANumber,      // option `name` in row `number`, column `low`: `text`
  kOptionNotZeroOrOne,    // option `name` in row `number`, column `low`: `high`
  kPagesNotInOrder,       // row `number`'s page cell `text` does not follow
  kPageCountNotANumber,   // `text`: the page count cell
  kWrongPageOrder,
  kNoPageToDelete,
  kCannotDeleteAllPages,
  kCannotCutAllPages,
  kOnlyOnePage,
  kNoSuchPage,
  kNoPageToPaste,
  kEmptyPageNotPasted,
  kTooManySectionsToPaste,
  kBadSectionsToPaste,
  kNoPageChosen,
  kCannotPaste,           // `cause`: why the clipboard's pages are not pasted
  kClipTooLarge,
  kNotPageData,
  kClipLineCount,
  kClipMaterialKind,
  kClipMaterialRow,
  kClipMaterialName,
  kClipMaterialFile,
  kClipTooManyCells,
  kClipNotStorable,
  kClipTextTooLong,
  kClipSectionText,
  kClipSectionInfo,
  kClipTooManySections,
  kClipSameMaterial,      // `name`: a material named twice

  // Finding and replacing.
  kUnusableCharacter,     // `name`: a character the project cannot store
  kCharacterNotTyped,     // `name`: a typed character the project cannot store
  kStoredBreak,           // the two characters of a stored line break
  kLineBreakInReplacement,

  // Import text files.
  kEmptyFile,
  kNoBreakCount,         // line 1 is not the number of breaks
  kNoBreakEnd,           // no line ends the breaks
  kBadBreakLine,         // `text`: an item that is no line number
  kBreakCountMismatch,
  kOpenWithoutBreaks,    // not a failure: the question whether to open `path`
                         // (without breaks because of `cause`) as plain text
  kImportTextUnreadable, // `path` was not read because of `cause`

  // Recovery files. `path` is the file that names a recovery's project.
  kUntitledRecoveryNamed,   // an untitled project's recovery has a name
  kBadRecoveryName,         // the name is no plain absolute path
  kRecoveryNameNotProject,  // the name is not a project file's
  kOtherRecoveryName,       // the name is another recovery file's
  kAutosaveFailed,          // `cause`
  kRecoveryPutAside,        // `path` moved aside for `cause`; `text`: why it
                            // could not be moved, when it could not
  kRecoveriesPutAside,      // `items`: the words of each, moved into `path`

  // Pictures. `path`, when known, is the file.
  kNotAPicture,          // neither JPEG nor PNG
  kPictureTooLarge,
  kJpegUnreadable,
  kPngUnreadable,
  kPictureTooSlow,       // the decode took longer than its budget
  kTooManyScans,         // a JPEG with more scans than its budget

  // Reading a project file.
  kUnreadableProject,    // `cause`: the reason, when there is one
  kNotShiftJis,          // the file is not Shift-JIS; `path` when named
  kNoProjectMagic,       // `name`: the magic the file should start with
  kItemBlank,            // `number`: the line, `name`: the item
  kItemNotANumber,       // `number`: the line, `name`: the item, `text`: the cell
  kPageItemBlank,        // `number`: the page, `name`: the item
  kPageItemNotANumber,   // `number`: the page, `name`: the item, `text`: the cell
  kItemOutOfRange,       // line 1's `name` `text` not in `low` to `high`
  kRowCountOutOfRange,   // line 1's row count `number` not in 2 to the lines `high`
};

struct Status;

// What a failure is about, as data. Which fields a code uses is said at
// the code.
struct ErrorDetails {
  std::string path;           // the file or folder
  std::string name;           // a second path, an item's name, a character
  std::string text;           // a cell's or a library's words, as they are
  long long number = 0;       // a count, a page, a line, a size
  long long low = 0;          // a range's ends
  long long high = 0;
  int systemError = 0;        // the errno value the system gave; 0 for none
  std::vector<std::string> items;   // a list of names or paths
  std::vector<std::string> others;  // a second list
  std::shared_ptr<const Status> cause;  // the failure underneath
};

// The outcome of an operation without a value.
struct [[nodiscard]] Status {
  ErrorCode code = ErrorCode::kNone;
  ErrorDetails details;
  bool ok() const { return code == ErrorCode::kNone; }
  static Status Ok() { return {}; }
  static Status Fail(ErrorCode code, ErrorDetails details = {}) {
    return {code == ErrorCode::kNone ? ErrorCode::kFailed : code, std::move(details)};
  }
  // A failure of `code` because of `cause`.
  static Status Because(ErrorCode code, Status cause, ErrorDetails details = {}) {
    details.cause = std::make_shared<const Status>(std::move(cause));
    return Fail(code, std::move(details));
  }
};

// A value, or the code and details that say why there is none.
template <class T>
struct [[nodiscard]] Result {
  std::optional<T> value;
  ErrorCode code = ErrorCode::kNone;
  ErrorDetails details;

  static Result Ok(T v) { return Result{std::move(v), ErrorCode::kNone, {}}; }
  static Result Fail(ErrorCode code, ErrorDetails details = {}) {
    return Result{std::nullopt, code == ErrorCode::kNone ? ErrorCode::kFailed : code,
                  std::move(details)};
  }
  static Result Because(ErrorCode code, Status cause, ErrorDetails details = {}) {
    return Fail(Status::Because(code, std::move(cause), std::move(details)));
  }
  // The failure of an operation this one depends on, passed on.
  static Result Fail(Status failed) {
    return Result{std::nullopt, failed.ok() ? ErrorCode::kFailed : failed.code,
                  std::move(failed.details)};
  }
  template <class U>
  static Result Fail(const Result<U>& failed) {
    return Fail(failed.AsStatus());
  }
  // The failure as a status (of an operation that has failed).
  Status AsStatus() const {
    return ok() ? Status::Ok() : Status{code, details};
  }
  bool ok() const { return value.has_value(); }
  explicit operator bool() const { return ok(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }
};

}  // namespace kestrel
