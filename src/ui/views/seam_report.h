// After pages were moved, cut or pasted: the rows at the seams are checked,
// and the status bar says what was found. A warning holds while a seam
// still has a fault (an undo or a later edit that mends it clears it).
#pragma once

#include <vector>

namespace kestrel {

class MainForm;

void ReportSeams(MainForm& f, const std::vector<int>& seamRows);

}  // namespace kestrel
