// The project document: the page table, the four material lists (the
// project-level options are cells of the page table's header row), the file
// name, and the history that journals every change of the tables.
//
// The tables are changed only through their mutation points, each of which
// reports to the history; copies taken of them (publishing, composing a
// save, the legacy reader's table) are plain grids and are never journaled.
#pragma once

#include <cstdint>
#include <string>

#include "materials/material_lists.h"
#include "project/history.h"
#include "scenario/columns.h"
#include "scenario/grid.h"

namespace kestrel {

class Project {
 public:
  explicit Project(HistoryLimits limits = {});
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  Grid& Page() { return page_; }
  const Grid& Page() const { return page_; }
  MaterialLists& Materials() { return materials_; }
  const MaterialLists& Materials() const { return materials_; }
  History& Journal() { return history_; }
  const History& Journal() const { return history_; }

  // The path of the project file; empty for a project never saved or loaded.
  std::string fileName;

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
  uint64_t savedRevision_ = 0;
};

}  // namespace kestrel
