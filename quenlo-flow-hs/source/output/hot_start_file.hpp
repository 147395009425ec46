#pragma once
// The hot-start file: the group "HotstartInfo" holds one scalar dataset per saved field, each with
// one time step per record, stamped with the model clock in seconds. A record is found by its
// time among the times of DEPTH and read at the same time-step number from every dataset.
// The file is rewritten under a temporary name (starting as a copy, so earlier records stay)
// and renamed into place, so a run killed while writing leaves the last good file.

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace flowhs {

// One saved field: its dataset name, its values now, and where read values go. An optional
// field (the state of a transport that the saving run may not have had) that the file lacks keeps
// its start-up values, with a WARNING (`when_missing`, when given, says what the run does instead).
// A field of any length gets however many values the record holds, and its `restore` interprets
// them.
struct HotStartField {
  std::string name;
  std::function<std::vector<float>()> save;
  std::function<void(std::span<const float>)> restore;
  bool optional = false;
  bool any_length = false;
  std::string when_missing;
};

// Appends one record at `time_seconds`. `reference_julian` is stamped on new datasets. A file
// whose records have other datasets or sizes (saved with other transports) is kept whole under
// the first free name of "_earlier", "_earlier2", ... after its stem, which a WARNING names, and
// a new file is begun.
void WRITE_HOTSTART_RECORD(const std::string& file, double time_seconds, double reference_julian,
                           const std::vector<HotStartField>& fields);

// The stored record times of DEPTH, seconds. Fatal when the file or the dataset cannot be read.
std::vector<double> hot_start_times(const std::string& file);

// Reads record `record` (from 1) of every field. Fatal when a required dataset is missing, or a
// present one does not hold that record with the field's size.
void READ_HOTSTART_RECORD(const std::string& file, int record,
                          const std::vector<HotStartField>& fields);

}  // namespace flowhs
