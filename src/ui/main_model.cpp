// The main window without pixels: start-up, reset, New, the tab switches,
// the edit scopes of user input and the refresh from the document (the
// command dispatch is in ui/command_dispatch.cpp).
#include "ui/main_model.h"

#include "core/materials/stage_scene.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "app/project_save.h"
#include "ui/edit_scope.h"
#include "core/options/option_rules.h"
#include "core/project/program_folder.h"
#include "core/scenario/page_operations.h"
#include "core/scenario/row_helpers.h"
#include "core/scenario/sections.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/sjis.h"
#include "core/text/system_calls.h"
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
  const auto showPanel = [this] { editor.ShowTextWindowPanel(); };
  for (Observable* source :
       std::initializer_list<Observable*>{&editor.MainTxt, &options.windowColorPanel,
                                          &options.windowAlphaBar, &options.windowCheckBox}) {
    source->Subscribe(showPanel);
  }
  showPanel();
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
  options.optionCheckBox.Subscribe(
      [this] { editor.ownOptionsLabel.SetVisible(options.optionCheckBox.Checked()); });
  project.Listeners().Listen([this](const ProjectChanges& changes) { ProjectChanged(changes); });
  NameSteps();
  newControls_.Release();
}

void MainForm::NameSteps() {
  const auto name = [this](const Observable& control, std::string_view label) {
    stepLabels_.emplace_back(&control, label);
  };
  Editor& e = editor;
  name(e.BGPCombo, "背景");
  name(e.BGPActCombo, "背景のアクション");
  name(e.BGMCombo, "BGM");
  name(e.BGMActCombo, "BGMのアクション");
  name(e.SECombo, "効果音");
  for (const Observable* c : {&e.EffectCombo, &e.effectPatternCombo, &e.effectTypeCombo}) {
    name(*c, "エフェクト");
  }
  name(e.EffectBar, "エフェクトの時間");
  name(e.effectColorPanel, "エフェクトの色");
  name(e.StageColorPanel, "背景色");
  for (const CharaSlotControls& slot : e.slots) {
    name(slot.name, "立ち絵");
    name(slot.pattern, "立ち絵の表情");
    name(slot.action, "立ち絵のアクション");
  }
  name(e.MainTxt, "文章");
  name(navigation.SetButton, "セクション");
  name(navigation.stageColorCheckBox, "背景色の引き継ぎ");
  OptionsTab& o = options;
  name(o.windowColorPanel, "ウィンドウの色");
  name(o.windowAlphaBar, "透明度");
  name(o.txtSpeedBar, "文章表示の速度");
  name(o.actionSpeedBar, "アクションの速度");
  name(o.actionWaitBar, "画像描画時の待ち時間");
  name(o.windowCheckBox, "着色しない");
  name(o.optionCheckBox, "ウィンドウの別指定");
  name(o.loadRadioGroup, "ロード時の％表示");
  name(o.txtTypeRadio, "文章表示タイプ");
  name(importTab.importButton, "インポート");
  MaterialTab& m = materialTab;
  name(m.enrollMaterialButton, "素材の登録");
  name(m.enrollAllMaterialButton, "素材の一括登録");
  name(m.renameMaterialButton, "素材の変更");
  name(m.deleteMaterialButton, "素材の削除");
  name(m.materialUpButton, "素材の並べ替え");
  name(m.materialDownButton, "素材の並べ替え");
}

std::string_view MainForm::StepLabel(const Observable& source) const {
  for (const auto& [control, label] : stepLabels_) {
    if (control == &source) return label;
  }
  return {};
}

std::string MainForm::HistoryCaption(Command command) const {
  const bool undo = command == Command::Undo;
  const std::string label =
      undo ? project.Journal().UndoLabel() : project.Journal().RedoLabel();
  if (TextUndoHasFocus() || label.empty()) return undo ? "元に戻す(&Z)" : "やり直し(&Y)";
  return std::string(undo ? "元に戻す: " : "やり直し: ") + label;
}

