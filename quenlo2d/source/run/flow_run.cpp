#include "run/flow_run.hpp"

#include "common/error.hpp"
#include "common/format.hpp"
#include "common/log.hpp"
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
  }
  log::flush();
}

}  // namespace quenlo2d
