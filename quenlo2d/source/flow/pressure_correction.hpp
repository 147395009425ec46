#pragma once
// Face fluxes and the pressure-correction equation of the SIMPLEC step: fluxes from cell
// velocities, boundary and gate fluxes, the momentum-interpolated fluxes with their correction
// coefficients, the mass-imbalance source, and the closure at dry cells, boundaries and gates.
#include "grid/cell_grid.hpp"
#include "numerics/equation.hpp"
#include "state/boundaries.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// Weir discharge per unit width through one gate cell (positive from the gate's back toward its
// front), its magnitude at the same head, and the level difference across the gate.
struct GateDischarge {
  float q = 0.0f;      // m²/s
  float q0 = 0.0f;     // m²/s
  float delta = 0.0f;  // back level minus front level, m
};
GateDischarge gate_discharge(const CellGrid& grid, const FlowState& flow, float grav,
                             const TidalGate& gate, int cell);

// `grav` is the run's gravity (m/s²), by which p is the water level's multiple.

// All face fluxes from the cell velocities and depths, then the boundary fluxes.
void FLUX_FROM_VELOCITY(const CellGrid& grid, const Boundaries& boundaries, float grav,
                        FlowState& flow);

// Fluxes of walls, strings, open gates and dry cells.
void BND_FLUXES(const CellGrid& grid, const Boundaries& boundaries, float grav, FlowState& flow);

// What a face flux needs to keep its own previous level: the step (s) and the relaxation
// factors of the two momentum solves, by which their inverse diagonals were scaled; and the
// Coriolis parameter (1/s), by which each face turns itself.
struct FaceStorage {
  float dt = 1.0f;
  float u_relaxation = 1.0f, v_relaxation = 1.0f;
  float coriolis = 0.0f;
};
inline FaceStorage face_storage(const HydroSettings& hydro, float dt) {
  return {dt, hydro.relax_factors[2], hydro.relax_factors[3], hydro.coriolis};
}

// Coefficients of the pressure correction and the momentum-interpolated fluxes of the interior
// faces and of the faces behind which a string holds the level; the coefficients of the latter
// are kept in `boundaries` for the correction.
void COEFCON(const CellGrid& grid, Boundaries& boundaries, float grav, const FaceStorage& storage,
             FlowState& flow, Equation& eq);

// The mass imbalance of each wet cell with its storage, as the source of the correction.
void SOURCE_PP(const CellGrid& grid, const FlowState& flow, float grav, float dt, Equation& eq);

// Dry cells, faces toward them, boundaries and open gates; the boundary level of every
// water-level and cross-shore entry, carried along its string with the slope that balances the
// forcing.
void PP_DRY_CELLS(const CellGrid& grid, float grav, Boundaries& boundaries, FlowState& flow,
                  Equation& eq);

// The correction of the faces behind which a string holds the level, as an interior face's:
// their coefficient times the difference of the corrections across them.
void correct_level_faces(const CellGrid& grid, const Boundaries& boundaries, FlowState& flow);

// Completes an accepted step. The fluxes took the whole of the last correction, the levels only
// its relaxed share: each wet cell takes the level its face fluxes give from the level at which
// its storage starts, so that the step's levels and fluxes satisfy continuity however many
// iterations it took. A cell closed at a string's level without a flux that answers it takes
// the rest of its correction instead. The depths follow.
void TAKE_FINAL_CORRECTION(const CellGrid& grid, const Boundaries& boundaries, float grav, float dt,
                           float drying_depth, FlowState& flow);

}  // namespace quenlo2d
