#pragma once
// The wave datasets read from the grid file, opened and closed around every read.

#include <string>

#include "forcing/wave_forcing.hpp"

namespace flowhs {

class WaveFile final : public WaveDatasetReader {
 public:
  explicit WaveFile(std::string file) : file_(std::move(file)) {}
  Array<float> times(const std::string& path) override;
  void scalar(const std::string& path, int record, std::span<float> values) override;
  void vector(const std::string& path, int record, std::span<float> values) override;

 private:
  std::string file_;
};

}  // namespace flowhs
