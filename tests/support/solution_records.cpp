/*
 * Turns stored datasets into plain vectors that tests can compare. A file or dataset that does not
 * open gives empty records, while a failure after that is reported as a test failure and reading
 * goes on.
 */
#include "solution_records.hpp"

#include <gtest/gtest.h>

#include <sstream>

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
  // Time steps are counted from 1 in the library, and step k lands in values[k - 1].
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

std::vector<std::pair<double, std::vector<double>>> super_blocks(const std::string& text) {
  std::vector<std::pair<double, std::vector<double>>> blocks;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("TS ")) {
      // Skips "TS ", a one-character flag and a blank: "TS 0 12.5" gives 12.5. Lines before the
      // first such line are ignored.
      blocks.push_back({std::stod(line.substr(5)), {}});
    } else if (!blocks.empty() && line != "ENDDS") {
      std::istringstream fields(line);
      for (double v = 0.0; fields >> v;) blocks.back().second.push_back(v);
    }
  }
  return blocks;
}

}  // namespace quenlo::testing
