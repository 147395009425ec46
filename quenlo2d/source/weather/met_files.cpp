/*
 * Turns the weather inputs into the arrays and curves of WeatherState. The snapshot readers fill
 * only the newer arrays and their time stamp, and return end_of_file with a warning when the data
 * run out, while malformed data stop the run. OPEN_OCEANWEATHER must come before READ_OW_WIND and
 * READ_OW_PRESSURE, because they dereference the feed, and w.ni and w.nj must match the file by
 * then. The curve readers replace the whole curve and store values already converted to local wind
 * components or to water levels.
 */
#include "weather/met_files.hpp"

#include <charconv>
#include <cmath>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "common/records.hpp"
#include "common/utility.hpp"
#include "vexa/vexa.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

constexpr int kValuesPerLine = 8;  // Oceanweather fields: 8 values of 10 columns per line
constexpr int kValueWidth = 10;

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Dropping a trailing carriage return lets files with CRLF line ends parse, and makes a line
  // that holds only that character count as blank.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool is_blank(std::string_view s) { return trimmed(s).empty(); }

// Columns first..first+width-1 (from 1) of a line, or empty when the line is shorter.
std::string_view columns(std::string_view line, int first, int width) {
  const auto start = static_cast<std::size_t>(first - 1);
  if (start >= line.size()) return {};
  // substr clips at the end of the line, so a last number that does not fill its columns is still
  // read.
  return line.substr(start, static_cast<std::size_t>(width));
}

// Nothing is returned for blank text, for a number with anything after it ("12a") and for one out
// of range of the type.
template <class Number>
std::optional<Number> number_in(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  // from_chars does not accept a leading plus sign.
  if (text.front() == '+') text.remove_prefix(1);
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<Number>) {
    // from_chars reads "inf" and "nan" as valid floats, and one such value would spread through
    // the wind or pressure field.
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

[[noreturn]] void faulty(std::string_view error, const quenlo::TextReader& reader,
                         std::string_view what) {
  quenlo::fatal_error(std::string(error) + "\n" + reader.location().text() + ": " +
                      std::string(what));
}

void end_warning(std::string_view warning, bool blank_line_first) {
  if (blank_line_first) log::console("");
  log::console(warning);
  log::diagnostic(warning);
}

// One Oceanweather field of ni × nj values in row order into `field`.
void read_oceanweather_field(quenlo::TextReader& reader, std::string_view error, int ni, int nj,
                             quenlo::Array2<float>& field) {
  const int total = ni * nj;
  std::string line;
  // Each field starts on a new line, so a field of 10 values takes two lines, of 8 and 2 values.
  for (int first = 0; first < total; first += kValuesPerLine) {
    if (!reader.next_line(line)) faulty(error, reader, "the file ends inside a field");
    const int on_line = std::min(kValuesPerLine, total - first);
    for (int k = 0; k < on_line; ++k) {
      // Values are cut out by column and not by blanks, because full-width numbers may touch. The
      // third value (k = 2) is in columns 21 to 30.
      const auto value = number_in<float>(columns(line, 1 + k * kValueWidth, kValueWidth));
      if (!value) faulty(error, reader, "value " + std::to_string(k + 1) + " is not a number");
      const int at = first + k;  // points run along a row first
      // With nj = 5, the value at = 7 goes to row 7 / 5 + 1 = 2 and point 7 % 5 + 1 = 3.
      field(at / nj + 1, at % nj + 1) = *value;
    }
  }
}

// The header of the next snapshot, or nothing at a clean end (end of file or a blank line).
// A header that is not blank but whose date cannot be read is a faulty snapshot.
std::optional<double> next_snapshot_time(OceanweatherFeed& feed, const StartDate& start,
                                         std::string_view error) {
  if (!feed.open) return std::nullopt;
  std::string line;
  // The header kept by OPEN_OCEANWEATHER is used once, before any new line is read, otherwise the
  // first snapshot would be taken for data without a header.
  if (feed.pending_header) {
    line = *feed.pending_header;
    feed.pending_header.reset();
  } else if (!feed.reader.next_line(line)) {
    feed.open = false;
    return std::nullopt;
  }
  if (is_blank(line)) {
    // Closing the feed makes the end final: later calls return nothing without reading, even if
    // text follows the blank line.
    feed.open = false;
    return std::nullopt;
  }
  // The date fills columns 69 to 80 as year, month, day, hour and minute, so 199509120630 is 12
  // September 1995, 06:30.
  const auto year = number_in<int>(columns(line, 69, 4));
  const auto month = number_in<int>(columns(line, 73, 2));
  const auto day = number_in<int>(columns(line, 75, 2));
  const auto hour = number_in<int>(columns(line, 77, 2));
  const auto minute = number_in<int>(columns(line, 79, 2));
  if (!year || !month || !day || !hour || !minute || *month < 1 || *month > 12 || *day < 1 ||
      *day > 31) {
    faulty(error, feed.reader, "the snapshot header has no readable date");
  }
  return snapshot_hours(*year, *month, *day, *hour, *minute, start);
}

// Both components must be complete and of the same shape, since each point is turned as a pair.
void turn_field(float grid_angle, quenlo::Array2<float>& u, quenlo::Array2<float>& v) {
  for (int k = 0; k < u.size(); ++k) to_local_frame(grid_angle, u.data()[k], v.data()[k]);
}

}  // namespace

