#pragma once
// The surface roller of breaking waves on the wave grid: its cards and summary, the lower bound
// that the decay of the wave energy flux puts on the breaking dissipation, and the steady roller
// energy balance whose stress gradients join the wave forcing (Svendsen 1984, "Mass flux and
// undertow in a surf zone"; Stive and De Vriend 1994, "Shear stresses and mean flow in shoaling
// and breaking waves").
#include <string>

#include "coupling/coupling_state.hpp"
#include "state/card.hpp"
#include "state/constants.hpp"

namespace quenlo2d {

enum class RollerScheme : int { upwind = 1, lax = 2, upwind2 = 3 };

struct RollerSettings {
  bool calc_roller = false;
  float roller_diss_coef = 0.1f;   // beta of the dissipation g*beta*R/c
  float roller_eff_coef = 1.0f;    // alpha: share of the breaking dissipation fed to the roller
  float roller_norm_tol = 0.001f;  // rms change per sweep that ends the solve
  int roller_scheme = 1;           // RollerScheme
};

// The roller's fields on the wave grid and the spacings its differences use.
struct RollerGrid {
  Array2<float> roller_energy;  // R, per unit density times ... as solved, W s/m^2 / rho
  Array<float> roller_span_x, roller_span_y;  // centre spans for central differences, m
  Array<float> roller_dx, roller_dy;          // spacing to the next centre, m
};

void ROLLER_DEFAULT(RollerSettings& s);
bool ROLLER_CARDS(Card& card, RollerSettings& s);
void ROLLER_PRINT(const RollerSettings& s);
void ROLLER_ALLOC(const WaveGridCoupling& c, RollerGrid& r);

// Where a roller solve writes its fields.
struct RollerOutput {
  std::string wave_out_file;
  int steering_cycle = 0;
  double steering_interval = 0.0;  // s
  double reference_time = 0.0;     // Julian days
  double start_hours = 0.0;        // h, the run's start (a hot start's restored time)
  bool only_later = false;         // a hot start continues the file of the run before
};

struct RollerPhysics {
  float water_density = 1025.0f;  // kg/m^3
  float drying_depth = 0.02f;     // m
  float grav = default_grav;      // the flow's gravity, m/s^2
};

// Raises the breaking dissipation to at least the decrease of the wave energy flux across each
// wave cell, scaled by the breaking index.
void ROLLER_FORCING(const RollerGrid& r, const RollerPhysics& physics, WaveGridCoupling& c);

// The sweep count and final norm of a solve; diverged when the stresses were ignored.
struct RollerOutcome {
  int sweeps = 0;
  float norm = 0.0f;
  bool diverged = false;
};

// Solves the roller energy balance and adds its stress gradients to the wave forcing.
RollerOutcome ROLLER_RUN(const RollerSettings& s, const RollerPhysics& physics,
                         const RollerOutput& output, RollerGrid& r, WaveGridCoupling& c);

// Appends the roller's fields as one time step of the wave model's output file.
void WRITE_ROLLER_OUTPUT(const RollerOutput& output, const WaveGridCoupling& c,
                         const Array2<float>& energy, const Array2<float>& stress_x,
                         const Array2<float>& stress_y);

}  // namespace quenlo2d
