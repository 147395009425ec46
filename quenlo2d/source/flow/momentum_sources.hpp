#pragma once
// The boundary, wall, dry-cell and gate treatment of a momentum equation, applied after its
// interior assembly and before its solve. It also writes the boundary velocity of every ghost
// cell behind a string.
#include "flow/bed_shear.hpp"
#include "flow/face_values.hpp"
#include "numerics/equation.hpp"
#include "state/boundaries.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// What the sources read besides the grid, the boundaries and the flow.
struct SourceContext {
  const HydroSettings& hydro;
  int run_mode = 2;
  int iteration = 1;  // nonlinear iteration of the step, from 1
  const WcStressCoefficients& coefficients;
  const WavesOnCells& waves;
};

// Boundary, wall, dry-cell and gate treatment of the equation of `component`.
void MOMENTUM_SOURCES(Component component, const CellGrid& grid, const SourceContext& context,
                      Boundaries& boundaries, FlowState& flow, Equation& eq);

inline void U_SOURCES(const CellGrid& g, const SourceContext& c, Boundaries& b, FlowState& f,
                      Equation& e) {
  MOMENTUM_SOURCES(Component::u, g, c, b, f, e);
}
inline void V_SOURCES(const CellGrid& g, const SourceContext& c, Boundaries& b, FlowState& f,
                      Equation& e) {
  MOMENTUM_SOURCES(Component::v, g, c, b, f, e);
}

// The log-law wall friction of face k of cell i at distance y (m) from the wall and cell speed
// (m/s): iterates the linearised coefficient x = u*²/U of the face, starting from its last value,
// and keeps and returns it. Below y+ = 11.63 the wall is laminar (x = ν/y). The viscosity and the
// two log-law constants are the run's.
float WALL_FUNCTION_USTAR(const HydroSettings& hydro, float y, float speed, int i, int k,
                          FlowState& flow);

}  // namespace quenlo2d
