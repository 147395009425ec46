#pragma once
// The flow model's physical constants and the face-direction tables that every face loop uses.
#include <array>
#include <numbers>

namespace quenlo2d {

inline constexpr float tiny_value = 1.0e-20f;   // smallest positive guard value
inline constexpr float small_value = 1.0e-15f;  // added to divisors
inline constexpr float pi = std::numbers::pi_v<float>;
inline constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
inline constexpr float deg_to_rad = 0.01745329f;  // pi / 180 in single precision
// One turn of the earth per 86400 s, 1/s (the Coriolis parameter is 2 Omega sin(latitude)).
inline constexpr float earth_rotation_rate = 7.2722052e-5f;
// The flow's physical constants as the card route has them. A run reads its own from its
// hydrodynamic settings, since the ASCII route's parameter file may give others.
inline constexpr float default_grav = 9.81f;           // gravity of the flow model, m/s^2
inline constexpr float default_grav_sqrt = 3.132092f;  // sqrt(grav), m^0.5/s
inline constexpr float default_cappa = 0.41f;          // von Karman constant of the wall law
inline constexpr float default_elog = 8.432f;          // log-law constant of the wall law
inline constexpr float default_viscos = 1.0e-6f;       // kinematic viscosity of water, m^2/s

// Face direction codes: 1 north (+y), 2 east (+x), 3 south (-y), 4 west (-x); entry 0 is
// "no face".
inline constexpr int kMaxFaces = 6;
inline constexpr int kStructuredFaces = 4;  // every cell of a structured grid, ghosts too
inline constexpr std::array<int, 5> opposite_face{0, 3, 4, 1, 2};
inline constexpr std::array<float, 5> face_sign{0.0f, 1.0f, 1.0f, -1.0f, -1.0f};
inline constexpr std::array<float, 5> x_face{0.0f, 0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr std::array<float, 5> y_face{0.0f, 1.0f, 0.0f, 1.0f, 0.0f};

// Equation index of relaxation factors, iteration limits and residual norms.
enum class EquationIndex : int {
  pressure_correction = 1,
  u_momentum = 2,
  v_momentum = 3,
  sediment = 4,
  salinity = 5,
};

}  // namespace quenlo2d
