/*
 * Writes the flow fields into the global solution file. Card settings become a SolutionFile once;
 * then, in a step where a list is due, the group's fields are spread from cells to grid positions,
 * checked for NaN and appended, and the list is moved on. The GlobalOutputCall carries the printed
 * header and the NaN flag between a step's writers, and REPORT_OUTPUT_NANS must come after all of
 * them because it can end the run.
 */
#include "output/solution_file.hpp"

#include <cmath>

#include "common/error.hpp"
#include "common/log.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {

SolutionFile solution_file_from_cards(const OutputSettings& cards, const ForcingSettings& forcing,
                                      const Cells& cells, double reference_julian) {
  SolutionFile s;
  s.file = cards.solution_file;
  s.conventions = {.reference_julian = reference_julian,
                   .vectors_at_centres = cards.vector_output_at_centers,
                   .grid_datasets_name = cells.grid_datasets_name,
                   .grid_guid = cells.grid_guid};
  s.wse_path = cards.water_level_path;
  s.salt_path = cards.salt_conc_path;
  s.vel_path = cards.velocity_path;
  s.eddy_path = cards.eddy_viscosity_path;
  // A path starting with "NULL" means none was given, so the dataset is put beside the water
  // level: "A/B/Level" leads to "A/B/Eddy_Viscosity", and a path without a slash to plain
  // "Eddy_Viscosity".
  if (s.eddy_path.substr(0, 4) == "NULL") {
    const auto slash = s.wse_path.find_last_of('/');
    s.eddy_path = (slash == std::string::npos ? std::string() : s.wse_path.substr(0, slash + 1)) +
                  "Eddy_Viscosity";
  }
  s.pressure_on = forcing.spatial_pressure_on;
  s.spatial_wind_on = forcing.spatial_wind_on;
  return s;
}

namespace {

// The id goes straight into the caller's guard, which has to outlive every use of file.id().
int open_solution(const SolutionFile& s, VxScopedFile& file) {
  return OPEN_OUTPUT_FILE(s.file, s.conventions, file.reset());
}

}  // namespace

void write_dataset(const SolutionFile& s, int file, const std::string& path, bool vector,
                   const std::vector<float>& values, double output_time, const Clock& clock,
                   double half_step_hours, int npos) {
  VxScopedGroup dataset;
  OPEN_CREATE_DATASET(file, path, vector ? DatasetKind::vector : DatasetKind::scalar, "Hours",
                      s.conventions, dataset.reset());
  const double last = GET_LASTTIME(dataset.id(), output_time);
  // The test uses the clock, not the output time. With a last stored time of 2.0 and half a step
  // of 0.05, a clock of 2.0 gives 1.95 and nothing is written; a clock of 3.0 gives 2.95 and the
  // step is appended.
  if (clock.model_time_hours - half_step_hours <= last) return;  // written before a restart
  // A vector step takes two values per position, so `values` must hold 2 × npos numbers, against
  // npos for a scalar.
  const int status = vector ? VX_WRITE_VECTOR_TIMESTEP(dataset.id(), output_time, npos, 2, values)
                            : VX_WRITE_SCALAR_TIMESTEP(dataset.id(), output_time, npos, values);
  if (status < 0) quenlo::fatal_error("ERROR: " + s.file + ": cannot write a time step of " + path);
}

// The caller owns `reported` and clears it before each dataset; left set, it would silence the
// line for the next one.
void report_nan(bool& reported, bool nan, const char* label) {
  if (nan && !reported) {
    quenlo::log::message(std::string("ERROR: NaN VALUE FOUND IN \"") + label + "\"");
    reported = true;
  }
}

// Prints once for each GlobalOutputCall, so two groups due in the same step share one heading.
void GlobalOutputCall::announce() {
  if (header) return;
  quenlo::log::console("WRITING GLOBAL OUTPUT");
  quenlo::log::console("");
  header = true;
}

