#pragma once
// Small flow cases run through the program's initialisation and time loop: rectangular grids of
// square cells, optionally with a block refined into quarters, boundary strings in a parameter
// file, and the sums that check what the run did (volume, boundary flux, speed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "flow/time_levels.hpp"
#include "model_files.hpp"
#include "refined_basin.hpp"
#include "run/flow_run.hpp"
#include "run/reports.hpp"
#include "run/select_input.hpp"
#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace quenlo2d::testing {

using quenlo::testing::ScratchFolder;

// ni × nj square cells of `size` metres; the coarse cells i0..i1 × j0..j1 (from 1) are each split
// into four. `depth(x, y)` gives the still-water depth at a cell centre (negative above datum).
struct Layout {
  int ni = 20, nj = 3;
  float size = 100.0f;
  int i0 = 0, i1 = -1, j0 = 0, j1 = -1;  // refined block; empty by default
  std::function<float(float, float)> depth = [](float, float) { return 5.0f; };

  bool refined(int i, int j) const { return i >= i0 && i <= i1 && j >= j0 && j <= j1; }
};

// A cell of the layout as written to the file: id, centre and size, m.
struct LayoutCell {
  int id = 0;
  float x = 0.0f, y = 0.0f, size = 0.0f;
};

inline std::vector<quenlo::testing::SquareCell> layout_squares(const Layout& l) {
  std::vector<std::pair<int, int>> refined;
  for (int j = 1; j <= l.nj; ++j)
    for (int i = 1; i <= l.ni; ++i)
      if (l.refined(i, j)) refined.emplace_back(i, j);
  auto cells = quenlo::testing::basin_cells(l.ni, l.nj, l.size, refined);
  for (auto& c : cells) c.depth = l.depth(c.x, c.y);
  return cells;
}

// The cells of the layout in file order.
inline std::vector<LayoutCell> layout_cells(const Layout& l) {
  std::vector<LayoutCell> cells;
  int id = 0;
  for (const auto& c : layout_squares(l)) cells.push_back({++id, c.x, c.y, c.size});
  return cells;
}

// The layout as a telescoping grid file.
inline std::string layout_tel(const Layout& l) {
  return quenlo::testing::telescoping_cells_text(layout_squares(l));
}

// File ids of the cells whose centre satisfies `where`, in file order.
inline std::vector<int> cells_where(const Layout& l,
                                    const std::function<bool(float, float)>& where) {
  std::vector<int> ids;
  for (const LayoutCell& c : layout_cells(l))
    if (where(c.x, c.y)) ids.push_back(c.id);
  return ids;
}

// A boundary string of the parameter file (no series for a tidal string; a wind curve has no
// cells, its speeds as "Magnitude" and its directions as the second series "Direction").
using quenlo::testing::StringGroup;

// A river of 1 m²/s down a channel of 20 × `width` cells of 100 m along one heading (1 north,
// 2 east, 3 south, 4 west) to an outlet held at datum. The bed puts the outlet 2 m deep and
// rises upstream with the slope, so that the river flows at Manning's normal depth of 2 m
// (n = 0.025). The cells 9 to 12 along it and `patch_from` to `patch_to` across it (from 1) are
// split into four; none by default.
struct Channel {
  static constexpr float slope = 6.2e-5f, length = 2000.0f, unit_flow = 1.0f;  // m²/s
  int heading;
  int width = 3;
  int patch_from = 0, patch_to = -1;

  // Distance downstream from the river end and across the channel, m.
  float along(float x, float y) const {
    return heading == 2 ? x : heading == 4 ? length - x : heading == 1 ? y : length - y;
  }
  float across(float x, float y) const { return heading == 2 || heading == 4 ? y : x; }

  Layout layout() const {
    Layout l;
    const bool east_west = heading == 2 || heading == 4;
    l.ni = east_west ? 20 : width;
    l.nj = east_west ? width : 20;
    if (patch_to >= patch_from) {
      (east_west ? l.i0 : l.j0) = 9;
      (east_west ? l.i1 : l.j1) = 12;
      (east_west ? l.j0 : l.i0) = patch_from;
      (east_west ? l.j1 : l.i1) = patch_to;
    }
    l.depth = [this](float x, float y) { return 2.0f - slope * (length - along(x, y)); };
    return l;
  }

  std::vector<StringGroup> strings(const Layout& l) const {
    const auto river = cells_where(l, [&](float x, float y) { return along(x, y) < 100.0f; });
    const auto outlet = cells_where(l, [&](float x, float y) { return along(x, y) > 1900.0f; });
    const float per_cell = unit_flow * 100.0f;
    return {{"River", river, {0.0f, 100.0f}, "Flow", {per_cell, per_cell}},
            {"Outlet", outlet, {0.0f, 100.0f}, "WaterLevel", {0.0f, 0.0f}}};
  }
};

