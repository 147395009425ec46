#pragma once
// Small explicit-flow cases built in memory: a rectangular basin or a straight channel, with the
// cards a modeller would give, boundary strings set on cells, and a run of the time loop.

#include <cmath>
#include <vector>

#include "cards/model_values.hpp"
#include "run/setup.hpp"
#include "run/time_loop.hpp"

namespace flowhs::testing {

// Default cards of the cases: no mixing, no wall friction, latitude 0.
inline Settings case_settings(double dt, double hours) {
  Settings s;
  s.run.hydro_dt = dt;
  s.run.duration_run = hours;
  s.hydro.use_mixing_terms = 0;
  s.hydro.use_wall_friction_terms = 0;
  return s;
}

// A grid of nx × ny square cells of `size` metres, every position computed unless `types`
// says otherwise.
inline GridArrays rectangle(int nx, int ny, double size, float depth, float manning) {
  GridArrays g;
  for (int i = 1; i <= nx; ++i) g.coords_i.push_back(static_cast<float>(i * size));
  for (int j = 1; j <= ny; ++j) g.coords_j.push_back(static_cast<float>(j * size));
  const auto n = static_cast<std::size_t>(nx * ny);
  g.cell_types.assign(n, 1);
  g.bathymetry.assign(n, depth);
  g.manning_n.assign(n, manning);
  g.latitude.assign(n, 0.0f);
  return g;
}

// Stops the momentum across the faces of a water-level string cell that lead outside or to the
// neighbouring string cells, and takes the cell out of continuity, as the boundary set-up does.
inline void mark_level_string(Cells& cells, const Array<int>& string_cells) {
  const int n = string_cells.size();
  for (int k = 1; k <= n; ++k) {
    const int c = string_cells(k);
    const int p = string_cells(std::max(k - 1, 1)), q = string_cells(std::min(k + 1, n));
    cells.cell_face_flags(c, cell_active) = 0;
    for (int side : {west, south}) {
      const int b = cells.neighbor(c, side);
      if (cells.is_ghost(b) || b == p || b == q)
        cells.cell_face_flags(c, side == west ? x_face_computed : y_face_computed) = 0;
    }
  }
}

inline Array<float> series(std::vector<float> values) {
  Array<float> a(static_cast<int>(values.size()));
  for (int k = 1; k <= a.size(); ++k) a(k) = values[static_cast<std::size_t>(k - 1)];
  return a;
}

inline Array<int> cell_list(const std::vector<int>& cells) {
  Array<int> a(static_cast<int>(cells.size()));
  for (int k = 1; k <= a.size(); ++k) a(k) = cells[static_cast<std::size_t>(k - 1)];
  return a;
}

// A channel's ends: a still level of 0 m at position `outlet` and a river of `river_flow` m³/s
// into position `inflow`, both from hour 0 to `hours`.
inline void add_channel_ends(Model& model, int outlet, double hours, float river_flow = 100.0f,
                             int inflow = 1) {
  HString level;
  level.cells = cell_list({model.cells.grid_to_cell(outlet)});
  level.times = series({0.0f, static_cast<float>(hours)});
  level.level = series({0.0f, 0.0f});
  mark_level_string(model.cells, level.cells);
  model.boundaries.h_strings.push_back(level);
  QString river;
  river.cells = cell_list({model.cells.grid_to_cell(inflow)});
  river.times = level.times;
  river.flow = series({river_flow, river_flow});
  model.boundaries.q_strings.push_back(river);
}

// A straight channel along +x of `positions` square cells of `size` metres, 2 m deep at its east
// end and falling by 6.2e-5 toward it (the uniform flow of Manning's n 0.025 at 0.5 m/s), on sand
// of 0.2 mm.
inline GridArrays sloping_channel(int positions, double size) {
  GridArrays grid = rectangle(positions, 1, size, 2.0f, 0.025f);
  for (int k = 1; k <= positions; ++k)
    grid.bathymetry[static_cast<std::size_t>(k - 1)] =
        static_cast<float>(2.0 - 6.2e-5 * size * (positions - k));
  grid.d50.assign(static_cast<std::size_t>(positions), 0.0002f);
  return grid;
}

// The cards of a channel run with an outlet and a river string and sediment transport of the
// given formulation, its load factors 1.
inline Settings channel_sediment_settings(double dt, double hours, int formulation) {
  Settings cards = case_settings(dt, hours);
  cards.boundaries.h_strings.push_back({"channel_mp.h5", "outlet"});
  cards.boundaries.q_strings.push_back({"channel_mp.h5", "river"});
  TransportSettings& t = cards.transport;
  t.calc_sediment_transport = 1;
  t.sed_tran_formulation = formulation;
  t.theta_critical = 0.05;
  t.bed_load_scale_factor = 1.0;
  t.susp_load_scale_factor = 1.0;
  return cards;
}

// Cards and grid to a model ready to step; `boundaries` fills the strings once cells exist.
template <class Boundaries>
Model make_model(Settings settings, const GridArrays& grid, Boundaries boundaries) {
  Model m;
  m.settings = std::move(settings);
  m.values = MODEL_VALUES(m.settings, m.clock);
  SET_UP_CELLS(m, grid);
  boundaries(m);
  m.values = MODEL_VALUES(m.settings, m.clock);
  INITIALIZE_STRESSES(m);
  SET_UP_AFTER_BOUNDARIES(m);
  return m;
}

}  // namespace flowhs::testing
