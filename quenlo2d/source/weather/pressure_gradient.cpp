/*
 * Derives the acceleration from the air-pressure gradient once the cell pressures are set, then
 * takes it off the flow forcing. GRADIENT_FACES stores the gradient in the forcing state, and
 * APPLY_PRESSURE_GRADIENT reads it there, so it has to run second.
 */
#include "weather/pressure_gradient.hpp"

#include "common/parallel.hpp"
#include "numerics/gradients.hpp"

namespace quenlo2d {

namespace {

// An index of 0 in either direction marks a cell without a wind-grid position.
bool outside_wind_grid(const AtmosphericForcing& f, int cell) {
  return f.wind_grid_index(cell, 1) * f.wind_grid_index(cell, 2) == 0;
}

// Mean of a component over the neighbours of `cell` across its faces of `direction`; a ghost
// neighbour counts as 0.
float neighbour_mean(const CellGrid& grid, const Array<float>& g, int cell, int direction) {
  float sum = 0.0f;
  int count = 0;
  for (int k = 1; k <= grid.ncface(cell); ++k) {
    if (grid.face_direction(cell, k) != direction) continue;
    const int n = grid.face_neighbor(cell, k);
    if (n >= 1 && !grid.is_ghost(n)) sum += g(n);
    // Ghosts are counted too, so one inner neighbour of 6 and one ghost give 3.
    ++count;
  }
  return count > 0 ? sum / static_cast<float>(count) : g(cell);
}

}  // namespace

void GRADIENT_FACES(const CellGrid& grid, const Boundaries& b, float water_density,
                    AtmosphericForcing& f) {
  const Array<float>& p = f.pressatm;
  Array<float>& gx = f.pressure_gradient_x;
  Array<float>& gy = f.pressure_gradient_y;
  const int n = grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int c = 1; c <= n; ++c) {
    if (outside_wind_grid(f, c)) {
      gx(c) = gy(c) = 0.0f;
      continue;
    }
    auto face = [&](int k) {
      const int nb = grid.face_neighbor(c, k);
      if (nb < 1 || grid.is_ghost(nb) || outside_wind_grid(f, nb)) return p(c);
      const float w = grid.face_weight(c, k);
      return w * p(nb) + (1.0f - w) * p(c);
    };
    const Gradient sums = green_gauss_sums(grid, c, face);
    // The sums are pressure times length, so dividing by area and density leaves m/s².
    const float scale = 1.0f / (water_density * grid.cell_area(c));
    gx(c) = sums.x * scale;
    gy(c) = sums.y * scale;
  }
  // Serial: a cell replaced by an earlier entry enters later means with its new value.
  for (int e = 1; e <= b.boundary_face_count; ++e) {
    const int c = b.boundary_face_cell(e);
    switch (grid.face_direction(c, b.boundary_face_index(e))) {
      // Directions 1 and 3 are the opposite faces along y, 2 and 4 those along x.
      case 1: gy(c) = neighbour_mean(grid, gy, c, 3); break;
      case 3: gy(c) = neighbour_mean(grid, gy, c, 1); break;
      case 2: gx(c) = neighbour_mean(grid, gx, c, 4); break;
      case 4: gx(c) = neighbour_mean(grid, gx, c, 2); break;
      default: break;
    }
  }
  for (int c = 1; c <= n; ++c) {
    // The boundary pass may have given outside cells a gradient again.
    if (outside_wind_grid(f, c)) gx(c) = gy(c) = 0.0f;
  }
}

void APPLY_PRESSURE_GRADIENT(const CellGrid& grid, const AtmosphericForcing& f, FlowState& flow) {
  const int n = grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int c = 1; c <= n; ++c) {
    // Starting from the saved forcing keeps repeated calls within a step from adding up, while the
    // current depth is used each time.
    flow.forcex(c) = f.saved_forcex(c) - flow.h(c) * f.pressure_gradient_x(c);
    flow.forcey(c) = f.saved_forcey(c) - flow.h(c) * f.pressure_gradient_y(c);
  }
}

}  // namespace quenlo2d
