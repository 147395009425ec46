/*
 * Fetches the data that two kinds of card only point at, once the cards themselves are in
 * Settings. For a card that was given, READ_CARD_DATASETS opens a PropertyReader on its file and
 * group, copies the values into Settings and lets the reader close the file again. A failed open
 * or read ends in a fatal error that names the card.
 */
#include "cards/card_datasets.hpp"

#include <vector>

#include "common/error.hpp"
#include "common/paths.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {

namespace {

// The properties group of `path` in `file`, for reading.
struct PropertyReader {
  // Members are destroyed in reverse order, so both groups close before the file that holds them.
  VxScopedFile file;
  VxScopedGroup group, properties;
  std::string where;
  int location = 0;

  PropertyReader(const std::string& file_name, const std::string& path, const char* card)
      : where(file_name + ", group " + path + " (" + card + ")") {
    if (VX_OPEN_FILE(quenlo::to_path(file_name).string(), true, file.reset()) < 0)
      quenlo::fatal_error("ERROR: cannot open " + file_name + " named by " + card);
    if (VX_OPEN_GROUP(file.id(), path, group.reset()) < 0)
      quenlo::fatal_error("ERROR: " + where + " does not exist");
    // A group without a property group of its own is read directly: `location` then falls back to
    // the group itself.
    location =
        VX_OPEN_PROPERTY_GROUP(group.id(), properties.reset()) >= 0 ? properties.id() : group.id();
  }
  int count(const std::string& name) {
    int n = 0;
    if (VX_GET_PROPERTY_NUMBER(location, name, n) < 0)
      quenlo::fatal_error("ERROR: " + where + " has no property \"" + name + "\"");
    return n;
  }
  std::vector<int> integers(const std::string& name) {
    std::vector<int> v(static_cast<std::size_t>(count(name)));  // sets `location`
    if (VX_READ_PROPERTY_INT(location, name, static_cast<int>(v.size()), v) < 0)
      quenlo::fatal_error("ERROR: " + where + ": \"" + name + "\" cannot be read");
    return v;
  }
  // The stored count must equal `n`; a list of another length is fatal.
  std::vector<float> floats(const std::string& name, int n) {
    if (count(name) != n)
      quenlo::fatal_error("ERROR: " + where + ": \"" + name + "\" needs " + std::to_string(n) +
                          " values");
    std::vector<float> v(static_cast<std::size_t>(n));
    if (VX_READ_PROPERTY_FLOAT(location, name, n, v) < 0)
      quenlo::fatal_error("ERROR: " + where + ": \"" + name + "\" cannot be read");
    return v;
  }
};

}  // namespace

void READ_CARD_DATASETS(Settings& s) {
  BoundarySettings& b = s.boundaries;
  if (b.tidal_string_given) {
    PropertyReader reader(b.tidal_string.file, b.tidal_string.group, "TIDAL_CELLSTRING");
    b.tidal_string_cells = reader.integers("Cells");
  }
  ForcingSettings& f = s.forcing;
  if (f.wind_curve_given) {
    PropertyReader reader(f.wind_curve_file, f.wind_curve_group, "WIND_INPUT_CURVE");
    // The length of "Times" sets the length for all three lists, so entry k of each belongs to the
    // same record.
    const int n = reader.count("Times");
    if (n < 1) quenlo::fatal_error("ERROR: " + reader.where + " holds no wind record");
    f.wind_curve_times = reader.floats("Times", n);
    f.wind_curve_speeds = reader.floats("Magnitude", n);
    f.wind_curve_directions = reader.floats("Direction", n);
  }
}

}  // namespace flowhs
