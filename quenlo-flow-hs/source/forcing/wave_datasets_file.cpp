/*
 * Reads wave records by dataset path through handles that stay open between calls. `times`,
 * `scalar` and `vector` all go through `group`, which opens the file on first use and keeps each
 * group it has found, so repeated reads skip the lookup. Failures end in a fatal error.
 */
#include "forcing/wave_datasets_file.hpp"

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/paths.hpp"

namespace flowhs {

void VexaWaveDatasets::fail(const std::string& path, const std::string& problem) const {
  quenlo::fatal_error(fmt::format("ERROR: {}, dataset {}: {}", name_, path, problem));
}

int VexaWaveDatasets::group(const std::string& path) {
  auto found = groups_.find(path);
  if (found != groups_.end()) return found->second.id();
  if (!file_.is_open() && VX_OPEN_FILE(quenlo::to_path(name_).string(), true, file_.reset()) < 0)
    quenlo::fatal_error(fmt::format("ERROR: cannot open the wave file {}", name_));
  VxScopedGroup g;
  if (VX_OPEN_GROUP(file_.id(), path, g.reset()) < 0) fail(path, "no such dataset");
  // The id is taken before the handle moves into the map. The map owns the group from then on, so
  // callers must not close the id they get.
  const int id = g.id();
  groups_.emplace(path, std::move(g));
  return id;
}

Array<float> VexaWaveDatasets::times(const std::string& path) {
  const int g = group(path);
  int n = 0;
  if (VX_GET_PROPERTY_NUMBER(g, "Times", n) < 0) fail(path, "no \"Times\" list");
  Array<float> t(n);
  // An empty list is returned as an empty array; open_record_pair is what rejects it.
  if (n > 0 && VX_READ_PROPERTY_FLOAT(g, "Times", n, t.span()) < 0)
    fail(path, "cannot read its \"Times\"");
  return t;
}

void VexaWaveDatasets::scalar(const std::string& path, int record, std::span<float> values) {
  const int n = static_cast<int>(values.size());
  if (VX_READ_SCALAR_VALUES_TIMESTEP(group(path), record, n, values) < 0)
    fail(path, fmt::format("cannot read record {} of {} values", record, n));
}

void VexaWaveDatasets::vector(const std::string& path, int record, std::span<float> values) {
  // Components are interleaved, so 200 floats are 100 vectors.
  const int n = static_cast<int>(values.size()) / 2;
  if (VX_READ_VECTOR_VALUES_TIMESTEP(group(path), record, n, 2, values) < 0)
    fail(path, fmt::format("cannot read record {} of {} vectors", record, n));
}

}  // namespace flowhs
