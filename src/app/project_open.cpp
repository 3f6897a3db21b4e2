// Reading a project file without a window.
#include "app/project_open.h"

#include "core/options/option_rules.h"
#include "core/project/legacy_reader.h"
#include "core/project/save_file.h"
#include "core/scenario/row_helpers.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/system_calls.h"

namespace kestrel {

Result<ReadProject> ReadProjectFile(const std::string& path) {
  return HasFileExtension(path, ".kps") ? ReadSaveFile(path) : ReadLegacyFile(path);
}

Result<ReadProject> ReadSaveFile(const std::string& path) {
  using Read = Result<ReadProject>;
  ReadProject read;
  read.fileName = path;
  // Decoded line by line as the file is read a piece at a time; neither
  // its bytes nor its text are ever held whole.
  bool fileError = false;
  const Result<ProjectHeader> header =
      ReadProjectFileAt(path, read.pages, read.materials, &fileError);
  // A file that could not be read at all (missing, a FIFO, a device, too
  // large) is named with the reason, so the author can tell it from a
  // broken project.
  if (fileError) return Read::Because(ErrorCode::kUnreadableProject, header.AsStatus());
  if (!header) {
    // Bytes that are not Shift-JIS are said with the file's name.
    if (header.details.cause && header.details.cause->code == ErrorCode::kNotShiftJis) {
      return Read::Because(ErrorCode::kUnreadableProject,
                           Status::Fail(ErrorCode::kNotShiftJis, {.path = path}));
    }
    return Read::Fail(header);
  }
  // The magic and the row count are items of the file, not of the project:
  // a saved project and the same project loaded again are equal.
  read.pages.SetCell(col::kMagic, 0, "");
  read.pages.SetCell(col::kSavedRowCount, 0, "");
  return Read::Ok(std::move(read));
}

Result<ReadProject> ReadLegacyFile(const std::string& path) {
  Result<LegacyProject> parsed = ReadLegacyProjectFile(path);
  if (!parsed) return Result<ReadProject>::Fail(parsed);
  ReadProject read;
  read.pages = std::move(parsed->pages);
  read.materials = std::move(parsed->materials);
  read.legacy = true;
  read.fileName = NormalPath(AbsolutePath(path));
  return Result<ReadProject>::Ok(std::move(read));
}

void SettleReadProject(ReadProject& read) {
  // The save-file reader empties single-space cells as it reads each line,
  // so only a legacy file's table needs the pass over every cell.
  if (!read.legacy) return;
  Grid& t = read.pages;
  for (int r = 1; r < t.RowCount(); ++r) WriteDefaultOptions(t, r);
  WriteStartOptions(t, 1);
  EmptySingleSpaceCells(t);
}

}  // namespace kestrel
