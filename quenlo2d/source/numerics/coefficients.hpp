#pragma once
// Convection–diffusion coefficients of a transported cell quantity over the whole grid, from
// the face fluxes and the face conductances (eddy viscosity × face depth × ds/distance). The
// caller adds its storage, sources, boundary faces and relaxation afterwards.

#include "grid/cell_grid.hpp"
#include "numerics/equation.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// Diffusive conductance of face k of cell i, m³/s.
inline float face_conductance(const CellGrid& grid, const FlowState& flow,
                              const FaceArray<float>& diffusivity, int i, int k) {
  return diffusivity(i, k) * flow.face_depth(i, k) * grid.face_length_over_distance(i, k);
}
inline float face_conductance(const CellGrid& grid, const FlowState& flow, int i, int k) {
  return face_conductance(grid, flow, flow.face_viscosity, i, k);
}

// Hybrid coefficients on every face in use; su = sp = 0. Slots above a cell's faces stay.
void COEFFHYBRID(const CellGrid& grid, const FlowState& flow, Equation& eq);

// Exponential coefficients; su = sp = 0. All six slots of a joint cell are cleared first.
void COEFFEXPON(const CellGrid& grid, const FlowState& flow, Equation& eq);

// HLPA for the field φ: upwinding with full diffusion on the faces between two simple cells
// that are wet, active and no gate, with the deferred correction in su; hybrid coefficients on
// the other faces of the simple cells toward dry, ghost or gate cells; exponential coefficients
// on every face of a joint cell, and on the faces of simple cells toward them, without
// correction. So every face's flux is one number that both its cells use. sp = 0.
void COEFFHLPA(const CellGrid& grid, const FlowState& flow, const Array<float>& phi, Equation& eq);

// The same three over a face diffusivity of the caller's own (m^2/s), for a transported
// concentration whose mixing is not the flow's eddy viscosity.
void COEFFHYBRID(const CellGrid& grid, const FlowState& flow, const FaceArray<float>& diffusivity,
                 Equation& eq);
void COEFFEXPON(const CellGrid& grid, const FlowState& flow, const FaceArray<float>& diffusivity,
                Equation& eq);
void COEFFHLPA(const CellGrid& grid, const FlowState& flow, const FaceArray<float>& diffusivity,
               const Array<float>& phi, Equation& eq);

}  // namespace quenlo2d
