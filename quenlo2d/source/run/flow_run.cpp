#include "run/flow_run.hpp"

#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/format.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "run/adaptive_step.hpp"
#include "run/ascii_route.hpp"
#include "run/card_file.hpp"
#include "run/flow_setup.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

std::string step_header(const Clock& clock) {
  return " ntime=" + quenlo::field_integer(clock.ntime, 5) +
         "  dt=" + quenlo::field_scientific(clock.dt, 12, 5) +
         ", time=" + quenlo::field_scientific(clock.time, 12, 5);
}

namespace {

// A cold start removes the outputs of an earlier run of the case, so that no old record is
// mistaken for a new one. A missing file is no error; one that cannot be removed stops the run.
void delete_old_outputs(const Model& model) {
  std::vector<std::string> files{model.files.solution_file};
  if (!model.single_size_bed) {
    files.push_back(model.files.sediment_file);
    files.push_back(model.files.bed_file);
  }
  for (const std::string& name : files) {
    std::error_code error;
    std::filesystem::remove(quenlo::to_path(name), error);
    if (!error) continue;
    log::message("");
    log::message("ERROR: Could not access: " + name.substr(0, 50));
    log::message("");
    log::console("Press <RETURN> to continue");
    quenlo::wait_for_return(std::cin);
    quenlo::stop_run("an old output file cannot be deleted");
  }
}

}  // namespace

void FLOW_INIT(Model& model, RunTimers& timers) {
  if (model.files.card_file_input) {
    READ_CARD_FILE(model);
    BUILD_GRID(model);
    if (model.output.write_ascii_input) EXPORT_MODEL_AS_ASCII(model);
  } else {
    READ_ASCII_MODEL(model);
  }
  HYDRO_INIT(model.grid, model.hydro, model.clock, model.flow);
  HYDRO_PRINT(model);
  if (model.coldstart && model.files.card_file_input) delete_old_outputs(model);
  PRINT_SIM_START(timers);
  model.flow.idry1 = model.flow.idry;
}

void FLOW_RUN(Model& model, RunTimers& timers) {
  FLOW_INIT(model, timers);
  Clock& clock = model.clock;
  clock.dt_check_time = clock.start_time;
  clock.ntime = 0;
  while (!clock.finished()) {
    ADVANCE_CLOCK(clock);
    log::console("");
    log::console(step_header(clock));
    log::diagnostic("");
    log::diagnostic(step_header(clock));
    if (model.hydro.adaptive_timestep) {
      TRUNCATION_ERROR_DT(model.grid, model.hydro, model.flow, clock, false);
    }
  }
  log::flush();
}

}  // namespace quenlo2d
