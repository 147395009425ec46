#pragma once
// Bottom friction of the faces and the horizontal eddy viscosity of the cells.

#include <algorithm>
#include <cmath>

#include "flow/elementary.hpp"
#include "state/cells.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"

namespace flowhs {

struct FrictionOptions {
  bool use_mixing = true;
  bool use_wall_friction = false;
  bool waves_on = false;
  double gravity = 9.8f;
};

// The horizontal eddy viscosity of every cell (with the mixing terms, times the global factor)
// and the wave part of the friction speed. The face friction coefficients are formed where the
// momentum step uses them, by `face_friction_coefficient`.
void FRICTION_AND_VISCOSITY(const Cells& cells, const HydroSettings& hydro,
                            const ForcingSettings& forcing_cards, const FrictionOptions& options,
                            const CellWaves& waves, const CellForcing& forcing, FlowState& flow);

// Manning friction coefficient g·n²/h^(1/3) of a face of depth h, raised in shallow water
// by the factor 1 + exp(-10 h) so that a film of water does not race; from 1 m of depth on the
// exponent stays at −10. The power and the exponential are the inline ones, so that a face loop
// that calls this has no branch and vectorises.
inline float manning_coefficient(double gravity, float n, float h) {
  const float cf = static_cast<float>(gravity * static_cast<double>(n * n) /
                                      static_cast<double>(power_of(h, 0.333f)));
  const float exponent = 10.0f * h;
  const float film = exponential_of(-choose(exponent < 10.0f, exponent, 10.0f));  // min(10, ·)
  return cf * (1.0f + film);
}

// What the friction coefficient of a face needs beside the two cells' values.
struct FaceFrictionSettings {
  double gravity = 9.8f;
  bool use_wall_friction = false;  // and the wall counts exist
  bool vegetation = false;
  double vegetation_height = 1.0;       // m
  double vegetation_diameter = 0.0064;  // m
};

// Friction coefficient of the face between cell i and its west or south neighbour b, from their
// still-water depths, levels and Manning coefficients; `width` is the face's width across the
// flow, `wall_count` the walls beside it and `stems` the stem density of cell i (per m²). The
// side walls count only with `walls`, the stems only with `vegetation`.
template <bool walls, bool vegetation>
[[gnu::always_inline]] inline float face_friction_coefficient(
    const FaceFrictionSettings& s, double depth_i, double depth_b, double eta_i, double eta_b,
    double manning_i, double manning_b, double width, int wall_count, double stems) {
  const auto mean = static_cast<float>(0.5 * (depth_i + depth_b + eta_i + eta_b));
  float h = choose(mean < 1e-20f, 1e-20f, mean);  // max(mean, 1e-20), a NaN kept
  // Side walls make the hydraulic radius of the face section smaller than its depth.
  if constexpr (walls)
    h = static_cast<float>(static_cast<double>(h) * width /
                           (static_cast<double>(h) * 0.5 * wall_count + width));
  const float n = static_cast<float>(0.5 * (manning_i + manning_b));
  float cf = manning_coefficient(s.gravity, n, h);
  // Rigid stems: drag 0.5·Cd·a·m·D over the submerged height (Cd 1, the 0.75 for the shading
  // among stems).
  if constexpr (vegetation) {
    const double submerged = std::min(s.vegetation_height, static_cast<double>(h));
    cf += static_cast<float>(submerged * submerged *
                             (0.75 * 0.5 * 1.0 * stems * s.vegetation_diameter) /
                             static_cast<double>(h));
  }
  return cf;
}

}  // namespace flowhs