void MainForm::ProjectChanged(const ProjectChanges& changes) {
  if (changes.PageRowsMoved() || changes.PageCell(col::kPageCount, 1)) navigation.ShowPageCount();
  options.ShowChanges(changes);
  if (findBar.bar.Visible() &&
      (changes.PageRowsMoved() || changes.page.TouchesColumn(col::kText))) {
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

MainForm::~MainForm() = default;

void MainForm::FormCreate(const std::vector<std::string>& args) {
  FormStart();
  OpenStartFiles(args);
}

void MainForm::FormStart() {
  StartEXE();
  options.Set10to4();
  project.StartFresh();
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
    projectFiles.OpenKPWDataDialogFileName = file;
    (void)projectFiles.DropData();  // a refusal was shown
  }
  recovery.OfferRecovery();
  TellListeners();
  RefreshEditState();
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
  reportedFiles_.clear();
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
  editor.SetMainDataToEdit();
  project.StartFresh();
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

EditPlace MainForm::Place() const { return {MainPage.Index(), currentRow, pageTopRow}; }

void MainForm::BeginEdit(int mergeKey) { project.Journal().Begin(Place(), mergeKey); }
void MainForm::EndEdit() {
  project.Journal().End(Place());
  if (project.Journal().InScope()) return;
  // The input is complete: whoever shows the document refreshes from it.
  inputSource_ = nullptr;
  TellListeners();
  RefreshEditState();
}

bool MainForm::FromUser(const Observable& control) const { return inputSource_ == &control; }

void MainForm::RefreshEditState() {
  std::string title = WindowTitle();
  if (title != windowTitle.Caption()) windowTitle.SetCaption(std::move(title));
  undoCommand.SetEnabled(project.Journal().CanUndo());
  redoCommand.SetEnabled(project.Journal().CanRedo());
  undoCommand.SetCaption(HistoryCaption(Command::Undo));
  redoCommand.SetCaption(HistoryCaption(Command::Redo));
}

void MainForm::BeginUserInput(const Observable& source) {
  ++inputDepth_;
  History& history = project.Journal();
  if (!history.InScope()) inputSource_ = &source;
  typing_ = &source == &editor.MainTxt && !history.InScope();
  if (!typing_) {
    BeginEdit();
    history.Label(StepLabel(source));
    return;
  }
  // One step per burst of typing into one page's text.
  const int key = pageTopRow + 1;
  const auto now = clock();
  if (history.OpenBurstKey() == key &&
      typingBurst_.StartsNewStep(editor.MainTxt.SelStart(), now, typingPause)) {
    history.EndBurst();
  }
  typingBurst_.Typing(editor.MainTxt.Text(), now);
  BeginEdit(key);
  history.Label(StepLabel(source));
}

void MainForm::EndUserInput() {
  if (typing_) {
    typing_ = false;
    typingBurst_.Typed(editor.MainTxt.Text(), editor.MainTxt.SelStart());
  }
  EndEdit();
  if (--inputDepth_ > 0 || afterInput_.empty()) return;
  // The control may still be inside its own event: the platform runs what
  // waited once that is done.
  const std::weak_ptr<int> alive = alive_;
  for (auto& task : std::exchange(afterInput_, {})) {
    platform.Defer([alive, task = std::move(task)] {
      if (!alive.expired()) task();
    });
  }
}

void MainForm::AfterInput(std::function<void()> task) {
  if (inputDepth_ == 0) {
    task();
    return;
  }
  afterInput_.push_back(std::move(task));
}

void MainForm::ShowMessageAfterInput(std::string text, MessageIcon icon) {
  AfterInput([this, text = std::move(text), icon] {
    platform.ShowMessage(text, icon, MessageButtons::Ok);
  });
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
  currentRow = place->currentRow;
  pageTopRow = place->pageTopRow;
  ShowProject();
  if (MainPage.Index() != place->tab) {
    MainPage.SetIndex(place->tab);
    MainPageChange();
  }
}

void MainForm::ShowProject() {
  // The rows where the step was made may be gone: stand on the nearest.
  const int last = std::max(mainDataGrid.RowCount() - 1, 1);
  currentRow = std::clamp(currentRow, 1, last);
  pageTopRow = PageTopOf(mainDataGrid, currentRow);
  // What the stage shows belongs to no row now.
  editor.ForgetShownPictures();
  for (MaterialKind kind : {MaterialKind::Bgp, MaterialKind::Bgm, MaterialKind::Se}) {
    editor.RefillChoices(kind);
  }
  materialTab.RefreshViews();
  editor.SetMainDataToEdit();
  TellListeners();
  RefreshEditState();
}

std::string MainForm::WindowTitle() const {
  std::string name = currentFileName.empty() ? "無題" : FileNameOf(currentFileName);
  if (project.Unsaved()) name += "*";
  return name + " - " + std::string(kWindowCaption);
}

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
          ShowMissingPicture(box, path, "画像を読み込めませんでした: " + path);
          missingBoxes_[&box] = path;
          return;
        }
        box.SetPicture(std::move(*picture), path);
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
    if (row < 1 || row >= t.RowCount() || row == currentRow) return;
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
  const bool forward = !fresh && currentRow > neighboursShownFor_;
  const bool backward = !fresh && currentRow < neighboursShownFor_;
  const bool standing = !forward && !backward;
  neighboursShownFor_ = currentRow;
  if (forward || standing) addRow(NextChangeRow(col::kPage, currentRow, t));
  if (backward || standing) addRow(PreviousPage(t, currentRow).last);
  if (!paths.empty()) platform.PreparePictures(paths);
}

