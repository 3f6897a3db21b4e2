// The project document: the page table, the four material lists (the
// project-level options are cells of the page table's header row), the file
// name, and the history that journals every change of the tables.
//
// The tables are changed only through their mutation points, each of which
// reports to the history; copies taken of them (publishing, composing a
// save, the legacy reader's table) are plain grids and are never journaled.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/cursor.h"
#include "app/history.h"
#include "core/materials/material_lists.h"
#include "core/scenario/columns.h"
#include "core/scenario/grid.h"

namespace kestrel {

// What changed in one table since its listeners were last told.
struct TableChanges {
  bool rowsMoved = false;  // rows came or went: every row from `first` on moved
  int first = -1, last = -1;  // the rows written, inserted or erased (-1: none)
  uint64_t columns = 0;       // bit c: a cell of column c (63 and above share bit 63)
  bool wholeRows = false;     // a whole row was written (every column)

  bool Any() const { return first >= 0; }
  // Whether `row` may show something else now.
  bool Touches(int row) const {
    return Any() && row >= first && (rowsMoved || row <= last);
  }
  bool TouchesColumn(int column) const {
    return Any() && (wholeRows || rowsMoved || (columns >> std::min(column, 63) & 1) != 0);
  }
  bool TouchesCell(int column, int row) const { return Touches(row) && TouchesColumn(column); }
  void Add(int column, int from, int to, bool rows);
};

// What changed in the project since its listeners were last told. After
// Open, New, a recovery (a fresh history) everything counts as changed.
struct ProjectChanges {
  bool everything = false;
  TableChanges page;
  std::array<TableChanges, 4> materials;  // in MaterialKind order
  bool cursor = false;                    // the editor stands elsewhere
  bool pictures = false;                  // a picture file came, went or changed on disk

  bool Any() const;
  bool PageRow(int row) const { return everything || page.Touches(row); }
  bool PageCell(int column, int row) const { return everything || page.TouchesCell(column, row); }
  bool PageRowsMoved() const { return everything || page.rowsMoved; }
  bool Materials() const;
  bool MaterialList(int kind) const { return everything || materials[kind].Any(); }
  bool CursorMoved() const { return everything || cursor; }
  // The player options: the project's (header row) or a page's own.
  bool Options() const;
  bool PictureFiles() const { return everything || pictures; }
};

// The document's listeners: each tab refreshes the controls that show the
// changed cells. The listeners are told once a change is complete (an edit,
// an undo or redo, a load), through Tell.
class ProjectListeners {
 public:
  using Listener = std::function<void(const ProjectChanges&)>;
  int Listen(Listener listener);
  void Forget(int id);
  // Gathers one change (from the history's sink).
  void Gather(int table, int column, int first, int last, bool rows);
  void GatherEverything() { pending_.everything = true; }
  void GatherCursor() { pending_.cursor = true; }
  void GatherPictures() { pending_.pictures = true; }
  const ProjectChanges& Pending() const { return pending_; }
  // Tells every listener what changed since the last time, when anything did.
  void Tell();

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
  ProjectChanges pending_;
  bool telling_ = false;
};

class Project {
 public:
  explicit Project(HistoryLimits limits = {});
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  // The tables, to read.
  const Grid& Page() const { return page_; }
  const MaterialLists& Materials() const { return materials_; }
  // The tables, to write: inside an edit scope of the history (or while a
  // ProjectReading reads), where every change is journaled as part of a
  // step. Taken anywhere else it is a fault the history records
  // (History::ChangedOutsideScope), a change made or not.
  Grid& EditPage();
  MaterialLists& EditMaterials();
  History& Journal() { return history_; }
  const History& Journal() const { return history_; }
  // Whoever shows the document listens here.
  ProjectListeners& Listeners() { return listeners_; }

  // Where the editor stands. Moving it is no edit (each undo step keeps
  // where the editor stood), but its listeners are told.
  const kestrel::Cursor& Cursor() const { return cursor_; }
  void SetCursor(kestrel::Cursor cursor);

  // The path of the project file; empty for a project never saved or loaded.
  std::string fileName;

  // Where publishing starts: at page `page` when `fromPage`, else at the
  // first page. Kept for the session, never saved, never an undo step.
  struct PublishStart {
    bool fromPage = false;
    int page = 1;
  };
  PublishStart publishStart;

  uint64_t Revision() const { return history_.Revision(); }
  // Unsaved: the tables differ from the state last saved or loaded.
  bool Unsaved() const { return Revision() != savedRevision_; }
  // The tables as they are now are what the file holds.
  void MarkSaved();
  // After Open and New: a fresh history whose start is the saved state.
  void StartFresh();
  // After a recovery: a fresh history whose start has not been saved.
  void StartFreshUnsaved();

 private:
  Grid page_{col::kPageColumns, 2};
  MaterialLists materials_;
  History history_;
  ProjectListeners listeners_;
  kestrel::Cursor cursor_;
  uint64_t savedRevision_ = 0;
};

// Reading a project from a file is not editing. While one lives, the tables
// are not journaled; when it ends, the history starts afresh from what was
// read: saved, or unsaved for recovered work (KeepUnsaved).
class ProjectReading {
 public:
  explicit ProjectReading(Project& project) : project_(project) { project_.Journal().Pause(); }
  ~ProjectReading() {
    project_.Journal().Resume();
    if (unsaved_) {
      project_.StartFreshUnsaved();
    } else {
      project_.StartFresh();
    }
  }
  ProjectReading(const ProjectReading&) = delete;
  ProjectReading& operator=(const ProjectReading&) = delete;
  void KeepUnsaved(bool unsaved) { unsaved_ = unsaved; }

 private:
  Project& project_;
  bool unsaved_ = false;
};

}  // namespace kestrel
