// The reach of window settings on the options tab.
#include "ui/views/window_reach_view.h"

#include "ui/edit_scope.h"
#include "ui/main_model.h"
#include "core/options/window_reach.h"
#include "core/text/numbers.h"

namespace kestrel {

WindowReach::WindowReach(MainForm& form) : f(form) {
  applyAllButton.onClick = [this] { applyAllButtonClick(); };
  // The flag of the row shown decides the words, and every page's flag
  // the count: after any change, while the options tab is shown (showing
  // the tab refreshes them too). Counting reads every row, so a page move
  // on another tab never does it.
  f.options.optionCheckBox.Subscribe([this] {
    if (f.MainPage.Index() == kOptionSheet) Refresh();
  });
  listenId_ = f.project.Listeners().Listen([this](const ProjectChanges&) {
    if (f.MainPage.Index() == kOptionSheet) Refresh();
  });
}

WindowReach::~WindowReach() { f.project.Listeners().Forget(listenId_); }

void WindowReach::applyAllButtonClick() {
  int changed = 0;
  {
    EditScope scope(f, kApplyToAllPagesLabel);
    changed = ApplyWindowSettingsToAllRows(f.project.EditPage(), f.Row());
    scope.Commit();
  }
  f.status.Show(StatusCause::Notice,
                changed == 0 ? "すべてのページが同じウィンドウの設定です"
                             : IntToText(changed) + " セクションにウィンドウの設定を適用しました");
  Refresh();
}

void WindowReach::Refresh() {
  reachLabel.SetCaption(
      WindowSettingsReachText(f.mainDataGrid, f.Row(), f.options.TenLineText()));
}

}  // namespace kestrel
