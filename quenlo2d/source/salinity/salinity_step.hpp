#pragma once
// Salinity as a passive tracer: once per accepted flow step, one implicit advection-diffusion
// solve over the step's face fluxes from the previous level, with the inflow salinity of the
// open boundaries, the rules of dry cells and of open tidal gates.
#include <string>

#include "grid/cell_grid.hpp"
#include "numerics/equation.hpp"
#include "numerics/krylov.hpp"
#include "numerics/transport_equation.hpp"
#include "salinity/salinity_settings.hpp"
#include "salinity/salinity_state.hpp"
#include "state/boundaries.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// What the salinity solve reads.
struct SalinityContext {
  const CellGrid& grid;
  const FlowState& flow;
  const Boundaries& boundaries;
  const HydroSettings& hydro;  // advection scheme, matrix solver, relaxation and work limit
  const SalinitySettings& settings;
  KrylovWorkspace* work = nullptr;  // needed by the Krylov methods
};

// One salinity step at `time_hours` over the step `dt` (s). `eq` is scratch. Returns at once
// with the outcome of a solve that failed (a value that is not a number, in an active or a ghost
// cell, or a residual that ran away); the caller reports it.
TransportOutcome SAL_SOLVE(const SalinityContext& c, double time_hours, float dt, Equation& eq,
                           SalinityState& state);

// Dry cells, the boundary strings and the open tidal gates of the assembled equation; sets the
// ghost cells of the strings.
void SAL_WET_DRY(const SalinityContext& c, Equation& eq, SalinityState& state);

// The accepted salinity becomes the previous level, and back when a step is repeated.
inline void SAL_STORE_PREVIOUS(SalinityState& s) { s.salinity_previous = s.sal; }
inline void SAL_RESTORE_PREVIOUS(SalinityState& s) { s.sal = s.salinity_previous; }

// The same at the end of a step whose wet flags are `idry`: a dry cell keeps the salinity of
// the film it held when it dried, for the value it shows is only its wet neighbours' mean, and
// the film's salt must come back unchanged when it wets.
inline void SAL_STORE_PREVIOUS(const Array<int>& idry, SalinityState& s) {
  for (int i = 1; i <= s.sal.size(); ++i) {
    if (idry(i) == 1) s.salinity_previous(i) = s.sal(i);
  }
}

// The iteration line of the salinity solves: the iteration after 5 blanks in 10 characters,
// then `gap` blanks and the residual norm.
std::string salinity_norm_line(int iteration, float norm, int gap);

}  // namespace quenlo2d
