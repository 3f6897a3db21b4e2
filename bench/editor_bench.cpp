// The editor's actions on the large generated project (10,000 pages of three
// sections: 30,001 rows), each as the user triggers it: moving between pages
// and sections, jumping, the choices whose handlers walk the following rows,
// and the carry into the next row.
#include <benchmark/benchmark.h>

#include <string>

#include "core/scenario/row_helpers.h"
#include "core/scenario/vocabulary.h"
#include "ui/commands.h"
#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "generate.h"
#include "scratch_folder.h"

namespace kestrel::bench {
namespace {

struct BigEditor {
  ScratchFolder folder;
  RecordingPlatform platform;
  MainForm form{platform, folder.path()};
  Editor& ed = form.editor;
  Navigation& nav = form.navigation;
  Grid& t = form.project.EditPage();

  BigEditor() {
    platform.decodePictures = false;
    form.FormCreate({});
    GenerateProject(ProjectShape{}, form);
    form.materialTab.RefillAllChoices();
    form.options.txtTypeRadio.SetItemIndex(1);
    GoToPage(5000);
  }
  void GoToPage(int page) {
    if (const auto row = FindPageRow(t, page)) form.MoveTo(AtPageTop(*row));
  }
  // The user's choice of the item with this text.
  static void Choose(ComboBox& combo, const std::string& text) {
    const auto& items = combo.Items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == text) return combo.UserSelect(static_cast<int>(i));
    }
  }
  // Every row from row 1 shows `name` in the background track, entered on
  // row 1 and kept after it: the longest run a choice can walk.
  void OneBackgroundRun(const std::string& name) {
    for (int r = 1; r < t.RowCount(); ++r) {
      t.SetCell(col::kBgp, r, name);
      t.SetCell(col::kBgpAct, r, std::string(r == 1 ? kFadeIn : kKeep));
    }
  }
  void OneCharacterRun() {
    for (int r = 1; r < t.RowCount(); ++r) {
      t.SetCell(col::kLeftName, r, "キャラ001");
      t.SetCell(col::kLeftPattern, r, "表情001");
      t.SetCell(col::kLeftAct, r, std::string(r == 1 ? kFadeIn : kKeep));
    }
  }
};

