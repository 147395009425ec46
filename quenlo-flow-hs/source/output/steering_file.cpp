#include "output/steering_file.hpp"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cards/card_file.hpp"
#include "common/error.hpp"
#include "common/paths.hpp"
#include "output/dataset_output.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {

namespace {

std::string dataset_name(const std::string& path, double version, const char* old_suffix) {
  const std::string name = last_component(path, '/');
  return version < 3.75 ? name + old_suffix : name;
}

void nan_stop(const char* what) {
  quenlo::fatal_error(std::string("ERROR: NaN ") + what + " VALUE ENCOUNTERED");
}

}  // namespace

void WRITE_STEERING_DATA(const Settings& settings, const Cells& cells, const FlowState& flow,
                         double time_seconds, double reference_julian) {
  const std::string name = quenlo::to_path(settings.run.steering_file).string();
  std::error_code ec;
  std::filesystem::remove(name, ec);
  VxScopedFile file;
  if (VX_CREATE_FILE(name, false, file.reset()) < 0)
    quenlo::fatal_error("ERROR: cannot create the steering file " + name);
  {
    VxScopedGroup datasets;
    VX_CREATE_MULTI_DATASETS_GROUP(file.id(), cells.grid_datasets_name, cells.grid_guid,
                                   datasets.reset());
  }
  const double version = settings.run.card_format_version;
  const OutputSettings& out = settings.output;
  const std::string top = out.morphology_path.substr(0, out.morphology_path.find('/'));
  VxScopedGroup top_group, label_group;
  OPEN_CREATE_GROUP(file.id(), top, top_group.reset());
  std::string label = settings.run.simulation_label;
  label = label.substr(0, label.find_last_not_of(' ') + 1);
  OPEN_CREATE_GROUP(top_group.id(), label, label_group.reset());

  const int npos = cells.npos;
  auto wet = [&](int c) { return cells.depth(c) + flow.eta(c) > settings.hydro.drying_depth; };
  auto write_scalar = [&](const std::string& dataset_path, auto value, const char* what,
                          bool wet_only, auto test) {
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
  write_scalar(
      dataset_name(out.morphology_path, version, ".m2s"),
      [&](int c) { return static_cast<float>(cells.depth(c)); }, "DEPTH", false,
      [&](int c) { return cells.depth(c); });
  write_scalar(
      dataset_name(out.water_level_path, version, ".m2s"),
      [&](int c) { return static_cast<float>(flow.eta(c)); }, "ETA", true,
      [&](int c) { return flow.eta(c); });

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
  const std::string vel = dataset_name(out.velocity_path, version, ".m2v");
  OPEN_CREATE_DATASET(label_group.id(), vel, DatasetKind::vector, "Seconds",
                      {.reference_julian = reference_julian}, d.reset());
  if (VX_WRITE_VECTOR_TIMESTEP(d.id(), time_seconds, npos, 2, velocity) < 0)
    quenlo::fatal_error("ERROR: " + name + ": cannot write " + vel);
  d.close();
  label_group.close();
  top_group.close();
  if (file.close() < 0) quenlo::fatal_error("ERROR: cannot close the steering file " + name);
}

}  // namespace flowhs
