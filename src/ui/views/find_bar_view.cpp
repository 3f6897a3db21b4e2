// The find bar over the page texts. The search itself is in
// editor/find_replace; this file keeps the matches, walks them, shows the
// current one on the main tab and replaces.
#include "ui/views/find_bar_view.h"

#include <optional>

#include "ui/edit_scope.h"
#include "app/messages.h"
#include "ui/main_model.h"
#include "core/text/numbers.h"

namespace kestrel {

FindBar::FindBar(MainForm& form) : f(form) {
  bar.SetVisible(false);
  replaceRow.SetVisible(false);
  foldCheckBox.SetCaption("全角と半角を区別しない");
  findEdit.inputFilter = [this](std::string& text) { return f.AcceptInputText(text); };
  replaceEdit.inputFilter = [this](std::string& text) { return f.AcceptInputText(text); };
  findEdit.onChange = [this] {
    current_ = -1;
    ShowCount();
    f.status.End(StatusCause::Find);
  };
  findEdit.onEnter = [this] { FindNext(); };
  foldCheckBox.onClick = [this] {
    current_ = -1;
    ShowCount();
    f.status.Recheck();
  };
  nextButton.onClick = [this] { FindNext(); };
  previousButton.onClick = [this] { FindPrevious(); };
  replaceButton.onClick = [this] { ReplaceOne(); };
  replaceAllButton.onClick = [this] { ReplaceAll(); };
  closeButton.onClick = [this] { Close(); };
}

void FindBar::Open(bool withReplace) {
  // The bar belongs to the main tab, over the page it finds in; it never
  // covers another tab's controls.
  if (f.MainPage.Index() != kMainSheet) f.SetMainSheet();
  bar.SetVisible(true);
  if (withReplace) replaceRow.SetVisible(true);
  // The selected text of the page is what one looks for most often.
  const TextBox& page = f.editor.MainTxt;
  if (page.SelLength() > 0 && page.SelStart() + page.SelLength() <= page.Text().size()) {
    const std::string selected = page.Text().substr(page.SelStart(), page.SelLength());
    if (selected.find('\n') == std::string::npos) findEdit.SetText(selected);
  }
  findEdit.SetFocused(true);
  ShowCount();
}

void FindBar::Close() {
  bar.SetVisible(false);
  replaceRow.SetVisible(false);
}

void FindBar::Search() {
  const uint64_t revision = f.project.Revision();
  if (revision == revision_ && needle_ == findEdit.Text() && folded_ == foldCheckBox.Checked()) {
    return;
  }
  // The same search over changed pages keeps its current match where it
  // still is one (an unrelated edit never sends "次へ" back to the start).
  std::optional<TextMatch> kept;
  if (needle_ == findEdit.Text() && folded_ == foldCheckBox.Checked() && current_ >= 0 &&
      current_ < static_cast<int>(matches_.size())) {
    kept = matches_[current_];
  }
  // Every match is counted; the place of one is worked out when it is shown.
  matches_ = FindInPages(f.mainDataGrid, findEdit.Text(), Options(), false);
  revision_ = revision;
  needle_ = findEdit.Text();
  folded_ = foldCheckBox.Checked();
  current_ = -1;
  for (size_t i = 0; kept && i < matches_.size(); ++i) {
    if (matches_[i].row == kept->row && matches_[i].begin == kept->begin) {
      current_ = static_cast<int>(i);
      // Its section may have changed with the pages.
      PlaceMatch(f.mainDataGrid, matches_[i]);
    }
  }
}

const std::vector<TextMatch>& FindBar::Matches() {
  Search();
  return matches_;
}

void FindBar::Step(int delta) {
  Search();
  if (matches_.empty()) {
    current_ = -1;
    ShowCount();
    // Until the text is found, or another is looked for.
    f.status.Show(StatusCause::Find, "見つかりませんでした: " + findEdit.Text(),
                  [this, needle = findEdit.Text()] {
                    return needle == findEdit.Text() && Matches().empty();
                  });
    return;
  }
  f.status.End(StatusCause::Find);
  const int count = static_cast<int>(matches_.size());
  if (current_ < 0) {
    // From where the editor stands.
    current_ = delta > 0 ? 0 : count - 1;
    for (int i = 0; i < count; ++i) {
      if (delta > 0 && matches_[i].row >= f.PageTop()) {
        current_ = i;
        break;
      }
      if (delta < 0 && matches_[i].row <= f.PageTop()) current_ = i;
    }
  } else {
    current_ = (current_ + delta + count) % count;
  }
  ShowCurrent();
}

void FindBar::FindNext() { Step(+1); }
void FindBar::FindPrevious() { Step(-1); }

void FindBar::ShowCurrent() {
  if (current_ >= 0) PlaceMatch(f.mainDataGrid, matches_[current_]);
  ShowCount();
  if (current_ < 0) return;
  const TextMatch& m = matches_[current_];
  const Grid& t = f.mainDataGrid;
  // The section that holds the match, when the page has it.
  int row = m.row + m.section - 1;
  if (row >= t.RowCount() || t.Cell(col::kPage, row) != t.Cell(col::kPage, m.row)) row = m.row;
  f.MoveTo({row, m.row});
  f.navigation.ShowSectionEndMarker();
  if (f.MainPage.Index() != kMainSheet) f.SetMainSheet();
  f.editor.MainTxt.SetSelection(m.begin, m.end - m.begin);
}

void FindBar::Recount() {
  if (current_ < 0 || current_ >= static_cast<int>(matches_.size())) {
    ShowCount();
    return;
  }
  const TextMatch kept = matches_[current_];
  Search();
  current_ = -1;
  for (size_t i = 0; i < matches_.size(); ++i) {
    if (matches_[i].row == kept.row && matches_[i].begin == kept.begin)
      current_ = static_cast<int>(i);
  }
  ShowCount();
}

void FindBar::ShowCount() {
  Search();
  if (findEdit.Text().empty()) {
    countLabel.SetCaption("");
    return;
  }
  if (matches_.empty()) {
    countLabel.SetCaption("見つかりません");
    return;
  }
  std::string caption = IntToText(current_ + 1 > 0 ? current_ + 1 : 0) + " / " +
                        IntToText(matches_.size()) + " 件";
  if (current_ >= 0) {
    const TextMatch& m = matches_[current_];
    caption += "　" + IntToText(m.page) + "ページ " + IntToText(m.section) + "セクション";
  }
  countLabel.SetCaption(std::move(caption));
}

void FindBar::ReplaceOne() {
  Search();
  if (current_ < 0) {
    // The first press finds; the next one replaces what it found.
    FindNext();
    return;
  }
  const TextMatch match = matches_[current_];
  EditScope scope(f, kReplaceLabel);
  // What the page text box holds is in the table already: its change
  // handler stored it.
  auto outcome =
      ReplaceInPages(f.project.EditPage(), findEdit.Text(), replaceEdit.Text(), Options(), &match);
  if (!outcome) {
    f.platform.ShowMessage(Message(outcome), MessageIcon::Error, MessageButtons::Ok);
    return;
  }
  if (!outcome->refusedPages.empty()) {
    f.status.Show(StatusCause::Notice, RefusedPagesText(outcome->refusedPages));
    return;
  }
  // Go on from the replaced text.
  Search();
  current_ = -1;
  for (size_t i = 0; i < matches_.size(); ++i) {
    if (matches_[i].row > match.row ||
        (matches_[i].row == match.row && matches_[i].begin >= match.begin + replaceEdit.Text().size())) {
      current_ = static_cast<int>(i);
      break;
    }
  }
  if (current_ >= 0) {
    ShowCurrent();
  } else {
    ShowCount();
  }
  scope.Commit();
}

void FindBar::ReplaceAll() {
  // The notice speaks of the step: undone, the pages are back as they were
  // (the document's revision too) and the notice goes.
  const uint64_t before = f.project.Revision();
  EditScope scope(f, kReplaceAllLabel);
  auto outcome =
      ReplaceInPages(f.project.EditPage(), findEdit.Text(), replaceEdit.Text(), Options());
  if (!outcome) {
    f.platform.ShowMessage(Message(outcome), MessageIcon::Error, MessageButtons::Ok);
    return;
  }
  current_ = -1;
  ShowCount();
  std::string status = IntToText(outcome->replaced) + " 件を置換しました";
  if (!outcome->refusedPages.empty()) {
    status += "。" + RefusedPagesText(outcome->refusedPages);
    std::string text = RefusedPagesText(outcome->refusedPages) + "\r\n" +
                       "置換するとページの文章がテキストウィンドウに収まりません。";
    f.platform.ShowMessage(text, MessageIcon::Warning, MessageButtons::Ok);
  }
  if (outcome->replaced > 0) {
    f.status.Show(StatusCause::Notice, status,
                  [this, before] { return f.project.Revision() != before; });
  } else {
    f.status.Show(StatusCause::Notice, status);
  }
  scope.Commit();
}

}  // namespace kestrel
