// The main form's pictures: image boxes loaded through the platform, the
// placeholders of missing or unregistered pictures, and their return.
#include "ui/main_model.h"

#include <unordered_set>

#include "app/messages.h"
#include "core/scenario/row_helpers.h"
#include "core/scenario/sections.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/system_calls.h"

namespace kestrel {

void MainForm::ShowPicture(ImageBox& box, const std::string& path) {
  missingBoxes_.erase(&box);
  const unsigned request = box.SetPending(path);
  const std::weak_ptr<int> alive = alive_;
  platform.RequestPicture(
      path, [this, alive, &box, path, request](Result<std::shared_ptr<const Picture>> picture) {
        // The form went away, or the box was given something else while the
        // picture was decoded: the answer is stale.
        if (alive.expired() || box.Request() != request) return;
        if (!picture) {
          ShowMissingPicture(box, path,
                             Message(Status::Fail(ErrorCode::kPictureNotShown, {.path = path})));
          missingBoxes_[&box] = path;
          return;
        }
        box.SetPicture(std::move(*picture), path);
        // A word about what the box showed before goes with it.
        status.Recheck();
      });
}

void MainForm::PrepareNeighbourPictures() {
  const Grid& t = mainDataGrid;
  std::vector<std::string> paths;
  const auto add = [&](MaterialKind kind, const std::string& file) {
    if (file.empty()) return;
    std::string path = MaterialPath(programFolder, kind, file);
    if (path.empty()) return;
    // A link out of the kind's folder is never followed.
    const FileInFolder state = MaterialFileState(programFolder, kind, file);
    if (state == FileInFolder::Regular || state == FileInFolder::Missing) {
      paths.push_back(std::move(path));
    }
  };
  const auto addRow = [&](int row) {
    if (row < 1 || row >= t.RowCount() || row == Row()) return;
    const std::string_view background = t.Cell(col::kBgp, row);
    if (!IsBlankCell(background))
      add(MaterialKind::Bgp, MaterialFileOf(background, BGPMaterialGrid));
    for (const auto& [name, pattern] : {std::pair{col::kLeftName, col::kLeftPattern},
                                        std::pair{col::kCenterName, col::kCenterPattern},
                                        std::pair{col::kRightName, col::kRightPattern}}) {
      const std::string_view chara = t.Cell(name, row);
      if (IsBlankCell(chara)) continue;
      add(MaterialKind::Cha,
          CharaFileOf(std::string(chara) + std::string(t.Cell(pattern, row)), charaMaterialGrid));
    }
  };
  // Ahead in the direction the author moves; both ways when standing.
  const bool fresh = neighboursShownFor_ < 0;
  const bool forward = !fresh && Row() > neighboursShownFor_;
  const bool backward = !fresh && Row() < neighboursShownFor_;
  const bool standing = !forward && !backward;
  neighboursShownFor_ = Row();
  if (forward || standing) addRow(NextChangeRow(col::kPage, Row(), t));
  if (backward || standing) addRow(PreviousPage(t, Row()).last);
  if (!paths.empty()) platform.PreparePictures(paths);
}

void MainForm::ShowMaterialPicture(ImageBox& box, MaterialKind kind, const std::string& file) {
  if (file.empty()) {
    box.ClearPicture();
    status.Recheck();
    return;
  }
  const std::string path = MaterialPath(programFolder, kind, file);
  if (path.empty()) {
    ShowMissingPicture(box, file,
                       Message(Status::Fail(ErrorCode::kBadMaterialFile, {.path = file})));
    return;
  }
  // A link out of the kind's folder is never followed.
  if (const FileInFolder state = MaterialFileState(programFolder, kind, file);
      state == FileInFolder::Outside || state == FileInFolder::NotRegular) {
    ShowMissingPicture(box, path,
                       Message(Status::Fail(ErrorCode::kMaterialFileNotRead,
                                            {.path = path, .number = static_cast<int>(state)})));
    return;
  }
  ShowPicture(box, path);
}

void MainForm::ShowUnregisteredMaterial(ImageBox& box, MaterialKind kind, const std::string& name) {
  missingBoxes_.erase(&box);
  const std::string label = UnregisteredLabel(name);
  box.SetMissing(label);
  const std::string what = std::string(KindInfo(kind).word) + "「" + name + "」";
  if (reportedFiles_.insert("\x01" + what).second) {
    // Said until the box shows something else (the name registered, or
    // another page).
    status.Show(
        StatusCause::Picture,
        what + "は素材登録にありません。素材登録タブで登録するか、ページから外してください。",
        [&box, label] { return box.MissingFile() == label; });
  }
}

// Moving between pages shows the same pictures again and again; the status
// bar says once per file what went wrong, the placeholder stays.
void MainForm::ShowMissingPicture(ImageBox& box, const std::string& path, const std::string& text) {
  missingBoxes_.erase(&box);
  const std::string name = NamePartOf(path);
  box.SetMissing(name);
  // Said while the box shows the placeholder, or asks for the same file
  // again; another picture in the box takes the word away.
  if (reportedFiles_.insert(path).second) {
    status.Show(StatusCause::Picture, text, [&box, name, path] {
      return box.MissingFile() == name || (box.Pending() && box.Path() == path);
    });
  } else {
    status.Recheck();
  }
}

void MainForm::ShowMissing(ImageBox& box, const std::string& name, const std::string& path) {
  box.SetMissing(name);
  missingBoxes_[&box] = path;
}

void MainForm::PictureFilesChanged() {
  reportedFiles_.clear();
  status.End(StatusCause::Picture);
  // A box given something else since shows no missing file now.
  for (auto& [box, path] : std::exchange(missingBoxes_, {})) {
    if (!box->MissingFile().empty()) ShowPicture(*box, path);
  }
  pictureFiles.Raise();
  project.Listeners().GatherPictures();
  TellListenersOutsideInput();
}

void MainForm::LookForReturnedPictures() {
  for (const auto& [box, path] : missingBoxes_) {
    if (!box->MissingFile().empty() && KindBehindLinks(path) == FileKind::Regular) {
      PictureFilesChanged();
      return;
    }
  }
}

void MainForm::ReportMissingMaterials() {
  std::vector<std::string> missing;
  std::unordered_set<std::string> listed;  // each missing file once, in list order
  bool unreadable = false;
  for (MaterialKind kind : kMaterialKinds) {
    const Grid& list = materials.Of(kind);
    const int fileColumn = KindInfo(kind).fileColumn;
    for (int row = 0; row + 1 < list.RowCount(); ++row) {
      const std::string_view file = list.Cell(fileColumn, row);
      if (file.empty()) continue;
      // A file that is there but is not read (a link out of its folder, a
      // FIFO) is listed with what is wrong with it.
      const FileInFolder state = MaterialFileState(programFolder, kind, file);
      if (state == FileInFolder::Regular) continue;
      std::string shown = std::string(KindInfo(kind).key) + kPathSeparator + std::string(file);
      if (state != FileInFolder::Missing) {
        shown += "（" + std::string(FileProblemText(state)) + "）";
        unreadable = true;
      }
      if (listed.insert(shown).second) missing.push_back(shown);
    }
  }
  // An empty list closes the one an earlier project left open.
  platform.ShowMissingFiles(missing);
  if (missing.empty()) return;
  status.Show(StatusCause::Materials,
              "このプロジェクトの素材ファイルのうち " + IntToText(missing.size()) +
                  (unreadable ? " 個が見つからないか、読み込めません。" : " 個が見つかりません。"));
}

}  // namespace kestrel
