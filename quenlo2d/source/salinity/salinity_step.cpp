#include "salinity/salinity_step.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/format.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"
#include "flow/time_levels.hpp"
#include "numerics/coefficients.hpp"
#include "numerics/solver.hpp"
#include "numerics/transport_equation.hpp"
#include "salinity/salinity_boundary.hpp"

namespace quenlo2d {

namespace {

namespace log = quenlo::log;

// Storage over the step in wet cells that are no gate: the salt of the step's start, S1·h1·A/dt,
// and, with the face fluxes in the equation, the water of the start, h1·A/dt, as the salt's
// share (the faces' coefficients have the continuity subtracted). Without them the share is the
// water of the step's end, h·A/dt, so that each cell keeps its salt as its level moves.
void unsteady_term(const SalinityContext& c, float dt, bool advected, const SalinityState& s,
                   Equation& eq) {
  const int n = c.grid.num_active_cells;
  const float grav = c.hydro.grav;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    const float per_depth =
        static_cast<float>(c.flow.idry(i) * c.grid.gate_mask(i)) * c.grid.cell_area(i) / dt;
    const float start = std::max(0.0f, c.flow.film(i));
    const float end = advected ? start : std::max(0.0f, cell_water_depth(c.flow, grav, i));
    eq.su(i) += s.salinity_previous(i) * start * per_depth;
    eq.sp(i) -= end * per_depth;
  }
}

constexpr int kSalinityEquation = static_cast<int>(EquationIndex::salinity);

// How far beyond the range of its sources a salinity may lie before it counts as run away: this
// share of the range, and at least this many ppt. A partly converged iterate, or the deferred
// correction of HLPA, may overshoot by a little; a runaway soon leaves by far more.
constexpr float runaway_range_share = 0.5f;
constexpr float runaway_range_floor = 1.0f;  // ppt

// The salinity step's own relaxation (ap/α with (1 − α)·ap/α·S in su) of the hybrid and
// exponential schemes; unrelaxed, the equation as the solver driver takes it (the HLPA scheme).
// The point iteration sweeps plainly under either point method: over-relaxation with a fixed
// factor diverges on an equation led by advection.
TransportSolve salinity_solve(const HydroSettings& h, const SalinitySettings& s, int n,
                              bool relaxed) {
  TransportSolve solve = transport_solve_for(h, kSalinityEquation, n, s.salinity_tolerance);
  solve.control.relaxed = relaxed;
  return solve;
}

// A solve that gave a value that is not a number in a ghost cell fails there too.
SolveOutcome checked(SolveOutcome out, const CellGrid& grid, const SalinityState& s) {
  for (int i = grid.num_active_cells + 1; out.ok && i <= grid.num_cells; ++i) {
    if (!std::isfinite(s.sal(i))) {
      out.ok = false;
      out.failed_cell = i;
    }
  }
  return out;
}

// The range of the salinity a step is made of: the previous level and the iterate it starts
// from (active and ghost cells) and the boundary values of the time, ppt.
std::pair<float, float> source_range(const SalinityState& s) {
  float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
  const auto take = [&](float v) {
    low = std::min(low, v);
    high = std::max(high, v);
  };
  for (int i = 1; i <= s.sal.size(); ++i) {
    take(s.sal(i));
    if (i <= s.salinity_previous.size()) take(s.salinity_previous(i));
  }
  for (std::size_t k = 0; k < s.boundaries.size() && k < s.boundary_values.size(); ++k) {
    if (s.boundaries[k].has_series()) take(s.boundary_values[k]);
  }
  return {low, high};
}

// The first active cell that holds water and whose salinity lies beyond [low, high] by more than
// the margin, or 0. Each cell's equation makes it a weighted mean, with positive weights, of its
// neighbours, its previous level and the water let in, so a converged salinity stays in the range
// of these; a value well beyond it has run away. A dry cell, or a wet one that starts the step
// without depth, holds no salt, and what it shows is carried nowhere.
TransportOutcome escaped(const CellGrid& grid, const FlowState& flow, const SalinityState& s,
                         float low, float high) {
  const float margin = std::max(runaway_range_share * (high - low), runaway_range_floor);
  for (int i = 1; i <= grid.num_active_cells; ++i) {
    if (flow.idry(i) == 0 || !(flow.film(i) > 0.0f)) continue;
    const float v = s.sal(i);
    if (v < low - margin || v > high + margin) return {{}, 0, i, v, low, high};
  }
  return {};
}

}  // namespace

std::string salinity_norm_line(int iteration, float norm, int gap) {
  return "     " + quenlo::field_integer(iteration, 10) +
         std::string(static_cast<std::size_t>(gap), ' ') + quenlo::field_exponent(norm, 13, 4);
}

