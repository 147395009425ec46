#pragma once
// The two time levels of the flow: the current one, which the iterations change, and the last
// accepted one, which the unsteady terms read.
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// The velocity through each face of the active cells, its flux over its area, as the previous
// level of the face fluxes; with `boundary_only`, only of the north and east faces toward
// ghosts, whose velocities the ghosts keep.
void keep_face_velocities(const CellGrid& grid, FlowState& flow, bool boundary_only = false);

// Where the face memory keeps face k of cell p, whose direction is south or west: its rank among
// p's south and west faces. Each face is kept once, by the cell on its north or east side (a
// ghost's face toward its cell is its own slot of that direction, as in a regular cell).
inline int kept_face_slot(const CellGrid& grid, int p, int k) {
  if (grid.is_ghost(p)) return k - 2;
  int rank = 0;
  for (int j = 1; j <= k; ++j) {
    const int d = grid.face_direction(p, j);
    if (d == 3 || d == 4) ++rank;
  }
  return rank;
}

// The kept velocity of face k of active cell p, whichever cell keeps it; nought for a face
// without a cell behind it.
inline float kept_face_velocity(const CellGrid& grid, const FlowState& flow, int p, int k) {
  const int d = grid.face_direction(p, k);
  if (d == 3 || d == 4) return flow.face_velocity1(p, kept_face_slot(grid, p, k));
  const int other = grid.face_neighbor(p, k);
  if (other == 0) return 0.0f;
  return flow.face_velocity1(other, kept_face_slot(grid, other, grid.idjface(p, k)));
}

// The water that cell i holds, as depth, m: a wet cell's p/grav - zb, which its continuity
// tracks even where the depth used by the faces is held at the drying depth; a dry cell's film.
inline float cell_water_depth(const FlowState& flow, float grav, int i) {
  return flow.idry(i) == 1 ? flow.p(i) / grav - flow.zb(i) : flow.film(i);
}

// The level from which the storage of cell i counts its change: the previous level, or, in a
// cell that has just become wet, the level of the film it kept while dry, so that the water
// above that film must come through its faces.
inline float storage_start(const FlowState& flow, float grav, int i) {
  return flow.idry1(i) == 0 ? grav * (flow.zb(i) + flow.film(i)) : flow.previous_pressure(i);
}

// The films of the cells that are dry at the start of a run: the water their level gives them
// over the bed, none where the bed stands above it, and at most `most` (m). A restart's level of
// a dry cell is only its neighbours' mean, so there `most` is the drying depth.
void START_FILMS(float grav, float most, FlowState& flow);

// The current level becomes the previous level (the last action of an accepted step), the
// velocity through every face of the active cells with it; each cell keeps its water as film.
void STORE_PREVIOUS_LEVEL(const CellGrid& grid, float grav, FlowState& flow);

// The cells' part of STORE_PREVIOUS_LEVEL alone: levels, velocities, wet flags and films, with
// the faces' memory left as it stands (a hot start that has read it back).
void STORE_PREVIOUS_CELLS(float grav, FlowState& flow);

// The current level is set back to the previous level (a failed attempt is discarded). The wet
// flags are not restored: the wetting and drying recomputes them from the restored levels.
void RESTORE_PREVIOUS_LEVEL(FlowState& flow);

// The face fluxes of the last accepted step, from the velocities the faces kept of it and the
// face depths of the restored level, so that a repeated attempt starts from the faces, not
// from an interpolation of the cells. Both sides of a face take the value that the cell north
// or east of it kept (at a boundary, the active cell's).
void RESTORE_FACE_FLUXES(const CellGrid& grid, FlowState& flow);

}  // namespace quenlo2d
