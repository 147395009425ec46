/*
 * Fills the salinity field before the first step and copies it to the previous level. SAL_INIT
 * reads the boundary series, sizes the arrays and then branches on the kind of start. The scatter
 * start is the longest path: it reads and locates the measurements, guesses a field by inverse
 * distance, and repeats a Laplace solve in which SAL_IC_MASK fixes the known cells on each pass.
 * The boundary records must exist before that solve, because their values are held in it.
 */
#include "salinity/salinity_init.hpp"

#include <cmath>
#include <iostream>
#include <numbers>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"
#include "common/paths.hpp"
#include "common/records.hpp"
#include "datasets/cell_datasets.hpp"
#include "numerics/solver.hpp"
#include "salinity/salinity_boundary.hpp"

namespace quenlo2d {

namespace {

namespace log = quenlo::log;

// Reading stops quietly at this count; later lines of the file are not used.
constexpr std::size_t kMaxScatterPoints = 1000;

// The message lines on the console and in the diagnostic file, then the wait and the stop.
[[noreturn]] void stop_with(std::initializer_list<std::string> lines) {
  // `lines` must not be empty, since its first entry is also the stop message.
  for (const std::string& line : lines) log::console(line);
  for (const std::string& line : lines) log::diagnostic(line);
  quenlo::wait_for_return(std::cin);
  quenlo::stop_run(*lines.begin());
}

// Ghost cells of every open face and wall take their cell's value.
void boundary_ghosts(const CellGrid& grid, const Boundaries& b, Array<float>& sal) {
  auto copy = [&](const BoundaryEntry& e) {
    sal(grid.face_neighbor(e.cell, e.face)) = sal(e.cell);
  };
  for (const BoundaryEntry& e : b.flux_strings.entries) copy(e);
  for (const BoundaryEntry& e : b.walls) copy(e);
  for (const BoundaryEntry& e : b.wse_strings.entries) copy(e);
  for (const BoundaryEntry& e : b.crossshore_strings.entries) copy(e);
}

// x y salinity per line after a heading line, up to the first line that is no such record.
std::vector<ScatterPoint> read_scatter_set(const CellGrid& grid, const std::string& file) {
  auto reader = quenlo::TextReader::try_open(quenlo::to_path(file));
  if (!reader) {
    stop_with({"ERROR: Salinity initial condition scatter set: ", file, " not found ",
               "  Check QUENLO-Flow card: SALINITY_IC_ASCII"});
  }
  std::vector<ScatterPoint> points;
  std::string line;
  // The first line is dropped whatever it holds, so a file without a heading loses its first
  // measurement.
  reader->next_line(line);  // heading
  while (points.size() < kMaxScatterPoints && reader->next_line(line)) {
    const auto fields = quenlo::split_fields(line);
    if (fields.empty()) continue;
    // Blank lines are skipped, but a short or unreadable line ends the set without a message, and
    // the points read so far are kept.
    if (fields.size() < 3) break;
    const auto x = quenlo::parse_real(fields[0]), y = quenlo::parse_real(fields[1]),
               s = quenlo::parse_real(fields[2]);
    if (!x || !y || !s) break;
    const WorldPoint p = local_from_world(grid, *x, *y);
    points.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(*s), 0});
  }
  if (points.empty()) {
    quenlo::fatal_error("ERROR: the salinity scatter set " + file +
                        " holds no measurement (x, y and salinity on a line after the first)");
  }
  return points;
}

// The first active cell whose box holds the point, 0 for none.
int cell_holding(const CellGrid& grid, const ScatterPoint& p) {
  // Box edges count as inside, so a point on a shared edge goes to the lower cell number: with
  // cells 10 m wide centred at x = 5 and 15, x = 10 matches both.
  for (int l = 1; l <= grid.num_active_cells; ++l) {
    if (std::fabs(p.x - grid.cell_x(l)) <= 0.5f * grid.cell_dx(l) &&
        std::fabs(p.y - grid.cell_y(l)) <= 0.5f * grid.cell_dy(l))
      return l;
  }
  return 0;
}

}  // namespace

// A held cell loses its neighbours and keeps the equation 1·S = value, from sp = -1 and su =
// value. The order of the holds sets the priority: a string value replaces the dry-cell zero, and
// a measurement replaces both. If two measurements share a cell, the later one counts.
void SAL_IC_MASK(const SalinityContext& c, Equation& eq, SalinityState& s) {
  const CellGrid& g = c.grid;
  const int n = g.num_active_cells;
  auto hold = [&](int i, float value) {
    for (int k = 1; k <= g.ncface(i); ++k) eq.acoef(i, k) = 0.0f;
    eq.sp(i) = -1.0f;
    eq.su(i) = value;
  };
  for (int i = 1; i <= n; ++i) {
    if (c.flow.idry(i) == 0) {
      s.sal(i) = 0.0f;
      hold(i, 0.0f);
      continue;
    }
    for (int k = 1; k <= g.ncface(i); ++k) {
      const int nb = g.face_neighbor(i, k);
      // Cutting the face to a dry neighbour keeps its 0 ppt from freshening the wet cells beside
      // it.
      if (nb >= 1 && c.flow.idry(nb) == 0) eq.acoef(i, k) = 0.0f;
    }
  }
  for (std::size_t b = 0; b < s.boundaries.size(); ++b) {
    if (!s.boundaries[b].has_series()) continue;
    for (int cell : s.boundaries[b].cells) {
      if (cell >= 1 && cell <= n) hold(cell, s.boundary_values[b]);
    }
  }
  for (const ScatterPoint& p : s.scatter_points) hold(p.cell, p.salinity);
}

