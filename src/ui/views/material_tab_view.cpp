// The material tab.
#include "ui/views/material_tab_view.h"

#include <array>
#include <cctype>

#include "app/messages.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/sjis.h"
#include "core/text/system_calls.h"
#include "ui/main_model.h"

namespace kestrel {

void FillMaterialChoices(ComboBox& choices, const Grid& list, int column) {
  const int selected = choices.ItemIndex();
  std::vector<std::string> items;
  items.reserve(list.RowCount());
  for (int row = 0; row < list.RowCount(); ++row) items.push_back(list.Cell(column, row));
  choices.SetItems(std::move(items));
  choices.SetItemIndex(selected);
}

std::vector<std::string> CharaNameChoices(const Grid& charaList) {
  std::vector<std::string> items;
  items.reserve(charaList.RowCount());
  for (int r = 0; r < charaList.RowCount(); ++r)
    items.push_back(charaList.Cell(col::kCharaName, r));
  RemoveDuplicateItems(items);
  return items;
}

MaterialTab::MaterialTab(MainForm& form) : f(form) {
  std::vector<std::string> captions;
  for (MaterialKind kind : kMaterialKinds) captions.emplace_back(KindInfo(kind).tabCaption);
  MaterialPage.SetCaptions(std::move(captions));
  enrollMaterialButton.onClick = [this] { enrollMaterialButtonClick(); };
  renameMaterialButton.onClick = [this] { renameMaterialButtonClick(); };
  deleteMaterialButton.onClick = [this] { deleteMaterialButtonClick(); };
  materialUpButton.onClick = [this] { materialUpButtonClick(); };
  materialDownButton.onClick = [this] { materialDownButtonClick(); };
  enrollAllMaterialButton.onClick = [this] { enrollAllMaterialButtonClick(); };
  materialCheckBox.onClick = [this] { materialCheckBoxClick(); };
  BGPCheckBox.SetCaption("背景画");
  charaCheckBox.SetCaption("立ち絵");
  BGMCheckBox.SetCaption("ＢＧＭ");
  SECheckBox.SetCaption("ＳＥ");
  materialCheckBox.SetCaption("全て");
  enrollCheckBox.SetCaption("登録済みファイルも登録する");
  charaNamesFromFilesCheckBox.SetCaption("立ち絵の名前_表情.png を名前と表情に分ける");
  ViewOf(MaterialKind::Bgp).onSelectCell = [this] { BGPMaterialGridClick(); };
  ViewOf(MaterialKind::Cha).onSelectCell = [this] { charaMaterialGridClick(); };
  ViewOf(MaterialKind::Bgm).onSelectCell = [this] { BGMMaterialGridClick(); };
  ViewOf(MaterialKind::Se).onSelectCell = [this] { SEMaterialGridClick(); };
  MaterialPage.onChange = [this] { MaterialPageChange(); };
  for (MaterialKind kind : kMaterialKinds) {
    ViewOf(kind).headers = kind == MaterialKind::Cha
                               ? std::vector<std::string>{"名前", "表情", "ファイル"}
                               : std::vector<std::string>{"名前", "ファイル"};
  }
  materialNameEdit.onEnter = [this] { renameMaterialButton.Click(); };
  MediaPlayer.SetVisible(false);  // the first tab holds pictures
  f.platform.Audio().onFailure = [this](AudioPlayer::Failure failure, const std::string& path) {
    if (failure == AudioPlayer::Failure::Undecodable) ClosePreviewSound();
    ReportSoundFailure(failure, path);
  };
  playButton.SetToolTip("再生");
  pauseButton.SetToolTip("一時停止");
  playButton.onClick = [this] { f.platform.Audio().Play(); };
  pauseButton.onClick = [this] { f.platform.Audio().Pause(); };
  playButton.SetEnabled(false);
  pauseButton.SetEnabled(false);
}

// The platform outlives the form; a late report must not reach a dead tab.
MaterialTab::~MaterialTab() { f.platform.Audio().onFailure = nullptr; }

MaterialKind MaterialTab::ActiveKind() const {
  const int index = MaterialPage.Index();
  return index >= 0 && index < 4 ? kMaterialKinds[index] : MaterialKind::Bgp;
}

void MaterialTab::enrollMaterialButtonClick() {
  const MaterialKind kind = ActiveKind();
  RegistrationReport report = EnrollMaterial(kind);
  DropFilesAndForgetShiftedSelection(kind, report);
  ShowReport(report);
}

void MaterialTab::ShowReport(const RegistrationReport& report) {
  const std::string text = report.Text();
  if (!text.empty()) f.status.Show(StatusCause::Notice, text);
}

std::string RegistrationReport::Text() const {
  const auto join = [](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : "、") + name;
    return text;
  };
  std::string text;
  const auto add = [&](const std::vector<std::string>& names, const char* why) {
    if (names.empty()) return;
    if (!text.empty()) text += "　";
    text += why + join(names);
  };
  add(copied, "フォルダにコピーしました: ");
  for (const std::string& line : otherTypes) text += (text.empty() ? "" : "　") + line;
  add(alreadyRegistered,
      "登録済みのため登録しませんでした（「登録済みファイルも登録する」で登録できます）: ");
  add(doubleByte, "ファイル名に全角文字を含むため登録しませんでした: ");
  add(unstorable, "Shift-JIS では名前が変わってしまうため登録しませんでした: ");
  add(nameTaken, "同じ名前の別のファイルが素材フォルダにあるため登録しませんでした: ");
  add(failed, "コピーできなかったため登録しませんでした: ");
  add(unsupported, "素材にできない種類のファイルのため登録しませんでした: ");
  return text;
}

