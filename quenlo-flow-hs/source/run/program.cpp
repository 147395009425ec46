#include "run/program.hpp"

#include <omp.h>

#include <fmt/format.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "boundary/initialize_bc.hpp"
#include "cards/advanced_file.hpp"
#include "cards/card_datasets.hpp"
#include "cards/card_file.hpp"
#include "cards/global_procedures.hpp"
#include "cards/model_values.hpp"
#include "cards/side_card_files.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"
#include "common/records.hpp"
#include "grid/grid_file.hpp"
#include "output/steering_file.hpp"
#include "run/banner.hpp"
#include "run/hot_start.hpp"
#include "run/setup.hpp"
#include "run/status_report.hpp"
#include "run/time_loop.hpp"

namespace flowhs {

namespace {

// "  - CPU time: 1 hrs, 2 min, 3 s", or minutes and seconds only below an hour.
std::string elapsed_line(const std::string& label, float seconds) {
  const float h = std::trunc(seconds / 3600.0f);
  const int whole_minutes = static_cast<int>(seconds - 3600.0f * h) / 60;
  const float m = static_cast<float>(whole_minutes);
  const float s = seconds - 3600.0f * h - 60.0f * m;
  if (std::lround(h) > 0)
    return label +
           fmt::format("{} hrs, {} min, {} s", std::lround(h), std::lround(m), std::lround(s));
  return label + fmt::format("{} min, {} s", std::lround(m), std::lround(s));
}

// Boundary values and forcing grow over the ramp from the model's time 0: a ramp that outlasts
// the run leaves them short of their full size to its end.
void warn_of_a_ramp_longer_than_the_run(const RunSettings& run) {
  if (!(run.duration_ramp > run.duration_run)) return;
  const std::string card = run.duration_ramp_where.empty()
                               ? "the default DURATION_RAMP"
                               : run.duration_ramp_where + ": DURATION_RAMP";
  quenlo::log::warning(fmt::format(
      "WARNING: {} of {} h outlasts the run, which ends at {} h: the boundary values and forcing "
      "reach only {:.0f} % of their size",
      card, run.duration_ramp, run.duration_run, 100.0 * run.duration_run / run.duration_ramp));
}

}  // namespace

ThreadCounts THREAD_COUNT_OMP_REGION() {
  ThreadCounts counts;
  const int max_threads = omp_get_max_threads();
#pragma omp parallel
  {
    quenlo::set_flush_to_zero();
#pragma omp single
    {
      counts.num_procs = omp_get_num_procs();
      counts.max_threads = max_threads;
    }
  }
  return counts;
}

void RUN_EXPLICIT_PROGRAM(const std::vector<std::string>& arguments) {
  Model model;
  model.threads = THREAD_COUNT_OMP_REGION();
  PRINT_HEADER();
  Settings& cards = model.settings;
  READ_CARD_FILE(arguments, cards);
  // The older positional layout has neither side file; the salinity file serves only a run
  // that neither the main nor the advanced file has given salinity.
  if (!is_positional(cards.run)) {
    if (const auto advanced = advanced_file_name(cards.run.card_file);
        std::filesystem::exists(advanced))
      READ_ADVANCED(advanced, cards);
    READ_SALINITY_CARD_FILE(salinity_card_file, cards);
  }
  // The required cards are those of the main and advanced files: a cohesive file beside them
  // does not excuse a missing one.
  FINISH_CARDS(cards);
  READ_CARD_DATASETS(cards);
  // The thread count asked for holds until the set-up report settles it; without a request the
  // run keeps one thread.
  omp_set_num_threads(cards.run.openmp_threads > 0 ? cards.run.openmp_threads : 1);
  READ_COHESIVE_CARD_FILE(cohesive_card_file, cards);

  int year = cards.run.start_year, month = 0, day = cards.run.start_day_of_year;
  double reference_julian = 0.0;
  const auto start_hour = quenlo::integer_part(cards.run.start_hour);
  if (!start_hour)
    quenlo::fatal_error(fmt::format("ERROR: {}: STARTING_JDATE_HOUR is no whole hour, found {}",
                                    std::filesystem::path(cards.run.card_file).filename().string(),
                                    cards.run.start_hour));
  COMPUTE_REFTIME(year, month, day, *start_hour, reference_julian);

  model.values = MODEL_VALUES(cards, model.clock);
  GridFileInfo info;
  {  // the file's arrays are let go once the cells hold what they need
    GridArrays grid = READ_GRID_VEXA(cards.run, cards.hydro, info);
    grid.d50 = READ_GRAIN_SIZES(cards.run, cards.transport,
                                static_cast<int>(grid.coords_i.size() * grid.coords_j.size()));
    if (model.values.sed_on && cards.transport.sed_tran_formulation == 4)
      CHECK_NET_GRAIN_SIZES(grid.d50, cards.transport);
    SET_UP_CELLS(model, grid);
  }
  model.cells.grid_file = cards.run.grid_file;
  model.cells.grid_datasets_path = info.datasets_path;
  model.cells.grid_datasets_name = info.datasets_name;
  model.cells.grid_guid = info.guid;

  model.solution =
      solution_file_from_cards(cards.output, cards.forcing, model.cells, reference_julian);
  model.outputs_on = !model.solution.file.empty();
  CHOOSE_HOTSTART_RECORD(model);
  warn_of_a_ramp_longer_than_the_run(cards.run);
  // After the hot-start record is chosen, so that the report gives the run's true start.
  PRINT_STATUS(model, model.threads.num_procs, model.threads.max_threads);
  INITIALIZE_BC(cards, model.values, cards.run.duration_run, model.cells, model.boundaries);
  INITIALIZE_STRESSES(model);
  model.output_lists = INITIALIZE_OUTPUT_LISTS(
      cards.output, model.values.sed_on, model.clock.model_time_hours, cards.run.hydro_dt,
      !cards.run.cold_start && !model.values.steering_mode);
  model.observations = INITIALIZE_CELL_OUTPUTS(cards.output, model.cells, cards.run.cold_start);
  SET_UP_AFTER_BOUNDARIES(model);
  INITIALIZE_COLD_HOT_START(model);
  INIT_SIM_STATS(model.cells, cards.output, cards.run.simulation_label, model.statistics);

  const auto wall_start = std::chrono::steady_clock::now();
  const std::clock_t cpu_start = std::clock();
  quenlo::log::console("");
  quenlo::log::console("*******************");
  quenlo::log::console("START OF SIMULATION");
  quenlo::log::console("*******************");
  RUN_TIME_LOOP(model);
  END_SIM_STATS(model.statistics);
  check_levels_finite(model, "at the end of the run");
  quenlo::log::console("*******************");
  quenlo::log::console(" END OF SIMULATION ");
  quenlo::log::console("*******************");
  const float wall =
      std::chrono::duration<float>(std::chrono::steady_clock::now() - wall_start).count();
  const float cpu = static_cast<float>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  if (cards.run.openmp_threads > 1) quenlo::log::console(elapsed_line("  - System time: ", wall));
  quenlo::log::console(elapsed_line("  - CPU time: ", cpu));
  if (model.values.steering_mode) {
    model.clock.sim_time_seconds = RROUND8(cards.run.hot_start_time * 3600.0, 8);
    WRITE_FINAL_HOTSTART(model);
    WRITE_STEERING_DATA(cards, model.cells, model.flow, model.clock.sim_time_seconds,
                        reference_julian);
  }
  quenlo::log::console(" ");
  PRESSRETURN("SUCCESS:");
}

}  // namespace flowhs
