/*
 * Writes the end state of a run as one time step of bed depth, water level and face velocity into
 * a newly created file. The dataset names come first from the output cards and the card format
 * version, then the groups are opened from the top down and the datasets go into the label's
 * group. Values are laid out by grid position, not by cell number: grid_to_cell gives the cell of
 * each position, and 0 means the position has none. A NaN or a failed write is fatal, so the
 * closing steps at the end are reached only with all three datasets written.
 */
#include "output/steering_file.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cards/card_file.hpp"
#include "cards/global_procedures.hpp"
#include "common/error.hpp"
#include "common/paths.hpp"
#include "output/dataset_output.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {

namespace {

// Version 3.5 with the path "Morph/run1/Depth" and ".m2s" gives "Depth.m2s"; from 3.75 on the
// suffix is left out.
std::string dataset_name(const std::string& path, double version, const char* old_suffix) {
  const std::string name = last_component(path, '/');
  return version < 3.75 ? name + old_suffix : name;
}

[[noreturn]] void nan_stop(const char* what) {
  stop_after_pressreturn(std::string("ERROR: NaN ") + what + " VALUE ENCOUNTERED");
}

}  // namespace

SteeringNames steering_names(const OutputSettings& out, double card_format_version,
                             const std::string& grid_datasets_name) {
  SteeringNames names;
  const bool old = card_format_version < 3.75;
  const std::string& morphology = out.morphology_path;
  // For "Morph/run1/Depth" the slash is found at 5, so the top group becomes "Morph".
  const auto slash = morphology.find('/');
  // The depth's group is the first component of the morphology path, at most 25 characters;
  // without a folder in that path, or without the card, it is the grid's own datasets group.
  names.top_group = slash == std::string::npos
                        ? grid_datasets_name
                        : morphology.substr(0, std::min<std::size_t>(slash, 25));
  // A dataset whose card is missing takes the name the suite gives that field elsewhere, with no
  // suffix: the older card files' suffixes belong to names made from a path.
  const auto name = [&](const std::string& path, const std::string& card_name, const char* fallback,
                        const char* old_suffix) {
    // This test comes before the version test, which is why a fallback name never gets a suffix.
    if (last_component(path, '/').empty()) return std::string(fallback);
    return old ? dataset_name(path, card_format_version, old_suffix) : card_name;
  };
  names.depth = name(morphology, out.morphology_name, "Depth", ".m2s");
  names.water_level = name(out.water_level_path, out.water_level_name, "Water_Elevation", ".m2s");
  names.velocity = name(out.velocity_path, out.velocity_name, "Current_Velocity", ".m2v");
  return names;
}

void WRITE_STEERING_DATA(const Settings& settings, const Cells& cells, const FlowState& flow,
                         double time_seconds, double reference_julian) {
  const std::string name = quenlo::to_path(settings.run.steering_file).string();
  std::error_code ec;
  // The error code is not read: a file that does not exist is no error here, and if an old one
  // cannot be removed the outcome rests with the creation below.
  std::filesystem::remove(name, ec);
  VxScopedFile file;
  if (VX_CREATE_FILE(name, false, file.reset()) < 0)
    quenlo::fatal_error("ERROR: cannot create the steering file " + name);
  {
    // This group is made before the top group is opened, because both have the same name when the
    // morphology path has no folder. The inner scope releases its handle at once.
    VxScopedGroup datasets;
    VX_CREATE_MULTI_DATASETS_GROUP(file.id(), cells.grid_datasets_name, cells.grid_guid,
                                   datasets.reset());
  }
  const SteeringNames names =
      steering_names(settings.output, settings.run.card_format_version, cells.grid_datasets_name);
  VxScopedGroup top_group, label_group;
  OPEN_CREATE_GROUP(file.id(), names.top_group, top_group.reset());
  std::string label = settings.run.simulation_label;
  // Only trailing blanks go: "run 1   " becomes "run 1". For a label of blanks alone the search
  // gives npos, which wraps to 0 when 1 is added, so the label becomes empty.
  label = label.substr(0, label.find_last_not_of(' ') + 1);
  OPEN_CREATE_GROUP(top_group.id(), label, label_group.reset());

  const int npos = cells.npos;
  // A total depth exactly equal to the drying depth counts as dry.
  auto wet = [&](int c) { return cells.depth(c) + flow.eta(c) > settings.hydro.drying_depth; };
  // `value` gives the single-precision number to store and `test` the field to check for NaN. The
  // check runs before the wet test, so a NaN at a dry cell stops the run too.
  auto write_scalar = [&](const std::string& dataset_path, auto value, const char* what,
                          bool wet_only, auto test) {
    // Whatever the loop does not fill keeps -999: positions without a cell and, when wet_only is
    // set, dry cells.
    std::vector<float> values(static_cast<std::size_t>(npos), -999.0f);
    for (int p = 1; p <= npos; ++p) {
      const int c = cells.grid_to_cell(p);
      if (c == 0) continue;
      if (std::isnan(test(c))) nan_stop(what);
      if (!wet_only || wet(c)) values[static_cast<std::size_t>(p - 1)] = value(c);
    }
    VxScopedGroup d;
    OPEN_CREATE_DATASET(label_group.id(), dataset_path, DatasetKind::scalar, "Seconds",
                        {.reference_julian = reference_julian}, d.reset());
    if (VX_WRITE_SCALAR_TIMESTEP(d.id(), time_seconds, npos, values) < 0)
      quenlo::fatal_error("ERROR: " + name + ": cannot write " + dataset_path);
  };
  // Depth is written for dry cells as well, while the water level is written only where the cell
  // is wet.
  write_scalar(
      names.depth, [&](int c) { return static_cast<float>(cells.depth(c)); }, "DEPTH", false,
      [&](int c) { return cells.depth(c); });
  write_scalar(
      names.water_level, [&](int c) { return static_cast<float>(flow.eta(c)); }, "ETA", true,
      [&](int c) { return flow.eta(c); });

  // The components are interleaved: position p fills entries 2p-2 and 2p-1, so position 3 fills 4
  // and 5. They are the face values as stored, not averaged to the cell centre.
  std::vector<float> velocity(static_cast<std::size_t>(2 * npos), -999.0f);
  for (int p = 1; p <= npos; ++p) {
    const int c = cells.grid_to_cell(p);
    if (c == 0) continue;
    if (std::isnan(flow.u(c)) || std::isnan(flow.v(c))) nan_stop("VELOCITY");
    if (!wet(c)) continue;
    velocity[static_cast<std::size_t>(2 * p - 2)] = flow.u(c);
    velocity[static_cast<std::size_t>(2 * p - 1)] = flow.v(c);
  }
  VxScopedGroup d;
  const std::string& vel = names.velocity;
  OPEN_CREATE_DATASET(label_group.id(), vel, DatasetKind::vector, "Seconds",
                      {.reference_julian = reference_julian}, d.reset());
  if (VX_WRITE_VECTOR_TIMESTEP(d.id(), time_seconds, npos, 2, velocity) < 0)
    quenlo::fatal_error("ERROR: " + name + ": cannot write " + vel);
  // The handles are closed by hand, from the inside out, so that the file's own close comes last
  // and its result can be checked.
  d.close();
  label_group.close();
  top_group.close();
  if (file.close() < 0) quenlo::fatal_error("ERROR: cannot close the steering file " + name);
}

}  // namespace flowhs
