/*
 * Carries one Model through the whole program: its run mode, read once SELECT_INPUT_FILE has
 * returned, picks the wave-only or the flow branch, and both share the timers that the closing
 * report takes.
 */
#include "run/entry.hpp"

#include "common/error.hpp"
#include "common/log.hpp"
#include "run/flow_run.hpp"
#include "run/reports.hpp"
#include "run/select_input.hpp"
#include "wave/run/wave_driver.hpp"

namespace quenlo2d {

namespace {

// The stand-alone wave run: every condition of the spectrum file, then the end of the program.
void run_wave_model(const std::vector<std::string>& arguments, Model& model, RunTimers& timers) {
  // FLOW_INIT makes this call itself for a flow run, so the wave branch must make its own before
  // PRINT_SIM_END takes the timers.
  PRINT_SIM_START(timers);
  model.steering.steering_interval = 3.0;
  model.clock.time = 0.0;
  model.coldstart = true;
  quenlo::wave::WaveRunContext run;
  run.run_mode = model.steering.run_mode;
  run.arguments = arguments;
  quenlo::wave::WaveModel waves;
  quenlo::wave::QUENLO_WAVE(run, waves);
}

}  // namespace

void QUENLO2D_MAIN(const std::vector<std::string>& arguments, std::istream& input) {
  Model model;
  SELECT_INPUT_FILE(arguments, input, model);
  PRINT_RUN_HEADER(model);
  RunTimers timers;
  if (model.steering.run_mode == static_cast<int>(RunMode::wave_only)) {
    run_wave_model(arguments, model, timers);
  } else {
    FLOW_RUN(model, timers);
  }
  PRINT_SIM_END(timers, model.clock.time_hours);
}

}  // namespace quenlo2d
