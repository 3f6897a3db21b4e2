// The page overview: selection, opening a page, and the reshaping commands.
// The row work is in scenario/page_moves and materials/page_clip; this file
// keeps the editor, the selection and the start-page option with the pages
// they stood on, and reports the seams.
#include "ui/views/page_overview_view.h"

#include <algorithm>
#include <filesystem>

#include "core/editor/seam_check.h"
#include "core/materials/page_clip.h"
#include "core/scenario/page_operations.h"
#include "core/scenario/story_statistics.h"
#include "core/text/display_lines.h"
#include "core/text/numbers.h"
#include "core/text/system_calls.h"
#include "ui/edit_scope.h"
#include "ui/main_model.h"

namespace kestrel {
namespace {

void ShowRefusal(MainForm& f, const std::string& error) {
  f.platform.ShowMessage(error, MessageIcon::Error, MessageButtons::Ok);
}

// The form with its burst of typing ended: a reshaping of pages never
// continues the typing step before it.
MainForm& BurstEnded(MainForm& form) {
  form.project.Journal().EndBurst();
  return form;
}

// An edit scope for input that enters elsewhere than a control or a
// command of the form (a drag, a key on the overview): what it changes is
// one step of that name. Ended without Commit (a refusal) it takes back
// what it changed.
class Step {
 public:
  Step(MainForm& form, std::string_view label) : scope_(BurstEnded(form), label) {}
  void Commit() { scope_.Commit(); }

