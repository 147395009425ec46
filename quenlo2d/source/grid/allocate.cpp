/*
 * Sizes the per-cell and per-face arrays and gives them neutral starting values, so that later
 * stages need to write only the cells they concern. The cell arrays share one length, active plus
 * ghost cells, and the face arrays take their shape from face_neighbor. The forcing arrays depend
 * on the switches.
 */
#include "grid/allocate.hpp"

#include <algorithm>

namespace quenlo2d {

void ALLOC_CELL_ARRAYS(int num_cells, int face_slots, CellGrid& g, FlowState& f, Equation& e) {
  // A negative count becomes an empty grid.
  const int n = std::max(num_cells, 0);
  g.num_cells = n;
  for (auto* a : {&g.cell_x,
                  &g.cell_y,
                  &f.zb,
                  &f.eta,
                  &f.uv,
                  &g.cell_dx,
                  &g.cell_dy,
                  &g.cell_area,
                  &f.pressure_correction,
                  &f.p,
                  &f.u,
                  &f.v,
                  &f.h,
                  &f.previous_pressure,
                  &f.u1,
                  &f.v1,
                  &f.h1,
                  &f.film,
                  &f.u_pressure_face_sum,
                  &f.v_pressure_face_sum,
                  &f.u_face_mean,
                  &f.v_face_mean,
                  &e.su,
                  &e.sp,
                  &f.u_inverse_diagonal,
                  &f.v_inverse_diagonal,
                  &f.u_neighbor_ratio,
                  &f.v_neighbor_ratio,
                  &f.friction_value,
                  &f.cfrict,
                  &f.vis,
                  &f.uelwc,
                  &f.taub,
                  &f.ustar_bed,
                  &f.forcex,
                  &f.forcey}) {
    a->resize(n, 0.0f);
  }
  // At least one slot is kept even when no faces are asked for, and a request above kMaxFaces is
  // cut to it.
  const int slots = std::clamp(face_slots, 1, kMaxFaces);
  g.face_neighbor = FaceArray<int>(n, slots);
  for (auto* a : {&g.face_direction, &g.idjface})
    *a = face_array_like<std::int8_t>(g.face_neighbor);
  for (auto* a : {&e.acoef, &g.face_weight, &f.face_flux, &g.ds, &g.face_length_over_distance,
                  &f.face_viscosity, &f.face_depth}) {
    *a = face_array_like<float>(g.face_neighbor);
  }
  f.face_velocity1 = FaceArray<float>(n, kept_face_slots(slots));
  f.ustar_wall.clear();
  g.ncface.resize(n, 0);
  // Cells start wet in both the current and the previous flags, so WET_DRY does not take them for
  // newly wetted ones.
  f.idry.resize(n, 1);
  f.idry1.resize(n, 1);
  g.flux_ghost_flag.resize(n, 0);
  f.near_dry.resize(n, 0);
  // GRID_CONNECT writes only the zeros of gate cells, so the ones elsewhere come from here.
  g.gate_mask.resize(n, 1);
  // WET_FLAGS_SET replaces this large distance in active cells only, and only for the mixing
  // length.
  f.wall_distance.resize(n, 1.0e8f);
  f.roughness_length.resize(n, 1.0e-5f);
  g.parent.resize(n, 0);
}

void ALLOC_FORCING_ARRAYS(int num_cells, const ForcingSwitches& s, AtmosphericForcing& f) {
  const int n = std::max(num_cells, 0);
  if (s.wind_field_on || s.wind_curve_on || s.wind_ascii_on) {
    for (auto* a : {&f.wind_cell_v, &f.wind_cell_u, &f.tauwindy, &f.tauwindx}) a->resize(n, 0.0f);
  }
  // Either field needs the grid indices and weights; a wind curve alone does not.
  if (s.pressure_field_on || s.wind_field_on) {
    f.wind_grid_index.resize(n, 2, 0);
    f.wind_grid_weights.resize(n, 2, 0.0f);
  }
  if (s.pressure_field_on) {
    for (auto* a : {&f.pressatm, &f.pressure_gradient_y, &f.pressure_gradient_x, &f.saved_forcey,
                    &f.saved_forcex}) {
      a->resize(n, 0.0f);
    }
  }
}

}  // namespace quenlo2d
