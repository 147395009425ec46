#pragma once
// The equation of a depth-averaged concentration carried by the flow (sediment classes,
// salinity): face coefficients over a diffusivity of its own, the rules of dry cells and of
// boundary faces, and a solve that factorises a matrix once for several right-hand sides.
#include "numerics/coefficients.hpp"
#include "numerics/face_schemes.hpp"
#include "numerics/krylov.hpp"
#include "numerics/solver.hpp"
#include "state/boundaries.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// Neighbour coefficients of every active cell by the flow's advection scheme, with the face
// diffusivity `diffusivity` (m^2/s); su and sp start at the scheme's deferred terms (0 but for
// HLPA). Without advection the faces carry diffusion alone.
void TRANSPORT_COEFFICIENTS(AdvectionScheme scheme, const CellGrid& grid, const FlowState& flow,
                            const FaceArray<float>& diffusivity, const Array<float>& phi,
                            Equation& eq);

// Dry cells: a wet cell exchanges nothing with a dry neighbour; a dry cell takes the mean of its
// wet active neighbours, or, with none, the face-weighted mean of all its active neighbours. So
// does a wet cell left with no storage and no face coefficient (it holds no water).
// With `preset_dry`, every dry cell beside a wet one (ghosts included) first takes the value of
// its first wet neighbour, so that nothing stale is read across the face.
void TRANSPORT_DRY_CELLS(const CellGrid& grid, const FlowState& flow, bool preset_dry,
                         Array<float>& phi, Equation& eq);

// Boundary faces: walls have zero gradient. A string face with water flowing in brings the
// known value inflow(ghost); any other string face has zero gradient. Open tidal gates pass the
// mean of one side to the other; an open gate cell with no wet neighbour keeps its value. Ghost
// values are left set and the faces closed.
void TRANSPORT_BOUNDARY_VALUES(const CellGrid& grid, const FlowState& flow, const Boundaries& b,
                               const Array<float>& inflow, Array<float>& phi, Equation& eq);

// True when water enters cell `cell` through its face `face` by more than `tolerance` (m³/s):
// the face's own flux decides, which the cell's velocity need not share (a river's face may
// feed a cell whose water runs back toward it).
inline bool inflow_face(const CellGrid& grid, const FlowState& flow, int cell, int face,
                        float tolerance) {
  const int direction = grid.face_direction(cell, face);
  if (direction < north || direction > west) return false;
  return -face_sign[static_cast<std::size_t>(direction)] * flow.face_flux(cell, face) > tolerance;
}

// One equation's linear solve with its matrix factorised separately, so that an equation whose
// coefficients stay while its sources change is factorised once.
struct TransportSolve {
  SolveControl control;
  int equation_index = 0;  // as in the residual records: 4 sediment, 5 salinity
  Array<float> diagonal;   // the (relaxed) diagonal of the latest factorisation
};

// What a transport step tells its caller of its solves: the first that failed, or none. The
// caller (the run) reports it and stops.
struct TransportOutcome {
  SolveOutcome solve;  // ok when every solve of the step succeeded
  int size_class = 0;  // the sediment class whose solve failed; 0 for salinity
  // A field that left the range of what it is made of: the first active cell beyond it, its
  // value and the range; cell 0 when none did.
  int escaped_cell = 0;
  float escaped_value = 0.0f, low = 0.0f, high = 0.0f;
  bool ok() const { return solve.ok && escaped_cell == 0; }
};

// The solve control of equation `index` from the flow settings, guarded against a runaway; a
// residual norm within `tolerance`, the equation's own, counts as none.
TransportSolve transport_solve_for(const HydroSettings& hydro, int index, int num_active_cells,
                                   float tolerance);

// Forms the diagonal of eq and, for the Krylov methods, factorises the matrix.
void TRANSPORT_FACTORISE(const Stencil& stencil, const Equation& eq, TransportSolve& solve,
                         KrylovWorkspace* work);

// Solves eq for φ with the diagonal and factors of the latest TRANSPORT_FACTORISE. The residual
// norm is taken before the solve, as in every equation's record.
SolveOutcome TRANSPORT_SOLVE(const Stencil& stencil, const Array<int>& idry, TransportSolve& solve,
                             Equation& eq, Array<float>& phi, KrylovWorkspace* work);

}  // namespace quenlo2d
