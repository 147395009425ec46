/*
 * Serves each request on its own: the file and dataset are opened, one list or record is read, and
 * both are released on return. Nothing but the file name is kept between calls, so calls may come
 * in any order.
 */
#include "forcing/wave_file.hpp"

#include <vector>

#include "common/error.hpp"
#include "common/paths.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {

namespace {

// Holds the file and dataset open for one read. The file is declared first, so it is destroyed
// last and outlives the group opened from it. A failure to open either one is fatal, so callers
// can use `dataset` without a check.
struct OpenDataset {
  VxScopedFile file;
  VxScopedGroup dataset;
  OpenDataset(const std::string& name, const std::string& path) {
    if (VX_OPEN_FILE(quenlo::to_path(name).string(), true, file.reset()) < 0)
      quenlo::fatal_error("ERROR: cannot open the wave file " + name + ": " +
                          VX_FILE_REFUSAL(quenlo::to_path(name).string()));
    if (VX_OPEN_GROUP(file.id(), path, dataset.reset()) < 0)
      quenlo::fatal_error("ERROR: " + name + ": the wave dataset " + path + " does not exist");
  }
};

}  // namespace

Array<float> WaveFile::times(const std::string& path) {
  OpenDataset d(file_, path);
  int n = 0;
  if (VX_GET_DATASET_NUM_TIMES(d.dataset.id(), n) < 0)
    quenlo::fatal_error("ERROR: " + file_ + ": cannot read the times of " + path);
  // Times are read in double precision and then narrowed to float. With no records the read is
  // skipped and an empty array is returned.
  std::vector<double> t(static_cast<std::size_t>(n));
  if (n > 0 && VX_GET_DATASET_TIMES(d.dataset.id(), n, t) < 0)
    quenlo::fatal_error("ERROR: " + file_ + ": cannot read the times of " + path);
  Array<float> out(n);
  // The result counts from 1 and the vector from 0, so out(1) takes t[0].
  for (int k = 1; k <= n; ++k) out(k) = static_cast<float>(t[static_cast<std::size_t>(k - 1)]);
  return out;
}

void WaveFile::scalar(const std::string& path, int record, std::span<float> values) {
  OpenDataset d(file_, path);
  if (VX_READ_SCALAR_VALUES_TIMESTEP(d.dataset.id(), record, static_cast<int>(values.size()),
                                     values) < 0)
    quenlo::fatal_error("ERROR: " + file_ + ": cannot read record " + std::to_string(record) +
                        " of " + path);
}

// `values` holds x and y for each position, hence half its size as the count.
void WaveFile::vector(const std::string& path, int record, std::span<float> values) {
  OpenDataset d(file_, path);
  if (VX_READ_VECTOR_VALUES_TIMESTEP(d.dataset.id(), record, static_cast<int>(values.size() / 2), 2,
                                     values) < 0)
    quenlo::fatal_error("ERROR: " + file_ + ": cannot read record " + std::to_string(record) +
                        " of " + path);
}

}  // namespace flowhs