 private:
  EditScope scope_;
};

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

std::string MaterialLabel(const ClipMaterial& m) {
  std::string label = std::string(KindInfo(m.kind).word) + "「" + m.name;
  if (m.kind == MaterialKind::Cha) label += " " + m.face;
  return label + "」(" + m.file + ")";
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
  const Grid& t = f.mainDataGrid;
  f.ShowProject();
  f.navigation.ShowPageCount();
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
  const auto findings = CheckSeams(t, change.seamRows);
  if (findings.empty()) {
    f.status.Show(StatusCause::Notice, SeamStatusText(findings));
    return;
  }
  // The warning holds while a seam still has a fault.
  f.status.Show(StatusCause::Seam, SeamStatusText(findings), [this, rows = change.seamRows] {
    return !CheckSeams(f.mainDataGrid, rows).empty();
  });
}

bool PageOverview::Reorder(const std::vector<int>& order) {
  const Grid& t = f.mainDataGrid;
  // Where the editor stands, as a page and a section of it.
  const auto pages = PagesOf(t);
  if (!pages) {
    ShowRefusal(f, pages.error);
    return false;
  }
  const int editorPage = TextToInt(t.Cell(col::kPage, f.PageTop())).value_or(1);
  const int editorSection = f.Row() - f.PageTop();
  std::vector<int> selected = selection_;
  const std::vector<int> before = selection_;
  auto change = ReorderPages(f.mainDataGrid, order);
  if (!change) {
    ShowRefusal(f, change.error);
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
  // Undoing the move takes the selection back with the pages, redoing it
  // brings it again.
  struct SelectionBack final : StepAside {
    PageOverview& view;
    std::vector<int> before, after;
    SelectionBack(PageOverview& v, std::vector<int> b, std::vector<int> a)
        : view(v), before(std::move(b)), after(std::move(a)) {}
    void Undone() override { view.Select(before); }
    void Redone() override { view.Select(after); }
  };
  f.project.Journal().Attach(std::make_shared<SelectionBack>(*this, before, selection_));
  return true;
}

void PageOverview::Select(std::vector<int> pages) {
  selection_ = NormalizedSelection(PageCount(), std::move(pages));
  if (!selection_.empty()) currentTile_ = anchor_ = selection_.front();
}

void PageOverview::MoveSelection(int delta) {
  if (selection_.empty()) selection_ = {currentTile_};
  const int count = PageCount();
  Step step(f, kMovePagesLabel);
  if (Reorder(OrderMovedBy(count, selection_, delta))) step.Commit();
}

void PageOverview::MoveCurrentPage(int delta) {
  const int page = TextToInt(f.mainDataGrid.Cell(col::kPage, f.PageTop())).value_or(0);
  if (page < 1) return;
  const int count = PageCount();
  Step step(f, kMovePagesLabel);
  selection_ = {page};
  if (Reorder(OrderMovedBy(count, {page}, delta))) step.Commit();
}

void PageOverview::DropBefore(int before) {
  if (selection_.empty()) return;
  Step step(f, kMovePagesLabel);
  if (Reorder(OrderMovedBefore(PageCount(), selection_, before))) step.Commit();
}

void PageOverview::CopyPages() {
  std::vector<int> pages = selection_.empty() ? std::vector<int>{currentTile_} : selection_;
  const auto clip = MakePageClip(f.mainDataGrid, f.materials, pages);
  if (!clip) {
    ShowRefusal(f, clip.error);
    return;
  }
  f.platform.SetClipboard(std::string(kPageClipMimeType), WritePageClip(*clip),
                          PageClipPlainText(*clip));
  f.status.Show(StatusCause::Notice, IntToText(clip->pages.size()) + " ページをコピーしました");
}

void PageOverview::CutPages() {
  std::vector<int> pages = selection_.empty() ? std::vector<int>{currentTile_} : selection_;
  const auto clip = MakePageClip(f.mainDataGrid, f.materials, pages);
  if (!clip) {
    ShowRefusal(f, clip.error);
    return;
  }
  if (clip->pages.size() >= static_cast<size_t>(PageCount())) {
    ShowRefusal(f, "すべてのページは切り取れません。");
    return;
  }
  Step step(f, kCutPagesLabel);
  const int editorPage = TextToInt(f.mainDataGrid.Cell(col::kPage, f.PageTop())).value_or(1);
  auto change = DeletePages(f.mainDataGrid, pages);
  if (!change) {
    ShowRefusal(f, change.error);
    return;
  }
  f.platform.SetClipboard(std::string(kPageClipMimeType), WritePageClip(*clip),
                          PageClipPlainText(*clip));
  // The editor stays on its page, or goes to the first page left after it
  // (the last page when none is).
  int newPage = 0;
  for (int p = editorPage; p <= static_cast<int>(change->newPageOf.size()) && newPage == 0; ++p) {
    newPage = change->newPageOf[p - 1];
  }
  const auto pagesNow = PagesOf(f.mainDataGrid);
  if (newPage == 0) newPage = static_cast<int>(pagesNow->size());
  const bool samePage = change->newPageOf[editorPage - 1] != 0;
  const int section = samePage ? f.Row() - f.PageTop() : 0;
  const int top = pagesNow->at(newPage - 1).top;
  f.project.SetCursor({top + section, top});
  const int first = pages.front();
  Follow(*change, {std::min(first, static_cast<int>(pagesNow->size()))});
  step.Commit();
}

void PageOverview::PastePages() {
  const auto data = f.platform.ClipboardData(std::string(kPageClipMimeType));
  if (!data) {
    f.status.Show(StatusCause::Notice, "クリップボードにページがありません");
    return;
  }
  Step step(f, kPastePagesLabel);
  if (PasteClip(*data)) step.Commit();
}

void PageOverview::DuplicatePages() {
  std::vector<int> pages = selection_.empty() ? std::vector<int>{currentTile_} : selection_;
  const auto clip = MakePageClip(f.mainDataGrid, f.materials, pages);
  if (!clip) {
    ShowRefusal(f, clip.error);
    return;
  }
  Step step(f, kDuplicatePagesLabel);
  if (PasteClip(WritePageClip(*clip))) step.Commit();
}

bool PageOverview::PasteClip(const std::string& data) {
  const auto clip = ReadPageClip(data);
  if (!clip) {
    ShowRefusal(f, clip.error);
    return false;
  }
  // Materials are found by name; those the project lacks are listed, and
  // the ones whose files are in this game folder can be registered.
  const auto missing = MaterialsMissingFrom(*clip, f.materials);
  std::vector<ClipMaterial> inFolder, elsewhere;
  for (const ClipMaterial& m : missing) {
    (MaterialFileState(f.programFolder, m.kind, m.file) == FileInFolder::Regular ? inFolder
                                                                                 : elsewhere)
        .push_back(m);
  }
  bool registered = false;
  if (!inFolder.empty()) {
    std::string text =
        "次の素材はこのプロジェクトに登録されていませんが、ファイルはフォルダにあります。"
        "登録しますか？";
    for (const ClipMaterial& m : inFolder) text += "\r\n" + MaterialLabel(m);
    text +=
        "\r\n\r\nはい: 登録してから貼り付けます。"
        "\r\nいいえ: 登録せずに貼り付けます。ページは素材の名前を保ちますが、登録するまで"
        "公開も書き出しもできません。"
        "\r\nキャンセル: 貼り付けをやめます（ページは貼り付けられません）。";
    const MessageAnswer answer =
        f.platform.ShowMessage(text, MessageIcon::Question, MessageButtons::YesNoCancel);
    if (answer == MessageAnswer::Cancel) return false;
    if (answer == MessageAnswer::Yes) {
      for (const ClipMaterial& m : inFolder) registered |= RegisterClipMaterial(m, f.materials);
    } else {
      elsewhere.insert(elsewhere.end(), inFolder.begin(), inFolder.end());
    }
  }
  const int after = InsertionPoint();
  auto change = InsertPages(f.mainDataGrid, after, clip->pages, !f.options.TenLineText());
  if (!change) {
    ShowRefusal(f, change.error);
    return false;
  }
  if (registered) {
    for (MaterialKind kind : kMaterialKinds) f.materialTab.RefillChoices(kind);
  }
  // The editor stays on its page, which may have moved down.
  if (f.PageTop() >= change->seamRows.front()) {
    const int section = f.Row() - f.PageTop();
    int rows = 0;
    for (const auto& page : clip->pages) rows += f.options.TenLineText() ? page.size() : 1;
    const int top = f.PageTop() + rows;
    f.project.SetCursor({top + section, top});
  }
  Follow(*change, change->placedPages);
  if (!elsewhere.empty()) {
    std::string text = "次の素材はこのプロジェクトに登録されていません:";
    for (const ClipMaterial& m : elsewhere) text += "\r\n" + MaterialLabel(m);
    text += "\r\n\r\n素材登録タブで登録するまで、これらを使うページは公開も書き出しもできません。";
    f.platform.ShowMessage(text, MessageIcon::Warning, MessageButtons::Ok);
  }
  return true;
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
