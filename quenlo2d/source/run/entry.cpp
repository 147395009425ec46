#include "run/entry.hpp"

#include "common/error.hpp"
#include "common/log.hpp"
#include "run/flow_run.hpp"
#include "run/reports.hpp"
#include "run/select_input.hpp"

namespace quenlo2d {

namespace {

// The stand-alone wave run. The spectral wave model is called from here once its driver is
// part of the program.
void run_wave_model(Model& model, RunTimers& timers) {
  PRINT_SIM_START(timers);
  model.steering.steering_interval = 3.0;
  model.clock.time = 0.0;
  model.coldstart = true;
  quenlo::fatal_error("ERROR: the wave model is not available in this build");
}

}  // namespace

void QUENLO2D_MAIN(const std::vector<std::string>& arguments, std::istream& input) {
  Model model;
  SELECT_INPUT_FILE(arguments, input, model);
  PRINT_RUN_HEADER(model);
  RunTimers timers;
  if (model.steering.run_mode == static_cast<int>(RunMode::wave_only)) {
    run_wave_model(model, timers);
  } else {
    FLOW_RUN(model, timers);
  }
  PRINT_SIM_END(timers, model.clock.time_hours);
}

}  // namespace quenlo2d
