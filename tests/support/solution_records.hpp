#pragma once
// Reading back the records of a dataset of a solution file in tests.
#include <filesystem>
#include <string>
#include <vector>

namespace quenlo::testing {

// The records of one dataset of a solution file: times (h) and values per file cell
// (components fastest). Empty when the dataset is missing.
struct Records {
  std::vector<double> times;
  std::vector<std::vector<float>> values;
};
Records read_records(const std::filesystem::path& file, const std::string& path,
                     int components = 1);

}  // namespace quenlo::testing
