#pragma once
// Transport capacity formulas of the total-load model for one cell and one grain size, besides
// the Lund formulas of physics/lund_transport.hpp: Wu, Wang and Jia (2000), van Rijn's (2007)
// simplified current-and-wave formulas, Watanabe's total load, and an older "release" set of the
// Lund formulas. Rates are sediment volumes per unit width and time, m²/s; all in double
// precision, with the single-precision constants of the published fits widened.

#include "physics/lund_transport.hpp"

namespace flowhs {

using LundCell = quenlo::physics::lund::LundCell<double>;
using LundShear = quenlo::physics::lund::LundShear<double>;
using LundSuspensionInput = quenlo::physics::lund::LundSuspensionInput<double>;
using LundSuspension = quenlo::physics::lund::LundSuspension<double>;

// The run's sediment and its derived constants, as the capacity formulas read them.
struct GrainConstants {
  double d50 = 0.0002;                    // m, the run's transport grain size
  double sediment_density = 2650.0;       // kg/m³
  double water_density = 1025.0;          // kg/m³
  double gravity = 9.8f;                  // m/s², the program's
  double submerged_relative_density = 0;  // (ρs − ρw)/ρw
  double kinematic_viscosity = 1.0e-6;    // m²/s
  double dstar = 0;                       // dimensionless grain size of d50
  double shields_critical = 0;            // critical Shields parameter of d50
  double tau_critical = 0;                // N/m²
  double fall_velocity = 0;               // m/s
  double a_coefficient_watanabe = 0;      // Watanabe's A
  bool waves_on = false;                  // wave datasets are read
};

// Fills the derived constants from d50, the densities and gravity; a positive fall velocity given
// on the cards replaces Soulsby's.
GrainConstants grain_constants(double d50, double sediment_density, double water_density,
                               double gravity, double given_fall_velocity,
                               double a_coefficient_watanabe, bool waves_on);

struct LoadRates {
  double bed = 0;        // qb
  double suspended = 0;  // qs
};

// Wu, Wang and Jia (2000): bed and suspended load from the Manning bed stress.
LoadRates WUCAPAC(const GrainConstants& g, double depth, double speed, double manning_n);

// Van Rijn (2007) simplified bed and suspended load under current and waves.
LoadRates VANRIJN(const GrainConstants& g, double depth, double current, double orbital,
                  double period);

struct WatanabeResult {
  double stress = 0;  // current stress without waves, mean combined stress with them, N/m²
  double total = 0;   // qt
};

// Watanabe's total load qt = A·max(τ − τcr, 0)·Uc/(ρw·g), τ the maximum combined stress.
WatanabeResult WATANABECAPAC(const GrainConstants& g, double depth, double current, double orbital,
                             double period, double angle, double tau_critical);

// Van Rijn's 1984 bed load in the reduced form kept for comparison: always zero for a positive
// stress argument.
double BEDLOADVANRIJN84(double stress);

// The release set of the Lund formulas: no skin friction, uncapped current friction, stronger
// mixing with a velocity weight, and a larger breaking coefficient.
LundShear SHEARLUNDR(const LundCell& c);
LundSuspension SUSPLUNDR(const LundCell& c, const LundShear& s, const LundSuspensionInput& in);
double BEDLUNDR(double rho_s, double rho_w, double tau_current, double tau_mean, double tau_max,
                double tau_cr);

// A variant set kept for comparison: current friction capped at 0.05, wave friction 0.3 for a
// relative roughness below 1.57, mixing off for fine fall velocities.
LundShear BSHEARLUND(const LundCell& c);
LundSuspension BSUSPLUND(const LundCell& c, const LundShear& s, const LundSuspensionInput& in);
double BBEDLUND(double rho_s, double rho_w, double tau_current, double tau_mean, double tau_max,
                double tau_cr);

// Explicit approximation of the linear wavelength (after Guo 2002); 1 m in very shallow water or
// for periods of 3 s or less.
double WAVELENGTH(double period, double depth, double gravity);

}  // namespace flowhs
