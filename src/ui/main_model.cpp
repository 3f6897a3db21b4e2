// The main window without pixels: start-up, reset, New, the tab switches,
// undo and redo, and the refresh from the document. User input and its edit
// scopes are in main_input.cpp, pictures in main_pictures.cpp, files and
// folders in main_files.cpp, the command dispatch in command_dispatch.cpp.
#include "ui/main_model.h"

#include "core/scenario/row_helpers.h"
#include "core/scenario/sections.h"
#include "ui/edit_scope.h"

namespace kestrel {
bool ColorDialogModel::Execute(Platform& platform, int current) {
  const auto chosen = platform.ShowColorDialog(current, customColors);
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
      recovery(*this),
      options(*this),
      overview(*this),
      findBar(*this),
      windowReach(*this),
      materialReport(*this) {
  status.onShown = [this](const std::string& text) { platform.ShowStatus(text); };
  SetProgramFolder(programFolder);
  // Nothing to undo or redo yet.
  undoCommand.SetEnabled(false);
  redoCommand.SetEnabled(false);
  MainPage.SetCaptions(
      {"メイン編集", " 素材登録 ", "インポート", " 動作確認 ", "オプション", "ページ一覧"});
  MainPage.onChange = [this] { MainPageChange(); };
  const auto filter = [this](std::string& text) { return AcceptInputText(text); };
  for (TextBox* box : {&materialTab.materialNameEdit, &importTab.ImportTxt}) {
    box->inputFilter = filter;
  }
  editor.MainTxt.inputFilter = [this](std::string& text) { return AcceptPageText(text); };
  // The panel lies under the text box; what it shows is the document's
  // (ShowStageChanges).
  editor.MainTxt.Subscribe([this] { editor.ShowTextWindowPanel(); });
  editor.ShowTextWindowPanel();
  const auto tip = [](Control& control, const std::string& text, Command command) {
    control.SetToolTip(text + " (" + KeyText(command) + ")");
  };
  tip(navigation.previousSectionButton, "前のセクション", Command::PreviousSection);
  tip(navigation.nextSectionButton, "次のセクション", Command::NextSection);
  tip(navigation.previousPageButton, "前のページ", Command::PreviousPage);
  tip(navigation.nextPageButton, "次のページ", Command::NextPage);
  tip(navigation.SetButton, "印の行でセクションを作る", Command::SectionPointShortCut);
  publisher.PublishBtn.SetToolTip("公開してプレビュー (" + KeyText(Command::Publish) +
                                  ")、表示中のページから (" +
                                  KeyText(Command::PublishFromCurrentPage) + ")");
  for (Button& button : editor.LineButtons) {
    button.SetToolTip("この行の下のセクションの印を付ける・外す（カーソルの行は " +
                      KeyText(Command::SectionLineShortCut) + "）");
  }
  project.Listeners().Listen([this](const ProjectChanges& changes) { ProjectChanged(changes); });
  NameSteps();
  newControls_.Release();
}

std::string MainForm::HistoryCaption(Command command) const {
  const bool undo = command == Command::Undo;
  const std::string label =
      undo ? project.Journal().UndoLabel() : project.Journal().RedoLabel();
  if (TextUndoHasFocus() || label.empty()) return undo ? "元に戻す(&Z)" : "やり直し(&Y)";
  return std::string(undo ? "元に戻す: " : "やり直し: ") + label;
}

void MainForm::ProjectChanged(const ProjectChanges& changes) {
  editor.ShowChanges(changes);
  if (changes.Materials()) materialTab.RefreshViews();
  if (changes.PageRowsMoved() || changes.PageCell(col::kPageCount, 1)) navigation.ShowPageCount();
  options.ShowChanges(changes);
  editor.ShowStageChanges(changes);
  // A match is named by its page and section: the sections' marks move it.
  if (findBar.bar.Visible() &&
      (changes.PageRowsMoved() || changes.page.TouchesColumn(col::kText) ||
       changes.page.TouchesColumn(col::kSectionPoints))) {
    findBar.Recount();
  }
  if (changes.MaterialList(static_cast<int>(materialTab.ActiveKind()))) {
    materialTab.ForgetShiftedSelection();
  }
  status.Recheck();
  // The overview counts the story while it is shown; a tab switch counts
  // afresh.
  if (MainPage.Index() == kOverviewSheet && (changes.page.Any() || changes.everything)) {
    overview.Refresh();
  }
}

void MainForm::TellListeners() { project.Listeners().Tell(); }

void MainForm::TellListenersOutsideInput() {
  // Inside an input its end tells; inside a reading, whoever reads.
  if (!project.Journal().InScope() && !project.Journal().Paused()) TellListeners();
}

MainForm::~MainForm() = default;

void MainForm::FormCreate(const std::vector<std::string>& args) {
  FormStart();
  OpenStartFiles(args);
}

void MainForm::FormStart() {
  {
    // The fresh project is the start of the history, as a file read is.
    ProjectReading reading(project);
    StartEXE();
    options.SwitchToFourLines();
  }
  TellListeners();
  RefreshEditState();
}

std::string MainForm::StartFileOf(const std::vector<std::string>& args) {
  if (args.size() != 1) return {};
  if (!HasFileExtension(args[0], ".kpw") && !HasFileExtension(args[0], ".kps")) return {};
  return args[0];
}

void MainForm::OpenStartFiles(const std::vector<std::string>& args) {
  if (const std::string file = StartFileOf(args); !file.empty()) {
    (void)projectFiles.OpenNamedProject(file);  // a refusal was shown
  }
  recovery.OfferRecovery();
  TellListeners();
  RefreshEditState();
}

void MainForm::StartEXE() {
  project.SetCursor({});
  currentFileName.clear();
  Grid& t = project.EditPage();
  t.SetCell(col::kPage, 1, "1");
  t.SetCell(col::kSection, 1, "1");
  t.SetCell(col::kPageCount, 1, "1");
  navigation.jumpBar.SetMax(1);
  t.SetCell(col::kSectionCount, 1, "1");
  t.SetCell(col::kSectionPoints, 1, "0");
  t.SetCell(col::kEffectColor, 1, "0");
  t.SetCell(col::kStageColor, 1, "0");
  t.SetCell(col::kEffectBar, 1, "0");
  options.WriteStartOptions();
  // The choice lists offer what the material lists hold (the empty choice
  // alone), as after a project was opened.
  for (MaterialKind kind : {MaterialKind::Bgp, MaterialKind::Bgm, MaterialKind::Se}) {
    editor.RefillChoices(kind);
  }
}

void MainForm::Terminate() {
  recovery.Terminate();
  exitRequested = true;
}

void MainForm::ResetData() {
  // The work in hand is given up (the user was asked before).
  recovery.Discard();
  recovery.ReleaseLock();
  // Nothing of the last project's sounds is left to play or to be told of.
  materialTab.ClosePreviewSound();
  status.End(StatusCause::Sound);
  reportedFiles_.clear();
  editor.ClearTmpImages();
  project.EditPage().SetRowCount(2);
  project.EditPage().ClearRow(0);
  project.EditPage().ClearRow(1);
  for (MaterialKind kind : kMaterialKinds) ClearAllRows(project.EditMaterials().Of(kind));
  for (ImageBox* box :
       {&materialTab.MaterialBGPImage, &materialTab.MaterialCHARAImage, &editor.BGPImage,
        &editor.charaLeftImage, &editor.charaCenterImage, &editor.charaRightImage}) {
    box->ClearPicture();
  }
  materialTab.materialNameEdit.SetText({});
  materialTab.RefreshViews();
  importTab.Reset();
  StartEXE();
  project.StartFresh();
  TellListenersOutsideInput();
}

void MainForm::NewClick() {
  // Asked only when work would be lost, as the leave check asks.
  if (project.Unsaved() &&
      platform.ShowMessage(
          "編集中のデータは失われますが、よろしいですか？\r\n" + projectFiles.ShownProjectName() +
              "\r\n\r\nOK: 保存せずに新しいプロジェクトを始めます"
              "\r\nキャンセル: 新規作成をやめて編集に戻ります",
          MessageIcon::Information, MessageButtons::OkCancel) != MessageAnswer::Ok) {
    return;
  }
  ResetData();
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

void MainForm::SetOverviewSheet() {
  MainPage.SetIndex(kOverviewSheet);
  MainPageChange();
}

void MainForm::MainPageChange() {
  LookForReturnedPictures();
  const int index = MainPage.Index();
  if (index != kMainSheet) findBar.Close();
  if (index == kCheckSheet) {
    publisher.ShowPlayerPage();
  } else {
    publisher.UnloadPlayerPage();
  }
  importTab.importTimer.SetEnabled(index == kImportSheet);
  if (index == kOptionSheet) {
    options.Refresh();
    windowReach.Refresh();
  }
  if (index == kOverviewSheet) overview.Refresh();
  if (index == kMaterialSheet) materialReport.Refresh();
  // A tab switch never lands in a text box with an undo of its own (the
  // material name field, the import view): Ctrl+Z right after the switch is
  // the project's.
  if (index == kMaterialSheet || index == kImportSheet) {
    materialTab.materialNameEdit.SetFocused(false);
    importTab.ImportTxt.SetFocused(false);
    if (index == kMaterialSheet) {
      materialTab.FocusList();
    } else {
      MainPage.RequestFocus();
    }
  }
}

EditPlace MainForm::Place() const { return {MainPage.Index(), Row(), PageTop()}; }

void MainForm::MoveTo(Cursor to, MoveCarry carry) {
  EditScope scope(*this);
  if (carry == MoveCarry::Tracks || carry == MoveCarry::TracksAndStageColor) {
    editor.ChangeNextCombos();
  }
  const int left = Row();
  project.SetCursor({ClampedRow(mainDataGrid, to.row), to.pageTop});
  if (carry == MoveCarry::StageColor || carry == MoveCarry::TracksAndStageColor) {
    navigation.CarryStageColor(left);
  }
  // The move is complete: the views show the row arrived at now, also
  // inside a longer input.
  TellListeners();
  scope.Commit();
}

void MainForm::RefreshEditState() {
  std::string title = WindowTitle();
  if (title != windowTitle.Caption()) windowTitle.SetCaption(std::move(title));
  undoCommand.SetEnabled(project.Journal().CanUndo());
  redoCommand.SetEnabled(project.Journal().CanRedo());
  undoCommand.SetCaption(HistoryCaption(Command::Undo));
  redoCommand.SetCaption(HistoryCaption(Command::Redo));
}

bool MainForm::TextUndoHasFocus() const {
  return materialTab.materialNameEdit.Focused() || importTab.ImportTxt.Focused();
}

// What the seams of the step were found to hold belongs to the step.
void MainForm::Undo() {
  if (project.Journal().CanUndo()) status.End(StatusCause::Seam);
  GoTo(project.Journal().Undo());
}

void MainForm::Redo() {
  if (project.Journal().CanRedo()) status.End(StatusCause::Seam);
  GoTo(project.Journal().Redo());
}

void MainForm::GoTo(const std::optional<EditPlace>& place) {
  if (!place) return;
  // The rows where the step was made may be gone: stand on the nearest.
  const int row = ClampedRow(mainDataGrid, place->currentRow);
  project.SetCursor({row, PageTopOf(mainDataGrid, row)});
  TellListeners();
  RefreshEditState();
  if (MainPage.Index() != place->tab) {
    MainPage.SetIndex(place->tab);
    MainPageChange();
  }
}

std::string MainForm::WindowTitle() const {
  std::string name = currentFileName.empty() ? "無題" : FileNameOf(currentFileName);
  if (project.Unsaved()) name += "*";
  return name + " - " + std::string(kWindowCaption);
}

int PageCount(const MainForm& form) { return NumberIn(form.mainDataGrid, col::kPageCount, 1); }

}  // namespace kestrel
