/*
 * Builds the grid with its bed friction and boundary data, then puts the flow fields into a
 * starting state at rest. BUILD_GRID has to run before HYDRO_INIT: it fills the one form of
 * friction that friction_input_type names, and HYDRO_INIT works out the other two from that form
 * and the depth. Depth and pressure must therefore be in place before HYDRO_INIT, which also
 * copies them to the previous level. Cells count from 1; loops to num_active_cells leave the ghost
 * cells out, loops to num_cells include them.
 */
#include "run/flow_setup.hpp"

#include <vector>

#include <algorithm>
#include <cmath>

#include "boundary/boundary_setup.hpp"
#include "boundary/boundary_update.hpp"
#include "common/error.hpp"
#include "common/format.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "datasets/cell_datasets.hpp"
#include "flow/bed_friction.hpp"
#include "grid/allocate.hpp"
#include "grid/connect.hpp"
#include "grid/friction_input.hpp"
#include "grid/structured.hpp"
#include "grid/telescoping.hpp"
#include "numerics/gradients.hpp"
#include "run/hydro_cards.hpp"
#include "state/iteration_defaults.hpp"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

// Every ghost face that belongs to no string is a wall.
void collect_walls(const CellGrid& grid, Boundaries& b) {
  // A wall list that is already filled is kept, so a second call adds no duplicates.
  if (!b.walls.empty()) return;
  // One number stands for a cell and face pair: cell 5, face 3 gives 43. Pairs stay distinct as
  // long as face numbers are below 8, and the 64-bit product keeps large cell numbers from
  // overflowing.
  auto key = [](int c, int k) { return static_cast<long long>(c) * 8 + k; };
  std::vector<long long> taken;
  for (const StringList* list : {&b.flux_strings, &b.wse_strings, &b.crossshore_strings}) {
    for (const BoundaryEntry& e : list->entries) taken.push_back(key(e.cell, e.face));
  }
  // The binary search below needs sorted keys.
  std::sort(taken.begin(), taken.end());
  for (int c = 1; c <= grid.num_active_cells; ++c) {
    for (int k = 1; k <= grid.ncface(c); ++k) {
      if (!grid.is_ghost(grid.face_neighbor(c, k))) continue;
      if (std::binary_search(taken.begin(), taken.end(), key(c, k))) continue;
      b.walls.push_back({c, k, grid.face_direction(c, k)});
    }
  }
}

}  // namespace

void BUILD_GRID(Model& m) {
  m.grid.grid_angle = m.hydro.grid_angle;
  m.grid.grid_origin_x = m.hydro.grid_origin_x;
  m.grid.grid_origin_y = m.hydro.grid_origin_y;
  // Without a friction card the bed has Manning's n of 0.025 everywhere.
  if (!m.hydro.friction_constant_given && m.hydro.friction_dataset_path.empty()) {
    // This replaces a type set by BED_FRICTION_COEF or BOTTOM_FRICTION_INPUT without a value, so
    // that 0.025 is taken as Manning's n and not as a drag coefficient or a roughness.
    m.hydro.friction_input_type = 2;
    m.hydro.friction_constant = 0.025f;
    m.hydro.friction_constant_given = true;
    // HYDRO_PRINT turns this flag into its warning about missing friction.
    m.hydro.friction_fallback = true;
  }
  // Read only after the fallback above, which may have changed the type.
  const int type = m.hydro.friction_input_type;
  if (m.hydro.telescoping) {
    READ_TEL_FILE(quenlo::to_path(m.files.tel_file), m.grid, m.flow, m.equation);
    if (m.hydro.friction_constant_given) {
      for (int i = 1; i <= m.grid.num_active_cells; ++i) {
        place_friction_input(type, i, m.hydro.friction_constant, m.flow);
      }
    } else {
      // The dataset holds the input value itself; a roughness height becomes a length.
      quenlo::Array<float>* target = type == 1   ? &m.flow.cfrict
                                     : type == 2 ? &m.flow.friction_value
                                     : type == 3 ? &m.flow.roughness_length
                                                 : nullptr;
      // A bed without its friction would run frictionless: an unreadable dataset stops the run,
      // as it does on the structured grid.
      if (target != nullptr &&
          READ_START_DATASET(m.grid, m.files.grid_file, m.hydro.friction_dataset_path,
                             NullValues::refuse, *target) < 0) {
        quenlo::fatal_error("ERROR: " + m.files.grid_file +
                            ": cannot read the bed-friction dataset " +
                            m.hydro.friction_dataset_path);
      }
      // Only active cells are converted here; the ghost cells get their values afterwards from
      // friction_input_to_ghosts, so that call must stay below this loop.
      if (type == 3) {
        for (int i = 1; i <= m.grid.num_active_cells; ++i) {
          m.flow.roughness_length(i) /= kRoughnessHeightPerLength;
        }
      }
    }
    friction_input_to_ghosts(m.grid, type, m.flow);
  } else {
    FileGrid file;
    // The order is fixed: reading the file settles the cell count, the allocation needs that
    // count, and the cells are then filled into the allocated arrays.
    GRID_READ_VEXA(m.files.grid_file, m.hydro, m.grid, file);
    ALLOC_CELL_ARRAYS(m.grid.num_cells, kStructuredFaces, m.grid, m.flow, m.equation);
    GRID_CELLS_CARTESIAN(m.hydro, file, m.grid, m.flow);
  }
  // The wave coupling keeps its own copy of the grid's place and turn.
  m.steering.flow_x0 = m.grid.grid_origin_x;
  m.steering.flow_y0 = m.grid.grid_origin_y;
  m.steering.flow_angle = m.grid.grid_angle;
  collect_walls(m.grid, m.boundaries);
  // The boundary strings come from the parameter file, once the grid's cell map exists.
  BC_INIT(m.grid, m.files.params_file, m.boundary_cards, m.boundary_series);
  m.tides = m.boundary_cards.tides;
  BOUNDARY_SETUP(m.grid, m.boundary_cards, m.boundary_series, m.steering.wave_active, m.boundaries,
                 m.boundary_forcing);
  GRID_CONNECT(m.grid, m.boundaries, m.flow);
  FLUX_BC_ALLOC(m.boundary_series, m.boundary_forcing);
}