void WRITE_FLOW_OUTPUTS(const Cells& cells, const FlowState& flow, const CellForcing& forcing,
                        const Array<float>* salinity, double drying_depth, const Clock& clock,
                        SolutionFile& solution, OutputLists& lists, GlobalOutputCall& call) {
  const double t = clock.model_time_hours, half = lists.half_step_hours;
  // An alias of the shared flag, so a NaN noted here reaches REPORT_OUTPUT_NANS.
  bool& nan_any = call.nan_found;
  const auto announce = [&] { call.announce(); };
  auto wet = [&](int c) { return cells.depth(c) + flow.eta(c) > drying_depth; };
  // Rounding to single precision first can change the result at the limit: a total of 0.05 becomes
  // about 0.0500000007, which counts as wet against a drying depth of 0.05, while `wet` calls it
  // dry.
  auto wet_single = [&](int c) {
    return static_cast<double>(static_cast<float>(cells.depth(c) + flow.eta(c))) > drying_depth;
  };

  const double wse_time = lists.wse.due(t, half);
  if (wse_time >= 0.0) {
    announce();
    VxScopedFile file;
    open_solution(solution, file);
    bool nan = false, reported = false;
    // position_values looks for NaN before it asks `wet`, so a NaN in a dry cell is reported as
    // well.
    auto level = position_values(
        cells, [&](int c) { return static_cast<float>(flow.eta(c)); }, wet, nan);
    report_nan(reported, nan, "ETA");
    write_dataset(solution, file.id(), solution.wse_path, false, level, wse_time, clock, half,
                  cells.npos);
    nan_any |= nan;
    // A null pointer or an empty path skips salinity. Its keep test is always true, so dry cells
    // show their concentration.
    if (salinity && !solution.salt_path.empty()) {
      nan = reported = false;
      auto salt = position_values(
          cells, [&](int c) { return (*salinity)(c); }, [](int) { return true; }, nan);
      report_nan(reported, nan, "SALT CONC");
      write_dataset(solution, file.id(), solution.salt_path, false, salt, wse_time, clock, half,
                    cells.npos);
      nan_any |= nan;
    }
    // Only the on switch of the eddy list counts here: the field is written at the water-level
    // time, and the eddy list's own index is not moved.
    if (lists.eddy.on) {
      nan = reported = false;
      auto nu = position_values(
          cells, [&](int c) { return flow.eddy_viscosity(c); }, wet_single, nan);
      report_nan(reported, nan, "EDDY VISCOSITY");
      write_dataset(solution, file.id(), solution.eddy_path, false, nu, wse_time, clock, half,
                    cells.npos);
      nan_any |= nan;
    }
    if (solution.pressure_on) {
      // A NaN pressure is still written as −888, but this separate flag is read by nothing, so it
      // neither logs a line nor stops the run.
      bool unused = false;
      auto pressure = position_values(
          cells, [&](int c) { return forcing.pressure_head(c); }, [](int) { return true; }, unused);
      write_dataset(solution, file.id(), "Datasets/Simulation/PressureFld", false, pressure,
                    wse_time, clock, half, cells.npos);
    }
    // Closed by hand so that a failure can be seen and made fatal.
    if (file.close() < 0)
      quenlo::fatal_error("ERROR: cannot close the solution file " + solution.file);
    // Without this, due would offer the same time again at the next call.
    lists.wse.pass(t, half);
  }

  const double vel_time = lists.vel.due(t, half);
  if (vel_time >= 0.0) {
    announce();
    {
      VxScopedFile file;
      open_solution(solution, file);
      bool nan = false, reported = false;
      // Centre velocities from the two faces of each direction.
      auto velocity = position_pairs(
          cells, [&](int c) { return 0.5f * (flow.u(c) + flow.u(cells.neighbor(c, east))); },
          [&](int c) { return 0.5f * (flow.v(c) + flow.v(cells.neighbor(c, north))); }, wet, nan);
      report_nan(reported, nan, "VELOCITY");
      write_dataset(solution, file.id(), solution.vel_path, true, velocity, vel_time, clock, half,
                    cells.npos);
      nan_any |= nan;
      if (file.close() < 0)
        quenlo::fatal_error("ERROR: cannot close the solution file " + solution.file);
    }
    // Wind stress has no list of its own; it follows the velocity times and opens the file again
    // after the velocity block has closed it.
    if (solution.spatial_wind_on) {
      VxScopedFile file;
      open_solution(solution, file);
      // The shared flag is passed directly, so a NaN here gets no line naming the dataset but
      // still stops the run in REPORT_OUTPUT_NANS.
      auto stress = position_pairs(
          cells, [&](int c) { return forcing.wind_stress_x(c); },
          [&](int c) { return forcing.wind_stress_y(c); }, wet, nan_any);
      write_dataset(solution, file.id(), "Datasets/Simulation/WndStressFld", true, stress, vel_time,
                    clock, half, cells.npos);
      if (file.close() < 0)
        quenlo::fatal_error("ERROR: cannot close the solution file " + solution.file);
    }
    lists.vel.pass(t, half);
  }
}

void REPORT_OUTPUT_NANS(const GlobalOutputCall& call) {
  if (call.nan_found) {
    quenlo::log::console("");
    quenlo::log::console("NaN value(s) found in one or more datasets - ");
    quenlo::log::console("--  -888.0 values given to affected cells to assist ");
    quenlo::log::console("--  in locating troubled areas.");
    quenlo::log::diagnostic("");
    quenlo::log::diagnostic("NaN value(s) found in one or more datasets - ");
    quenlo::log::diagnostic("-- -888.0 values given to affected cells to ");
    quenlo::log::diagnostic("-- assist in locating troubled areas.");
    // Comes last because it ends the run; the explanation has to be on the console and in the
    // diagnostic log before it.
    quenlo::fatal_error("ERROR: See QUENLO_DIAG.txt");
  }
}

}  // namespace flowhs