bool MaterialTab::DropFilesAndForgetShiftedSelection(MaterialKind kind,
                                                     RegistrationReport& report) {
  Grid& list = f.project.EditMaterials().Of(kind);
  const int before = list.RowCount();
  for (std::string& name : DropDoubleByteFiles(list)) report.doubleByte.push_back(std::move(name));
  if (list.RowCount() == before) return false;
  // Rows moved up under the selected cell, so the name field no longer
  // shows it: emptied, it keeps delete and move from hitting another row.
  if (kind == ActiveKind() && ViewOf(kind).Row() < before - 1) materialNameEdit.SetText({});
  return true;
}

bool MaterialTab::CopyIntoKindFolder(MaterialKind kind, const std::string& source, bool tell,
                                     RegistrationReport& report) {
  const std::string file = NamePartOf(source);
  const std::string key(KindInfo(kind).key);
  Status error = Status::Ok();
  switch (CopyIntoMaterialFolder(f.programFolder, kind, source, &error)) {
    case CopyOutcome::Copied:
      report.copied.push_back(key + kPathSeparator + file);
      return true;
    case CopyOutcome::AlreadyThere:
      return true;
    case CopyOutcome::NameTaken:
      if (tell) {
        f.platform.ShowMessage(
            Message(Status::Fail(ErrorCode::kMaterialNameTaken, {.path = file, .name = key})),
            MessageIcon::Warning, MessageButtons::Ok);
      } else {
        report.nameTaken.push_back(file);
      }
      return false;
    case CopyOutcome::Failed:
      break;
  }
  if (tell) {
    f.platform.ShowMessage(
        Message(Status::Because(ErrorCode::kMaterialNotCopied, error, {.path = source})),
        MessageIcon::Error, MessageButtons::Ok);
  } else {
    report.failed.push_back(file);
  }
  return false;
}

RegistrationReport MaterialTab::RegisterDroppedFiles(const std::vector<std::string>& paths) {
  RegistrationReport report;
  const auto extensionOf = [](const std::string& file) {
    std::string ext = Utf8FromPath(PathFromUtf8(file).extension());
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
  };
  const MaterialKind active = ActiveKind();
  const bool pictureTab = active == MaterialKind::Bgp || active == MaterialKind::Cha;
  std::array<std::vector<std::string>, 4> files;
  for (const std::string& source : paths) {
    const std::string file = NamePartOf(source);
    const std::string ext = extensionOf(file);
    MaterialKind kind;
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
      kind = pictureTab ? active : MaterialKind::Bgp;
    } else if (ext == ".mp3") {
      kind = pictureTab ? MaterialKind::Bgm : active;
    } else {
      report.unsupported.push_back(file);
      continue;
    }
    if (HasDoubleByteChar(file)) {
      report.doubleByte.push_back(file);
      continue;
    }
    if (!StorableFileName(file)) {
      report.unstorable.push_back(file);
      continue;
    }
    if (CopyIntoKindFolder(kind, source, false, report)) {
      files[static_cast<int>(kind)].push_back(file);
    }
  }
  for (MaterialKind kind : kMaterialKinds) {
    const auto& names = files[static_cast<int>(kind)];
    if (names.empty()) continue;
    RegisterMaterialFiles(f.project.EditMaterials().Of(kind), kind, names, enrollCheckBox.Checked(),
                          charaNamesFromFilesCheckBox.Checked());
    DropFilesAndForgetShiftedSelection(kind, report);
  }
  ShowReport(report);
  return report;
}

