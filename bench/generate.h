// Generated large projects for the benchmarks: a deterministic scenario of
// many pages and sections over long material lists, shaped like a real one
// (every track in use, multi-line texts with quotes and commas, own and
// shared option rows), so that load, save, publish and the editor's actions
// can be timed on it.
#pragma once

#include "core/materials/material_lists.h"
#include "core/scenario/grid.h"

namespace kestrel {

class MainForm;

namespace bench {

struct ProjectShape {
  int pages = 10000;
  int sectionsPerPage = 3;     // 1 .. 10; more than 1 needs the 10-line display
  int materialsPerKind = 500;  // rows of each list before its trailing empty row
};

// Fills a page table (42 columns) and the four material lists with the
// project. Every material is used; every page's text has enough display
// lines for its sections. The rows are as the editor stores them (a
// duration only with an effect, what enters kept on the rows that set
// nothing), so that showing a page changes nothing. The header row holds
// the text type ("1" when a page has more than one section), loading
// display "0" and no colouring flag.
void GenerateProject(const ProjectShape& shape, Grid& page, MaterialLists& lists);

// The same project in a form: the stores are replaced, the editor stands on
// row 1 and the choice lists are left to the caller (the editor's binding
// refills them when it shows a row).
void GenerateProject(const ProjectShape& shape, MainForm& form);

}  // namespace bench
}  // namespace kestrel
