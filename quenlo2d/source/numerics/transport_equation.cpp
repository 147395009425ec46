/*
 * Assembles and solves the linear system of a transported cell quantity. The steps share one
 * Equation: face coefficients acoef, source su and its linear part sp. The coefficients come
 * first, since they overwrite what the later steps edit in place; the dry-cell rule clears su and
 * sp of the rows it replaces, so boundary sources belong after it. TRANSPORT_FACTORISE then
 * condenses acoef and sp into the diagonal held by TransportSolve, and TRANSPORT_SOLVE relies on
 * that diagonal. Between the two, su may change but acoef and sp may not.
 */
#include "numerics/transport_equation.hpp"

#include "common/error.hpp"
#include "common/parallel.hpp"

namespace quenlo2d {

namespace {
// A weight for gate rows: negligible beside coefficients of 1, yet decisive when all the
// coefficients are 0.
constexpr float guard = 1e-15f;

void diffusion_only(const CellGrid& grid, const FlowState& flow, const FaceArray<float>& nu,
                    Equation& eq) {
  const int n = grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= grid.ncface(i); ++k)
      eq.acoef(i, k) = face_conductance(grid, flow, nu, i, k);
    // The boundary step adds to su and sp rather than setting them, so each assembly must start
    // both from zero.
    eq.su(i) = 0.0f;
    eq.sp(i) = 0.0f;
  }
}

// The mean of one side of a gate cell: the neighbours across its faces of direction `side`.
float side_mean(const CellGrid& grid, const Array<float>& phi, int c, int side) {
  float sum = 0.0f;
  int count = 0;
  for (int f = 1; f <= grid.ncface(c); ++f) {
    if (grid.face_direction(c, f) != side) continue;
    sum += phi(grid.face_neighbor(c, f));
    ++count;
  }
  // A side without faces gives 0 rather than a division by zero.
  return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

bool flows_out(const FlowState& flow, int c, int f, int direction) {
  // A positive flux points north or east. It therefore leaves through a north or east face and
  // enters through the other two; zero flux counts as not leaving.
  return direction == north || direction == east ? flow.face_flux(c, f) > 0.0f
                                                 : flow.face_flux(c, f) < 0.0f;
}

}  // namespace

void TRANSPORT_COEFFICIENTS(AdvectionScheme scheme, const CellGrid& grid, const FlowState& flow,
                            const FaceArray<float>& diffusivity, const Array<float>& phi,
                            Equation& eq) {
  // Only the hlpa case is given phi, so the other schemes' coefficients do not follow changes in
  // it.
  switch (scheme) {
    case AdvectionScheme::hybrid: COEFFHYBRID(grid, flow, diffusivity, eq); break;
    case AdvectionScheme::exponential: COEFFEXPON(grid, flow, diffusivity, eq); break;
    case AdvectionScheme::hlpa: COEFFHLPA(grid, flow, diffusivity, phi, eq); break;
    case AdvectionScheme::none: diffusion_only(grid, flow, diffusivity, eq); break;
  }
}

