/*
 * Links ghost cells to their parents and stops the run on grids that cannot be used. A builder
 * calls add_ghost while it fills the faces, passing ids above num_active_cells, and calls
 * CHECK_ISOLATED_CELLS once the neighbours are set, since that test tells ghosts from active cells
 * by id alone.
 */
#include "grid/ghosts.hpp"

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/format.hpp"
#include "common/log.hpp"

namespace quenlo2d {

void add_ghost(CellGrid& g, FlowState& flow, int parent, int face, int direction, int ghost,
               float x, float y, float dx, float dy) {
  g.face_neighbor(parent, face) = ghost;
  g.face_direction(parent, face) = direction;
  g.ncface(ghost) = 4;
  // The ghost's own slots follow the directions, so the link back sits in the slot opposite the
  // parent's direction: a ghost behind an east side points back through its west slot.
  g.face_neighbor(ghost, opposite_face[static_cast<std::size_t>(direction)]) = parent;
  g.cell_x(ghost) = x;
  g.cell_y(ghost) = y;
  g.cell_dx(ghost) = dx;
  g.cell_dy(ghost) = dy;
  g.parent(ghost) = parent;
  flow.zb(ghost) = flow.zb(parent);
}

void CHECK_ISOLATED_CELLS(const CellGrid& g) {
  for (int i = 1; i <= g.num_active_cells; ++i) {
    bool isolated = true;
    for (int k = 1; k <= g.ncface(i) && isolated; ++k) {
      // One neighbour id up to num_active_cells is enough to clear the cell.
      if (g.face_neighbor(i, k) <= g.num_active_cells) isolated = false;
    }
    if (!isolated) continue;
    if (!g.cell_i.empty()) {
      // A structured grid names the cell by its column and row.
      quenlo::log::message(
          "ERROR: Invalid ocean cell at i=" + quenlo::field_integer(g.cell_i(i), 6) +
          " j=" + quenlo::field_integer(g.cell_j(i), 6));
    } else {
      const WorldPoint world = world_from_local(g, g.cell_x(i), g.cell_y(i));
      quenlo::log::message("ERROR: Invalid ocean cell at id=" +
                           quenlo::field_integer(g.mapid(i), 6));
      quenlo::log::message(fmt::format("    Coordinates: {} {}", world.x, world.y));
    }
    quenlo::PRESS_RETURN_PROMPT("See QUENLO_DIAG.txt");
    quenlo::stop_run("isolated cell");
  }
}

void too_many_faces(int file_id) {
  quenlo::fatal_error("ERROR: grid cell " + std::to_string(file_id) +
                      " has more than six faces; a side may border at most two cells");
}

}  // namespace quenlo2d
