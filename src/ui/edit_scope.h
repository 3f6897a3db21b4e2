// An edit scope as an object: what happens while it lives becomes one undo
// step named by its label. Ended without Commit (a refusal, an error, an
// exception) it takes back what it did, so a step is whole or absent.
#pragma once

#include <string_view>

namespace kestrel {

class MainForm;

class EditScope {
 public:
  explicit EditScope(MainForm& form, std::string_view label = {}, int mergeKey = 0);
  ~EditScope();
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;

  void Commit() { committed_ = true; }

 private:
  MainForm& form_;
  bool committed_ = false;
};

}  // namespace kestrel