void BM_NextPage(benchmark::State& state) {
  BigEditor big;
  for (auto _ : state) {
    big.nav.PushRightPage();
    if (big.nav.currentPageLabel.Caption() == "9999") {
      state.PauseTiming();
      big.GoToPage(5000);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_NextPage)->Unit(benchmark::kMicrosecond);

void BM_PreviousPage(benchmark::State& state) {
  BigEditor big;
  for (auto _ : state) {
    big.nav.PushLeftPage();
    if (big.nav.currentPageLabel.Caption() == "2") {
      state.PauseTiming();
      big.GoToPage(5000);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PreviousPage)->Unit(benchmark::kMicrosecond);

// Next and previous section in turn, on a three-section page.
void BM_NextAndPreviousSection(benchmark::State& state) {
  BigEditor big;
  for (auto _ : state) {
    big.nav.PushRightSection();
    big.nav.PushLeftSection();
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_NextAndPreviousSection)->Unit(benchmark::kMicrosecond);

// The jump button between pages near both ends of the table: the page is
// looked up from row 1.
void BM_Jump(benchmark::State& state) {
  BigEditor big;
  bool far = true;
  for (auto _ : state) {
    big.nav.jumpBar.UserSetPosition(far ? 9990 : 10);
    big.nav.jumpButton.Click();
    far = !far;
  }
}
BENCHMARK(BM_Jump)->Unit(benchmark::kMicrosecond);

void BM_ChangeNextCombos(benchmark::State& state) {
  BigEditor big;
  for (auto _ : state) big.ed.ChangeNextCombos();
}
BENCHMARK(BM_ChangeNextCombos)->Unit(benchmark::kMicrosecond);

// Showing a row in every control (part of every move).
void BM_SetMainDataToEdit(benchmark::State& state) {
  BigEditor big;
  for (auto _ : state) big.ed.SetMainDataToEdit();
}
BENCHMARK(BM_SetMainDataToEdit)->Unit(benchmark::kMicrosecond);

// A background chosen on row 1 of a run over all 30,000 rows: every
// following row is renamed.
void BM_ChooseBackgroundOverTheWholeTable(benchmark::State& state) {
  BigEditor big;
  big.OneBackgroundRun("背景001");
  big.GoToPage(1);
  bool second = true;
  for (auto _ : state) {
    BigEditor::Choose(big.ed.BGPCombo, second ? "背景002" : "背景001");
    second = !second;
  }
}
BENCHMARK(BM_ChooseBackgroundOverTheWholeTable)->Unit(benchmark::kMicrosecond);

// "カットアウト" on row 1 of the same run: every following row is emptied.
void BM_LeaveBackgroundOverTheWholeTable(benchmark::State& state) {
  BigEditor big;
  big.GoToPage(1);
  for (auto _ : state) {
    state.PauseTiming();
    big.OneBackgroundRun("背景001");
    state.ResumeTiming();
    BigEditor::Choose(big.ed.BGPActCombo, std::string(kCutOut));
  }
}
BENCHMARK(BM_LeaveBackgroundOverTheWholeTable)->Unit(benchmark::kMicrosecond);

// A pattern chosen on row 1 of a character run over the whole table: the
// walk reaches 999 rows ahead.
void BM_ChoosePatternOverALongRun(benchmark::State& state) {
  BigEditor big;
  big.OneCharacterRun();
  big.GoToPage(1);
  bool second = true;
  for (auto _ : state) {
    BigEditor::Choose(big.ed.charaLeftPatternCombo, second ? "表情002" : "表情001");
    second = !second;
  }
}
BENCHMARK(BM_ChoosePatternOverALongRun)->Unit(benchmark::kMicrosecond);

// Appending a page after the last one.
void BM_AppendPage(benchmark::State& state) {
  BigEditor big;
  big.GoToPage(10000);
  for (auto _ : state) big.nav.PushRightPage();
}
BENCHMARK(BM_AppendPage)->Unit(benchmark::kMicrosecond);

// A text-window option moved on a shared row: the value spreads over every
// shared row of the table.
void BM_OptionBarOnASharedRow(benchmark::State& state) {
  BigEditor big;
  int row = 1;
  while (!big.t.Cell(col::kOwnOptions, row).empty()) ++row;
  big.GoToPage(std::stoi(big.t.Cell(col::kPage, row)));
  bool high = true;
  for (auto _ : state) {
    big.form.options.windowAlphaBar.UserSetPosition(high ? 90 : 10);
    high = !high;
  }
}
BENCHMARK(BM_OptionBarOnASharedRow)->Unit(benchmark::kMicrosecond);

// Ticking and unticking the own-settings box on a shared row: the untick
// shows the first shared row's options and takes them back.
void BM_TickAndUntickOwnOptions(benchmark::State& state) {
  BigEditor big;
  for (auto _ : state) {
    big.form.options.optionCheckBox.UserToggle();
    big.form.options.optionCheckBox.UserToggle();
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_TickAndUntickOwnOptions)->Unit(benchmark::kMicrosecond);

// Inserting an empty page after page 5000 and deleting it again: every
// following page is renumbered both times.
void BM_InsertAndDeletePage(benchmark::State& state) {
  BigEditor big;
  for (auto _ : state) {
    big.form.Run(Command::InsertPage);
    big.nav.PushRightPage();
    big.form.Run(Command::DeletePage);
    big.nav.PushLeftPage();
  }
  state.SetItemsProcessed(4 * state.iterations());
}
BENCHMARK(BM_InsertAndDeletePage)->Unit(benchmark::kMicrosecond);

// The overflow insert in the middle of the table; the page is deleted again
// between runs, outside the timing.
void BM_InsertPageEX(benchmark::State& state) {
  BigEditor big;
  std::string text;
  for (int i = 1; i <= 14; ++i) text += (i > 1 ? "\\n" : "") + std::string(60, 'a');
  for (auto _ : state) {
    state.PauseTiming();
    big.t.SetCell(col::kText, big.form.PageTop(), text);
    big.ed.SetMainDataToEdit();
    state.ResumeTiming();
    big.form.Run(Command::InsertPageEX);
    state.PauseTiming();
    big.nav.PushRightPage();
    big.form.Run(Command::DeletePage);
    big.nav.PushLeftPage();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertPageEX)->Unit(benchmark::kMicrosecond);

// "Set" on page 5000, between three and five sections: rows are inserted
// and deleted in the middle of the table.
void BM_ApplySectionMarkers(benchmark::State& state) {
  BigEditor big;
  bool five = true;
  for (auto _ : state) {
    big.nav.SectionReset();
    for (int m : {1, 2, 3, 4}) {
      if (five || m <= 2) big.nav.SetMark(m, true);
    }
    big.nav.SetButton.Click();
    five = !five;
  }
}
BENCHMARK(BM_ApplySectionMarkers)->Unit(benchmark::kMicrosecond);

// Typing into the page text.
void BM_TypeText(benchmark::State& state) {
  BigEditor big;
  std::string text = big.ed.MainTxt.Text();
  for (auto _ : state) {
    text += "あ";
    big.ed.MainTxt.UserSetText(text);
  }
}
BENCHMARK(BM_TypeText)->Unit(benchmark::kMicrosecond);

// A character name and then a pattern chosen on page 5000.
void BM_ChooseCharacter(benchmark::State& state) {
  BigEditor big;
  bool first = true;
  for (auto _ : state) {
    BigEditor::Choose(big.ed.charaCenterCombo, first ? "キャラ001" : "キャラ002");
    BigEditor::Choose(big.ed.charaCenterPatternCombo, "表情001");
    first = !first;
  }
}
BENCHMARK(BM_ChooseCharacter)->Unit(benchmark::kMicrosecond);

// The switch from ten to four lines on the whole table: 20,000 later
// sections go. The table is rebuilt between runs, outside the timing.
void BM_SwitchToFourLines(benchmark::State& state) {
  BigEditor big;
  for (auto _ : state) {
    state.PauseTiming();
    GenerateProject(ProjectShape{}, big.form);
    big.form.options.txtTypeRadio.SetItemIndex(1);
    big.GoToPage(5000);
    big.platform.messageAnswers = {MessageAnswer::Ok};
    state.ResumeTiming();
    big.form.options.txtTypeRadio.UserSelect(0);
  }
}
BENCHMARK(BM_SwitchToFourLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel::bench
