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

// Reads the file over the defaults. Its density, viscosity, gravity and wall-law constants are
// those of the whole run.
void READ_FLP_FILE(const std::filesystem::path& file, FlpTarget target);

}  // namespace quenlo2d