void SAL_WET_DRY(const SalinityContext& c, Equation& eq, SalinityState& s) {
  TRANSPORT_DRY_CELLS(c.grid, c.flow, false, s.sal, eq);
  // Water entering through a string brings the string's salinity; the faces of a string
  // without a series of its own are closed (zero gradient).
  Array<float>& inflow = s.inflow;
  if (inflow.size() != c.grid.num_cells) inflow.resize(c.grid.num_cells);
  for (int g = c.grid.num_active_cells + 1; g <= c.grid.num_cells; ++g) {
    const int parent = c.grid.parent.size() >= g ? c.grid.parent(g) : 0;
    inflow(g) = parent > 0 ? s.sal(parent) : s.sal(g);
  }
  for (std::size_t k = 0; k < s.boundaries.size(); ++k) {
    const bool known = s.boundaries[k].has_series();
    for (const BoundaryEntry& e : s.boundaries[k].faces) {
      if (known) {
        inflow(c.grid.face_neighbor(e.cell, e.face)) = s.boundary_values[k];
      } else {
        eq.acoef(e.cell, e.face) = 0.0f;  // zero gradient, in or out
      }
    }
  }
  TRANSPORT_BOUNDARY_VALUES(c.grid, c.flow, c.boundaries, inflow, s.sal, eq);
}

TransportOutcome SAL_SOLVE(const SalinityContext& c, double time_hours, float dt, Equation& eq,
                           SalinityState& s) {
  SAL_BOUNDARY_VALUES(time_hours, s);
  const auto [low, high] = source_range(s);
  log::console("Salinity: itersal  ResidueSal");
  const auto scheme = static_cast<AdvectionScheme>(c.hydro.advection_scheme);
  const Stencil stencil = stencil_of(c.grid);
  const int n = c.grid.num_active_cells;
  const TransportSolve unrelaxed = salinity_solve(c.hydro, c.settings, 0, false);

  // Hybrid and exponential coefficients stay through the step; only the relaxation source
  // changes between iterations, so the matrix is factorised once.
  TransportSolve solve = salinity_solve(c.hydro, c.settings, n, true);
  Array<float> su_saved;
  // Without advection the faces mix alone, and the matrix stays too.
  const bool advected = scheme != AdvectionScheme::none;
  const bool fixed_matrix = scheme != AdvectionScheme::hlpa;
  if (fixed_matrix) {
    TRANSPORT_COEFFICIENTS(scheme, c.grid, c.flow, c.flow.face_viscosity, s.sal, eq);
    unsteady_term(c, dt, advected, s, eq);
    SAL_WET_DRY(c, eq, s);
    TRANSPORT_FACTORISE(stencil, eq, solve, c.work);
    su_saved = eq.su;
  }

  s.residual_norm = 100.0f;
  int last = 0;
  if (c.settings.salinity_tolerance < 100.0f) {
    for (int it = 1; it <= c.settings.salinity_max_iter; ++it) {
      last = it;
      if (fixed_matrix) {
        // The relaxed solve adds (1 − α)·(ap/α)·S to the sources of the assembly.
        eq.su = su_saved;
        const SolveOutcome out =
            checked(TRANSPORT_SOLVE(stencil, c.flow.idry, solve, eq, s.sal, c.work), c.grid, s);
        if (!out.ok) return {out};
        s.residual_norm = out.residual_norm;
      } else if (scheme == AdvectionScheme::hlpa) {
        // The deferred correction follows the field, so the coefficients are rebuilt.
        TRANSPORT_COEFFICIENTS(scheme, c.grid, c.flow, c.flow.face_viscosity, s.sal, eq);
        unsteady_term(c, dt, true, s, eq);
        SAL_WET_DRY(c, eq, s);
        const SolveOutcome out =
            checked(SOLVER(stencil, c.flow.idry, unrelaxed.control, eq, s.sal, c.work), c.grid, s);
        if (!out.ok) return {out};
        s.residual_norm = out.residual_norm;
      }
      if (it == 1 || it % 10 == 0) log::console(salinity_norm_line(it, s.residual_norm, 2));
      if (s.residual_norm <= c.settings.salinity_tolerance) break;
    }
  }
  if (last > 0 && last % 10 != 0) log::console(salinity_norm_line(last, s.residual_norm, 2));
  for (const BoundaryEntry& w : c.boundaries.walls)
    s.sal(c.grid.face_neighbor(w.cell, w.face)) = s.sal(w.cell);
  return escaped(c.grid, c.flow, s, low, high);
}

}  // namespace quenlo2d
