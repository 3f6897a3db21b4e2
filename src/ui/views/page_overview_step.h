// What the page overview's commands share: the box that tells why a
// reshaping was refused, and the edit scope each command is one step of.
#pragma once

#include <string>
#include <string_view>

#include "app/messages.h"
#include "ui/edit_scope.h"
#include "ui/main_model.h"

namespace kestrel {

inline void ShowRefusal(MainForm& f, const Status& error) {
  f.platform.ShowMessage(Message(error), MessageIcon::Error, MessageButtons::Ok);
}

// An edit scope for input that enters elsewhere than a control or a
// command of the form (a drag, a key on the overview): what it changes is
// one step of that name. Ended without Commit (a refusal) it takes back
// what it changed. A reshaping of pages never continues the typing step
// before it.
class PageStep {
 public:
  PageStep(MainForm& form, std::string_view label) : scope_(BurstEnded(form), label) {}
  void Commit() { scope_.Commit(); }

 private:
  static MainForm& BurstEnded(MainForm& form) {
    form.project.Journal().EndBurst();
    return form;
  }
  EditScope scope_;
};

}  // namespace kestrel
