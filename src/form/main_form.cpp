// The main window without pixels: start-up, reset, New, the tab switches and
// the command dispatch.
#include "form/main_form.h"

#include "options/option_rules.h"
#include "scenario/row_helpers.h"
#include "text/files.h"
#include "text/sjis.h"

namespace kestrel {

bool ColorDialogModel::Execute(Platform& platform) {
  const auto chosen = platform.ShowColorDialog(color, customColors);
  if (!chosen) return false;
  color = *chosen;
  return true;
}

void ColorDialogModel::KeepInCustomSlot(int slot) {
  customColors[slot] = CustomColorSlotText(static_cast<char>('A' + slot), color);
}

MainForm::MainForm(Platform& p, std::string folder)
    : platform(p),
      programFolder(std::move(folder)),
      editor(*this),
      navigation(*this),
      pageOperations(*this),
      actionCheck(*this),
      materialTab(*this),
      importTab(*this),
      publisher(*this),
      projectFiles(*this),
      options(*this) {
  MainPage.SetCaptions({"メイン編集", " 素材登録 ", "インポート", " 動作確認 ", "オプション"});
  MainPage.onChange = [this] { MainPageChange(); };
  const auto filter = [this](std::string& text) { return AcceptInputText(text); };
  for (TextBox* box : {&editor.MainTxt, &materialTab.materialNameEdit, &importTab.ImportTxt}) {
    box->inputFilter = filter;
  }
}

void MainForm::FormCreate(const std::vector<std::string>& args) {
  StartEXE();
  options.Set10to4();
  if (args.size() == 1) {
    if (HasFileExtension(args[0], ".kpw") || HasFileExtension(args[0], ".kps")) {
      projectFiles.OpenKPWDataDialogFileName = args[0];
      projectFiles.DropData();
    }
  }
}

void MainForm::StartEXE() {
  currentRow = 1;
  pageTopRow = 1;
  currentFileName.clear();
  Grid& t = mainDataGrid;
  t.SetCell(col::kPage, 1, "1");
  t.SetCell(col::kSection, 1, "1");
  t.SetCell(col::kPageCount, 1, "1");
  navigation.jumpBar.SetMax(1);
  t.SetCell(col::kSectionCount, 1, "1");
  t.SetCell(col::kSectionPoints, 1, "0");
  t.SetCell(col::kEffectColor, 1, "0");
  options.SetDefaultOption();
  t.SetCell(col::kStageColor, 1, "0");
  t.SetCell(col::kEffectBar, 1, "0");
  options.GetOptionToMainData();
}

void MainForm::ResetData() {
  editor.ClearTmpImages();
  mainDataGrid.SetRowCount(2);
  mainDataGrid.ClearRow(0);
  mainDataGrid.ClearRow(1);
  for (MaterialKind kind : kMaterialKinds) ClearAllRows(materials.Of(kind));
  for (ImageBox* box :
       {&materialTab.MaterialBGPImage, &materialTab.MaterialCHARAImage, &editor.BGPImage,
        &editor.charaLeftImage, &editor.charaCenterImage, &editor.charaRightImage}) {
    box->ClearPicture();
  }
  materialTab.materialNameEdit.SetText({});
  materialTab.RefreshViews();
  importTab.Reset();
  StartEXE();
  editor.BGPCombo.ClearItems();
  editor.BGMCombo.ClearItems();
  editor.SECombo.ClearItems();
  editor.SetMainDataToEdit();
}

void MainForm::NewClick() {
  const auto answer = platform.ShowMessage("編集中のデータは失われますが、よろしいですか？",
                                           MessageIcon::Information, MessageButtons::OkCancel);
  if (answer == MessageAnswer::Ok) ResetData();
}

// The program's own tab switches do what the user's do.
void MainForm::SetMainSheet() {
  MainPage.SetIndex(kMainSheet);
  MainPageChange();
}

void MainForm::SetMaterialSheet() {
  MainPage.SetIndex(kMaterialSheet);
  MainPageChange();
}

void MainForm::SetImportSheet() {
  MainPage.SetIndex(kImportSheet);
  MainPageChange();
}

void MainForm::SetCheckSheet() {
  MainPage.SetIndex(kCheckSheet);
  MainPageChange();
}

void MainForm::SetOptionSheet() {
  MainPage.SetIndex(kOptionSheet);
  MainPageChange();
}

void MainForm::MainPageChange() {
  const int index = MainPage.Index();
  if (index == kCheckSheet) {
    publisher.ShowPlayerPage();
  } else {
    publisher.UnloadPlayerPage();
  }
  importTab.importTimer.SetEnabled(index == kImportSheet);
  if (index == kOptionSheet) options.Refresh();
}

void MainForm::Run(Command command) {
  const bool onMainSheet = MainPage.Index() == kMainSheet;
  switch (command) {
    case Command::Open:
      projectFiles.OpenClick();
      break;
    case Command::New:
      NewClick();
      break;
    case Command::Save:
      projectFiles.SaveClick();
      break;
    case Command::SaveAs:
      projectFiles.SaveAsClick();
      break;
    case Command::Exit:
      projectFiles.ExitClick();
      break;
    case Command::InsertPage:
      pageOperations.InsertPage();
      break;
    case Command::DeletePage:
      pageOperations.DeletePage();
      break;
    case Command::DisplayWindow:
      editor.DisplayWindow();
      break;
    case Command::Publish:
      publisher.Publish();
      break;
    case Command::PublishFromCurrentPage:
      publisher.PublishFromCurrentPage();
      break;
    case Command::MainSheet:
      SetMainSheet();
      break;
    case Command::MaterialSheet:
      SetMaterialSheet();
      break;
    case Command::ImportSheet:
      SetImportSheet();
      break;
    case Command::CheckSheet:
      SetCheckSheet();
      break;
    case Command::OptionSheet:
      SetOptionSheet();
      break;
    case Command::NextPage:
      if (onMainSheet) navigation.PushRightPage();
      break;
    case Command::PreviousPage:
      if (onMainSheet) navigation.PushLeftPage();
      break;
    case Command::NextSection:
      if (onMainSheet) navigation.PushRightSection();
      break;
    case Command::PreviousSection:
      if (onMainSheet) navigation.PushLeftSection();
      break;
    case Command::SectionLineShortCut:
      navigation.SetSectionLineShortCut();
      break;
    case Command::SectionPointShortCut:
      navigation.SetSectionPointShortCut();
      break;
    case Command::InsertPageEX:
      pageOperations.InsertPageEX();
      break;
    case Command::ImportPointShortCut:
      importTab.SetImportPointShortCut();
      break;
    case Command::MainTxtBreakLine:
      importTab.SetMainTxtBreakLine();
      break;
    case Command::Undo:
    case Command::Cut:
    case Command::Copy:
    case Command::Paste:
    case Command::SelectAll:
      // Edit commands act on the focused widget; the shell carries them out.
      break;
  }
}

void MainForm::ShowPicture(ImageBox& box, const std::string& path) {
  auto picture = platform.LoadPicture(path);
  if (!picture) {
    box.ClearPicture();
    platform.ShowMessage("画像を読み込めませんでした。\r\n" + path, MessageIcon::Warning,
                         MessageButtons::Ok);
    return;
  }
  box.SetPicture(std::make_shared<const Picture>(std::move(*picture)), path);
}

void MainForm::ShowMaterialPicture(ImageBox& box, MaterialKind kind, const std::string& file) {
  if (file.empty()) {
    box.ClearPicture();
    return;
  }
  const std::string path = MaterialPath(programFolder, kind, file);
  if (path.empty()) {
    box.ClearPicture();
    platform.ShowMessage("素材のファイル名が正しくありません。\r\n" + file, MessageIcon::Warning,
                         MessageButtons::Ok);
    return;
  }
  ShowPicture(box, path);
}

void MainForm::ShowWriteFailure(const std::string& error) {
  platform.ShowMessage("ファイルを保存できませんでした。\r\n" + error, MessageIcon::Error,
                       MessageButtons::Ok);
}

bool MainForm::AcceptInputText(std::string& text) {
  std::string bad;
  auto normalized = NormalizeCp932(text, &bad);
  if (!normalized) {
    platform.ShowMessage("「" + bad + "」は Shift-JIS で保存できない文字のため入力できません。",
                         MessageIcon::Warning, MessageButtons::Ok);
    return false;
  }
  text = std::move(*normalized);
  return true;
}

int PageCount(const MainForm& form) { return NumberIn(form.mainDataGrid, col::kPageCount, 1); }

}  // namespace kestrel
