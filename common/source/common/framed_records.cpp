/*
 * Encodes records into bytes in memory and moves whole files between memory and disk. The writer
 * collects the bytes, and write_whole_file then stores them in one go, so the target changes only
 * once the new contents are complete.
 */
#include "common/framed_records.hpp"

#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "common/error.hpp"
#include "common/files.hpp"
#include "common/paths.hpp"

namespace quenlo {

void FramedRecordWriter::put(std::uint32_t bits) {
  // Shifting takes the lowest byte first whatever the byte order of the machine: a length of 8 is
  // stored as 8, 0, 0, 0.
  for (int k = 0; k < 4; ++k) bytes_.push_back(static_cast<unsigned char>(bits >> (8 * k)));
}

void FramedRecordWriter::put(float value) { put(std::bit_cast<std::uint32_t>(value)); }

std::optional<std::vector<unsigned char>> read_whole_file(const std::string& file) {
  std::ifstream in(to_path(file), std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  // An empty file gives an empty vector, which is distinct from nothing.
  return bytes;
}

void write_whole_file(const std::string& file, std::span<const unsigned char> bytes) {
  const std::filesystem::path target = to_path(file);
  const std::filesystem::path temporary = temporary_name(target);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing before the test makes a failure to write out the buffer count too.
    out.close();
    if (!out) {
      std::error_code ignored;
      // A failed removal is ignored so that the write error is the one reported.
      std::filesystem::remove(temporary, ignored);
      fatal_error("ERROR: Could not write " + file);
    }
  }
  replace_by_rename(temporary, target);
}

}  // namespace quenlo
