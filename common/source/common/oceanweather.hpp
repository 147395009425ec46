#pragma once
// Snapshots of gridded wind or pressure in the Oceanweather WIN/PRE layout: a file header line,
// then per snapshot a header line with fixed columns and blocks of rows × columns values in
// fields of 10 columns, 8 to a line, row by row (a block ends at the end of its last line).
//
//   columns  6–9   rows (latitudes)           16–19  columns (longitudes)
//           23–28  first spacing              32–37  second spacing
//           44–51  south-west latitude        58–65  south-west longitude
//           69–78  date and hour yyyymmddhh   79–80  minutes
//
// A wind snapshot has two blocks (eastward then northward speed, m/s), a pressure snapshot one
// (millibars).

#include <filesystem>
#include <string>
#include <vector>

#include "common/array.hpp"
#include "common/records.hpp"

namespace quenlo {

struct SnapshotHeader {
  int rows = 0;     // latitudes
  int columns = 0;  // longitudes
  double spacing_1 = 0.0, spacing_2 = 0.0;
  double south_latitude = 0.0, west_longitude = 0.0;
  long long date = 0;  // yyyymmddhh
  int minutes = 0;
  int year = 0, month = 0, day = 0, hour = 0;
  // Days since 30 December 1899 with the day fraction, summed in single precision as the files'
  // readers always have (so resolved to 2⁻⁸ day at present-day dates).
  double day_number = 0.0;
};

// Reads the date fields of a header line; `where` names the line in messages.
SnapshotHeader parse_snapshot_header(const std::string& line, const Location& where);

// The snapshots of one file, read in order.
class SnapshotFile {
 public:
  // Opens the file and passes over its header line; fatal when it cannot be opened.
  explicit SnapshotFile(const std::filesystem::path& file);

  // The next snapshot's header and its `blocks` value blocks, each (rows, columns). False at the
  // end of the file before a header; a snapshot cut short is fatal, naming the file and line.
  bool read(int blocks, SnapshotHeader& header, std::vector<Array2<float>>& values);

  const std::filesystem::path& path() const { return reader_.path(); }

 private:
  TextReader reader_;
};

}  // namespace quenlo