// Both terms are hours on the Julian-day scale, so an instant before the start gives a negative
// result. For a start at midnight, 06:30 two days later gives 6.5 + 48 = 54.5.
double snapshot_hours(int year, int month, int day, int hour, int minute, const StartDate& start) {
  return hour + minute / 60.0 + 24.0 * quenlo::JULIAN_DAY(year, month, day) -
         static_cast<double>(start.start_hours_jd);
}

std::optional<GridSize> oceanweather_grid_size(std::string_view header) {
  const auto ni = number_in<int>(columns(header, 6, 4));
  const auto nj = number_in<int>(columns(header, 16, 4));
  if (!ni || !nj) return std::nullopt;
  return GridSize{*ni, *nj};
}

// Any feed already held is replaced. The reader moves only forward, so the header text itself is
// kept in pending_header for next_snapshot_time.
GridSize OPEN_OCEANWEATHER(const std::string& file, std::optional<OceanweatherFeed>& feed) {
  feed.emplace(file);
  std::string line, header;
  const bool has_header = feed->reader.next_line(line) && feed->reader.next_line(header);
  const auto size = has_header ? oceanweather_grid_size(header) : std::nullopt;
  if (!size) {
    quenlo::fatal_error("ERROR: " + feed->reader.location().text() +
                        ": no snapshot header with the wind-grid size");
  }
  feed->pending_header = header;
  return *size;
}

void to_local_frame(float grid_angle, float& u, float& v) {
  constexpr float kDegree = 0.0174533f;  // rad per degree
  // Length and angle are both taken before u is overwritten. On a grid turned by 90 degrees, an
  // east-going wind (1, 0) becomes (0, -1), and a calm stays zero because m is 0.
  const float m = std::sqrt(u * u + v * v);
  const float theta = std::atan2(v, u) - grid_angle * kDegree;
  u = m * std::cos(theta);
  v = m * std::sin(theta);
}

// At the end of the file the newer arrays and wind_time_new keep their last values.
SnapshotStatus READ_OW_WIND(const StartDate& start, float grid_angle, WeatherState& w) {
  constexpr std::string_view error = "ERROR: Missing data in Oceanweather Wind File";
  const auto time = next_snapshot_time(*w.wind_feed, start, error);
  if (!time) {
    end_warning("WARNING: End of Oceanweather Wind File Reached", true);
    return SnapshotStatus::end_of_file;
  }
  w.wind_time_new = *time;
  log::console(" Reading wind field");
  // The u block precedes the v block in the file, so these two calls cannot change places.
  read_oceanweather_field(w.wind_feed->reader, error, w.ni, w.nj, w.wind_u.newer);
  read_oceanweather_field(w.wind_feed->reader, error, w.ni, w.nj, w.wind_v.newer);
  turn_field(grid_angle, w.wind_u.newer, w.wind_v.newer);
  return SnapshotStatus::read;
}

