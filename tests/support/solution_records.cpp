#include "solution_records.hpp"

#include <gtest/gtest.h>

#include "vexa/vexa.hpp"

namespace quenlo::testing {

Records read_records(const std::filesystem::path& file_name, const std::string& path,
                     int components) {
  Records r;
  VxScopedFile file;
  if (VX_OPEN_FILE(file_name.string(), true, file.reset()) < 0) return r;
  VxScopedGroup d;
  if (VX_OPEN_GROUP(file.id(), path, d.reset()) < 0) return r;
  int n = 0, values = 0;
  EXPECT_GE(VX_GET_DATASET_NUM_TIMES(d.id(), n), 0);
  EXPECT_GE(VX_GET_DATASET_NUMVALS(d.id(), values), 0);
  r.times.resize(static_cast<std::size_t>(n));
  EXPECT_GE(VX_GET_DATASET_TIMES(d.id(), n, r.times), 0);
  for (int k = 1; k <= n; ++k) {
    std::vector<float> step(static_cast<std::size_t>(values * components));
    if (components == 1) {
      EXPECT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(d.id(), k, values, step), 0);
    } else {
      EXPECT_GE(VX_READ_VECTOR_VALUES_TIMESTEP(d.id(), k, values, components, step), 0);
    }
    r.values.push_back(step);
  }
  return r;
}

}  // namespace quenlo::testing