void MainForm::ShowMaterialPicture(ImageBox& box, MaterialKind kind, const std::string& file) {
  if (file.empty()) {
    box.ClearPicture();
    return;
  }
  const std::string path = MaterialPath(programFolder, kind, file);
  if (path.empty()) {
    ShowMissingPicture(box, file, "素材のファイル名が正しくありません: " + file);
    return;
  }
  // A link out of the kind's folder is never followed.
  if (const FileInFolder state = MaterialFileState(programFolder, kind, file);
      state == FileInFolder::Outside || state == FileInFolder::NotRegular) {
    ShowMissingPicture(
        box, path,
        "素材のファイルを読み込みません (" + std::string(FileProblemText(state)) + "): " + path);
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
  box.SetMissing(Utf8FromPath(PathFromUtf8(path).filename()));
  if (reportedFiles_.insert(path).second) status.Show(StatusCause::Picture, text);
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
}

void MainForm::LookForReturnedPictures() {
  for (const auto& [box, path] : missingBoxes_) {
    std::error_code error;
    if (!box->MissingFile().empty() &&
        std::filesystem::is_regular_file(PathFromUtf8(path), error)) {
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

std::optional<std::string> MainForm::ChooseSaveTarget(FileDialogRequest request,
                                                      std::string_view extension,
                                                      std::string& dialogFileName) {
  for (;;) {
    const auto chosen = platform.ShowSaveDialog(request);
    // A name without a file part (empty, or a folder) names no file; the
    // extension alone would make a hidden one.
    if (!chosen || PathFromUtf8(*chosen).filename().empty()) return std::nullopt;
    dialogFileName = *chosen;
    std::string target = extension.empty() ? *chosen : WithFileExtension(*chosen, extension);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(PathFromUtf8(target), error)))
      return target;
    if (ConfirmReplace(target)) return target;
    request.fileName = *chosen;
  }
}

bool MainForm::ConfirmReplace(const std::string& path) {
  const std::string name = Utf8FromPath(PathFromUtf8(path).filename());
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
  programFolderLabel.SetCaption("ゲームフォルダ: " + programFolder);
  programFolderLabel.SetToolTip(programFolder);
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
  lastProjectFolder_ = Utf8FromPath(PathFromUtf8(path).parent_path());
  std::vector<std::string> recent = platform.RecentProjects();
  std::erase(recent, path);
  recent.insert(recent.begin(), path);
  if (recent.size() > kRecentProjects) recent.resize(kRecentProjects);
  platform.SetRecentProjects(recent);
}

void MainForm::ShowWriteFailure(const std::string& error) {
  platform.ShowMessage(WriteFailureMessage(error), MessageIcon::Error,
                       MessageButtons::Ok);
}

bool MainForm::AcceptInputText(std::string& text) {
  std::string bad;
  auto normalized = NormalizeCp932(text, &bad);
  if (!normalized) {
    ShowMessageAfterInput("「" + bad + "」は Shift-JIS で保存できない文字のため入力できません。",
                          MessageIcon::Warning);
    return false;
  }
  text = std::move(*normalized);
  return true;
}

bool MainForm::AcceptPageText(std::string& text) {
  if (!AcceptInputText(text)) return false;
  if (RemoveStoredBreaks(text)) {
    ShowMessageAfterInput(std::string(kStoredBreakRefusal), MessageIcon::Warning);
  }
  return true;
}

int PageCount(const MainForm& form) { return NumberIn(form.mainDataGrid, col::kPageCount, 1); }

}  // namespace kestrel