void SAL_IC_SCATTER(const SalinityContext& c, const std::string& scatter_file, double start_hours,
                    Equation& eq, SalinityState& s) {
  const CellGrid& g = c.grid;
  s.scatter_points = read_scatter_set(g, scatter_file);
  for (ScatterPoint& p : s.scatter_points) {
    p.cell = cell_holding(g, p);
    // Every point needs a cell here, because SAL_IC_MASK uses `p.cell` as an index without a
    // check.
    if (p.cell == 0) stop_with({"Measurement point outside of grid"});
    const bool indexed = g.cell_i.size() >= p.cell && g.cell_j.size() >= p.cell;
    log::console(" " + std::to_string(p.cell) + " " +
                 std::to_string(indexed ? g.cell_i(p.cell) : 0) + " " +
                 std::to_string(indexed ? g.cell_j(p.cell) : 0));
  }
  // First guess: inverse squared distance to every measurement.
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(g.num_cells))
  for (int k = 1; k <= g.num_cells; ++k) {
    double weighted = 0.0, weights = 0.0;
    for (const ScatterPoint& p : s.scatter_points) {
      const float dx = g.cell_x(k) - p.x, dy = g.cell_y(k) - p.y;
      // The small term keeps the weight finite when a cell centre lies on a measurement, which
      // then dominates the mean. Otherwise, 30 ppt at 10 m and 20 ppt at 20 m weigh 0.01 and
      // 0.0025 and give 28 ppt.
      const double w = 1.0 / static_cast<double>(dx * dx + dy * dy + 1e-15f);
      weighted += w * static_cast<double>(p.salinity);
      weights += w;
    }
    s.sal(k) = static_cast<float>(weighted / weights);
  }
  // The mask holds these values, so they must be set for the start time first; until then they are
  // the zeros of SAL_BC_INIT.
  SAL_BOUNDARY_VALUES(start_hours, s);

  log::console("Salinity Initial Condition");
  log::console("          itersal  ResidueSal");
  SolveControl control;
  control.method = static_cast<LinearSolver>(c.hydro.matrix_solver);
  control.relaxed = false;
  control.max_iterations = c.hydro.solver_max_iter[5];
  const Stencil stencil = stencil_of(g);
  // A limit of 30 allows 90 passes. Reaching the limit is no error: the field of the last pass is
  // used.
  for (int it = 1; it <= 3 * c.settings.salinity_max_iter; ++it) {
    for (int i = 1; i <= g.num_active_cells; ++i) {
      // With no source, a cell that is not held tends to the mean of its neighbours, weighted by
      // face length over distance. The equation is built afresh before the mask changes it again.
      for (int k = 1; k <= g.ncface(i); ++k) eq.acoef(i, k) = g.face_length_over_distance(i, k);
      eq.su(i) = 0.0f;
      eq.sp(i) = 0.0f;
    }
    SAL_IC_MASK(c, eq, s);
    const SolveOutcome out = SOLVER(stencil, c.flow.idry, control, eq, s.sal, c.work);
    if (!out.ok) {
      quenlo::fatal_error(
          "ERROR: the smoothing of the salinity scatter set failed: a value is not a number");
    }
    s.residual_norm = out.residual_norm;
    if (it % 5 == 0) log::console(salinity_norm_line(it, out.residual_norm, 4));
    if (out.residual_norm <= c.settings.salinity_tolerance) break;
  }
  // Ghost cells leave the smoothing with zero gradient across the open faces and walls.
  boundary_ghosts(g, c.boundaries, s.sal);
}

void SAL_INIT(const SalinityContext& c, const SalinityInputs& in, double start_hours, Equation& eq,
              SalinityState& s) {
  SAL_BC_INIT(in.params_file, in.cards, in.series, c.boundaries, s);
  const CellGrid& g = c.grid;
  s.sal = Array<float>(g.num_cells);
  s.salinity_previous = Array<float>(g.num_cells);
  switch (c.settings.salinity_ic_type) {
    case SalinityStart::constant: s.sal.fill(c.settings.salinity_ic_value); break;
    case SalinityStart::dataset:
      if (READ_START_DATASET(g, in.grid_file, c.settings.salinity_ic_dataset, NullValues::fill,
                             s.sal) < 0) {
        log::console("Check path for salinity initial concentration dataset");
        log::console("Press <RETURN> to continue");
        quenlo::wait_for_return(std::cin);
        quenlo::stop_run("the salinity start dataset cannot be read");
      }
      // Ghost cells start like the cell they stand behind.
      for (int i = g.num_active_cells + 1; i <= g.num_cells; ++i) {
        // The copy needs the active cells filled first; a ghost cell without a parent keeps what
        // the dataset read left in it.
        if (g.parent.size() >= i && g.parent(i) > 0) s.sal(i) = s.sal(g.parent(i));
      }
      break;
    case SalinityStart::scatter_set: SAL_IC_SCATTER(c, in.scatter_file, start_hours, eq, s); break;
  }
  // The first salinity step takes its stored salt from the previous level, so both levels must
  // start equal for each kind of start.
  s.salinity_previous = s.sal;
}

}  // namespace quenlo2d
