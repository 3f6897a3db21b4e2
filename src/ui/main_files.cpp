// The main form's files and folders: dropped files, the save dialog's
// target, the program folder, and the folders the project dialogs open in.
#include "ui/main_model.h"

#include "app/messages.h"
#include "app/project_save.h"
#include "core/project/program_folder.h"
#include "core/text/files.h"
#include "core/text/system_calls.h"
#include "ui/edit_scope.h"

namespace kestrel {

void MainForm::FilesDropped(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (HasFileExtension(path, ".kps") || HasFileExtension(path, ".kpw")) {
      (void)projectFiles.OpenProjectFile(path);  // a refusal was shown
      return;
    }
  }
  if (paths.empty()) return;
  if (MainPage.Index() != kMaterialSheet) {
    status.Show(StatusCause::Notice, "素材のファイルは「素材登録」タブにドロップしてください。");
    return;
  }
  project.Journal().EndBurst();
  EditScope scope(*this, "素材の登録");
  materialTab.RegisterDroppedFiles(paths);
  scope.Commit();
}

std::optional<std::string> MainForm::ChooseSaveTarget(FileDialogRequest request,
                                                      std::string_view extension,
                                                      std::string& dialogFileName) {
  for (;;) {
    const auto chosen = platform.ShowSaveDialog(request);
    // A name without a file part (empty, or a folder) names no file; the
    // extension alone would make a hidden one.
    if (!chosen || NamePartOf(*chosen).empty()) return std::nullopt;
    dialogFileName = *chosen;
    std::string target = extension.empty() ? *chosen : WithFileExtension(*chosen, extension);
    if (KindOf(target) == FileKind::Missing) return target;
    if (ConfirmReplace(target)) return target;
    request.fileName = *chosen;
  }
}

bool MainForm::ConfirmReplace(const std::string& path) {
  const std::string name = NamePartOf(path);
  return platform.ShowMessage("「" + name + "」は既にあります。\r\n置き換えますか？",
                              MessageIcon::Question, MessageButtons::YesNo,
                              std::string(kReplaceFileTitle)) == MessageAnswer::Yes;
}

void MainForm::SetProgramFolder(std::string folder) {
  programFolder = std::move(folder);
  // The folders pictures come from: a file put back is shown again.
  const std::weak_ptr<int> alive = alive_;
  platform.WatchFolders(
      {programFolder + std::string(KindInfo(MaterialKind::Bgp).key),
       programFolder + std::string(KindInfo(MaterialKind::Cha).key), programFolder + "img"},
      [this, alive] {
        if (!alive.expired()) PictureFilesChanged();
      });
  programFolderLabel.SetCaption("ゲームフォルダ: " + NativePath(programFolder));
  programFolderLabel.SetToolTip(NativePath(programFolder));
}

void MainForm::FollowProjectFolder(const std::string& project) {
  if (!programFolderFollowsProjects) return;
  const std::string found = FindProgramFolder({}, project, {});
  if (found.empty() || found == programFolder) return;
  SetProgramFolder(found);
  platform.RememberGameFolder(found);
  status.Show(StatusCause::Notice, "ゲームフォルダを切り替えました: " + found);
}

std::string MainForm::ProjectDialogFolder() const {
  return lastProjectFolder_.empty() ? programFolder : lastProjectFolder_;
}

void MainForm::RememberProject(const std::string& path) {
  lastProjectFolder_ = FolderPartOf(path);
  std::vector<std::string> recent = platform.RecentProjects();
  std::erase(recent, path);
  recent.insert(recent.begin(), path);
  if (recent.size() > kRecentProjects) recent.resize(kRecentProjects);
  platform.SetRecentProjects(recent);
}

void MainForm::ShowWriteFailure(const Status& error) {
  platform.ShowMessage(Message(NotSaved(error)), MessageIcon::Error, MessageButtons::Ok);
}

}  // namespace kestrel
