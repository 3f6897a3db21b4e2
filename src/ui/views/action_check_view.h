// The action check of the main tab: every broken rule in its own warning box.
#pragma once

#include "ui/controls.h"

namespace kestrel {

class MainForm;

class ActionCheck {
 public:
  explicit ActionCheck(MainForm& form);

  Button ErrorCheckButton{"エラーチェック"};
  void ErrorCheckButtonClick();

 private:
  MainForm& f;
};

}  // namespace kestrel
