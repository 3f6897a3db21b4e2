// The material tab's previews: the picture of the selected background or
// character, and the sound of the selected music or sound effect in the
// platform's player.
#include "app/messages.h"
#include "core/materials/material_lists.h"
#include "ui/main_model.h"
#include "ui/views/material_tab_view.h"

namespace kestrel {

void MaterialTab::ReportSoundFailure(AudioPlayer::Failure failure, const std::string& path) {
  // Like a picture that cannot be shown, said without stopping the author.
  f.status.Show(StatusCause::Sound,
                Message(failure == AudioPlayer::Failure::NoOutput
                            ? Status::Fail(ErrorCode::kNoSoundOutput)
                            : Status::Fail(ErrorCode::kSoundUnreadable, {.path = path})));
}

void MaterialTab::BGPMaterialGridClick() {
  const GridView& view = ViewOf(MaterialKind::Bgp);
  materialNameEdit.SetText(f.BGPMaterialGrid.Cell(view.Col(), view.Row()));
  f.ShowMaterialPicture(MaterialBGPImage, MaterialKind::Bgp,
                        f.BGPMaterialGrid.Cell(col::kMaterialFile, view.Row()));
}

void MaterialTab::charaMaterialGridClick() {
  const GridView& view = ViewOf(MaterialKind::Cha);
  materialNameEdit.SetText(f.charaMaterialGrid.Cell(view.Col(), view.Row()));
  f.ShowMaterialPicture(MaterialCHARAImage, MaterialKind::Cha,
                        f.charaMaterialGrid.Cell(col::kCharaFile, view.Row()));
}

void MaterialTab::PreviewSound(MaterialKind kind) {
  const GridView& view = ViewOf(kind);
  const Grid& list = f.materials.Of(kind);
  materialNameEdit.SetText(list.Cell(view.Col(), view.Row()));
  const std::string& file = list.Cell(col::kMaterialFile, view.Row());
  // A row without a sound (the empty row) leaves nothing to play, and
  // nothing said of the row selected before.
  if (IsBlankCell(file)) {
    ClosePreviewSound();
    f.status.End(StatusCause::Sound);
    return;
  }
  const std::string path = MaterialPath(f.programFolder, kind, file);
  // Opened only, never started: the user presses play. A link out of the
  // kind's folder is never followed.
  if (path.empty() || MaterialFileState(f.programFolder, kind, file) != FileInFolder::Regular ||
      !f.platform.Audio().Open(path)) {
    ClosePreviewSound();
    ReportSoundFailure(AudioPlayer::Failure::Undecodable, path.empty() ? file : path);
    return;
  }
  playButton.SetEnabled(true);
  pauseButton.SetEnabled(true);
  f.status.End(StatusCause::Sound);
}

void MaterialTab::ClosePreviewSound() {
  StopPreviewPlayer();
  playButton.SetEnabled(false);
  pauseButton.SetEnabled(false);
}

void MaterialTab::MaterialPageChange() {
  MaterialBGPImage.ClearPicture();
  MaterialCHARAImage.ClearPicture();
  materialNameEdit.SetText({});
  const int index = MaterialPage.Index();
  const bool sound = index == 2 || index == 3;
  // The sound previewed belongs to the tab left, as the pictures do; and
  // hiding the player's buttons must not leave a sound playing that the
  // user can no longer pause.
  if (MediaPlayer.Visible()) ClosePreviewSound();
  MediaPlayer.SetVisible(sound);
  f.status.End(StatusCause::Sound);
}

void MaterialTab::StopPreviewPlayer() {
  f.platform.Audio().Stop();
  f.platform.Audio().Close();
}

}  // namespace kestrel
