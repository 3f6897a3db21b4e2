// The page overview tab: one tile per page, a selection of pages, and the
// commands that reshape the story from there (move, drag, cut, copy, paste,
// duplicate), each one undo step. After a change the pages at its seams are
// checked and the status bar says what was found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "core/scenario/page_moves.h"

namespace kestrel {

class MainForm;

// The labels of the undo steps the overview makes.
inline constexpr std::string_view kMovePagesLabel = "ページの移動";
inline constexpr std::string_view kCutPagesLabel = "ページの切り取り";
inline constexpr std::string_view kPastePagesLabel = "ページの貼り付け";
inline constexpr std::string_view kDuplicatePagesLabel = "ページの複製";

class PageOverview {
 public:
  explicit PageOverview(MainForm& form);

  // What a tile shows of its page.
  struct Tile {
    int page = 0;
    int topRow = 1;
    int sections = 1;
    std::string firstLine;  // the first display line of the page text that is not blank
  };
  int PageCount() const;
  Tile TileOf(int page) const;
  // The row whose stage a tile shows: the page's first section.
  int RowOf(int page) const;

  // The selected pages, ascending; the tile the keyboard stands on.
  const std::vector<int>& Selection() const { return selection_; }
  int CurrentTile() const { return currentTile_; }
  bool IsSelected(int page) const;

  enum class Extend { None, Range, Toggle };  // a click, Shift, Ctrl
  void Click(int page, Extend extend = Extend::None);
  // The program's own selection (an undone move gives the pages back theirs).
  void Select(std::vector<int> pages);
  // Double-click or Enter: the page opens on the main tab.
  void OpenPage(int page);
  void OpenCurrent() { OpenPage(currentTile_); }

  // Alt+Up / Alt+Down: the selected pages (on the main tab, the current
  // page) move one place.
  void MoveSelection(int delta);
  void MoveCurrentPage(int delta);
  // A drag of the selected pages, dropped before page `before` (page count
  // + 1: after the last).
  void DropBefore(int before);

  // Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+D.
  void CutPages();
  void CopyPages();
  void PastePages();
  void DuplicatePages();

  // The story statistics line.
  Label statisticsLabel;
  // Shows the tab afresh: the statistics, and the selection kept within the
  // pages.
  void Refresh();

 private:
  void RefreshStatistics();
  // Where the pages go: after the last selected page, else after the tile
  // the keyboard stands on.
  int InsertionPoint() const;
  // Applies a reordering; false when it was refused.
  bool Reorder(const std::vector<int>& order);
  // After a change: the editor, the start-page option and the selection
  // follow the pages, also when the step is undone or redone; the seams
  // are checked.
  // `recount`: the statistics change (a reordering keeps them).
  void Follow(const PageChange& change, std::vector<int> selection, bool recount = true);
  // The selection and the keyboard's tile, as a step leaves them.
  struct Selected {
    std::vector<int> pages;
    int tile = 1;
  };
  // After an undo or redo: the selection the step found or left.
  void Reselect(const Selected& selected);
  // Pastes the pages of a clip; false when it was refused or cancelled.
  bool PasteClip(const std::string& data);
  const std::vector<PageRows>& Pages() const;

  MainForm& f;
  std::vector<int> selection_;
  int currentTile_ = 1;
  int anchor_ = 1;
  std::optional<uint64_t> statisticsFor_;  // the revision the label counts
  mutable std::vector<PageRows> pages_;
  mutable uint64_t pagesRevision_ = UINT64_MAX;
  mutable const void* pagesGrid_ = nullptr;
};

}  // namespace kestrel
