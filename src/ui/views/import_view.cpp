// The import tab. The line work is in import/pagination and
// import/import_text; this file reads the controls, calls it and shows the
// result.
#include "ui/views/import_view.h"

#include <algorithm>

#include "app/messages.h"
#include "core/editor/find_replace.h"
#include "core/import/import_text.h"
#include "core/scenario/page_operations.h"
#include "core/scenario/row_helpers.h"
#include "core/scenario/sections.h"
#include "core/text/display_lines.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/system_calls.h"
#include "ui/main_model.h"

namespace kestrel {
namespace {

constexpr const char* kImportTextFilter = ".txtファイル|*.txt";
constexpr int kImportLineColor = 0xFF0000;  // blue
constexpr int kTenLinePanelColor = 255;     // red

}  // namespace

// The import text dialogs open where the last import text was, else where
// the project dialogs open.
std::string ImportTab::TextFolder() const {
  const std::string& last =
      !OpenTxtDialogFileName.empty() ? OpenTxtDialogFileName : SaveTxtDialogFileName;
  if (last.empty()) return f.ProjectDialogFolder();
  return FolderPartOf(last);
}

ImportTab::ImportTab(MainForm& form) : f(form) {
  ImportTxt.SetWrapCells(kDisplayLineCells);
  importTimer.SetInterval(50);
  importTimer.onTimer = [this] { importTimerTimer(); };
  for (int i = 0; i < kImportVisibleLines; ++i) {
    ImportLines[i].SetColor(kImportLineColor);
    ImportLines[i].SetVisible(false);
    ImportButtons[i].SetCaption("→");
    ImportButtons[i].onClick = [this, i] { ImportButtonClick(i + 1); };
  }
  Panel1.SetColor(kTenLinePanelColor);
  Panel2.SetColor(kTenLinePanelColor);
  spaceCheckBox.SetCaption("1行目を空白行にする");
  spaceCheckBox.SetChecked(true);
  importButton.SetEnabled(false);
  SetBreakButton.onClick = [this] { SetBreakButtonClick(); };
  UpPageLineButton.onClick = [this] { UpPageLineButtonClick(); };
  DownPageLineButton.onClick = [this] { DownPageLineButtonClick(); };
  importButton.onClick = [this] { importButtonClick(); };
  ExchangePeriodButton.onClick = [this] { ExchangePeriodButtonClick(); };
  DeleteBreakSpaceButton.onClick = [this] { DeleteBreakSpaceButtonClick(); };
  DeleteSpaceButton.onClick = [this] { DeleteSpaceButtonClick(); };
  ClearPointButton.onClick = [this] { ClearPointButtonClick(); };
  Button6.onClick = [this] { Button6Click(); };
  Button7.onClick = [this] { Button7Click(); };
  exportButton.onClick = [this] { exportButtonClick(); };
}

void ImportTab::ShowImportText(std::string text, BreakFlags breaks) {
  ImportTxt.SetText(std::move(text));
  importBreaks = std::move(breaks);
  importButton.SetEnabled(!ImportTxt.Text().empty());
  ShowMarkers();
}

void ImportTab::Reset() {
  ImportTxt.SetText({});
  importBreaks.assign(1, 0);
  ShowMarkers();
}

int ImportTab::DisplayLineCount() {
  // The timer asks 20 times a second; a long text is laid out once per edit.
  if (!counted_ || countedText_ != ImportTxt.Text()) {
    countedText_ = ImportTxt.Text();
    countedLines_ = static_cast<int>(DisplayLineSpans(countedText_, ImportTxt.WrapCells()).size());
    counted_ = true;
  }
  return countedLines_;
}

void ImportTab::ShowMarkers() {
  const int top = ImportTxt.FirstVisibleLine();
  for (int n = 0; n < kImportVisibleLines; ++n) {
    ImportLines[n].SetVisible(BreakAt(importBreaks, top + n));
  }
}

void ImportTab::importTimerTimer() {
  if (f.MainPage.Index() != kImportSheet) {
    importTimer.SetEnabled(false);
    return;
  }
  importButton.SetEnabled(!ImportTxt.Text().empty());
  ResizeBreaks(importBreaks, DisplayLineCount());
  ShowMarkers();
}

// ---- Flags ----

void ImportTab::ImportButtonClick(int n) {
  if (n < 1 || n > kImportVisibleLines) return;
  ResizeBreaks(importBreaks, DisplayLineCount());
  ToggleBreak(importBreaks, ImportTxt.FirstVisibleLine() + n - 1);
  ShowMarkers();
}

void ImportTab::SetImportPointShortCut() {
  if (f.MainPage.Index() != kImportSheet || !ImportTxt.Focused()) return;
  ResizeBreaks(importBreaks, DisplayLineCount());
  ToggleBreak(importBreaks, ImportTxt.CaretLine());
  ShowMarkers();
}

void ImportTab::SetBreakButtonClick() {
  SetBreaksAtParagraphEnds(importBreaks, ImportTxt.Text(), ImportTxt.WrapCells());
  ShowMarkers();
}

void ImportTab::UpPageLineButtonClick() {
  MoveBreaksUp(importBreaks, ImportTxt.CaretLine(), DisplayLineCount());
  ShowMarkers();
}

void ImportTab::DownPageLineButtonClick() {
  MoveBreaksDown(importBreaks, ImportTxt.CaretLine(), DisplayLineCount());
  ShowMarkers();
}

void ImportTab::ClearPointButtonClick() {
  ClearBreaks(importBreaks, DisplayLineCount());
  ShowMarkers();
}

// ---- Import and export ----

void ImportTab::importButtonClick() {
  if (ImportTxt.Text().empty()) return;
  // The page table stores line breaks as backslash + n: such a pair in the
  // source would turn into a line break of the page. Refused as the page
  // editor refuses it, before anything changes.
  if (ImportTxt.Text().find("\\n") != std::string::npos) {
    f.platform.ShowMessage(Message(Status::Fail(ErrorCode::kStoredBreak)), MessageIcon::Warning,
                           MessageButtons::Ok);
    return;
  }
  // Undoing the import gives the view back the text and flags it took;
  // redoing it empties the view again.
  struct ViewBack final : StepAside {
    ImportTab& tab;
    std::string text, textAfter;
    BreakFlags breaks, breaksAfter;
    explicit ViewBack(ImportTab& t) : tab(t) {}
    void Undone() override { tab.ShowImportText(text, breaks); }
    void Redone() override { tab.ShowImportText(textAfter, breaksAfter); }
  };
  ResizeBreaks(importBreaks, DisplayLineCount());
  const auto viewBack = std::make_shared<ViewBack>(*this);
  viewBack->text = ImportTxt.Text();
  viewBack->breaks = importBreaks;
  // The cut takes the flags of the lines it turns into pages. A page never
  // holds more lines than the text window shows: where the flags leave more,
  // the rest goes on the next page, and the author is told where.
  const int windowLines = WindowLinesOf(f.mainDataGrid);
  std::vector<int> endedAtLimit;
  const std::vector<std::string> pages =
      CutImportPages(ImportTxt.Text(), importBreaks, spaceCheckBox.Checked(),
                     ImportTxt.WrapCells(), windowLines, &endedAtLimit);
  if (pages.empty()) return;
  f.project.Journal().Label("インポート");
  f.project.Journal().Attach(viewBack);
  const int first = AppendImportedPages(f.project.EditPage(), pages);
  f.MoveTo(AtPageTop(first));
  ImportTxt.SetText({});
  importButton.SetEnabled(false);
  ShowMarkers();
  viewBack->textAfter = ImportTxt.Text();
  viewBack->breaksAfter = importBreaks;
  if (!endedAtLimit.empty()) {
    const int firstPage = NumberIn(f.mainDataGrid, col::kPage, first);
    std::string list;
    constexpr size_t kListed = 10;
    for (size_t i = 0; i < std::min(endedAtLimit.size(), kListed); ++i) {
      list += (i == 0 ? "" : ", ") + IntToText(firstPage + endedAtLimit[i]);
    }
    if (endedAtLimit.size() > kListed) list += " ほか";
    f.status.Show(StatusCause::Notice, IntToText(windowLines) +
                                           " 行を超える分を次のページに送りました（ページ " +
                                           list + "）");
  }
  // Saving refuses a page this long; said now, not when the author saves.
  const std::vector<std::string> overlong = OverlongPages(f.mainDataGrid, first);
  if (!overlong.empty()) {
    f.platform.ShowMessage(Message(Status::Fail(ErrorCode::kOverlongPages, {.items = overlong})),
                           MessageIcon::Warning, MessageButtons::Ok);
  }
}

void ImportTab::exportButtonClick() {
  ClearBreaks(importBreaks, DisplayLineCount());
  ImportTxt.SetText(ExportPageTexts(f.mainDataGrid));
  ResizeBreaks(importBreaks, DisplayLineCount());
  ShowMarkers();
}

void ImportTab::SetMainTxtBreakLine() {
  if (!f.options.TenLineText()) return;
  f.navigation.SectionReset();
  const TextBox& box = f.editor.MainTxt;
  const int markers = static_cast<int>(f.navigation.Lines.size());
  for (int d : HardLineEnds(box.Text(), box.WrapCells())) {
    if (d >= markers) break;
    f.navigation.SetMark(d + 1, true);
  }
}

// ---- Text tools ----
// They change the text only; the flags stay with their line numbers.

void ImportTab::ExchangePeriodButtonClick() {
  ImportTxt.SetText(BreakAtFullStops(ImportTxt.Text()));
}

void ImportTab::DeleteBreakSpaceButtonClick() {
  ImportTxt.SetText(RemoveEmptyLines(ImportTxt.Text()));
}

void ImportTab::DeleteSpaceButtonClick() { ImportTxt.SetText(RemoveSpaces(ImportTxt.Text())); }

// ---- The import text file ----

bool ImportTab::WriteImportText(const std::string& path) {
  const std::string content =
      ComposeImportTextFile(ImportTxt.Text(), importBreaks, DisplayLineCount());
  const Status status = WriteCp932File(path, content);
  if (!status.ok()) {
    f.ShowWriteFailure(status);
    return false;
  }
  return true;
}

void ImportTab::Button6Click() {
  const auto chosen =
      f.platform.ShowOpenDialog({kImportTextFilter, OpenTxtDialogFileName, TextFolder(), {}});
  if (!chosen) return;
  const auto content = ReadCp932File(*chosen);
  Result<ImportTextFile> file =
      content ? ParseImportTextFile(*content) : Result<ImportTextFile>::Fail(content);
  if (!file && content) {
    // A plain text without the break header: offered as text without
    // breaks. It does not become the import text's file, so Save asks for a
    // name instead of writing the header into the author's text.
    const std::string question = Message(
        Status::Because(ErrorCode::kOpenWithoutBreaks, file.AsStatus(), {.path = *chosen}));
    if (f.platform.ShowMessage(question, MessageIcon::Question, MessageButtons::YesNo) !=
        MessageAnswer::Yes) {
      return;
    }
    std::string text;
    for (const std::string& line : SplitLines(*content)) text += line + '\n';
    if (!text.empty()) text.pop_back();
    ImportTxt.SetText(std::move(text));
    ClearBreaks(importBreaks, DisplayLineCount());
    SaveTxtDialogFileName = *chosen;
    importButton.SetEnabled(!ImportTxt.Text().empty());
    ShowMarkers();
    return;
  }
  if (!file) {
    // Nothing changes, and the refused file does not become the import
    // text's file, so a later Save cannot overwrite it.
    f.platform.ShowMessage(
        Message(Status::Because(ErrorCode::kImportTextUnreadable, file.AsStatus(), {.path = *chosen})),
        MessageIcon::Error, MessageButtons::Ok);
    return;
  }
  OpenTxtDialogFileName = *chosen;
  ImportTxt.SetText(std::move(file->text));
  importBreaks = FlagsFromList(file->flaggedLines, DisplayLineCount());
  importButton.SetEnabled(!ImportTxt.Text().empty());
  ShowMarkers();
}

void ImportTab::Button7Click() {
  const auto target = f.ChooseSaveTarget(
      {kImportTextFilter, SaveTxtDialogFileName, TextFolder(), {}}, ".txt", SaveTxtDialogFileName);
  if (target && WriteImportText(*target)) OpenTxtDialogFileName = *target;
}

void ImportTab::SaveImportText() {
  // The import and New empty the view but keep the file's name; writing the
  // empty view over that file unasked would wipe the author's source text,
  // so an empty text is only saved where the dialog names the file.
  if (OpenTxtDialogFileName.empty() || ImportTxt.Text().empty()) {
    Button7Click();
    return;
  }
  if (WriteImportText(OpenTxtDialogFileName)) {
    f.platform.ShowMessage("インポートテキストを上書き保存しました", MessageIcon::None,
                           MessageButtons::Ok);
  }
}

}  // namespace kestrel