// Works as READ_OW_WIND does, but on its own feed and time stamp, so wind and pressure snapshots
// need not fall at the same instants. A scalar needs no turning.
SnapshotStatus READ_OW_PRESSURE(const StartDate& start, WeatherState& w) {
  constexpr std::string_view error = "ERROR: Missing data in Oceanweather Pressure File";
  const auto time = next_snapshot_time(*w.pressure_feed, start, error);
  if (!time) {
    end_warning("WARNING: End of Oceanweather Pressure File Reached", false);
    return SnapshotStatus::end_of_file;
  }
  w.pressure_time_new = *time;
  log::console(" Reading pressure field");
  read_oceanweather_field(w.pressure_feed->reader, error, w.ni, w.nj, w.pressure.newer);
  constexpr float kPascalPerMillibar = 100.0f;
  // 1010 mbar is stored as 101000 Pa.
  for (float& p : w.pressure.newer.span()) p *= kPascalPerMillibar;
  return SnapshotStatus::read;
}

// Reads one line or more per grid point, giving wind x, wind y and pressure, with the points of a
// row first.
SnapshotStatus READ_MET_SINGLE_FILE(const WindSettings& s, float grid_angle, WeatherState& w) {
  constexpr std::string_view error = "ERROR: Invalid format for Meteorologic Single File";
  // Record set k is stamped k increments after the start, also when it cannot be read.
  w.record_sets += 1;
  // With an increment of 0.5 h the third call stamps 1.5 h. Wind and pressure share the stamp
  // because they come from the same record set.
  w.wind_time_new = w.pressure_time_new = w.record_sets * s.met_time_increment;
  auto end = [&] {
    w.single_open = false;
    end_warning("WARNING: End of Meteorologic Single File Reached", true);
    return SnapshotStatus::end_of_file;
  };
  // Once the end is met the reader is not touched again, but each further call still advances the
  // stamp and repeats the warning.
  if (!w.single_open) return end();
  quenlo::TextReader& reader = *w.single_feed;
  std::string line;
  for (int point = 0; point < w.ni * w.nj; ++point) {
    std::vector<std::string> fields;
    // A point's three values may spread over several lines. Values beyond the third are dropped,
    // because the next point starts with an empty list on a new line.
    while (fields.size() < 3) {
      if (!reader.next_line(line)) {
        // Only an end before the first value of a set is a clean one. Later it means a cut-off
        // set, which would leave the arrays half old and half new.
        if (point == 0 && fields.empty()) return end();
        faulty(error, reader, "the file ends inside a record set");
      }
      // Blank lines ahead of a set are passed over, so blank lines at the foot of the file still
      // lead to a clean end.
      if (point == 0 && fields.empty() && is_blank(line)) continue;
      for (std::string& f : quenlo::split_fields(line)) fields.push_back(std::move(f));
    }
    float value[3];
    for (int k = 0; k < 3; ++k) {
      const auto number = number_in<float>(fields[static_cast<std::size_t>(k)]);
      if (!number)
        faulty(error, reader, "\"" + fields[static_cast<std::size_t>(k)] + "\" is not a number");
      value[k] = *number;
    }
    const int i = point / w.nj + 1, j = point % w.nj + 1;
    w.wind_u.newer(i, j) = value[0];
    w.wind_v.newer(i, j) = value[1];
    // Pressure is stored as read, without the millibar factor of READ_OW_PRESSURE, so the file has
    // to hold pascals.
    w.pressure.newer(i, j) = value[2];
  }
  turn_field(grid_angle, w.wind_u.newer, w.wind_v.newer);
  return SnapshotStatus::read;
}

// Needs w.ni, w.nj and the size of grid_x and grid_y set beforehand. Points must be listed in the
// row order of the snapshots, or winds would be placed at the wrong points.
void READ_WIND_XY_FILE(const std::string& file, WeatherState& w) {
  quenlo::TextReader reader(file);
  for (int i = 1; i <= w.ni; ++i) {
    for (int j = 1; j <= w.nj; ++j) {
      quenlo::Record r = reader.read_values(2, "a wind-grid point");
      w.grid_x(i, j) = r.real_float();
      w.grid_y(i, j) = r.real_float();
    }
  }
}

void WIND_GRID_FROM_PARAM(const WindSettings& s, WeatherState& w) {
  // The parameters give y before x, for the origin as well as for the spacing.
  const float y0 = s.wind_grid_params[0], x0 = s.wind_grid_params[1];
  const float dy = s.wind_grid_params[2], dx = s.wind_grid_params[3];
  for (int i = 1; i <= w.ni; ++i) {
    for (int j = 1; j <= w.nj; ++j) {
      w.grid_x(i, j) = x0 + static_cast<float>(j - 1) * dx;
      // With y0 = 100 and dy = 10, row 3 lies at y = 80.
      w.grid_y(i, j) = y0 - static_cast<float>(i - 1) * dy;
    }
  }
}

