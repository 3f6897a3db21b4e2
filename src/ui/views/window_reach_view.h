// On the options tab: the words that say which pages a window-setting change
// reaches, and "全ページに適用", which gives every page the current page's
// window colour, transparency and speeds in one step.
#pragma once

#include <string_view>

#include "ui/controls.h"

namespace kestrel {

class MainForm;

inline constexpr std::string_view kApplyToAllPagesLabel = "全ページに適用";

class WindowReach {
 public:
  explicit WindowReach(MainForm& form);
  ~WindowReach();
  WindowReach(const WindowReach&) = delete;
  WindowReach& operator=(const WindowReach&) = delete;

  Label reachLabel;
  Button applyAllButton{"全ページに適用"};

  void applyAllButtonClick();
  // Shows the words for the row the editor stands on.
  void Refresh();

 private:
  MainForm& f;
  int listenId_ = 0;
};

}  // namespace kestrel
