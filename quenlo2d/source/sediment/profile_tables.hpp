#pragma once
// The total-load correction: the ratio of the velocity of the total load to the depth-averaged
// current. The suspended part comes from a table of the velocity factor of a concentration
// profile (exponential or Rouse type) over relative roughness and the profile parameter; the bed
// part from a bed-load velocity.
#include "common/array.hpp"
#include "sediment/sediment_settings.hpp"

namespace quenlo2d {

// A uniform axis of a table: value = first + (index - 1) * step for index 1..points.
struct TableAxis {
  double first = 0.0;
  double step = 1.0;
  int points = 1;
};

struct ProfileTable {
  TableAxis roughness;         // z0/h
  TableAxis parameter;         // b = ws h / eps_s (exponential) or R = ws / (kappa u*) (Rouse)
  quenlo::Array2<float> beta;  // suspended-load velocity factor, (roughness, parameter)
};

inline constexpr int profile_roughness_points = 120;
inline constexpr int profile_parameter_points = 100;

// Builds the table of the chosen profile type. For relative roughness r the profile runs from
// 30 r (the bed level of a logarithmic current, z0 = ks/30) to the surface; the factor is the
// concentration-weighted mean of the logarithmic velocity over the depth-averaged velocity,
// ln(z/r) / (ln(1/r) - 1), at most 1, rounded to three decimals.
ProfileTable SED_PROFILE_TABLES_INIT(TotalLoadCorrection method);

// Bilinear lookup on the uniform axes; outside an axis the end value holds.
float profile_lookup(const ProfileTable& table, double roughness, double parameter);

// The inputs of the correction of one cell and class.
struct LoadCorrectionInputs {
  float h;                   // total depth, m
  float speed;               // depth-averaged current speed, m/s
  float taub;                // bed shear stress, N/m^2
  float ustar;               // bed friction velocity, m/s
  float eddy_viscosity;      // m^2/s
  float roughness_length;    // z0, m
  float friction_value;      // Manning-type friction coefficient of the cell
  float d50;                 // bed median diameter, m
  float suspended_fraction;  // suspended share of the capacity of the class
  float diameter;            // class diameter, m
  float fall_velocity;       // class fall velocity, m/s
  float tau_cr;              // class critical shear stress, N/m^2
};

// The bed-load velocity of a class, 1.64 sqrt((s - 1) g d T), m/s, with the transport stage T of
// the grain shear stress over the critical stress, less one.
float bed_load_velocity(const LoadCorrectionInputs& in, float submerged_gravity, float grav);

// The total-load correction factor of one cell and class, in [0.3, 1] for the exponential
// profile and [0.2, 1] for the Rouse profile.
float total_load_correction(const ProfileTable& table, TotalLoadCorrection method,
                            const LoadCorrectionInputs& in, float schmidt_number,
                            float submerged_gravity, float grav);

}  // namespace quenlo2d
