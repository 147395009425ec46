#pragma once
// Ghost cells behind open sides, and the test that refuses an active cell with no active
// neighbour, shared by both grid builders.
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// Makes ghost `ghost` behind face `face` (direction `direction`) of active cell `parent`, with
// the given centre and size, the parent's bed and one face back to the parent.
void add_ghost(CellGrid& grid, FlowState& flow, int parent, int face, int direction, int ghost,
               float x, float y, float dx, float dy);

// Ends the run at the first active cell whose faces all lead to ghost cells.
void CHECK_ISOLATED_CELLS(const CellGrid& grid);

// Ends the run for a cell that would get more than six faces.
[[noreturn]] void too_many_faces(int file_id);

}  // namespace quenlo2d
