/*
 * Builds a cache file's whole content in memory as length-framed records, so that one byte
 * comparison tells whether the file on disk is still current and one write replaces it.
 */
#include "coupling/coefficient_cache.hpp"

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/error.hpp"
#include "common/files.hpp"
#include "common/paths.hpp"

namespace quenlo2d {

static_assert(std::endian::native == std::endian::little,
              "the coefficient caches are written little-endian");

void RecordImage::record(const void* data, std::size_t size) {
  // The count is a signed 32-bit number, which limits a payload to 2^31 - 1 bytes. A single
  // integer 2 becomes 12 bytes: count 4, value 2, count 4.
  const auto length = static_cast<std::int32_t>(size);
  char word[4];
  std::memcpy(word, &length, 4);
  bytes_.append(word, 4);
  bytes_.append(static_cast<const char*>(data), size);
  bytes_.append(word, 4);
}

void RecordImage::integers(const std::vector<std::int32_t>& values) {
  record(values.data(), values.size() * sizeof(std::int32_t));
}

void RecordImage::reals(const std::vector<float>& values) {
  record(values.data(), values.size() * sizeof(float));
}

bool cache_holds(const std::string& file, const RecordImage& image) {
  std::ifstream in(quenlo::to_path(file), std::ios::binary);
  if (!in) return false;
  const std::string held{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return held == image.bytes();
}

void write_cache(const std::string& file, const RecordImage& image) {
  const std::filesystem::path path = quenlo::to_path(file);
  const std::filesystem::path temporary = quenlo::temporary_name(path);
  {
    quenlo::OutputFile out(temporary);
    out.write(image.bytes());
    // The file is closed before the rename, so the final name is not given to a partly written
    // cache.
    out.close();
  }
  quenlo::replace_by_rename(temporary, path);
}

}  // namespace quenlo2d
