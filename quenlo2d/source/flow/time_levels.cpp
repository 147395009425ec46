/*
 * Moves cell values and face velocities between the current and the previous time level, to accept
 * a step or to repeat it. Faces are remembered as velocities rather than fluxes, so a restored
 * flux follows the face depth at that moment: 10 m³/s through 10 m by 2 m is kept as 0.5 m/s and
 * multiplied out again on return.
 */
#include "flow/time_levels.hpp"

#include <algorithm>

#include "common/parallel.hpp"

namespace quenlo2d {

void keep_face_velocities(const CellGrid& grid, FlowState& flow, bool boundary_only) {
  const int n = grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int p = 1; p <= n; ++p) {
    for (int k = 1; k <= grid.ncface(p); ++k) {
      const int d = grid.face_direction(p, k), other = grid.face_neighbor(p, k);
      const bool own = d == 3 || d == 4;
      // Skipping this side leaves each slot a single writer, which lets the loop run in parallel.
      if (!own && other <= n) continue;  // kept by the active cell across
      if (boundary_only && own) continue;
      const float area = grid.ds(p, k) * flow.face_depth(p, k);
      const float velocity = area > 0.0f ? flow.face_flux(p, k) / area : 0.0f;
      if (own) {
        flow.face_velocity1(p, kept_face_slot(grid, p, k)) = velocity;
      } else if (other != 0) {
        const int back = grid.idjface(p, k);
        flow.face_velocity1(other, kept_face_slot(grid, other, back)) = velocity;
      }
    }
  }
}

void START_FILMS(float grav, float most, FlowState& flow) {
  for (int i = 1; i <= flow.film.size(); ++i) {
    const float depth = flow.p(i) / grav - flow.zb(i);
    flow.film(i) = flow.idry(i) == 1 ? depth : std::clamp(depth, 0.0f, most);
  }
}

void STORE_PREVIOUS_LEVEL(const CellGrid& grid, float grav, FlowState& flow) {
  keep_face_velocities(grid, flow);
  STORE_PREVIOUS_CELLS(grav, flow);
}

void STORE_PREVIOUS_CELLS(float grav, FlowState& flow) {
  // Must precede any change of p or idry: a wet cell's film comes from both, while a dry cell gets
  // its own film back unchanged.
  for (int i = 1; i <= flow.film.size(); ++i) flow.film(i) = cell_water_depth(flow, grav, i);
  flow.h1 = flow.h;
  flow.previous_pressure = flow.p;
  flow.pressure_correction.fill(0.0f);
  flow.v1 = flow.v;
  flow.u1 = flow.u;
  keep_wet_flags(flow);
}

// Leaves face_flux and face_depth alone; the face depths must match the restored level before
// RESTORE_FACE_FLUXES multiplies by them.
void RESTORE_PREVIOUS_LEVEL(FlowState& flow) {
  flow.p = flow.previous_pressure;
  flow.h = flow.h1;
  flow.pressure_correction.fill(0.0f);
  flow.v = flow.v1;
  flow.u = flow.u1;
}

void RESTORE_FACE_FLUXES(const CellGrid& grid, FlowState& flow) {
  const int n = grid.num_active_cells;
  for (int p = 1; p <= n; ++p) {
    for (int k = 1; k <= grid.ncface(p); ++k) {
      const int d = grid.face_direction(p, k);
      const int other = grid.face_neighbor(p, k);
      // A face between two active cells is handled from the side where its direction is 3 or 4,
      // and a face toward a ghost from its active cell.
      const bool own = d == 3 || d == 4 || other == 0 || other > n;
      if (!own) continue;
      const float q = kept_face_velocity(grid, flow, p, k) * grid.ds(p, k) * flow.face_depth(p, k);
      flow.face_flux(p, k) = q;
      if (other != 0) flow.face_flux(other, grid.idjface(p, k)) = q;
    }
  }
}

}  // namespace quenlo2d
