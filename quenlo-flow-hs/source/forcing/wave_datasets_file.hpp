#pragma once
// The wave and radiation-stress datasets of a model-data file, read record by record. The file is
// opened at the first read and closed with the reader, so a step that reads nothing opens nothing.

#include <map>
#include <string>
#include <utility>

#include "forcing/wave_forcing.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {

class VexaWaveDatasets final : public WaveDatasetReader {
 public:
  // `file` is opened read-only when first needed; a file that cannot be opened is an ERROR.
  explicit VexaWaveDatasets(std::string file) : name_(std::move(file)) {}

  // The "Times" of the dataset group at `path`, seconds. A missing group or list is an ERROR.
  Array<float> times(const std::string& path) override;
  // Record `record` of the dataset at `path`; a record that cannot be read is an ERROR.
  void scalar(const std::string& path, int record, std::span<float> values) override;
  void vector(const std::string& path, int record, std::span<float> values) override;

 private:
  int group(const std::string& path);
  [[noreturn]] void fail(const std::string& path, const std::string& problem) const;

  std::string name_;
  VxScopedFile file_;
  std::map<std::string, VxScopedGroup> groups_;
};

}  // namespace flowhs
