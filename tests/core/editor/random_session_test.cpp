// A long session of random user moves on the form; after every move the
// page table, where the editor stands and what the controls show must agree.
#include <random>
#include <sstream>

#include "core/editor/editor_fixture.h"
#include "support/shown_state.h"
#include "core/text/numbers.h"

namespace kestrel {
namespace {

// A session's seed, and how many moves its long session makes.
struct Seed {
  unsigned seed;
  int moves;
};

struct RandomSession : testing::EditorFixture, ::testing::WithParamInterface<Seed> {
  std::mt19937 rng{GetParam().seed};
  // One call per statement where the order matters: the order in which a
  // call's arguments are worked out differs between compilers, and every
  // build must run the same session.
  int Below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  void PickAny(ComboBox& combo) {
    if (combo.Items().empty()) return;
    combo.UserSelect(Below(static_cast<int>(combo.Items().size())));
  }

  // Registers materials as one edit, and the choice lists select the
  // current row's materials again, as registering on the material tab does.
  void AddMaterials() {
    form.BeginEdit();
    AddBackgrounds({"room", "street", "park"});
    AddMusic({"theme", "rain"});
    AddCharacters(
        {{"girl", "smile", "girl1.png"}, {"girl", "cry", "girl2.png"}, {"boy", "calm", "boy.png"}});
    for (MaterialKind kind : kMaterialKinds) form.editor.ReselectChoice(kind);
    form.EndEdit();
  }

  std::string Invariants() {
    std::ostringstream out;
    const int rows = t.RowCount();
    int page = 0;
    for (int r = 1; r < rows;) {
      const int end = NextChangeRowOf(r);
      ++page;
      const std::string& points = t.Cell(col::kSectionPoints, r);
      const int k = end - r;
      if (t.Cell(col::kPage, r) != IntToText(page)) out << "row " << r << " page number; ";
      if (static_cast<int>(points.size()) != k) out << "row " << r << " points " << points << "; ";
      for (int s = 0; s < k; ++s) {
        const int row = r + s;
        if (t.Cell(col::kSection, row) != IntToText(s + 1)) out << "row " << row << " section; ";
        if (t.Cell(col::kSectionCount, row) != IntToText(k)) out << "row " << row << " count; ";
        if (t.Cell(col::kSectionPoints, row) != points) out << "row " << row << " points copy; ";
        if (s > 0 && !t.Cell(col::kText, row).empty()) out << "row " << row << " text; ";
      }
      if (form.options.txtTypeRadio.ItemIndex() == 0 && k != 1) out << "4-line sections; ";
      r = end;
    }
    if (t.Cell(col::kPageCount, 1) != IntToText(page)) out << "page count; ";
    const int cur = form.Row(), top = form.PageTop();
    if (top < 1 || cur < top || cur >= NextChangeRowOf(top) ||
        (top > 1 && t.Cell(col::kPage, top - 1) == t.Cell(col::kPage, top))) {
      out << "rows " << cur << "/" << top << "; ";
    }
    if (nav.currentSectionLabel.Caption() != t.Cell(col::kSection, cur)) out << "section label; ";
    if (nav.currentPageLabel.Caption() != t.Cell(col::kPage, cur)) out << "page label; ";
    if (nav.maxPageLabel.Caption() != t.Cell(col::kPageCount, 1)) out << "page total; ";
    if (nav.jumpBar.Max() != page) out << "jump max; ";
    std::string stored;
    for (char c : ed.MainTxt.Text()) stored += c == '\n' ? std::string("\\n") : std::string(1, c);
    if (stored != t.Cell(col::kText, top)) out << "text box; ";
    const std::string bgp = t.Cell(col::kBgp, cur);
    const std::string file = MaterialFileOf(bgp, form.BGPMaterialGrid);
    if (ed.BGPImage.Path() != (file.empty() ? "" : BgpPath(file))) out << "stage picture; ";
    for (int i = 0; i < 3; ++i) {
      const SlotColumns c = ColumnsOf(Slot(i));
      const std::string f =
          CharaFileOf(t.Cell(c.name, cur) + t.Cell(c.pattern, cur), form.charaMaterialGrid);
      if (ed.slots[i].image.Path() != (f.empty() ? "" : ChaPath(f))) out << "slot " << i << "; ";
    }
    if (ed.StageColorPanel.Color() != TextToInt(t.Cell(col::kStageColor, cur)).value_or(-1))
      out << "stage colour; ";
    if (IntToText(ed.EffectBar.Position()) != t.Cell(col::kEffectBar, cur)) out << "effect bar; ";
    for (auto [bar, column] : {std::pair{&form.options.windowAlphaBar, col::kWindowAlpha},
                               std::pair{&form.options.txtSpeedBar, col::kTxtSpeed},
                               std::pair{&form.options.actionSpeedBar, col::kActionSpeed},
                               std::pair{&form.options.actionWaitBar, col::kActionWait}}) {
      if (IntToText(bar->Position()) != t.Cell(column, cur)) out << "option " << column << "; ";
    }
    // Shared rows share their values.
    std::optional<int> shared;
    for (int r = 1; r < rows; ++r) {
      if (!t.Cell(col::kOwnOptions, r).empty()) continue;
      if (!shared) {
        shared = r;
        continue;
      }
      for (int column : {col::kWindowColor, col::kWindowAlpha, col::kTxtSpeed, col::kActionSpeed}) {
        if (t.Cell(column, r) != t.Cell(column, *shared)) {
          out << "shared row " << r << " column " << column << "; ";
        }
      }
    }
    if (t.Cell(col::kTxtType, 0) != IntToText(form.options.txtTypeRadio.ItemIndex()))
      out << "text type; ";
    return out.str();
  }
  int NextChangeRowOf(int r) const {
    int e = r + 1;
    while (e < t.RowCount() && t.Cell(col::kPage, e) == t.Cell(col::kPage, r)) ++e;
    return e;
  }

