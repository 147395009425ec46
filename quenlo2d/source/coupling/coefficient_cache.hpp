#pragma once
// The cache files of the interpolation coefficients: sequential records, each a 4-byte
// little-endian byte count, the payload and the count again; integers and reals of 32 bits,
// little-endian. The first record holds the version 2, the second the four counts of the grids.
#include <cstdint>
#include <string>
#include <vector>

namespace quenlo2d {

class RecordImage {
 public:
  void integers(const std::vector<std::int32_t>& values);
  void reals(const std::vector<float>& values);
  const std::string& bytes() const { return bytes_; }

 private:
  void record(const void* data, std::size_t size);
  std::string bytes_;
};

inline constexpr std::int32_t coefficient_cache_version = 2;

// True when `file` exists and holds exactly these bytes.
bool cache_holds(const std::string& file, const RecordImage& image);

// Replaces `file` by the image; a failed write is a fatal error.
void write_cache(const std::string& file, const RecordImage& image);

}  // namespace quenlo2d