void TRANSPORT_DRY_CELLS(const CellGrid& grid, const FlowState& flow, bool preset_dry,
                         Array<float>& phi, Equation& eq) {
  const int n = grid.num_active_cells;
  if (preset_dry) {
    // A gather: each dry cell looks for its own first wet active neighbour (a ghost looks at
    // its parent), so the result does not depend on the order of the cells or on threads.
    for (int c = 1; c <= grid.num_cells; ++c) {
      // idry is 1 for a wet cell and 0 for a dry one. The pass writes dry cells and reads wet
      // ones, so no value travels more than one cell.
      if (flow.idry(c) != 0) continue;
      if (grid.is_ghost(c)) {
        const int parent = grid.parent(c);
        if (parent > 0 && flow.idry(parent) == 1) phi(c) = phi(parent);
        continue;
      }
      for (int k = 1; k <= grid.ncface(c); ++k) {
        const int nb = grid.face_neighbor(c, k);
        if (nb >= 1 && nb <= n && flow.idry(nb) == 1) {
          phi(c) = phi(nb);
          break;
        }
      }
    }
  }
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    if (flow.idry(i) == 1) {
      // A nonzero sp, like one open face, is enough for a wet cell to keep its own row.
      bool exchanges = eq.sp(i) != 0.0f;
      for (int k = 1; k <= grid.ncface(i); ++k) {
        // Closes this cell's side only; the dry neighbour's row is rewritten in its own iteration.
        // Each iteration writes row i alone, which lets the loop run in parallel.
        if (flow.idry(grid.face_neighbor(i, k)) == 0) eq.acoef(i, k) = 0.0f;
        exchanges = exchanges || eq.acoef(i, k) != 0.0f;
      }
      if (exchanges) continue;
      // A cell that has just become wet, holds none of the water that its store counts and
      // exchanges nothing through its faces has an empty row; it takes its neighbours' value as
      // a dry cell does, which carries nothing, since it holds no water.
    }
    eq.su(i) = 0.0f;
    eq.sp(i) = 0.0f;
    // The kind of weight depends on all the neighbours together, so they are scanned once before
    // any coefficient is set.
    bool wet_neighbor = false;
    for (int k = 1; k <= grid.ncface(i); ++k) {
      const int nb = grid.face_neighbor(i, k);
      wet_neighbor = wet_neighbor || (nb <= n && flow.idry(nb) == 1);
    }
    for (int k = 1; k <= grid.ncface(i); ++k) {
      const int nb = grid.face_neighbor(i, k);
      const bool active = nb >= 1 && nb <= n;
      if (wet_neighbor) {
        // With su and sp at 0 the diagonal is the sum of the coefficients, so unit weights give a
        // plain mean: three wet neighbours make 3φ = φ1 + φ2 + φ3.
        eq.acoef(i, k) = active && flow.idry(nb) == 1 ? 1.0f : 0.0f;
      } else {
        eq.acoef(i, k) = active ? grid.face_length_over_distance(i, k) : 0.0f;
      }
    }
  }
}

void TRANSPORT_BOUNDARY_VALUES(const CellGrid& grid, const FlowState& flow, const Boundaries& b,
                               const Array<float>& inflow, Array<float>& phi, Equation& eq) {
  for (const BoundaryEntry& e : b.walls) {
    phi(grid.face_neighbor(e.cell, e.face)) = phi(e.cell);
    eq.acoef(e.cell, e.face) = 0.0f;
  }
  for (const StringList* list : {&b.wse_strings, &b.flux_strings, &b.crossshore_strings}) {
    for (const BoundaryEntry& e : list->entries) {
      const int c = e.cell, g = grid.face_neighbor(c, e.face);
      if (inflow_face(grid, flow, c, e.face, tiny_value)) {
        phi(g) = inflow(g);
        // The known face term moves to the source, and sp keeps its share of the diagonal once the
        // face closes. With acoef 2 and inflow 3, su gains 6 and sp falls by 2. Both lines need
        // the coefficient before it is zeroed below.
        eq.su(c) += inflow(g) * eq.acoef(c, e.face);
        eq.sp(c) -= eq.acoef(c, e.face);
      } else {
        phi(g) = phi(c);
      }
      eq.acoef(c, e.face) = 0.0f;
    }
  }
  for (const TidalGate& gate : b.tidal_gates) {
    const int side_a = gate.direction, side_b = gate.opposite();
    for (std::size_t s = 0; s < gate.cells.size(); ++s) {
      // A gate cell without an entry in open counts as closed, and its row stays as assembled.
      if (s >= gate.open.size() || gate.open[s] != 1) continue;
      const int c = gate.cells[s];
      const float mean_a = side_mean(grid, phi, c, side_a);
      const float mean_b = side_mean(grid, phi, c, side_b);
      for (int f = 1; f <= grid.ncface(c); ++f) {
        const int dir = grid.face_direction(c, f);
        if (dir != side_a && dir != side_b) continue;
        const int nb = grid.face_neighbor(c, f), back = grid.idjface(c, f);
        if (nb <= grid.num_active_cells && back >= 1 && flows_out(flow, c, f, dir)) {
          // Water leaving on one side came in from the other, so the neighbour on side a receives
          // the mean of side b, and the reverse.
          const float known = dir == side_a ? mean_b : mean_a;
          eq.su(nb) += known * eq.acoef(nb, back);
          eq.sp(nb) -= eq.acoef(nb, back);
        }
        // The link is cut whether or not water leaves, so the neighbour's row no longer refers to
        // the gate cell. This must follow the source terms above, which use the coefficient.
        if (nb <= grid.num_active_cells && back >= 1) eq.acoef(nb, back) = 0.0f;
      }
      bool wet_neighbor = false;
      for (int f = 1; f <= grid.ncface(c); ++f) {
        const int nb = grid.face_neighbor(c, f);
        eq.acoef(c, f) = static_cast<float>(flow.idry(nb) * grid.gate_mask(nb));
        wet_neighbor = wet_neighbor || eq.acoef(c, f) != 0.0f;
      }
      // The gate cell takes the mean of its wet neighbours; with none, it keeps its value.
      eq.sp(c) = -guard;
      // With no wet neighbour the row reads guard·φ = guard·φ(c), which returns the old value
      // instead of leaving an empty row.
      eq.su(c) = wet_neighbor ? 0.0f : guard * phi(c);
    }
  }
}