  // Off: no New and no reopening, which start a fresh history.
  bool freshStarts = true;

  struct Snapshot {
    Grid page;
    MaterialLists lists;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const { return {t, form.materials}; }

  std::string Step() {
    int move = Below(36);
    while (!freshStarts && (move == 24 || move == 26)) move = Below(36);
    // The author touches a tab's controls on that tab.
    const int sheet = move >= 15 && move <= 18 ? kOptionSheet : kMainSheet;
    if (move < 30 && form.MainPage.Index() != sheet) {
      form.Run(sheet == kMainSheet ? Command::MainSheet : Command::OptionSheet);
    }
    switch (move) {
      // The moves as the author makes them: the buttons, and the keys.
      case 0:
        nav.nextPageButton.Click();
        return "next page";
      case 1:
        form.Run(Command::NextPage);
        return "next page key";
      case 2:
        nav.previousPageButton.Click();
        return "previous page";
      case 3:
        form.Run(Below(2) ? Command::NextSection : Command::PreviousSection);
        return "section key";
      case 4:
        (Below(2) ? nav.nextSectionButton : nav.previousSectionButton).Click();
        return "section button";
      case 5:
        nav.jumpBar.UserSetPosition(1 + Below(std::max(1, PageCount(form))));
        nav.jumpButton.Click();
        return "jump";
      case 6: {
        if (form.options.txtTypeRadio.ItemIndex() != 1) return "";
        nav.SectionReset();
        for (int m = 1; m <= 9; ++m) nav.SetMark(m, Below(4) == 0);
        nav.SetButton.Click();
        return "set";
      }
      case 7:
        PickAny(ed.BGPCombo);
        return "background";
      case 8:
        PickAny(ed.BGPActCombo);
        return "background action";
      case 9:
        PickAny(ed.slots[Below(3)].name);
        return "name";
      case 10:
        PickAny(ed.slots[Below(3)].pattern);
        return "pattern";
      case 11:
        PickAny(ed.slots[Below(3)].action);
        return "chara action";
      case 12:
        PickAny(ed.EffectCombo);
        return "effect";
      case 13:
        // A disabled bar takes no input (the effect kind is none).
        if (!ed.EffectBar.Enabled()) return "";
        ed.EffectBar.UserSetPosition(Below(101));
        return "bar";
      case 14: {
        std::string text;
        const int lines = Below(13);
        for (int i = 0; i < lines; ++i) text += (i ? "\n" : "") + std::string(Below(70), 'a' + i);
        ed.MainTxt.UserSetText(text);
        return "text";
      }
      case 15:
        form.options.windowAlphaBar.UserSetPosition(Below(101));
        return "alpha";
      case 16:
        form.options.txtSpeedBar.UserSetPosition(Below(101));
        return "speed";
      case 17:
        form.options.optionCheckBox.UserToggle();
        return "own";
      case 18:
        platform.messageAnswers.push_back(Below(2) ? MessageAnswer::Ok : MessageAnswer::Cancel);
        form.options.txtTypeRadio.UserSelect(Below(2));
        platform.messageAnswers.clear();
        return "text type";
      case 19:
        form.Run(Command::InsertPage);
        return "insert";
      case 20:
        form.Run(Command::InsertPageEX);
        return "insert ex";
      case 21:
        form.Run(Command::DeletePage);
        return "delete";
      case 22:
        platform.colorAnswers.push_back(Below(0x1000000));
        ed.StageColorPanel.Click();
        return "stage colour";
      case 23:
        nav.stageColorCheckBox.UserToggle();
        return "carry";
      case 24: {
        // Saved and opened again, the project is the same.
        const Grid before = t;
        platform.saveAnswers = {folder / "session.kps"};
        form.Run(Command::SaveAs);
        platform.openAnswers = {folder / "session.kps"};
        form.Run(Command::Open);
        std::ostringstream diff;
        if (t.RowCount() != before.RowCount()) diff << "row count; ";
        for (int r = 1; r < std::min(t.RowCount(), before.RowCount()); ++r) {
          if (t.Row(r) != before.Row(r)) diff << "row " << r << "; ";
        }
        // Opening it changed nothing: leaving asks nothing.
        const size_t messages = platform.messages.size();
        form.projectFiles.CloseExe();
        if (platform.messages.size() != messages) diff << "asked on leaving; ";
        if (!diff.str().empty()) return "reopen lost: " + diff.str();
        return "reopen";
      }
      case 25:
        form.Run(Command::DisplayWindow);
        return "display window";
      case 26:
        if (Below(20) != 0) return "";
        form.Run(Command::New);
        AddMaterials();
        return "new";
      case 27:
        PickAny(Below(2) ? ed.BGMCombo : ed.BGMActCombo);
        return "music";
      case 28:
        PickAny(Below(2) ? ed.effectPatternCombo : ed.effectTypeCombo);
        return "effect pattern or type";
      case 29: {
        ed.MainTxt.SetFocused(true);
        ed.MainTxt.SetSelection(Below(static_cast<int>(ed.MainTxt.Text().size()) + 1), 0);
        form.Run(Below(3) ? Command::SectionLineShortCut : Command::SectionPointShortCut);
        ed.MainTxt.SetFocused(false);
        return "shortcut";
      }
      // The other tabs, and back.
      case 30: {
        const Command sheets[] = {Command::MainSheet,   Command::MaterialSheet,
                                  Command::ImportSheet, Command::CheckSheet,
                                  Command::OptionSheet, Command::OverviewSheet};
        form.Run(sheets[Below(2) ? 0 : Below(6)]);
        return "tab";
      }
      case 31: {
        form.Run(Command::OverviewSheet);
        const int pages = std::max(1, PageCount(form));
        form.overview.Click(1 + Below(pages));
        if (Below(2)) form.overview.Click(1 + Below(pages), PageOverview::Extend::Range);
        const Command commands[] = {Command::MovePageUp, Command::MovePageDown,
                                    Command::DuplicatePages, Command::Cut, Command::Paste};
        if (Below(3) == 0) form.Run(Command::Copy);
        form.Run(commands[Below(5)]);
        return "overview";
      }
      case 32: {
        form.Run(Below(2) ? Command::Find : Command::Replace);
        const int length = 1 + Below(2);
        form.findBar.findEdit.UserSetText(std::string(length, 'a' + Below(4)));
        form.findBar.replaceEdit.UserSetText(std::string(Below(3), 'x'));
        Button* buttons[] = {&form.findBar.nextButton, &form.findBar.previousButton,
                             &form.findBar.replaceButton, &form.findBar.replaceAllButton,
                             &form.findBar.closeButton};
        buttons[Below(5)]->Click();
        return "find";
      }
      case 33: {
        form.Run(Command::MaterialSheet);
        MaterialTab& m = form.materialTab;
        const int kind = Below(4);
        m.MaterialPage.UserSelect(kind);
        const int rows = form.materials.Of(kMaterialKinds[kind]).RowCount();
        const int column = kind == 1 ? Below(2) : 0;
        m.gridViews[kind].UserSelectCell(column, Below(std::max(1, rows)));
        if (Below(2)) {
          const int length = 1 + Below(3);
          m.materialNameEdit.UserSetText(std::string(length, 'm' + Below(3)));
          m.renameMaterialButton.Click();
        } else if (Below(3) == 0) {
          m.deleteMaterialButton.Click();
        } else {
          (Below(2) ? m.materialUpButton : m.materialDownButton).Click();
        }
        return "material";
      }
      case 34:
        form.Run(Command::OptionSheet);
        if (Below(2)) {
          form.options.actionSpeedBar.UserSetPosition(30 + Below(51));
        } else {
          form.windowReach.applyAllButton.Click();
        }
        return "options";
      case 35:
        // Now and then: a publish writes its files through to the disk.
        if (Below(10) != 0) return "";
        form.Run(Command::Publish);
        return "publish";
    }
    return "";
  }