RegistrationReport MaterialTab::EnrollMaterial(MaterialKind kind) {
  RegistrationReport report;
  const MaterialKindInfo& info = KindInfo(kind);
  const std::string folder = f.programFolder + std::string(info.key);
  std::string& lastName = (kind == MaterialKind::Bgp || kind == MaterialKind::Cha)
                              ? OpenPictureDialogFileName
                              : OpenDialogFileName;
  const auto normal = [](const std::string& p) {
    std::string text = NormalPath(p);
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  };
  // Backgrounds and characters share one dialog, but only a file of this
  // kind's folder can be registered: the dialog opens there, and keeps the
  // last name only when that name lies there.
  const std::string shownName =
      normal(FolderPartOf(lastName)) == normal(folder) ? lastName : std::string();
  const auto chosen =
      f.platform.ShowOpenDialog({std::string(info.dialogFilter), shownName, folder, {}});
  if (!chosen) return report;
  lastName = *chosen;
  const std::string file = NamePartOf(*chosen);
  if (normal(FolderPartOf(*chosen)) != normal(folder)) {
    // A name the list would drop again is not worth copying.
    if (!StorableFileName(file) || HasDoubleByteChar(file)) {
      f.platform.ShowMessage(std::string(info.wrongFolderMessage), MessageIcon::Warning,
                             MessageButtons::Ok);
      return report;
    }
    const std::string question =
        file + " を " + std::string(info.key) + " フォルダにコピーして登録しますか？\r\n" +
        FolderPartOf(*chosen) + "\r\n\r\n" + std::string(info.word) + "は " +
        std::string(info.key) +
        " フォルダの中のファイルを素材にします。\r\nはい: " + std::string(info.key) +
        " フォルダにコピーしてから登録します（元のファイルはそのまま）。"
        "\r\nいいえ: コピーも登録もしません。";
    if (f.platform.ShowMessage(question, MessageIcon::Question, MessageButtons::YesNo) !=
            MessageAnswer::Yes ||
        !CopyIntoKindFolder(kind, *chosen, true, report)) {
      return report;
    }
  }
  // Left out like a double-byte name: a save would change it.
  if (!StorableFileName(file)) {
    report.unstorable.push_back(file);
    return report;
  }
  // "name_pattern.png" splits as bulk registration and drops split it.
  if (kind == MaterialKind::Cha && charaNamesFromFilesCheckBox.Checked() &&
      CharaNameAndPatternOf(file)) {
    RegisterMaterialFiles(f.project.EditMaterials().Of(kind), kind, {file}, true, true);
    return report;
  }
  AppendMaterial(kind, f.project.EditMaterials().Of(kind), file);
  return report;
}

void MaterialTab::RefillChoices(MaterialKind kind) { f.editor.RefillChoices(kind); }

void MaterialTab::RefillAllChoices() {
  for (MaterialKind kind : kMaterialKinds) RefillChoices(kind);
}

namespace {

void Warn(Platform& platform, ErrorCode refusal) {
  platform.ShowMessage(Message(Status::Fail(refusal)), MessageIcon::Warning, MessageButtons::Ok);
}

}  // namespace

bool MaterialTab::ReportRename(RenameOutcome outcome) {
  switch (outcome) {
    case RenameOutcome::Done:
      return true;
    case RenameOutcome::NameTaken:
      Warn(f.platform, ErrorCode::kSameMaterialName);
      break;
    case RenameOutcome::NotRenamable:
      Warn(f.platform, ErrorCode::kNameNotRenamable);
      break;
  }
  return false;
}

