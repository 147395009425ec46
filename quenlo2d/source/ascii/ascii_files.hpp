#pragma once
// The files of the older ASCII input route. They share one stem, the case name up to its first
// blank: the grid (.geo), the boundary faces (.bnd), the river series (.riv), the water-level
// forcing (.wse) and the flow parameters (.flp), with the history (.his) and Tecplot (.dat)
// outputs beside them.
#include <string>

#include "common/records.hpp"
#include "grid/cell_grid.hpp"

namespace quenlo2d {

struct AsciiFiles {
  std::string geo_file, bnd_file, riv_file, wse_file, flp_file, history_file, tecplot_file;
};

// The stem of a case name: up to its first blank.
std::string ascii_stem(const std::string& case_name);

// The seven names in `folder` (ending in its separator, or empty for the working folder), and
// the console line naming the case.
AsciiFiles ASCII_FILE_NAMES(const std::string& folder, const std::string& case_name);

// The five input names that an export writes into the working folder.
AsciiFiles export_file_names(const std::string& case_name);

// The first record of the grid file: the active cells, then all cells with the ghosts. Sets
// both counts of `grid`; the per-cell arrays are not yet made.
void READ_CELL_COUNTS(quenlo::TextReader& geo, CellGrid& grid);

}  // namespace quenlo2d