  // The options tab finds its pictures (a fresh form that never showed
  // the tab has not said they are missing).
  void LoadingPictures() {
    folder.Write("img/loading.jpg", "data");
    folder.Write("img/load_complete.jpg", "data");
  }

  // Every view shows what a form freshly shown the document at the same
  // place shows, and every write of the document was part of an edit.
  std::string Stale() {
    if (form.project.Journal().ChangedOutsideScope()) return "a write outside every edit scope";
    return testing::StaleViews(form, folder / "fresh.kps", {.markerDraft = true});
  }
};

TEST_P(RandomSession, EveryMoveKeepsTheStoresAndControlsInStep) {
  LoadingPictures();
  AddMaterials();
  for (int i = 0; i < GetParam().moves; ++i) {
    const std::string step = Step();
    ASSERT_EQ(step.find("lost"), std::string::npos) << step;
    const std::string broken = Invariants();
    ASSERT_EQ(broken, "") << "after step " << i << ": " << step;
    // Every view after each of the first steps, then now and then, which
    // keeps the run short.
    if (i >= 1000 && i % 25 != 0) continue;
    const std::string stale = Stale();
    ASSERT_TRUE(stale.empty()) << "after step " << i << ": " << step << "\n" << stale;
  }
}

// Undo all gives the start exactly, redo all the end; undoing and redoing
// at random points on the way keeps the stores and controls in step.
TEST_P(RandomSession, UndoAndRedoWalkTheWholeSessionBackAndForth) {
  LoadingPictures();
  AddMaterials();
  freshStarts = false;
  form.project.StartFresh();
  const Snapshot start = Take();
  for (int i = 0; i < 700; ++i) {
    const std::string step = Step();
    ASSERT_EQ(Invariants(), "") << "after step " << i << ": " << step;
    std::string stale = Stale();
    ASSERT_TRUE(stale.empty()) << "after step " << i << ": " << step << "\n" << stale;
    ASSERT_FALSE(form.project.Journal().ChangedOutsideScope())
        << "after step " << i << ": " << step;
    if (Below(8) != 0) continue;
    const int back = 1 + Below(6);
    for (int u = 0; u < back; ++u) {
      form.Run(Command::Undo);
      ASSERT_EQ(Invariants(), "") << "undo " << u << " after step " << i << ": " << step;
      stale = Stale();
      ASSERT_TRUE(stale.empty()) << "undo " << u << " after step " << i << ": " << step << "\n"
                                 << stale;
      ASSERT_FALSE(form.project.Journal().ChangedOutsideScope()) << "undo after step " << i;
    }
    const int forward = Below(back + 1);
    for (int r = 0; r < forward; ++r) {
      form.Run(Command::Redo);
      ASSERT_EQ(Invariants(), "") << "redo " << r << " after step " << i << ": " << step;
      stale = Stale();
      ASSERT_TRUE(stale.empty()) << "redo " << r << " after step " << i << ": " << step << "\n"
                                 << stale;
      ASSERT_FALSE(form.project.Journal().ChangedOutsideScope()) << "redo after step " << i;
    }
  }
  // The session's last undos may have left steps to redo: the end is where
  // redoing everything arrives.
  History& history = form.project.Journal();
  while (history.CanRedo()) {
    form.Run(Command::Redo);
    ASSERT_EQ(Invariants(), "");
  }
  const Snapshot end = Take();
  ASSERT_FALSE(end == start);
  while (history.CanUndo()) {
    form.Run(Command::Undo);
    ASSERT_EQ(Invariants(), "");
  }
  EXPECT_TRUE(Take() == start);
  EXPECT_FALSE(form.project.Unsaved());

  while (history.CanRedo()) {
    form.Run(Command::Redo);
    ASSERT_EQ(Invariants(), "");
  }
  EXPECT_TRUE(Take() == end);
}

// A fixed list of seeds: each is a session of its own, the same at every run.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomSession,
                         ::testing::Values(Seed{12345, 10000}, Seed{7, 3000}, Seed{2027, 3000},
                                           Seed{424242, 3000}),
                         [](const ::testing::TestParamInfo<Seed>& info) {
                           return "seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace kestrel
