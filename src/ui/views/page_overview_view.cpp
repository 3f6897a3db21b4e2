// The page overview: the tiles, the selection, opening a page, and moving
// pages. The row work is in scenario/page_moves; this file keeps the editor,
// the selection and the start-page option with the pages they stood on. The
// clipboard commands are in page_clipboard.cpp, the seam report in
// seam_report.cpp.
#include "ui/views/page_overview_view.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/scenario/page_operations.h"
#include "core/scenario/story_statistics.h"
#include "core/text/display_lines.h"
#include "core/text/numbers.h"
#include "ui/edit_scope.h"
#include "ui/main_model.h"
#include "ui/views/page_overview_step.h"
#include "ui/views/seam_report.h"

namespace kestrel {
namespace {

// The runs of equal page numbers, also in a table whose numbers are damaged
// (the overview still shows it; reshaping it is refused).
std::vector<PageRows> RunsOf(const Grid& table) {
  std::vector<PageRows> runs;
  for (int r = 1; r < table.RowCount();) {
    int end = r + 1;
    while (end < table.RowCount() && table.Cell(col::kPage, end) == table.Cell(col::kPage, r)) {
      ++end;
    }
    runs.push_back({r, end - r});
    r = end;
  }
  return runs;
}

}  // namespace

PageOverview::PageOverview(MainForm& form) : f(form) {}

const std::vector<PageRows>& PageOverview::Pages() const {
  const Grid& t = f.mainDataGrid;
  const uint64_t revision = f.project.Revision() ^ (static_cast<uint64_t>(t.RowCount()) << 40);
  if (revision != pagesRevision_ || pagesGrid_ != &t) {
    pages_ = RunsOf(t);
    pagesRevision_ = revision;
    pagesGrid_ = &t;
  }
  return pages_;
}

int PageOverview::PageCount() const { return static_cast<int>(Pages().size()); }

int PageOverview::RowOf(int page) const {
  const auto& pages = Pages();
  if (page < 1 || page > static_cast<int>(pages.size())) return 1;
  return pages[page - 1].top;
}

PageOverview::Tile PageOverview::TileOf(int page) const {
  Tile tile;
  const auto& pages = Pages();
  if (page < 1 || page > static_cast<int>(pages.size())) return tile;
  tile.page = page;
  tile.topRow = pages[page - 1].top;
  tile.sections = pages[page - 1].count;
  const std::string text = PageTextFromStored(f.mainDataGrid.Cell(col::kText, tile.topRow));
  const auto spans = DisplayLineSpans(text);
  // Imported pages often begin with an empty line: the tile shows the first
  // line that says something.
  for (const auto& span : spans) {
    std::string_view rest(text.data() + span.begin, span.end - span.begin);
    while (rest.starts_with(" ") || rest.starts_with("\u3000")) {
      rest.remove_prefix(rest.starts_with(" ") ? 1 : std::string_view("\u3000").size());
    }
    if (rest.empty()) continue;
    tile.firstLine = text.substr(span.begin, span.end - span.begin);
    break;
  }
  return tile;
}

bool PageOverview::IsSelected(int page) const {
  return std::binary_search(selection_.begin(), selection_.end(), page);
}

void PageOverview::Click(int page, Extend extend) {
  const int count = PageCount();
  if (page < 1 || page > count) return;
  switch (extend) {
    case Extend::None:
      selection_ = {page};
      anchor_ = page;
      break;
    case Extend::Range: {
      selection_.clear();
      for (int p = std::min(anchor_, page); p <= std::max(anchor_, page); ++p) {
        selection_.push_back(p);
      }
      break;
    }
    case Extend::Toggle:
      if (IsSelected(page)) {
        std::erase(selection_, page);
      } else {
        selection_.insert(std::upper_bound(selection_.begin(), selection_.end(), page), page);
      }
      anchor_ = page;
      break;
  }
  currentTile_ = page;
}

void PageOverview::OpenPage(int page) {
  if (page < 1 || page > PageCount()) return;
  f.MoveTo(AtPageTop(RowOf(page)));
  f.SetMainSheet();
}

int PageOverview::InsertionPoint() const {
  if (!selection_.empty()) return selection_.back();
  return std::clamp(currentTile_, 0, PageCount());
}

void PageOverview::Follow(const PageChange& change, std::vector<int> selection, bool recount) {
  const Selected before{selection_, currentTile_};
  const int count = PageCount();
  // The start-page option follows its page.
  int& startPage = f.project.publishStart.page;
  if (startPage >= 1 && startPage <= static_cast<int>(change.newPageOf.size())) {
    const int moved = change.newPageOf[startPage - 1];
    startPage = moved > 0 ? moved : std::clamp(startPage, 1, std::max(count, 1));
  }
  f.options.ShowPublishStart();
  selection_ = NormalizedSelection(count, std::move(selection));
  if (!selection_.empty()) currentTile_ = anchor_ = selection_.front();
  currentTile_ = std::clamp(currentTile_, 1, std::max(count, 1));
  if (recount) RefreshStatistics();
  ReportSeams(f, change.seamRows);
  // Undoing the step gives the pages that remain their selection from
  // before it, redoing it selects again what it selected.
  struct SelectionBack final : StepAside {
    PageOverview& view;
    Selected before, after;
    SelectionBack(PageOverview& v, Selected b, Selected a)
        : view(v), before(std::move(b)), after(std::move(a)) {}
    void Undone() override { view.Reselect(before); }
    void Redone() override { view.Reselect(after); }
  };
  f.project.Journal().Attach(
      std::make_shared<SelectionBack>(*this, before, Selected{selection_, currentTile_}));
}

void PageOverview::Reselect(const Selected& selected) {
  Select(selected.pages);
  if (selection_.empty()) currentTile_ = selected.tile;
  currentTile_ = std::clamp(currentTile_, 1, std::max(PageCount(), 1));
}

bool PageOverview::Reorder(const std::vector<int>& order) {
  const Grid& t = f.mainDataGrid;
  // Where the editor stands, as a page and a section of it.
  const auto pages = PagesOf(t);
  if (!pages) {
    ShowRefusal(f, pages.AsStatus());
    return false;
  }
  const int editorPage = TextToInt(t.Cell(col::kPage, f.PageTop())).value_or(1);
  const int editorSection = f.Row() - f.PageTop();
  std::vector<int> selected = selection_;
  const std::vector<int> before = selection_;
  auto change = ReorderPages(f.project.EditPage(), order);
  if (!change) {
    ShowRefusal(f, change.AsStatus());
    return false;
  }
  for (int& p : selected) p = change->newPageOf[p - 1];
  const int newPage = change->newPageOf[std::clamp(editorPage, 1, static_cast<int>(pages->size())) - 1];
  const int top = PagesOf(t)->at(newPage - 1).top;
  f.project.SetCursor({top + editorSection, top});
  if (change->placedPages.empty()) {
    // Nothing moved: no step, nothing to report.
    return true;
  }
  Follow(*change, std::move(selected), false);
  return true;
}

void PageOverview::Select(std::vector<int> pages) {
  selection_ = NormalizedSelection(PageCount(), std::move(pages));
  if (!selection_.empty()) currentTile_ = anchor_ = selection_.front();
}

void PageOverview::MoveSelection(int delta) {
  if (selection_.empty()) selection_ = {currentTile_};
  const int count = PageCount();
  PageStep step(f, kMovePagesLabel);
  if (Reorder(OrderMovedBy(count, selection_, delta))) step.Commit();
}

void PageOverview::MoveCurrentPage(int delta) {
  const int page = TextToInt(f.mainDataGrid.Cell(col::kPage, f.PageTop())).value_or(0);
  if (page < 1) return;
  const int count = PageCount();
  PageStep step(f, kMovePagesLabel);
  selection_ = {page};
  if (Reorder(OrderMovedBy(count, {page}, delta))) step.Commit();
}

void PageOverview::DropBefore(int before) {
  if (selection_.empty()) return;
  PageStep step(f, kMovePagesLabel);
  if (Reorder(OrderMovedBefore(PageCount(), selection_, before))) step.Commit();
}

void PageOverview::Refresh() {
  const int count = PageCount();
  std::erase_if(selection_, [&](int p) { return p > count; });
  currentTile_ = std::clamp(currentTile_, 1, std::max(count, 1));
  RefreshStatistics();
}

void PageOverview::RefreshStatistics() {
  // Counting a long story takes a while: only after a change.
  const uint64_t revision = f.project.Revision() ^ (static_cast<uint64_t>(f.mainDataGrid.RowCount()) << 40);
  if (statisticsFor_ && *statisticsFor_ == revision) return;
  statisticsFor_ = revision;
  const StoryStatistics stats = ComputeStoryStatistics(f.mainDataGrid);
  statisticsLabel.SetCaption(IntToText(stats.pages) + " ページ　" + IntToText(stats.sections) +
                             " セクション　" + IntToText(stats.characters) + " 文字　読了時間の目安 " +
                             ReadingTimeText(stats.readingMs));
}

}  // namespace kestrel
