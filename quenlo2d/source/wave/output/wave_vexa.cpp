/*
 * Turns the finished working fields back to the grid as read and appends them to the binary
 * results file as one time step. wave_dataset_values fills one vector per dataset and leaves those
 * the options switch off empty; WRITE_WAVE_VEXA then picks the time, replaces or continues the
 * file, and hands each filled vector to append_wave_dataset. It must run once the final fields of
 * the condition stand, since it reads heights, periods and directions as they are. The file and
 * its group stay open across all datasets of the step, while each dataset is opened and closed on
 * its own.
 */
#include "wave/output/wave_vexa.hpp"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "datasets/cell_writer.hpp"
#include "vexa/vexa.hpp"
#include "wave/run/working_grid.hpp"

namespace quenlo::wave {

namespace {

// Degrees brought into 0 ... 360 (360 itself stays).
float world_degrees(float degrees) {
  // One turn at most is added or taken off, which suffices for input from -360 to 720: -30 gives
  // 330 and 370 gives 10.
  if (degrees < 0.0f) degrees += 360.0f;
  if (degrees > 360.0f) degrees -= 360.0f;
  return degrees;
}

}  // namespace

// Here n counts cells, not floats: a vector dataset needs 2n values, the two components of a cell
// side by side. Opening is tried first and its failure is taken as "not there yet", which leads to
// creation.
void append_wave_dataset(int group, const char* name, bool vector, double time,
                         const std::vector<float>& values, int n,
                         const WaveDatasetAttributes& attributes) {
  VxScopedGroup dataset;
  if (VX_OPEN_GROUP(group, name, dataset.reset()) >= 0) {
    // A step that is already in the file is skipped without an error, so a restarted run does not
    // write the same time twice.
    if (attributes.only_later && !quenlo2d::later_than_last_record(dataset.id(), time)) return;
  } else {
    const int status =
        vector ? VX_CREATE_VECTOR_DATASET(group, name, "none", "Hours", 0, dataset.reset())
               : VX_CREATE_SCALAR_DATASET(group, name, "none", "Hours", 0, dataset.reset());
    if (status < 0) fatal_error(std::string("COULD NOT CREATE DATASET - ") + name);
    log::console(std::string(" CREATED DATASET - ") + name);
    if (attributes.reference_time_on_creation && attributes.reference_time)
      VX_DATASET_REFTIME(dataset.id(), *attributes.reference_time);
    // Data locations are set only at creation; an existing dataset keeps those it has.
    if (vector)
      VX_VECTOR_2D_DATA_LOCS(dataset.id(), attributes.location_i, attributes.location_j);
    else
      VX_SCALAR_DATA_LOCATION(dataset.id(), 0);
  }
  // Without the on-creation option the reference time is set again at every append, also on a
  // dataset that was just created.
  if (!attributes.reference_time_on_creation && attributes.reference_time)
    VX_DATASET_REFTIME(dataset.id(), *attributes.reference_time);
  const int status = vector ? VX_WRITE_VECTOR_TIMESTEP(dataset.id(), time, n, 2, values)
                            : VX_WRITE_SCALAR_TIMESTEP(dataset.id(), time, n, values);
  if (status < 0) fatal_error(std::string("ERROR: could not write the wave dataset ") + name);
  // Closed explicitly, so that a failed close is reported as an error.
  if (dataset.close() < 0)
    fatal_error(std::string("ERROR: could not close the wave dataset ") + name);
}

// Walks the grid as read and looks up the working cell of each, so k follows the grid's order
// whatever the orientation state. Scalars are copied; directions and vectors are also turned to
// the world frame.
WaveDatasetValues wave_dataset_values(const WaveRunContext& run, const WaveModel& model) {
  const CellMap map = cell_map(model);
  const WaveOptions& o = model.options;
  const WaveCoreState& core = model.core;
  const int ni = map.ni, nj = map.nj;
  const auto n = static_cast<std::size_t>(ni) * static_cast<std::size_t>(nj);
  WaveDatasetValues v;
  v.wave.resize(2 * n);
  v.height.resize(n);
  v.period.resize(n);
  v.direction.resize(n);
  if (o.irs >= 1) v.radstress.resize(2 * n);
  if (o.ibk >= 1) v.breaking.resize(n);
  // The working frame is the grid's frame turned by a quarter turn per orientation state.
  const float grid_angle = model.grid.wave_angle;
  // Forces are components along the working axes, so they need both turns. With a grid angle of
  // 30° and state 1 the angle is 120°, and a force (1, 0) becomes (-0.5, 0.87).
  const float work_angle = (grid_angle + 90.0f * static_cast<float>(map.imod)) * degrees_to_radians;
  const float cw = std::cos(work_angle), sw = std::sin(work_angle);
  std::size_t k = 0;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i, ++k) {
      int iw = 0, jw = 0;
      map.to_work(i, j, iw, jw);
      const float H = model.results.wave_height(iw, jw);
      // Two steps: from the working frame to the grid, then by the grid angle to the world. A grid
      // direction of 340° on a grid turned by 30° gives 370°, stored as 10°.
      const float d =
          world_degrees(map.direction_to_grid(core.wave_direction(iw, jw)) + grid_angle);
      v.height[k] = H;
      v.period[k] = core.wave_period(iw, jw);
      v.direction[k] = d;
      v.wave[2 * k] = H * std::cos(d * degrees_to_radians);
      v.wave[2 * k + 1] = H * std::sin(d * degrees_to_radians);
      if (o.irs >= 1) {
        const float fx = core.wave_force_x(iw, jw), fy = core.wave_force_y(iw, jw);
        v.radstress[2 * k] = cw * fx - sw * fy;
        v.radstress[2 * k + 1] = sw * fx + cw * fy;
      }
      if (o.ibk == 1) v.breaking[k] = static_cast<float>(core.breaking_index(iw, jw));
      if (o.ibk >= 2) v.breaking[k] = core.breaking_dissipation(iw, jw);
    }
  if (run.run_mode == 3) {
    // The input currents are indexed by grid cell and lie along the grid's own axes, so they turn
    // by the grid angle alone, without the quarter turns of the forces. At 90° a current (1, 0)
    // becomes (0, 1).
    const float a = grid_angle * degrees_to_radians;
    const float c = std::cos(a), s = std::sin(a);
    v.surge.resize(n);
    v.currents.resize(2 * n);
    if (run.sediment_on) v.depth.resize(n);
    k = 0;
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i, ++k) {
        const float u = model.input.wave_grid_u(i, j), w = model.input.wave_grid_v(i, j);
        v.surge[k] = model.input.wave_grid_eta(i, j);
        v.currents[2 * k] = c * u - s * w;
        v.currents[2 * k + 1] = s * u + c * w;
        if (run.sediment_on) v.depth[k] = model.input.still_depth(i, j);
      }
  }
  return v;
}