void HYDRO_INIT(const CellGrid& grid, HydroSettings& hydro, Clock& clock, FlowState& flow) {
  clock.time = clock.start_time;
  const int n = grid.num_cells;
  for (int i = 1; i <= n; ++i) {
    flow.u(i) = 0.0f;
    flow.v(i) = 0.0f;
    flow.pressure_correction(i) = 0.0f;
    // With equal current and previous levels the first step starts without a change of depth or
    // pressure.
    flow.h1(i) = flow.h(i);
    flow.previous_pressure(i) = flow.p(i);
    flow.u1(i) = 0.0f;
    flow.v1(i) = 0.0f;
  }
  for (int i = 1; i <= n; ++i) {
    const float h = flow.h(i);
    // Each case starts from the form that was given and passes through the drag coefficient. With
    // Manning's n as input, cfrict has to be computed before the roughness length that is derived
    // from it.
    switch (hydro.friction_input_type) {
      case 1:
        flow.friction_value(i) = manning_from_drag(flow.cfrict(i), h, hydro.grav);
        flow.roughness_length(i) = roughness_from_drag(flow.cfrict(i), h);
        break;
      case 2:
        flow.cfrict(i) = drag_from_manning(flow.friction_value(i), h, hydro.grav);
        flow.roughness_length(i) = roughness_from_drag(flow.cfrict(i), h);
        break;
      default:
        flow.cfrict(i) = drag_from_roughness(flow.roughness_length(i), h);
        flow.friction_value(i) = manning_from_drag(flow.cfrict(i), h, hydro.grav);
        break;
    }
  }
  if (hydro.bed_slope_friction) {
    // Ghost cells keep the neutral factor 1; only active cells have a bed gradient taken.
    flow.bed_slope_factor.resize(n, 1.0f);
    for (int i = 1; i <= grid.num_active_cells; ++i) {
      flow.bed_slope_factor(i) = bed_slope_length_ratio(CELL_GRADIENT(grid, i, flow.zb));
    }
  }
  hydro.subgrid_scale_squared = std::pow(grid.mean_cell_area * hydro.cvishor * hydro.cvishor, 2.0f);
  // Models from 3 up use the horizontal shear coefficient; when it is practically zero, model 2 is
  // used instead.
  if (hydro.turbulence_model >= 3 && hydro.cvishor < 1.0e-6f) hydro.turbulence_model = 2;
  // Other solver numbers keep the iteration counts they came with. Equations count from 1 and the
  // defaults from 0, so equation 1 takes element 0.
  if (hydro.matrix_solver >= 1 && hydro.matrix_solver <= 4) {
    const IterationDefaults c = iteration_defaults(hydro.matrix_solver);
    for (int e = 1; e <= 5; ++e)
      hydro.solver_max_iter[e] = c.equation[static_cast<std::size_t>(e - 1)];
    hydro.max_iterations =
        outer_iterations(hydro.max_iterations, hydro.matrix_solver, grid.num_active_cells);
  }
  hydro.min_iterations = hydro.max_iterations;
#ifdef _OPENMP
  if (hydro.num_threads > 0) omp_set_num_threads(hydro.num_threads);
#endif
  // The step may move between an eighth of the base step and the base step itself: a base of 600 s
  // gives 75 s to 600 s.
  if (hydro.adaptive_timestep) {
    flow.change_rates.resize(n, 3, 0.0f);
    hydro.dt_min = static_cast<float>(0.125 * clock.dt_base);
    hydro.dt_max = static_cast<float>(clock.dt_base);
  }
}

}  // namespace quenlo2d