TransportSolve transport_solve_for(const HydroSettings& hydro, int index, int num_active_cells,
                                   float tolerance) {
  TransportSolve s;
  s.equation_index = index;
  s.control.method = static_cast<LinearSolver>(hydro.matrix_solver);
  // The salinity equation is solved unrelaxed.
  s.control.relaxed = index != static_cast<int>(EquationIndex::salinity);
  s.control.relaxation = hydro.relax_factors[index];
  s.control.max_iterations = hydro.solver_max_iter[index];
  s.control.guard_runaway = true;
  s.control.quiet_norm = tolerance;
  // Only allocated here; TRANSPORT_FACTORISE must fill it before the first solve.
  s.diagonal = Array<float>(num_active_cells);
  return s;
}

void TRANSPORT_FACTORISE(const Stencil& s, const Equation& eq, TransportSolve& solve,
                         KrylovWorkspace* work) {
  const int n = s.num_active_cells;
  const float inverse_alpha = solve.control.relaxed ? 1.0f / solve.control.relaxation : 1.0f;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int p = 1; p <= n; ++p) {
    float a = 0.0f;
    for (int k = 1; k <= s.faces(p); ++k) a += eq.acoef(p, k);
    // Relaxation enlarges the diagonal: coefficients summing to 8, sp = −2 and a factor of 0.8
    // give 10 / 0.8 = 12.5.
    solve.diagonal(p) = (a - eq.sp(p)) * inverse_alpha;
  }
  const LinearSolver m = solve.control.method;
  if (m == LinearSolver::bicgstab || m == LinearSolver::gmres) {
    // The workspace may be null for the other methods, which skip this block.
    if (work == nullptr) quenlo::fatal_error("ERROR: the Krylov solver was not set up");
    // Under GMRES the factors keep as few entries per row as the flow's do.
    const int fill = m == LinearSolver::gmres ? gmres_fill_limit : bicgstab_fill_limit;
    FACTORISE(s, eq, solve.diagonal, fill, *work);
  }
}

SolveOutcome TRANSPORT_SOLVE(const Stencil& s, const Array<int>& idry, TransportSolve& solve,
                             Equation& eq, Array<float>& phi, KrylovWorkspace* work) {
  const int n = s.num_active_cells;
  const SolveControl& c = solve.control;
  const Array<float>& diagonal = solve.diagonal;
  if (c.relaxed) {
    const float keep = 1.0f - c.relaxation;
    // Balances the enlarged diagonal: 0.2 · 12.5 = 2.5 times the present φ is exactly what
    // relaxation added, so a converged φ is unaffected. It changes su in place, so su must be
    // rebuilt before another solve.
    for (int p = 1; p <= n; ++p) eq.su(p) += keep * diagonal(p) * phi(p);
  }
  return solve_with_diagonal(s, idry, c, diagonal, false, eq, phi, work);
}

}  // namespace quenlo2d
