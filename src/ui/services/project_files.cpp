// The file commands of the window: Open, Save, Save As, dropping a file on
// the window and the question on leaving; the file formats themselves are in
// project/save_file and project/legacy_reader.
#include "ui/services/project_files.h"

#include "app/messages.h"
#include "app/project_save.h"

#include "core/project/save_file.h"
#include "core/scenario/row_helpers.h"
#include "core/scenario/sections.h"
#include "core/text/comma_text.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/system_calls.h"
#include "ui/edit_scope.h"
#include "ui/main_model.h"

namespace kestrel {
namespace {

constexpr const char* kProjectFilter = "KestrelPageWorkファイル|*.kpw;*.kps";
constexpr const char* kSaveFilter = "kpsファイル|*.kps";
constexpr const char* kLeaveTitle = "保存確認";

std::string WithProjectExtension(const std::string& path) {
  return WithFileExtension(path, ".kps");
}

// Saving stops at the first page whose text is too long and shows it.
bool PassesPageLengthCheck(MainForm& f) {
  const int row = FirstOverlongPageRow(f.mainDataGrid);
  if (row < 0) return true;
  const std::string& page = f.mainDataGrid.Cell(col::kPage, row);
  f.platform.ShowMessage(Message(OverlongPage(page)), MessageIcon::Warning, MessageButtons::Ok);
  f.navigation.JumpToPage(TextToInt(page).value_or(0));
  return false;
}

// Whether the file holds the composed bytes line for line, whatever its
// line ends (the composed ones are CR LF); nothing when it cannot be read.
// CR and LF never occur inside a Shift-JIS character, so the split is safe
// on the raw bytes. The file is read a piece at a time and the reading
// stops at the first difference, so a large project is not held twice more.
std::optional<bool> FileHoldsLines(const std::string& path, std::string_view composed) {
  size_t at = 0;
  bool same = true;
  const auto line = [&](std::string_view text) {
    same = composed.substr(at, text.size()) == text &&
           composed.substr(at + text.size(), 2) == "\r\n";
    if (same) at += text.size() + 2;
    return same;
  };
  LineSplitter splitter;
  const Status read = ReadFileInPieces(path, kMaxProjectFileBytes, [&](std::string_view piece) {
    return splitter.Add(piece, line);
  });
  if (!read.ok()) return std::nullopt;
  if (same) splitter.Finish(line);
  return same && at == composed.size();
}

}  // namespace

ProjectFiles::ProjectFiles(MainForm& form) : f(form) {}

void ProjectFiles::SaveClick() {
  if (f.MainPage.Index() == kImportSheet) {
    f.importTab.SaveImportText();
    return;
  }
  if (PassesPageLengthCheck(f)) ClobberData();
}

void ProjectFiles::SaveAsClick() {
  if (PassesPageLengthCheck(f)) SaveData();
}
void ProjectFiles::ExitClick() {
  if (CloseExe()) f.exitRequested = true;
}
bool ProjectFiles::FormCloseQuery() { return f.exitRequested || CloseExe(); }

std::string ProjectFiles::ShownProjectName() const {
  return f.currentFileName.empty() ? std::string("（無題のプロジェクト）") : f.currentFileName;
}

bool ProjectFiles::AskToSaveChanges() {
  if (!f.project.Unsaved()) return true;
  const std::string question = "内容を保存しますか？\r\n" + ShownProjectName() +
                               "\r\n\r\nはい: 保存してから別のプロジェクトを開きます"
                               "\r\nいいえ: 保存せずに開きます（この変更は失われます）"
                               "\r\nキャンセル: 開かずに編集に戻ります";
  switch (f.platform.ShowMessage(question, MessageIcon::Question, MessageButtons::YesNoCancel,
                                 kLeaveTitle)) {
    case MessageAnswer::Yes:
      return ClobberData();
    case MessageAnswer::No:
      return true;
    default:
      return false;
  }
}

void ProjectFiles::LoadData() {
  if (!AskToSaveChanges()) return;
  const auto chosen = f.platform.ShowOpenDialog({kProjectFilter, OpenKPWDataDialogFileName,
                                                 f.ProjectDialogFolder(),
                                                 f.platform.RecentProjects()});
  if (!chosen) return;
  OpenKPWDataDialogFileName = *chosen;
  f.materialTab.StopPreviewPlayer();
  (void)OpenNamedFile(true);  // a refusal was shown
}

Result<ProjectFiles::ReadProject> ProjectFiles::ReadNamedProject(const std::string& path) const {
  return HasFileExtension(path, ".kps") ? ReadKPSFile(path) : ReadKPWFile(path);
}

Status ProjectFiles::OpenNamedFile(bool toMainSheet) {
  const std::string path = OpenKPWDataDialogFileName;
  auto read = ReadNamedProject(path);
  if (!read) return read.AsStatus();
  if (!f.recovery.MayOpen(path))
    return Status::Fail(ErrorCode::kOpenCancelled, {.path = path});
  f.FollowProjectFolder(path);
  {
    ProjectReading reading(f.project);
    Install(std::move(*read));
    if (toMainSheet) f.SetMainSheet();
  }
  f.TellListenersOutsideInput();
  ReportOpened();
  return Status::Ok();
}

Status ProjectFiles::OpenProjectFile(const std::string& path) {
  f.project.Journal().EndBurst();
  EditScope scope(f);
  Status status = Status::Fail(ErrorCode::kCancelled);
  if (AskToSaveChanges()) {
    f.materialTab.StopPreviewPlayer();
    status = OpenNamedProject(path);
  }
  scope.Commit();
  return status;
}

void ProjectFiles::ReportOpened() {
  f.RememberProject(OpenKPWDataDialogFileName);
  f.status.Show(StatusCause::Notice, "開きました: " + OpenKPWDataDialogFileName);
  f.recovery.ProjectOpened(OpenKPWDataDialogFileName);
  f.ReportMissingMaterials();
}

Status ProjectFiles::OpenNamedProject(const std::string& path) {
  OpenKPWDataDialogFileName = path;
  return OpenNamedFile(false);
}

void ProjectFiles::Saved(const std::string& target, const std::string& written) {
  f.currentFileName = target;
  f.project.MarkSaved();
  f.recovery.Discard();
  f.recovery.KeepVersion(target, &written);
  f.recovery.ProjectOpened(target, /*saved=*/true);
}

bool ProjectFiles::SaveData() {
  const auto composed = ComposeProjectFile();
  const auto target = f.ChooseSaveTarget(
      {kSaveFilter, SaveDialogFileName, f.ProjectDialogFolder(), f.platform.RecentProjects()},
      ".kps", SaveDialogFileName);
  if (!target) return false;
  const Status status = WriteComposedProject(*target, composed);
  if (!status.ok()) {
    // The project is not in that file: say so, and keep the old name.
    f.ShowWriteFailure(status);
    return false;
  }
  Saved(*target, *composed);
  f.RememberProject(*target);
  f.status.ShowWithDetail(StatusCause::Notice, "保存しました: " + FileNameOf(*target), *target);
  return true;
}

bool ProjectFiles::ClobberData() {
  if (f.currentFileName.empty() || HasFileExtension(f.currentFileName, ".kpw")) {
    return SaveData();
  }
  const auto composed = ComposeProjectFile();
  const std::string target = WithProjectExtension(f.currentFileName);
  const Status status = WriteComposedProject(target, composed);
  if (!status.ok()) {
    f.ShowWriteFailure(status);
    return false;
  }
  Saved(target, *composed);
  f.status.ShowWithDetail(StatusCause::Notice, "上書き保存しました: " + FileNameOf(target), target);
  return true;
}

// Asks only when work would be lost: unsaved changes, or a project file
// that was changed outside the program since it was saved or loaded here.
bool ProjectFiles::CloseExe() {
  const auto ask = [this](const char* question) {
    return f.platform.ShowMessage(std::string(question) + "\r\n" + ShownProjectName() +
                                      "\r\n\r\nはい: 保存してから終了します"
                                      "\r\nいいえ: 保存せずに終了します（この変更は失われます）"
                                      "\r\nキャンセル: 終了せずに編集に戻ります",
                                  MessageIcon::Question, MessageButtons::YesNoCancel, kLeaveTitle);
  };
  MessageAnswer answer = MessageAnswer::No;
  if (!HasFileExtension(f.currentFileName, ".kps")) {
    if (f.project.Unsaved()) answer = ask("内容を保存しますか？");
  } else {
    bool same = !f.project.Unsaved();
    if (same) {
      const auto composed = ComposeProjectFile();
      const auto onDisk =
          composed ? FileHoldsLines(f.currentFileName, *composed) : std::optional<bool>();
      // A file that cannot be read (or a project that cannot be encoded)
      // gives no answer to the comparison: asking is the safe side.
      same = onDisk && *onDisk;
    }
    if (!same) answer = ask("内容を上書き保存しますか？");
  }
  bool leaving = true;
  switch (answer) {
    case MessageAnswer::Yes:
      // A save that did not happen (its dialog cancelled, the disk full)
      // keeps the window open, so the work is not lost.
      leaving = ClobberData();
      break;
    case MessageAnswer::Cancel:
      leaving = false;
      break;
    default:
      break;
  }
  // A clean exit leaves no recovery file behind.
  if (leaving) {
    f.recovery.Discard();
    f.recovery.ReleaseLock();
  }
  return leaving;
}

void ProjectFiles::OpenSample() {
  const std::string folder = f.sampleFolder.empty() ? f.programFolder + "sample" : f.sampleFolder;
  const std::string project = JoinPath(folder, "sample.kps");
  if (KindBehindLinks(project) != FileKind::Regular) {
    f.platform.ShowMessage(Message(Status::Fail(ErrorCode::kSampleMissing, {.path = project})),
                           MessageIcon::Error, MessageButtons::Ok);
    return;
  }
  if (!AskToSaveChanges()) return;
  auto read = ReadKPSFile(project);
  if (!read) return;
  // Its pictures and sounds go where every material lies; a different file
  // of the same name is never replaced.
  std::vector<std::string> notCopied;
  for (MaterialKind kind : kMaterialKinds) {
    const std::string kindFolder = JoinPath(folder, std::string(KindInfo(kind).key));
    for (const std::string& name : NamesInFolder(kindFolder)) {
      const std::string path = JoinPath(kindFolder, name);
      if (KindBehindLinks(path) != FileKind::Regular) continue;
      const CopyOutcome outcome = CopyIntoMaterialFolder(f.programFolder, kind, path);
      if (outcome == CopyOutcome::NameTaken || outcome == CopyOutcome::Failed) {
        notCopied.push_back(std::string(KindInfo(kind).key) + kPathSeparator + name);
      }
    }
  }
  f.materialTab.StopPreviewPlayer();
  read->fileName.clear();
  {
    ProjectReading reading(f.project);
    Install(std::move(*read));
    f.SetMainSheet();
  }
  f.TellListenersOutsideInput();
  f.ReportMissingMaterials();
  std::string text = "サンプルを開きました。これはコピーです。保存するときは名前を付けてください。";
  if (!notCopied.empty()) {
    text += "　同じ名前の別のファイルがあるためコピーしなかった素材: ";
    for (size_t i = 0; i < notCopied.size(); ++i) text += (i ? "、" : "") + notCopied[i];
  }
  f.status.Show(StatusCause::Notice, text);
}

}  // namespace kestrel
