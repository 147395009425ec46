#pragma once
// Neighbour coefficients of one cell face for convection–diffusion, shared by momentum,
// sediment and salinity. F is the volume flux through the face (m³/s, positive along +x or +y),
// F_out the flux leaving the cell, D the diffusive conductance (m³/s, ν·h·ds/distance).

#include <cmath>

#include "state/constants.hpp"

namespace quenlo2d {

// Face directions of the grid: north 1, east 2, south 3, west 4.
inline constexpr int north = 1, east = 2, south = 3, west = 4;

// Hybrid scheme (Spalding 1972; Patankar 1980, §5.2.5): central differencing that becomes
// upwinding once the cell Péclet number reaches 2.
inline float hybrid_coefficient(float outflow, float conductance) {
  return conductance * std::fmax(0.0f, 1.0f - 0.5f * std::fabs(outflow) / (1e-15f + conductance)) +
         std::fmax(0.0f, -outflow);
}

// Exponential scheme (Patankar 1980, §5.2.3): the exact steady one-dimensional solution,
// D·|P|/(exp|P| − 1) + max(0, −F_out), with P = F/D. Its limits replace the exponential outside
// |P| ≤ 50 and near P = 0. Without conductance it is upwinding.
inline float exponential_coefficient(float flux, float conductance, int direction) {
  constexpr float limit = 50.0f, small = 0.001f;
  const bool positive_side = direction == north || direction == east;
  if (direction < north || direction > west) return 0.0f;
  if (!(conductance > 0.0f))
    return std::fmax(0.0f, -face_sign[static_cast<std::size_t>(direction)] * flux);
  const float peclet = flux / conductance;
  if (peclet > limit) return positive_side ? 0.0f : flux;
  if (peclet < -limit) return positive_side ? -flux : 0.0f;
  if (peclet >= -small && peclet < small) return conductance;
  const float e = std::exp(peclet);
  return positive_side ? flux / (e - 1.0f) : flux * e / (e - 1.0f);
}

// HLPA (Zhu 1991, "A low-diffusive and oscillation-free convection scheme"): the implicit part
// is upwinding with full diffusion.
inline float hlpa_coefficient(float outflow, float conductance) {
  return conductance + std::fmax(0.0f, -outflow);
}

// The deferred HLPA correction of one face, −F_out·(φf − φU), from the upwind, downwind and
// far-upwind values. Zero unless the upwind value lies strictly between the other two.
inline float hlpa_correction(float outflow, float upwind, float downwind, float far_upwind) {
  if (std::fabs(downwind - far_upwind) > std::fabs(downwind - 2.0f * upwind + far_upwind)) {
    return -outflow * (downwind - upwind) * (upwind - far_upwind) / (downwind - far_upwind);
  }
  return 0.0f;
}

}  // namespace quenlo2d
