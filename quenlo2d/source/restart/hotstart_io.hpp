#pragma once
// Writing a restart file, reading a start-up file, and completing the start from it.
#include <string>

#include "flow/wet_dry.hpp"
#include "grid/cell_grid.hpp"
#include "restart/hotstart_settings.hpp"
#include "restart/restart_fields.hpp"
#include "state/boundaries.hpp"
#include "state/clock.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// Where a restart file goes and how its datasets are stamped.
struct RestartTarget {
  std::string file;
  double reference_time = 0.0;  // Julian day
  bool compression = false;
};

// Writes the state at `time_hours` into the restart file: under a temporary name first, which
// then replaces the old file, so that an interrupted write leaves the previous file whole.
void HOTSTART_WRITE(const CellGrid& grid, const quenlo::Array<int>& idry, RestartState& state,
                    const RestartTarget& target, double time_hours);

// What a start-up file sets besides the state.
struct HotStartRead {
  double time = 0.0;               // s, the model time of the restored state
  double last_output_time = -1.0;  // h, the last level (or velocity) record of the solution file
};

// Reads the state from `settings.startup_file`. A file that is missing, cannot be opened, or
// holds a dataset that cannot be read (of another grid, cut short) stops the run; an absent
// dataset keeps its fall-back. Null values never become state: a null level sets the water at
// the bed, any other null keeps the set-up value. `fallback_time` (s) stands when the file
// holds neither level nor currents. Levels and p convert with the run's gravity `grav`.
HotStartRead HOTSTART_READ(const CellGrid& grid, const HotStartSettings& settings, float grav,
                           RestartState& state, const std::string& solution_file,
                           const std::string& simulation_label, double fallback_time);

// The times stored in a dataset of a model-data file, h; empty when the file or dataset cannot
// be opened.
std::vector<double> stored_times(const std::string& file, const std::string& path);

// Completes a hot start once the state is in place: boundary ghosts take the restored values,
// then the wetting and drying, velocities of dry cells, speeds, previous levels and the
// displayed level follow. What else the file held of the step that the run continues stands
// over what the levels give: the ghosts' values behind the boundary faces, and the wet flags of
// the active cells.
void INIT_AFTER_START(const CellGrid& grid, const HydroSettings& hydro, double time_hours,
                      Boundaries& boundaries, FlowState& flow, WallDistanceCache& cache,
                      const RestartState& restored);

}  // namespace quenlo2d