void MaterialTab::renameMaterialButtonClick() {
  const std::string& text = materialNameEdit.Text();
  // A project file stores an empty cell as a single space, so a name of one
  // space would come back empty from the next save and load.
  if (IsBlankCell(text)) {
    Warn(f.platform, ErrorCode::kNoMaterialName);
    return;
  }
  const MaterialKind kind = ActiveKind();
  if (kind == MaterialKind::Cha) {
    RenameChara();
  } else {
    const GridView& view = ViewOf(kind);
    const auto outcome = RenameListedMaterial(text, f.project.EditMaterials().Of(kind), view.Col(),
                                              view.Row(), f.project.EditPage(), PageColumnOf(kind));
    ReportRename(outcome);
  }
}

void MaterialTab::RenameChara() {
  const GridView& view = ViewOf(MaterialKind::Cha);
  const Grid& list = f.charaMaterialGrid;
  if (list.Cell(view.Col(), view.Row()).empty()) {
    ReportRename(RenameOutcome::NotRenamable);
  } else if (view.Col() == col::kCharaName) {
    RenameCharaName();
  } else if (view.Col() == col::kCharaPattern) {
    RenameCharaPattern();
  } else {
    ReportRename(RenameOutcome::NotRenamable);
  }
}

void MaterialTab::RenameCharaName() {
  const GridView& view = ViewOf(MaterialKind::Cha);
  ReportRename(RenameCharaCell(materialNameEdit.Text(), f.project.EditMaterials().charaMaterialGrid,
                               col::kCharaName, view.Row(), f.project.EditPage()));
}

void MaterialTab::RenameCharaPattern() {
  const GridView& view = ViewOf(MaterialKind::Cha);
  ReportRename(RenameCharaCell(materialNameEdit.Text(), f.project.EditMaterials().charaMaterialGrid,
                               col::kCharaPattern, view.Row(), f.project.EditPage()));
}

void MaterialTab::deleteMaterialButtonClick() {
  const MaterialKind kind = ActiveKind();
  GridView& view = ViewOf(kind);
  Grid& list = f.project.EditMaterials().Of(kind);
  if (materialNameEdit.Text().empty()) return;
  if (!DeleteMaterial(kind, list, view.Row(), f.project.EditPage())) return;
  // The selection stays at its row, which now holds the next material or
  // the trailing empty row; the lists and the main tab show the change.
  const std::string selected = list.Cell(view.Col(), view.Row());
  switch (kind) {
    case MaterialKind::Bgp:
      f.ShowMaterialPicture(MaterialBGPImage, kind, list.Cell(col::kMaterialFile, view.Row()));
      materialNameEdit.SetText(selected);
      break;
    case MaterialKind::Cha:
      f.ShowMaterialPicture(MaterialCHARAImage, kind, list.Cell(col::kCharaFile, view.Row()));
      materialNameEdit.SetText(selected);
      break;
    // The sound of the row now selected, never the deleted one's.
    case MaterialKind::Bgm:
    case MaterialKind::Se:
      ClosePreviewSound();
      PreviewSound(kind);
      break;
  }
}

void MaterialTab::MoveSelectedMaterial(int delta) {
  const MaterialKind kind = ActiveKind();
  GridView& view = ViewOf(kind);
  if (materialNameEdit.Text().empty()) return;
  if (!MoveMaterial(f.project.EditMaterials().Of(kind), view.Row(), delta)) return;
  view.SetCell(view.Col(), view.Row() + delta);
}

