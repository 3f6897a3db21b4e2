// Page operations: delete the current page, insert an empty page after it,
// insert a page that takes the current page's overflow lines.
#pragma once

namespace kestrel {

class MainForm;

class PageOperations {
 public:
  explicit PageOperations(MainForm& form) : f(form) {}

  void DeletePage();
  void InsertPage();
  void InsertPageEX();

 private:
  // Inserts the empty page after the current one; the new row, or 0 when
  // the table was refused.
  int InsertEmptyPage();

  MainForm& f;
};

}  // namespace kestrel
