#pragma once
// Reading back the records of a dataset of a solution file, or of a super-file, in tests.
#include <filesystem>
#include <string>
#include <utility>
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

// The blocks of a super-file dataset: per "TS" line its time and the values that follow it.
std::vector<std::pair<double, std::vector<double>>> super_blocks(const std::string& text);

}  // namespace quenlo::testing
