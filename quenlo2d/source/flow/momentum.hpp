#pragma once
// The interior momentum equation of either velocity component: storage, Coriolis, forcing,
// linear bed friction, the surface-pressure gradient from face values and the
// convection–diffusion coefficients of the chosen advection scheme.
#include "flow/face_values.hpp"
#include "flow/vegetation.hpp"
#include "numerics/equation.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// The face coefficients of the hybrid and exponential schemes (and the bare conductance without
// advection) depend on the face fluxes and viscosities only, so one set serves both components
// of an iteration. HLPA forms its own per component.
void MOMENTUM_FACE_COEFFICIENTS(AdvectionScheme scheme, const CellGrid& grid, const FlowState& flow,
                                FaceArray<float>& coefficients);

// Assembles the equation of `component` over the active cells for `scheme`. With no advection
// scheme the faces keep their diffusive conductance and every other term stays. The face
// coefficients come from `coefficients` when given (filled by MOMENTUM_FACE_COEFFICIENTS for the
// same scheme and state), else they are computed here.
void MOMENTUM_ASSEMBLY(Component component, AdvectionScheme scheme, const CellGrid& grid,
                       const HydroSettings& hydro, const VegetationSettings& veg, float dt,
                       FlowState& flow, Equation& eq,
                       const FaceArray<float>* coefficients = nullptr);

inline void COEFFHYBRID_SOURCE_U(const CellGrid& g, const HydroSettings& h,
                                 const VegetationSettings& veg, float dt, FlowState& f,
                                 Equation& e) {
  MOMENTUM_ASSEMBLY(Component::u, AdvectionScheme::hybrid, g, h, veg, dt, f, e);
}
inline void COEFFHYBRID_SOURCE_V(const CellGrid& g, const HydroSettings& h,
                                 const VegetationSettings& veg, float dt, FlowState& f,
                                 Equation& e) {
  MOMENTUM_ASSEMBLY(Component::v, AdvectionScheme::hybrid, g, h, veg, dt, f, e);
}
inline void COEFFEXPON_SOURCE_U(const CellGrid& g, const HydroSettings& h,
                                const VegetationSettings& veg, float dt, FlowState& f,
                                Equation& e) {
  MOMENTUM_ASSEMBLY(Component::u, AdvectionScheme::exponential, g, h, veg, dt, f, e);
}
inline void COEFFEXPON_SOURCE_V(const CellGrid& g, const HydroSettings& h,
                                const VegetationSettings& veg, float dt, FlowState& f,
                                Equation& e) {
  MOMENTUM_ASSEMBLY(Component::v, AdvectionScheme::exponential, g, h, veg, dt, f, e);
}
// HLPA: the scheme's coefficients and deferred correction for the component, then the sources.
inline void COEFFHLPA_SOURCE_U(const CellGrid& g, const HydroSettings& h,
                               const VegetationSettings& veg, float dt, FlowState& f, Equation& e) {
  MOMENTUM_ASSEMBLY(Component::u, AdvectionScheme::hlpa, g, h, veg, dt, f, e);
}
inline void COEFFHLPA_SOURCE_V(const CellGrid& g, const HydroSettings& h,
                               const VegetationSettings& veg, float dt, FlowState& f, Equation& e) {
  MOMENTUM_ASSEMBLY(Component::v, AdvectionScheme::hlpa, g, h, veg, dt, f, e);
}

}  // namespace quenlo2d
