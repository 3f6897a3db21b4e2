// An edit scope as an object.
#include "ui/edit_scope.h"

#include "ui/main_model.h"

namespace kestrel {

EditScope::EditScope(MainForm& form, std::string_view label, int mergeKey) : form_(form) {
  form_.BeginEdit(mergeKey);
  form_.project.Journal().Label(label);
}

EditScope::~EditScope() {
  if (!committed_) form_.project.Journal().RollBack();
  form_.EndEdit();
}

}  // namespace kestrel