void MaterialTab::enrollAllMaterialButtonClick() {
  RegistrationReport report;
  struct Scan {
    MaterialKind kind;
    const CheckBox& box;
  };
  const Scan scans[] = {{MaterialKind::Bgp, BGPCheckBox},
                        {MaterialKind::Bgm, BGMCheckBox},
                        {MaterialKind::Se, SECheckBox},
                        {MaterialKind::Cha, charaCheckBox}};
  int materialsBefore = 0;
  for (MaterialKind kind : kMaterialKinds) materialsBefore += MaterialCount(f.materials.Of(kind));
  bool any = false;
  for (const Scan& scan : scans) {
    if (!scan.box.Checked()) continue;
    any = true;
    Grid& list = f.project.EditMaterials().Of(scan.kind);
    FolderScanLeftOut leftOut;
    const std::vector<std::string> files = ScanMaterialFolder(f.programFolder, scan.kind, &leftOut);
    // What a run without the tick passes over, told so the author is not
    // left guessing why a file did not appear.
    if (!enrollCheckBox.Checked() && MaterialCount(list) > 0) {
      for (const std::string& file : files) {
        if (MaterialFileRegistered(file, list)) report.alreadyRegistered.push_back(file);
      }
    }
    ReportOtherTypes(scan.kind, leftOut.otherType, report);
    for (std::string& name : leftOut.unstorable) report.unstorable.push_back(std::move(name));
    (void)RegisterMaterialFiles(list, scan.kind, files, enrollCheckBox.Checked(),
                                charaNamesFromFilesCheckBox.Checked());
  }
  if (!any) return;
  // The filter may shorten any list, ticked or not.
  for (MaterialKind kind : kMaterialKinds) DropFilesAndForgetShiftedSelection(kind, report);
  // Said also when nothing was added: the reasons are the news then.
  int added = -materialsBefore;
  for (MaterialKind kind : kMaterialKinds) added += MaterialCount(f.materials.Of(kind));
  const std::string what = report.Text();
  f.status.Show(StatusCause::Notice, "一括登録: " + IntToText(std::max(added, 0)) +
                                         " 個を登録しました" +
                                         (what.empty() ? std::string() : "　" + what));
}

void MaterialTab::ReportOtherTypes(MaterialKind kind, const std::vector<std::string>& files,
                                   RegistrationReport& report) {
  // Counted per extension, in the order they first appear.
  std::vector<std::pair<std::string, int>> counts;
  for (const std::string& file : files) {
    const size_t dot = file.rfind('.');
    const std::string ext = dot == std::string::npos ? "拡張子なし" : file.substr(dot);
    auto it =
        std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == ext; });
    if (it == counts.end())
      counts.emplace_back(ext, 1);
    else
      ++it->second;
  }
  for (const auto& [ext, count] : counts) {
    report.otherTypes.push_back(std::string(KindInfo(kind).word) + ": " + IntToText(count) +
                                " 個の " + ext + " は登録できません（" +
                                std::string(ScannedTypesText(kind)) + " のみ）");
  }
}

void MaterialTab::materialCheckBoxClick() {
  const bool all = materialCheckBox.Checked();
  for (CheckBox* box : {&BGPCheckBox, &charaCheckBox, &BGMCheckBox, &SECheckBox}) {
    box->SetChecked(all);
    box->SetEnabled(!all);
  }
}

void MaterialTab::ForgetShiftedSelection() {
  const MaterialKind kind = ActiveKind();
  const GridView& view = ViewOf(kind);
  const Grid& list = f.materials.Of(kind);
  const std::string& shown = materialNameEdit.Text();
  if (shown.empty()) return;
  // A character's name repeats over its faces: the picture shown tells
  // those rows apart.
  const ImageBox* preview = kind == MaterialKind::Bgp   ? &MaterialBGPImage
                            : kind == MaterialKind::Cha ? &MaterialCHARAImage
                                                        : nullptr;
  if (view.Row() >= 0 && view.Row() < list.RowCount() &&
      list.Cell(view.Col(), view.Row()) == shown &&
      (!preview || preview->Path().empty() ||
       preview->Path() == MaterialPath(f.programFolder, kind,
                                       list.Cell(KindInfo(kind).fileColumn, view.Row())))) {
    return;
  }
  // Rows moved under the selected cell (an undo, a redo): emptied, the
  // name field keeps 変更 and 削除 from hitting a row it does not show.
  materialNameEdit.SetText({});
  MaterialBGPImage.ClearPicture();
  MaterialCHARAImage.ClearPicture();
  // The sound previewed goes with it, as when the tab changes: 再生 never
  // plays, and the status bar never speaks of, a row no longer shown.
  if (MediaPlayer.Visible()) ClosePreviewSound();
  f.status.End(StatusCause::Sound);
}

void FillPatternChoices(ComboBox& patterns, const Grid& charaList, const Grid& page, int nameColumn,
                        int row) {
  patterns.SetItems(CharaPatternsOf(page.Cell(nameColumn, row), charaList),
                    page.Cell(nameColumn + 1, row));
}

void MaterialTab::RefreshViews() {
  for (auto& view : gridViews) view.Refresh();
}

}  // namespace kestrel
