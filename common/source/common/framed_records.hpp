#pragma once
// Binary files of sequential records, each framed by its length in bytes as a 4-byte
// little-endian integer before and after the data, all numbers 4-byte little-endian. The
// programs keep their cached interpolation coefficients in this form.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quenlo {

// Builds the bytes of such a file in memory, record by record.
class FramedRecordWriter {
 public:
  // Appends one record of 4-byte integers and reals, in the given order.
  template <class... Values>
  void record(Values... values) {
    const std::uint32_t length = 4u * sizeof...(Values);
    put(length);
    (put(values), ...);
    put(length);
  }
  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  void put(std::uint32_t bits);
  void put(std::int32_t value) { put(static_cast<std::uint32_t>(value)); }
  void put(float value);
  std::vector<unsigned char> bytes_;
};

// The whole of a file as bytes; nothing when it cannot be read.
std::optional<std::vector<unsigned char>> read_whole_file(const std::string& file);

// Writes the bytes under a temporary name, syncs and renames; a failure is a fatal ERROR.
void write_whole_file(const std::string& file, std::span<const unsigned char> bytes);

}  // namespace quenlo
