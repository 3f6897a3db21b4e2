// The find bar: Ctrl+F finds a text in every page text (next, previous, the
// number of matches, the page and section of the current one, highlighted
// in the page text on the main tab); Ctrl+H adds replacing one match or
// all of them, each one undo step.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/editor/find_replace.h"
#include "ui/controls.h"

namespace kestrel {

class MainForm;

inline constexpr std::string_view kReplaceLabel = "置換";
inline constexpr std::string_view kReplaceAllLabel = "すべて置換";

class FindBar {
 public:
  explicit FindBar(MainForm& form);

  Control bar;         // the find bar itself; hidden until Ctrl+F
  TextBox findEdit;    // what to find
  Control replaceRow;  // the replace line; shown by Ctrl+H
  TextBox replaceEdit;
  CheckBox foldCheckBox;  // "全角と半角を区別しない"
  Label countLabel;       // "2 / 5 件　3ページ 1セクション"
  Button previousButton{"前へ"}, nextButton{"次へ"};
  Button replaceButton{"置換"}, replaceAllButton{"すべて置換"};
  Button closeButton{"閉じる"};

  void Open(bool withReplace);
  void Close();
  void FindNext();
  void FindPrevious();
  void ReplaceOne();
  void ReplaceAll();

  // The matches of the text as it is now; the current one (-1: none).
  const std::vector<TextMatch>& Matches();
  int CurrentIndex() const { return current_; }
  // After the page texts changed: the count of what they hold now, the
  // current match kept where it still is one.
  void Recount();

 private:
  void Search();
  void Step(int delta);
  void ShowCurrent();
  void ShowCount();
  FindOptions Options() const { return {foldCheckBox.Checked()}; }

  MainForm& f;
  std::vector<TextMatch> matches_;
  int current_ = -1;
  // What the matches were found for; they are found again when the
  // project, the text or the option changed.
  uint64_t revision_ = UINT64_MAX;
  std::string needle_;
  bool folded_ = false;
};

}  // namespace kestrel
