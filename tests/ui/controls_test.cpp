// The control semantics the behaviour relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ui/controls.h"
#include "ui/status_messages.h"

namespace kestrel {
namespace {

TEST(ComboBox, ProgramSelectionNeverRunsTheHandlerUserChoiceAlways) {
  ComboBox c;
  int runs = 0;
  c.onChange = [&] { ++runs; };
  c.SetItems({"a", "b", ""});
  c.SetItemIndex(1);
  c.SelectText("a");
  c.SelectText("missing");
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(c.ItemIndex(), -1);
  EXPECT_EQ(c.Text(), "");
  c.UserSelect(0);
  c.UserSelect(0);  // the same item again still runs it
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(c.Text(), "a");
}

// A page move refills the lists with what they mostly hold already: the
// views hear of it only when the list or the selection changed, and the
// list's version tells them whether to rebuild.
TEST(ComboBox, ListAndSelectionAtOnceAreToldOnlyWhenTheyChange) {
  ComboBox c;
  int told = 0;
  c.Subscribe([&] { ++told; });
  struct Step {
    std::vector<std::string> items;
    const char* selected;
    int index;
    int told;
    bool newList;
  };
  const Step steps[] = {
      {{"a", "b", ""}, "b", 1, 1, true},
      {{"a", "b", ""}, "b", 1, 0, false},
      {{"a", "b", ""}, "", 2, 1, false},
      {{"a", "b", ""}, "missing", -1, 1, false},
      {{"a", "c", ""}, "missing", -1, 1, true},
      {{"c", "c"}, "c", 0, 1, true},
  };
  for (const Step& step : steps) {
    const auto version = c.ItemsVersion();
    told = 0;
    c.SetItems(step.items, step.selected);
    EXPECT_EQ(c.Items(), step.items) << step.selected;
    EXPECT_EQ(c.ItemIndex(), step.index) << step.selected;
    EXPECT_EQ(told, step.told) << step.selected;
    EXPECT_EQ(c.ItemsVersion() != version, step.newList) << step.selected;
  }
  const auto version = c.ItemsVersion();
  c.SetItems({"c", "c"});  // the same list: selection cleared, no new list
  EXPECT_EQ(c.ItemIndex(), -1);
  EXPECT_EQ(c.ItemsVersion(), version);
  c.AddItem("d");
  EXPECT_NE(c.ItemsVersion(), version);
}

TEST(TrackBar, ClampsAndRunsOnlyOnChange) {
  TrackBar bar(30, 80, 30);
  int runs = 0;
  bar.onChange = [&] { ++runs; };
  bar.SetPosition(20);  // clamped to 30, which it already shows
  EXPECT_EQ(runs, 0);
  bar.SetPosition(50);
  bar.SetPosition(50);
  EXPECT_EQ(runs, 1);
  bar.SetPosition(200);
  EXPECT_EQ(bar.Position(), 80);
  EXPECT_EQ(runs, 2);
  bar.SetRange(30, 40);  // shrinking the range moves the position
  EXPECT_EQ(bar.Position(), 40);
  EXPECT_EQ(runs, 3);
  bar.UserSetPosition(40);
  EXPECT_EQ(runs, 3);
}

TEST(CheckBoxAndRadioGroup, RunOnlyWhenTheValueChanges) {
  CheckBox box;
  int clicks = 0;
  box.onClick = [&] { ++clicks; };
  box.SetChecked(false);
  box.SetChecked(true);
  box.SetChecked(true);
  box.UserToggle();
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(box.Checked());

  RadioGroup radio;
  int radioClicks = 0;
  radio.SetItems({"4行", "10行"});
  radio.onClick = [&] { ++radioClicks; };
  radio.SetItemIndex(0);
  radio.SetItemIndex(0);
  radio.UserSelect(1);
  EXPECT_EQ(radioClicks, 2);
}

TEST(TextBox, RunsOnChangeAndFiltersUserInput) {
  TextBox box;
  int changes = 0;
  box.onChange = [&] { ++changes; };
  box.SetText("abc");
  box.SetText("abc");
  EXPECT_EQ(changes, 1);
  box.inputFilter = [](std::string& text) {
    if (text.find('!') != std::string::npos) return false;
    text += ".";
    return true;
  };
  box.UserSetText("no!");
  EXPECT_EQ(box.Text(), "abc");
  box.UserSetText("ok");
  EXPECT_EQ(box.Text(), "ok.");
  EXPECT_EQ(changes, 2);
}

// A handler that shows a modal box lets the desktop deliver more input while
// the box is open; input on the control whose handler is still running is
// dropped instead of running that handler inside itself.
TEST(Controls, AHandlerShowingADialogCannotBeReenteredByItsControl) {
  TextBox box;
  int depth = 0, deepest = 0, runs = 0;
  box.onChange = [&] {
    ++runs;
    deepest = std::max(deepest, ++depth);
    // The dialog's event loop hands the box the user's next key.
    box.UserSetText(box.Text() + "!");
    --depth;
  };
  box.UserSetText("a");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(box.Text(), "a");
  EXPECT_FALSE(box.InUserInput());
  box.UserSetText("b");
  EXPECT_EQ(runs, 2) << "input after the handler is taken again";

  ComboBox combo;
  combo.SetItems({"x", "y"});
  int comboRuns = 0;
  combo.onChange = [&] {
    ++comboRuns;
    combo.UserSelect(0);
  };
  combo.UserSelect(1);
  EXPECT_EQ(comboRuns, 1);
  EXPECT_EQ(combo.ItemIndex(), 1);
}

TEST(TextBox, CaretLineUsesTheDisplayLineRule) {
  TextBox box;
  box.SetWrapCells(52);
  box.SetText(std::string(60, 'a') + "\nxyz");
  EXPECT_EQ(box.DisplayLines().size(), 3u);
  box.SetSelection(55, 0);
  EXPECT_EQ(box.CaretLine(), 1);
  box.SetSelection(62, 0);
  EXPECT_EQ(box.CaretLine(), 2);
}

TEST(Observable, ListenersHearEveryChange) {
  Label label;
  int heard = 0;
  const int id = label.Subscribe([&] { ++heard; });
  label.SetCaption("x");
  label.SetCaption("x");
  label.SetVisible(false);
  label.Unsubscribe(id);
  label.SetCaption("y");
  EXPECT_EQ(heard, 2);
}

// A form walks the controls it made: those made while its gate was the
// newest, in the order made, less those gone again; none made elsewhere.
TEST(InputGateForNewControls, KeepsTheModelsMadeUnderIt) {
  Label before;
  InputGateForNewControls made(nullptr);
  Label first;
  auto gone = std::make_unique<Button>();
  ComboBox second;
  {
    InputGateForNewControls inner(nullptr);
    Label elsewhere;
    EXPECT_EQ(inner.Made(), std::vector<const Observable*>{&elsewhere});
  }
  gone.reset();
  made.Release();
  TrackBar after;
  EXPECT_EQ(made.Made(), (std::vector<const Observable*>{&first, &second}));
}

TEST(TabControl, ProgramSelectionRunsNothing) {
  TabControl tabs;
  int changes = 0;
  tabs.onChange = [&] { ++changes; };
  tabs.SetIndex(3);
  EXPECT_EQ(changes, 0);
  tabs.UserSelect(1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(tabs.Index(), 1);
}

// A message goes when its cause ends, and only then; the log keeps the
// latest messages.
TEST(StatusMessages, AMessageGoesWithItsCause) {
  StatusMessages status;
  std::vector<std::string> told;
  status.onShown = [&](const std::string& text) { told.push_back(text); };
  bool holds = true;
  status.Show(StatusCause::Seam, "seam", [&] { return holds; });
  status.End(StatusCause::Find);
  status.Recheck();
  EXPECT_EQ(status.Text(), "seam") << "another cause, and it still holds";
  holds = false;
  status.Recheck();
  EXPECT_EQ(status.Text(), "");
  status.Show(StatusCause::Find, "find");
  status.Show(StatusCause::Notice, "saved");
  status.End(StatusCause::Find);
  EXPECT_EQ(status.Text(), "saved") << "the find message was replaced already";
  status.Show(StatusCause::Notice, "saved");
  EXPECT_EQ(told, (std::vector<std::string>{"seam", "", "find", "saved", "saved"}));
  for (int i = 0; i < 30; ++i) status.Show(StatusCause::Notice, std::to_string(i));
  ASSERT_EQ(status.Log().size(), StatusMessages::kLogSize);
  EXPECT_EQ(status.Log().back(), "29");
  EXPECT_EQ(status.Log().front(), std::to_string(30 - StatusMessages::kLogSize));
}

}  // namespace
}  // namespace kestrel