inline const char* const channel_cards =
    "HYDRO_TIMESTEP 60\nDURATION_RUN 6\nDURATION_RAMP 0.05\nWATER_PONDING OFF\n"
    "PARAMS_FILE basin_mp.h5\nQDRIVER_CELLSTRING basin_mp.h5 \"River\"\n"
    "HDRIVER_CELLSTRING basin_mp.h5 \"Outlet\"\n";

// A run initialised from a telescoping file and cards; closed basins have ponding on and no
// wall friction unless the cards say otherwise.
struct FlowCase {
  ScratchFolder folder;
  Model model;

  // `write_inputs`, when given, writes further input files into the case's folder.
  FlowCase(const std::string& tel, const std::string& cards,
           const std::vector<StringGroup>& strings = {},
           const std::function<void(const std::filesystem::path&)>& write_inputs = {}) {
    folder.write("basin.tel", tel);
    if (!strings.empty())
      quenlo::testing::write_string_groups(folder.path() / "basin_mp.h5", strings);
    if (write_inputs) write_inputs(folder.path());
    folder.write("basin.qlcards",
                 "TELESCOPING basin.tel\nWATER_PONDING ON\n"
                 "USE_WALL_FRICTION_TERMS OFF\n" +
                     cards);
    std::istringstream no_input;
    SELECT_INPUT_FILE({(folder / "basin.qlcards").string()}, no_input, model);
    PRINT_RUN_HEADER(model);
    RunTimers timers;
    FLOW_INIT(model, timers);
  }

  // Sets the level η(x, y) in every cell (a ghost takes its parent's) and starts from rest.
  void set_level(const std::function<float(float, float)>& eta) {
    const CellGrid& g = model.grid;
    for (int i = 1; i <= g.num_cells; ++i) {
      const int at = g.is_ghost(i) ? g.parent(i) : i;
      model.flow.p(i) = default_grav * eta(g.cell_x(at), g.cell_y(at));
    }
    FLOW_STATE_REFRESH(model);
  }

  // Water stored in the wet active cells outside tidal gates, m^3.
  double volume() const {
    const CellGrid& g = model.grid;
    double sum = 0.0;
    for (int i = 1; i <= g.num_active_cells; ++i) {
      if (model.flow.idry(i) == 1 && g.gate_mask(i) == 1) {
        sum += static_cast<double>(model.flow.h(i)) * static_cast<double>(g.cell_area(i));
      }
    }
    return sum;
  }

  // Flux into the active cells through the faces shared with ghosts, m^3/s.
  double boundary_inflow() const {
    const CellGrid& g = model.grid;
    double in = 0.0;
    for (int p = 1; p <= g.num_active_cells; ++p) {
      for (int k = 1; k <= g.ncface(p); ++k) {
        const int n = g.face_neighbor(p, k);
        if (n == 0 || !g.is_ghost(n)) continue;
        const int d = g.face_direction(p, k);
        const double outward = d == 1 || d == 2 ? 1.0 : -1.0;
        in -= outward * static_cast<double>(model.flow.face_flux(p, k));
      }
    }
    return in;
  }

  float max_speed() const {
    float top = 0.0f;
    for (int i = 1; i <= model.grid.num_active_cells; ++i) {
      top = std::max(top, std::hypot(model.flow.u(i), model.flow.v(i)));
    }
    return top;
  }

  // The active cell of a file id.
  int cell(int file_id) const { return model.grid.file_cell_index(file_id); }
};

// Salt held (ppt·m³): each cell's water times its salinity, a dry cell's film at the salinity
// it kept when it dried.
inline double salt_held(const Model& m) {
  double sum = 0.0;
  for (int i = 1; i <= m.grid.num_active_cells; ++i) {
    sum += static_cast<double>(cell_water_depth(m.flow, m.hydro.grav, i)) *
           static_cast<double>(m.grid.cell_area(i) * m.sal.salinity_previous(i));
  }
  return sum;
}

// Counts the steps taken below the base step (reductions) while running to the end.
inline int run_counting_reductions(Model& model,
                                   const std::function<void(const Model&)>& after_step = {}) {
  int reduced = 0;
  FLOW_TIME_LOOP(model, [&](const Model& m) {
    if (static_cast<double>(m.clock.dt) < m.clock.dt_base) ++reduced;
    if (after_step) after_step(m);
  });
  return reduced;
}

}  // namespace quenlo2d::testing
