// The action check of the main tab.
#include "ui/views/action_check_view.h"

#include "app/project_check.h"
#include "ui/main_model.h"

namespace kestrel {

ActionCheck::ActionCheck(MainForm& form) : f(form) {
  ErrorCheckButton.onClick = [this] { ErrorCheckButtonClick(); };
}

// Each broken rule gets a box of its own, one after the other; the page
// table and the editor's position are left alone.
void ActionCheck::ErrorCheckButtonClick() {
  const std::vector<std::string> messages = ProjectCheckMessages(f.mainDataGrid, f.materials);
  for (const std::string& text : messages) {
    f.platform.ShowMessage(text, MessageIcon::Warning, MessageButtons::Ok);
  }
  if (messages.empty()) f.status.Show(StatusCause::Notice, "問題は見つかりませんでした");
}

}  // namespace kestrel