void READ_WIND_CURVE_VEXA(const std::string& params_file, const WindSettings& s, float grid_angle,
                          WeatherCurve& curve) {
  const std::string where = params_file + ", group " + s.wind_curve_path;
  auto check = [&](int status, std::string_view what) {
    // Only a negative status counts as a failure.
    if (status < 0) {
      quenlo::fatal_error("ERROR: Could not read the wind curve " + std::string(what) + " of " +
                          where);
    }
  };
  VxScopedFile file;
  check(VX_OPEN_FILE(quenlo::to_path(params_file).string(), true, file.reset()), "file");
  // Declared after the file, so the group is destroyed before the file that holds it.
  VxScopedGroup group;
  check(VX_OPEN_GROUP(file.id(), s.wind_curve_path, group.reset()), "group");
  int n = 0, n_magnitude = 0, n_direction = 0;
  check(VX_GET_PROPERTY_NUMBER(group.id(), "Times", n), "\"Times\"");
  check(VX_GET_PROPERTY_NUMBER(group.id(), "Magnitude", n_magnitude), "\"Magnitude\"");
  check(VX_GET_PROPERTY_NUMBER(group.id(), "Direction", n_direction), "\"Direction\"");
  // The loop below uses one index for the three arrays, so their lengths must agree.
  if (n < 1 || n_magnitude != n || n_direction != n) {
    quenlo::fatal_error(
        "ERROR: The wind curve of " + where +
        " needs Times, Magnitude and Direction of one length of at least 1; found " +
        std::to_string(n) + ", " + std::to_string(n_magnitude) + " and " +
        std::to_string(n_direction));
  }
  std::vector<float> times(static_cast<std::size_t>(n)), magnitude(times.size()),
      direction(times.size());
  check(VX_READ_PROPERTY_FLOAT(group.id(), "Times", n, times), "\"Times\"");
  check(VX_READ_PROPERTY_FLOAT(group.id(), "Magnitude", n, magnitude), "\"Magnitude\"");
  check(VX_READ_PROPERTY_FLOAT(group.id(), "Direction", n, direction), "\"Direction\"");
  // Power-law wind profile with exponent 1/7 brings the speed to 10 m.
  const float height_factor = std::pow(10.0f / s.anemometer_height, 0.142857f);
  constexpr float kDegree = 0.0174533f;
  // A fresh curve also sets the saved interval back to 1 and clears the end warning.
  curve = WeatherCurve{};
  curve.name = s.wind_curve_path;
  curve.values.assign(2, {});
  for (std::size_t k = 0; k < times.size(); ++k) {
    const float speed = magnitude[k] * height_factor;
    // Meteorological direction: where the wind comes from, clockwise from north.
    const float theta = (direction[k] + 180.0f + grid_angle) * kDegree;
    curve.times.push_back(times[k]);
    // A compass angle takes the sine for x and the cosine for y. A west wind (270) on an unturned
    // grid gives theta = 450 degrees, hence x = speed and y = 0.
    curve.values[0].push_back(speed * std::sin(theta));
    curve.values[1].push_back(speed * std::cos(theta));
  }
}

// The ambient pressure is worked into the stored levels, so it must have its final value before
// this call.
void READ_PRESSURE_CURVE(const std::string& file, const WindSettings& s, float water_density,
                         float grav, WeatherCurve& curve) {
  quenlo::TextReader reader(file);
  quenlo::Record head = reader.read_values(3, "the pressure curve's name, number and count");
  // The name and number are passed over, and only the count is used.
  head.skip();
  head.skip();
  const int n = head.integer();
  if (n < 1) head.fail("the pressure curve needs at least one point, found " + std::to_string(n));
  curve = WeatherCurve{};
  curve.name = file;
  curve.values.assign(1, {});
  for (int k = 1; k <= n; ++k) {
    quenlo::Record r = reader.read_values(2, "a pressure-curve time and pressure");
    curve.times.push_back(r.real());
    const double p = r.real();  // mbar
    // Inverse barometer: 1 mbar less lifts the water by 100 Pa / (rho g).
    curve.values[0].push_back((static_cast<double>(s.ambient_pressure) - p) * 100.0 /
                              static_cast<double>(water_density * grav));
  }
}

}  // namespace quenlo2d
