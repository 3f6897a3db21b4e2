// The action check of the main tab.
#include "editor/action_check_form.h"

#include "form/main_form.h"

namespace kestrel {

ActionCheck::ActionCheck(MainForm& form) : f(form) {
  ErrorCheckButton.onClick = [this] { ErrorCheckButtonClick(); };
}

void ActionCheck::ErrorCheckButtonClick() {}

}  // namespace kestrel
