#pragma once
// The flow-parameter file (.flp): eighteen records, one per line, each of which may carry a
// comment after its values. They give the start date, turbulence model and its coefficients,
// the iteration limit, the time step, start time, number of steps and ramp steps, relaxation
// factors, solver, advection scheme, physical constants, Coriolis parameter, drying depth, a
// wind switch and the kind of friction input.
#include <filesystem>

#include "state/clock.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// What the file sets.
struct FlpTarget {
  HydroSettings& hydro;
  Clock& clock;
  StartDate& date;
  ForcingSwitches& switches;
  FlowState& flow;  // the eddy viscosity starts at the kinematic viscosity of the file
};

// The physical constants of record 13 as read.
struct FlpConstants {
  float water_density = 0.0f;  // kg/m^3
  float viscos = 0.0f;         // m^2/s
  float grav = 0.0f;           // m/s^2
  float elog = 0.0f;
  float cappa = 0.0f;
};

// Reads the file over the defaults. Gravity and the wall-law constants of the flow model are
// fixed: a file value that differs from them is reported in a WARNING and the model's value is
// used.
FlpConstants READ_FLP_FILE(const std::filesystem::path& file, FlpTarget target);

}  // namespace quenlo2d
