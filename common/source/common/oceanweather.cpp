/*
 * Cuts fixed-column text into gridded single-precision snapshots. Opening a file consumes its
 * header line, and each later read takes one snapshot: its header fixes the grid size, then every
 * block is filled from lines of ten-column fields. The reader's place in the file is the state
 * that links the calls, so the block count passed in must match the file, or the next call would
 * take values for a header.
 */
#include "common/oceanweather.hpp"

#include <fmt/format.h>

#include "common/utility.hpp"

namespace quenlo {

namespace {

// Columns first…last (from 1) without their blanks; empty when the line is shorter.
std::string columns(const std::string& line, int first, int last) {
  std::string text;
  for (int c = first; c <= last && c <= static_cast<int>(line.size()); ++c) {
    const char ch = line[static_cast<std::size_t>(c - 1)];
    // Blanks inside a field vanish as well, so "- 1.5" reads as -1.5.
    if (ch != ' ' && ch != '\t') text += ch;
  }
  return text;
}

double real_field(const std::string& text, const Location& where, std::string_view what) {
  // A blank field, or one past the end of a short line, counts as 0.
  if (text.empty()) return 0.0;
  const auto value = parse_real(text);
  if (!value) {
    // The empty Record serves only to word and raise the error; fail does not return, so the value
    // below is present.
    Record({}, where).fail(fmt::format("{} needs a number, found \"{}\"", what, text));
  }
  return *value;
}

long long integer_field(const std::string& text, const Location& where, std::string_view what) {
  if (text.empty()) return 0;
  const auto value = parse_integer(text);
  if (!value) {
    Record({}, where).fail(fmt::format("{} needs a whole number, found \"{}\"", what, text));
  }
  return *value;
}

}  // namespace

SnapshotHeader parse_snapshot_header(const std::string& line, const Location& where) {
  SnapshotHeader h;
  h.rows = static_cast<int>(integer_field(columns(line, 6, 9), where, "the snapshot's row count"));
  h.columns =
      static_cast<int>(integer_field(columns(line, 16, 19), where, "the snapshot's column count"));
  h.spacing_1 = real_field(columns(line, 23, 28), where, "the snapshot's spacing");
  h.spacing_2 = real_field(columns(line, 32, 37), where, "the snapshot's spacing");
  h.south_latitude = real_field(columns(line, 44, 51), where, "the snapshot's latitude");
  h.west_longitude = real_field(columns(line, 58, 65), where, "the snapshot's longitude");
  h.date = integer_field(columns(line, 69, 78), where, "the snapshot's date");
  h.minutes =
      static_cast<int>(integer_field(columns(line, 79, 80), where, "the snapshot's minutes"));
  // A blank count has been read as 0 and stops here, before it can size an array.
  if (h.rows < 1 || h.columns < 1) {
    Record({}, where).fail(fmt::format(
        "a snapshot header needs positive grid counts, found {} and {}", h.rows, h.columns));
  }
  // For 2005082918 the year is 2005, leaving r = 82918; that gives month 8, day 29 and hour 18.
  const auto d = static_cast<int>(h.date);
  h.year = d / 1000000;
  const int r = d - 1000000 * h.year;
  h.month = r / 10000;
  h.day = (r - 10000 * h.month) / 100;
  h.hour = r - 10000 * h.month - 100 * h.day;
  // Each addition rounds to single precision, so the order affects the last bits: 15 minutes,
  // 0.0104 day, becomes 3/256 once a day number between 32768 and 65536 is added.
  float t = static_cast<float>(h.minutes / 1440.0);
  t += static_cast<float>(JULIAN_DAY(h.year, h.month, h.day));
  t += static_cast<float>(h.hour / 24.0);
  h.day_number = t;
  return h;
}

SnapshotFile::SnapshotFile(const std::filesystem::path& file) : reader_(file) {
  std::string skipped;
  reader_.next_line(skipped);
}

bool SnapshotFile::read(int blocks, SnapshotHeader& header, std::vector<Array2<float>>& values) {
  std::string line;
  do {
    if (!reader_.next_line(line)) return false;
  } while (line.find_first_not_of(" \t") == std::string::npos);
  header = parse_snapshot_header(line, reader_.location());
  values.assign(static_cast<std::size_t>(blocks), Array2<float>(header.rows, header.columns));
  constexpr int width = 10, per_line = 8;
  for (auto& block : values) {
    // Rows run on across lines: with 10 columns, row 2 starts in the third field of the block's
    // second line.
    int field = per_line;  // the next field of the current line; a block starts a fresh line
    for (int i = 1; i <= header.rows; ++i) {
      for (int j = 1; j <= header.columns; ++j) {
        if (field == per_line) {
          if (!reader_.next_line(line)) {
            reader_.fail(fmt::format("the snapshot of {} ends before its {} × {} values",
                                     header.date, header.rows, header.columns));
          }
          field = 0;
        }
        const std::string text = columns(line, field * width + 1, field * width + width);
        block(i, j) = static_cast<float>(real_field(text, reader_.location(), "a snapshot value"));
        ++field;
      }
    }
  }
  return true;
}

}  // namespace quenlo