void WRITE_WAVE_VEXA(const WaveRunContext& run, WaveModel& model) {
  const WaveDatasetValues v = wave_dataset_values(run, model);
  WaveGrid& g = model.grid;
  g.wave_cos_angle = std::cos(g.wave_angle * degrees_to_radians);
  g.wave_sin_angle = std::sin(g.wave_angle * degrees_to_radians);
  const int n = static_cast<int>(v.height.size());
  // Steering cycles count from the start of this run, which a hot start moves to its restored
  // time.
  const double time =
      run.run_mode == 3
          ? run.start_hours + static_cast<double>(static_cast<float>(run.steering_cycle - 1) *
                                                  run.steering_interval / 3600.0f)
          : model.condition.wave_condition_id;
  const bool continued = run.run_mode == 3 && !run.coldstart;
  const std::string& name = model.files[slot_vexa];
  const std::filesystem::path path = to_path(name);
  VX_INITIALIZE();
  // Only the first condition removes the old file; later ones must find it to add their step. A
  // file that does not exist is no error for remove, so the run stops only when an old one cannot
  // be deleted.
  if (model.loop.wave_itms == 1 && !continued) {
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error || std::filesystem::exists(path))
      fatal_error("ERROR: Could not access: " + name + "\nthe old wave results cannot be replaced");
  }
  VxScopedFile file;
  // After a removal the open fails and the file is created; for later conditions it succeeds and
  // the earlier steps are kept.
  if (VX_OPEN_FILE(path.string(), false, file.reset()) < 0) {
    log::console("");
    if (VX_CREATE_FILE(path.string(), true, file.reset()) < 0)
      fatal_error("ERROR CREATING VEXA FILE " + name);
    log::console(" BINARY FILE CREATED: " + name);
  }
  VxScopedGroup group;
  if (VX_OPEN_GROUP(file.id(), "Dataset", group.reset()) < 0 &&
      VX_CREATE_GENERIC_GROUP(file.id(), "Dataset", group.reset()) < 0)
    fatal_error("COULD NOT CREATE DATASET - Dataset");
  const int id = group.id();
  WaveDatasetAttributes attributes;
  // Only coupled runs carry a reference time; for others it stays unset and append_wave_dataset
  // leaves it out.
  if (run.run_mode == 3) attributes.reference_time = run.reference_julian_time;
  attributes.only_later = continued;
  const auto write_dataset = [&](int at, const char* label, bool vector, double t,
                                 const std::vector<float>& values, const WaveRunContext&,
                                 int count) {
    append_wave_dataset(at, label, vector, t, values, count, attributes);
  };
  write_dataset(id, "Wave", true, time, v.wave, run, n);
  // An empty vector means that the options or the run mode do not ask for the dataset, so it is
  // not created at all.
  if (!v.radstress.empty()) write_dataset(id, "RadStress", true, time, v.radstress, run, n);
  write_dataset(id, "Height", false, time, v.height, run, n);
  write_dataset(id, "Period", false, time, v.period, run, n);
  write_dataset(id, "Direction", false, time, v.direction, run, n);
  if (!v.breaking.empty())
    write_dataset(id, "Breaking-Dissipation", false, time, v.breaking, run, n);
  if (!v.depth.empty()) write_dataset(id, "Depth", false, time, v.depth, run, n);
  if (!v.surge.empty()) write_dataset(id, "Surge", false, time, v.surge, run, n);
  if (!v.currents.empty()) write_dataset(id, "Currents", true, time, v.currents, run, n);
  // The group is closed before the file that holds it, so the file's own close, whose status is
  // checked, comes last.
  group.close();
  if (file.close() < 0) fatal_error("ERROR: could not close the wave results " + name);
}

}  // namespace quenlo::wave
