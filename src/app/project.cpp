// The project document.
#include "app/project.h"

#include <algorithm>

namespace kestrel {

void TableChanges::Add(int column, int from, int to, bool rows) {
  if (from < 0) from = 0;
  if (to < from) to = from;
  first = first < 0 ? from : std::min(first, from);
  last = std::max(last, to);
  rowsMoved = rowsMoved || rows;
  if (column < 0) {
    wholeRows = true;
  } else {
    columns |= uint64_t{1} << std::min(column, 63);
  }
}

bool ProjectChanges::Any() const {
  return everything || cursor || pictures || page.Any() || Materials();
}

bool ProjectChanges::Options() const {
  if (everything) return true;
  for (int column :
       {col::kWindowColor, col::kWindowAlpha, col::kOwnOptions, col::kTxtSpeed, col::kActionSpeed,
        col::kActionWait, col::kLoadCheck, col::kWindowCheck, col::kTxtType}) {
    if (page.TouchesColumn(column)) return true;
  }
  return false;
}

bool ProjectChanges::Materials() const {
  if (everything) return true;
  for (const TableChanges& list : materials) {
    if (list.Any()) return true;
  }
  return false;
}

int ProjectListeners::Listen(Listener listener) {
  listeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void ProjectListeners::Forget(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ProjectListeners::Gather(int table, int column, int first, int last, bool rows) {
  if (table == 0) {
    pending_.page.Add(column, first, last, rows);
  } else if (table > 0 && table <= static_cast<int>(pending_.materials.size())) {
    pending_.materials[table - 1].Add(column, first, last, rows);
  }
}

void ProjectListeners::Tell() {
  // A listener's own refresh may change the document (a shown row's value
  // carried on): that is told in the next round, not inside this one.
  if (telling_ || !pending_.Any()) return;
  telling_ = true;
  const ProjectChanges changes = std::exchange(pending_, {});
  // A copy: a listener may subscribe or leave while being told.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(changes);
  telling_ = false;
}

Project::Project(HistoryLimits limits)
    : history_({&page_, &materials_.BGPMaterialGrid, &materials_.charaMaterialGrid,
                &materials_.BGMMaterialGrid, &materials_.SEMaterialGrid},
               limits) {
  savedRevision_ = history_.Revision();
  history_.SetChangeSink([this](int table, int column, int first, int last, bool rows) {
    listeners_.Gather(table, column, first, last, rows);
  });
}

Grid& Project::EditPage() {
  history_.NoteWriteAccess(page_);
  return page_;
}

MaterialLists& Project::EditMaterials() {
  history_.NoteWriteAccess(materials_.BGPMaterialGrid);
  return materials_;
}

void Project::SetCursor(kestrel::Cursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  listeners_.GatherCursor();
}

void Project::MarkSaved() {
  history_.EndBurst();
  savedRevision_ = Revision();
}

void Project::StartFresh() {
  history_.Clear();
  listeners_.GatherEverything();
  savedRevision_ = Revision();
}

void Project::StartFreshUnsaved() {
  history_.Clear();
  listeners_.GatherEverything();
  savedRevision_ = 0;
}

}  // namespace kestrel
