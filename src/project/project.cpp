// The project document.
#include "project/project.h"

namespace kestrel {

Project::Project(HistoryLimits limits)
    : history_({&page_, &materials_.BGPMaterialGrid, &materials_.charaMaterialGrid,
                &materials_.BGMMaterialGrid, &materials_.SEMaterialGrid},
               limits) {
  savedRevision_ = history_.Revision();
}

void Project::MarkSaved() {
  history_.EndBurst();
  savedRevision_ = Revision();
}

void Project::StartFresh() {
  history_.Clear();
  savedRevision_ = Revision();
}

void Project::StartFreshUnsaved() {
  history_.Clear();
  savedRevision_ = 0;
}

}  // namespace kestrel
