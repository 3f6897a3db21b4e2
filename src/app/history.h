// The project's undo history: a journal of every change of the project's
// tables, grouped into steps. The tables report each change through their
// mutation points (GridObserver); undo and redo replay the journal
// backwards and forwards through the same mutation points.
//
// Steps are kept compactly (each change as a few bytes of header and the
// texts it replaced and wrote; a large step deflated with zlib), bounded by
// a number of steps and a number of bytes; the oldest steps go first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/scenario/grid.h"

namespace kestrel {

// Where the editor stood: the tab and the rows it showed.
struct EditPlace {
  int tab = 0;
  int currentRow = 1;
  int pageTopRow = 1;
  bool operator==(const EditPlace&) const = default;
};

// State beside the tables that a step takes back and brings again with its
// changes (the import view's text for an import).
class StepAside {
 public:
  virtual ~StepAside() = default;
  virtual void Undone() = 0;
  virtual void Redone() = 0;
};

struct HistoryLimits {
  int maxSteps = 1000;
  size_t maxBytes = size_t{48} << 20;
};

class History final : public GridObserver {
 public:
  // Watches `tables` (the project's); their order names them in the journal.
  explicit History(std::vector<Grid*> tables, HistoryLimits limits = {});
  History(const History&) = delete;
  History& operator=(const History&) = delete;
  ~History();

  // An edit scope. Scopes nest; when the outermost one ends, the changes made
  // inside it become one step that carries where the editor stood before and
  // after. A scope without changes leaves nothing. A scope with a merge key
  // continues the previous step while its burst is open and the key is the
  // same (typing into one page text).
  void Begin(const EditPlace& where, int mergeKey = 0);
  void End(const EditPlace& where);
  bool InScope() const { return depth_ > 0; }
  // Takes back what the innermost open scope changed so far (a refusal or an
  // error part-way), so its step is whole or absent; the scope stays open.
  void RollBack();
  // The next scope starts a step of its own.
  void EndBurst() { burstOpen_ = false; }
  // Changes between BeginJoin and EndJoin complete the previous step rather
  // than make one of their own (a move carrying the tracks of the row it
  // leaves into the next row finishes the edit made on that row). Without
  // a previous step, or once the scope has changes, they stay in the scope.
  void BeginJoin();
  void EndJoin();
  // The merge key of the step a scope with that key would continue, or 0.
  int OpenBurstKey() const;
  // Names the step the open scope makes ("背景", "ページの削除"); the first
  // name given in a scope holds. Outside a scope nothing happens.
  void Label(std::string_view label);
  // Gives the step the open scope makes state of its own to take back and
  // bring again; outside a scope nothing happens.
  void Attach(std::shared_ptr<StepAside> aside);
  // The names of the steps Undo and Redo would take; empty when there is
  // none or it has no name.
  std::string UndoLabel() const;
  std::string RedoLabel() const;

  bool CanUndo() const;
  bool CanRedo() const;
  // Takes back the last step; returns where the editor stood before it.
  std::optional<EditPlace> Undo();
  // Does the next step again; returns where the editor stood after it.
  std::optional<EditPlace> Redo();
  // A fresh history: the tables as they are now are its start.
  void Clear();
  // Until the next Clear the tables are not watched (a project being read
  // from a file, which starts a fresh history when it is complete).
  void Suspend();
  // Between Pause and Resume the tables are not watched, and a Clear in
  // between does not watch them again (the next Clear after Resume does).
  void Pause();
  void Resume();
  bool Paused() const { return paused_ > 0; }

  // Names the state of the tables: every change gives a new revision, undo
  // and redo return to the revisions the states had.
  uint64_t Revision() const { return revision_; }
  int UndoSteps() const;
  // The memory the journal holds.
  size_t Bytes() const;
  // True once a table changed outside every scope since the last Clear
  // (such changes are kept as a step of their own).
  bool ChangedOutsideScope() const { return changedOutsideScope_; }
  // Someone takes a watched table to write it: outside every scope that is
  // the same fault as a change there, whether or not a change follows.
  void NoteWriteAccess(const Grid& grid);

  // Told of every change of a watched table, also of those undo and redo
  // make: the table's index, the column of a cell write (-1 for a whole
  // row), the first and last row written, and whether rows came or went
  // (rows from `first` on then moved).
  using ChangeSink = std::function<void(int table, int column, int first, int last, bool rows)>;
  void SetChangeSink(ChangeSink sink) { sink_ = std::move(sink); }

  // GridObserver.
  void CellChanging(const Grid& grid, int column, int row, const std::string& text) override;
  void RowChanging(const Grid& grid, int row, const std::vector<std::string>& cells) override;
  void RowsInserted(const Grid& grid, int at, int count) override;
  void RowsErasing(const Grid& grid, int first, int count) override;
  void RowsInsertedAt(const Grid& grid, const std::vector<int>& rows) override;
  void RowsErasingAt(const Grid& grid, const std::vector<int>& rows) override;

 private:
  struct Step {
    // The changes; a large step keeps them deflated (`rawSize` bytes when
    // inflated, 0 when they are kept as they are).
    std::string ops;
    size_t rawSize = 0;
    EditPlace before, after;
    int mergeKey = 0;
    uint64_t revision = 0;
    std::string label;
    std::vector<std::shared_ptr<StepAside>> asides;
    // The last change when it is a cell's: a later write of the same cell
    // in the same step only replaces the text it wrote.
    size_t lastCell = std::string::npos;
    int cellTable = -1, cellColumn = -1, cellRow = -1;
  };

  int TableOf(const Grid& grid) const;
  // Starts recording one change; false while replaying.
  bool StartRecord(const Grid& grid, int kind);
  void OpenPending(const EditPlace& where, int mergeKey);
  void CloseImplicit();
  void Push(Step step);
  void Trim();
  void Replay(const Step& step, bool forward);
  void TakeUpJoinedStep();
  static void Deflate(Step& step);
  static void Inflate(Step& step);

  void Tell(const Grid& grid, int column, int first, int last, bool rows) const {
    if (sink_) sink_(TableOf(grid), column, first, last, rows);
  }

  std::vector<Grid*> tables_;
  ChangeSink sink_;
  HistoryLimits limits_;
  std::deque<Step> steps_;
  int position_ = 0;  // steps before it are done, from it on undone
  size_t bytes_ = 0;  // of the kept steps

  Step pending_;
  // Where each open scope began in the pending step.
  struct ScopeMark {
    size_t ops = 0;
    size_t asides = 0;
    uint64_t revision = 0;
    bool changed = false;
  };
  std::vector<ScopeMark> marks_;
  int depth_ = 0;
  bool implicit_ = false;
  bool pendingChanged_ = false;
  bool burstOpen_ = false;
  bool replaying_ = false;
  bool joining_ = false;
  bool joinWaiting_ = false;
  int paused_ = 0;
  Step joinedScope_;  // the scope's own (empty) step while joining
  bool changedOutsideScope_ = false;
  EditPlace lastPlace_;

  uint64_t revision_ = 0;
  uint64_t baseRevision_ = 0;  // the revision of the state before the first kept step
  uint64_t nextRevision_ = 1;
};

}  // namespace kestrel
