/*
 * Turns wind and atmospheric pressure input into per-cell surface stress and pressure, or into one
 * uniform value when the input is a time curve. WIND_INIT has to run before the field updates: it
 * opens the files, sizes the grid, prepares the cell mapping and loads the first snapshots. Each
 * field update then advances a pair of snapshots in WeatherState until they reach the model time,
 * interpolates between them in time, and maps the result onto the active cells. The curve updates
 * skip the grid and interpolate in a table of times and values. With a single met file, wind and
 * pressure share one reader, so the wind update must precede the pressure update.
 */
#include "weather/atmospheric_forcing.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"
#include "common/paths.hpp"
#include "numerics/time_series.hpp"
#include "weather/met_files.hpp"
#include "weather/wind_cards.hpp"
#include "weather/wind_stress.hpp"
#include "weather/wind_to_cells.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

// The format is stored as a plain integer; every value other than single_file takes the path with
// separate wind and pressure files.
bool single_file(const WindSettings& s) {
  return s.met_file_format == static_cast<int>(MetFileFormat::single_file);
}

// The fields at the model time between the two snapshots, over the block of points in use;
// equal snapshot times give the newer snapshot.
void time_interpolate(double t, double older_time, double newer_time, float ramp,
                      const WeatherState& w, std::initializer_list<SnapshotField*> fields) {
  // The default of 1 selects the newer snapshot, both for times past it and for equal snapshot
  // times, where the division below would be by zero. Example: snapshots at 3 h and 6 h with t = 4
  // h give f = 1/3, so two thirds of the older field and one third of the newer.
  float f = 1.0f;
  if (t < older_time) {
    f = 0.0f;
  } else if (t <= newer_time && newer_time > older_time) {
    f = static_cast<float>((t - older_time) / (newer_time - older_time));
  }
  for (SnapshotField* field : fields) {
    for (int j = w.used_j1; j <= w.used_j2; ++j) {
      for (int i = w.used_i1; i <= w.used_i2; ++i) {
        field->now(i, j) = ramp * ((1.0f - f) * field->older(i, j) + f * field->newer(i, j));
      }
    }
  }
}

// The wind grid's fields at the model time, ramped.
void WIND_FIELD_TIME_INTERP(const Clock& clock, WeatherState& w) {
  // The ramp scales the wind components before the stress is computed from them, whereas
  // WIND_CURVE_UPDATE scales the finished stress.
  time_interpolate(clock.time_hours, w.wind_time_old, w.wind_time_new, clock.ramp_factor, w,
                   {&w.wind_u, &w.wind_v});
}

// The pressure grid's field at the model time.
void PRESSURE_TIME_INTERP(const Clock& clock, WeatherState& w) {
  // A ramp of 1 means that pressure acts in full from the start, even while the wind is still
  // being ramped up.
  time_interpolate(clock.time_hours, w.pressure_time_old, w.pressure_time_new, 1.0f, w,
                   {&w.pressure});
}

// Cell wind of the gridded wind, with its stress (WIND_STRESS_FIELD): the bilinear mapping and
// the drag law run in one pass over the cells.
void WIND_TO_CELLS(const CellGrid& grid, const WindSettings& s, const WeatherState& w,
                   AtmosphericForcing& f) {
  // Each pass writes only the entries of its own cell c, so the loop can be split among threads
  // without locking.
  const int n = grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int c = 1; c <= n; ++c) {
    const int i = f.wind_grid_index(c, 1), j = f.wind_grid_index(c, 2);
    const float w1 = f.wind_grid_weights(c, 1), w2 = f.wind_grid_weights(c, 2);
    const float u = wind_grid_value(w.wind_u.now, i, j, w1, w2);
    const float v = wind_grid_value(w.wind_v.now, i, j, w1, w2);
    f.wind_cell_u(c) = u;
    f.wind_cell_v(c) = v;
    const Stress tau = wind_stress(u, v, s.wind_drag_coef, s.air_water_density_ratio);
    f.tauwindx(c) = tau.x;
    f.tauwindy(c) = tau.y;
  }
}

// Uses the same indices and weights as the wind, so the pressure field must lie on the wind grid.
void PRESSURE_TO_CELLS(const CellGrid& grid, const WeatherState& w, AtmosphericForcing& f) {
  const int n = grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int c = 1; c <= n; ++c) {
    f.pressatm(c) =
        wind_grid_value(w.pressure.now, f.wind_grid_index(c, 1), f.wind_grid_index(c, 2),
                        f.wind_grid_weights(c, 1), f.wind_grid_weights(c, 2));
  }
}

SnapshotStatus read_wind(const WeatherContext& x, WeatherState& w) {
  return single_file(x.settings) ? READ_MET_SINGLE_FILE(x.settings, x.grid_angle, w)
                                 : READ_OW_WIND(x.start, x.grid_angle, w);
}

// Warns once per curve. A curve with a single point is constant and never extrapolated, so it
// gives no warning.
void warn_beyond_end(WeatherCurve& curve, double t) {
  if (curve.warned_beyond_end || curve.count() < 2 || !(t > curve.times.back())) return;
  curve.warned_beyond_end = true;
  log::message("WARNING: The time has passed the last point of the curve " + curve.name +
               "; the curve is being extrapolated");
}

}  // namespace

// Needs at least one point; a single point gives a constant. The caller's interval is passed to
// the search by reference, so it can be carried over to the next lookup on the same curve.
double curve_value(const WeatherCurve& curve, int component, double t, int& interval) {
  const std::vector<double>& values = curve.values[static_cast<std::size_t>(component)];
  if (curve.count() < 2) return values.front();
  const SeriesPoint at = locate_in_series(curve.times, t, BeforeStart::extrapolate, interval);
  // The located k counts from 1 while the vectors count from 0. The points k and k + 1 enclose t,
  // or form the end interval that is extended.
  const auto k = static_cast<std::size_t>(at.k - 1);
  const double span = curve.times[k + 1] - curve.times[k];
  // Not clamped: before the first and after the last point the end interval is extended.
  const double f = span > 0.0 ? (t - curve.times[k]) / span : 1.0;
  return (1.0 - f) * values[k] + f * values[k + 1];
}

// Starts its search from interval 1 and leaves the curve's stored interval alone, so it can be
// called for any time without disturbing the updates.
Wind wind_curve_at(const WeatherCurve& curve, double t) {
  int interval = 1;
  return {static_cast<float>(curve_value(curve, 0, t, interval)),
          static_cast<float>(curve_value(curve, 1, t, interval))};
}

// The wind is uniform in space, so one stress is computed and copied to every cell.
void WIND_CURVE_UPDATE(const WindSettings& s, const Clock& clock, WeatherState& w,
                       AtmosphericForcing& f) {
  WeatherCurve& curve = w.wind_curve;
  warn_beyond_end(curve, clock.time_hours);
  int interval = curve.interval;
  const auto u = static_cast<float>(curve_value(curve, 0, clock.time_hours, interval));
  const auto v = static_cast<float>(curve_value(curve, 1, clock.time_hours, interval));
  curve.interval = interval;
  const Stress tau = wind_stress(u, v, s.wind_drag_coef, s.air_water_density_ratio);
  f.tauwindx.fill(tau.x * clock.ramp_factor);
  f.tauwindy.fill(tau.y * clock.ramp_factor);
}

// The loop may read several snapshots in one call. With snapshots at 0 and 3 h, then 6 and 9 h, a
// time of 7 h shifts twice and ends with the pair 6 and 9 h. A time equal to the newer snapshot
// reads nothing, since the interpolation then gives that snapshot exactly.
void WIND_FIELD_UPDATE(const WeatherContext& x, const Clock& clock, WeatherState& w,
                       AtmosphericForcing& f) {
  while (clock.time_hours > w.wind_time_new) {
    w.wind_u.older = w.wind_u.newer;
    w.wind_v.older = w.wind_v.newer;
    w.wind_time_old = w.wind_time_new;
    // The single file delivers both fields in one read, so the pressure pair must be shifted here
    // too, before the read replaces its newer half.
    if (single_file(x.settings)) {
      w.pressure.older = w.pressure.newer;
      w.pressure_time_old = w.pressure_time_new;
    }
    // After the end of the file the cell fields keep the values of the last update.
    if (read_wind(x, w) != SnapshotStatus::read) return;
  }
  WIND_FIELD_TIME_INTERP(clock, w);
  WIND_TO_CELLS(x.grid, x.settings, w, f);
}

void PRESSURE_FIELD_UPDATE(const WeatherContext& x, const Clock& clock, WeatherState& w,
                           AtmosphericForcing& f) {
  // With a single file the snapshots were already advanced by WIND_FIELD_UPDATE; only the
  // interpolation and mapping remain.
  if (!single_file(x.settings)) {
    while (clock.time_hours > w.pressure_time_new) {
      w.pressure.older = w.pressure.newer;
      w.pressure_time_old = w.pressure_time_new;
      if (READ_OW_PRESSURE(x.start, w) != SnapshotStatus::read) return;
    }
  }
  PRESSURE_TIME_INTERP(clock, w);
  PRESSURE_TO_CELLS(x.grid, w, f);
}

// Adds to the values already in wse_value, so these must be set afresh before each call; otherwise
// the level accumulates.
void PRESSURE_CURVE_UPDATE(const Clock& clock, WeatherState& w, std::vector<float>& wse_value) {
  WeatherCurve& curve = w.pressure_curve;
  warn_beyond_end(curve, clock.time_hours);
  const auto level = static_cast<float>(curve_value(curve, 0, clock.time_hours, curve.interval));
  for (float& value : wse_value) value += level;
}

void WIND_INIT(const WeatherContext& x, const Clock& clock, WeatherState& w,
               AtmosphericForcing& f) {
  const WindSettings& s = x.settings;
  const bool wind = x.switches.wind_field_on, pressure = x.switches.pressure_field_on;
  const bool oceanweather = !single_file(s);
  // Pressure has no grid or cell mapping of its own and relies on those of the wind.
  if (pressure && !wind) {
    log::diagnostic("");
    quenlo::fatal_error("ERROR: Cannot have variable pressure field without variable wind field");
  }
  std::string wind_file = s.wind_file, pressure_file = s.pressure_file;
  // The folder is taken from the name as given on the card, before it is resolved against the case
  // folder.
  w.wind_directory = quenlo::SPLIT_FILE_NAME(wind_file).path;
  if (w.wind_directory.empty()) w.wind_directory = x.case_path;
  // A name without a folder of its own lies beside the card file.
  wind_file = quenlo::resolve_in(x.case_path, wind_file).string();
  if (pressure && oceanweather)
    pressure_file = quenlo::resolve_in(x.case_path, pressure_file).string();
  w.wind_file = wind_file;
  w.pressure_file = pressure_file;
  w.wind_coef_file = w.wind_directory + "Intpcoef_wndfl.bin";
  const std::string xy_file = quenlo::resolve_in(w.wind_directory, s.wind_xy_file).string();

  // A file named on a card that is not there stops the run before anything is read.
  if (wind) stop_if_met_file_missing(wind_file, MetFileKind::wind);
  if (pressure && oceanweather) stop_if_met_file_missing(pressure_file, MetFileKind::pressure);
  // The card's grid size holds for the single file; otherwise the size found on opening the wind
  // file replaces it.
  w.ni = s.wind_grid_ni, w.nj = s.wind_grid_nj;
  if (oceanweather) {
    const GridSize of_wind = OPEN_OCEANWEATHER(wind_file, w.wind_feed);
    w.ni = of_wind.ni, w.nj = of_wind.nj;
    if (pressure) {
      const GridSize of_pressure = OPEN_OCEANWEATHER(pressure_file, w.pressure_feed);
      // Both fields share one set of array sizes and cell weights, so differing grids cannot be
      // combined.
      if (of_pressure.ni != of_wind.ni || of_pressure.nj != of_wind.nj) {
        quenlo::fatal_error(fmt::format(
            "ERROR: The wind and pressure files have grids of different size\n"
            "  {}: {} rows of {} points\n  {}: {} rows of {} points",
            wind_file, of_wind.ni, of_wind.nj, pressure_file, of_pressure.ni, of_pressure.nj));
      }
    }
  } else {
    w.single_feed.emplace(wind_file);
    w.single_open = true;
    // Written as a negated comparison so that a NaN increment is refused as well as zero and
    // negative ones.
    if (!(s.met_time_increment > 0.0)) {
      quenlo::fatal_error("ERROR: The single meteorological file " + wind_file +
                          " needs a positive WIND_PRESSURE_TIME_INCREMENT");
    }
  }
  if (w.ni == 0 || w.nj == 0) {
    log::message("ERROR: Must specify wind grid size");
    quenlo::wait_for_return(std::cin);
    quenlo::stop_run("no wind grid size");
  }
  // Bilinear interpolation needs a full grid square, hence two points along each index.
  if (w.ni < 2 || w.nj < 2) {
    quenlo::fatal_error(fmt::format(
        "ERROR: The wind grid needs at least two rows of two points, found {} rows of {}", w.ni,
        w.nj));
  }
  // Allocation waits until the size is final and checked. Fields that are switched off get no
  // storage here.
  auto grid_array = [&] { return quenlo::Array2<float>(w.ni, w.nj); };
  w.grid_x = grid_array(), w.grid_y = grid_array();
  for (SnapshotField* field : {&w.wind_u, &w.wind_v, &w.pressure}) {
    const bool used = field == &w.pressure ? pressure : wind;
    if (used) field->older = grid_array(), field->newer = grid_array(), field->now = grid_array();
  }
  if (s.wind_xy_given) {
    READ_WIND_XY_FILE(xy_file, w);
  } else {
    WIND_GRID_FROM_PARAM(s, w);
  }
  // The grid points must be in the local frame before the cell coefficients are computed from
  // them.
  WIND_GRID_TO_LOCAL(x.grid_angle, x.grid_origin_x, x.grid_origin_y, w);
  INTPCOEF_WNDFL(x.grid, w, f);

  // The first snapshots must be there: a file without one is faulty.
  auto first = [&](SnapshotStatus status, const std::string& file) {
    if (status != SnapshotStatus::read) {
      quenlo::fatal_error("ERROR: " + file + " holds no complete first snapshot");
    }
  };
  if (oceanweather) {
    first(READ_OW_WIND(x.start, x.grid_angle, w), wind_file);
    if (pressure) first(READ_OW_PRESSURE(x.start, w), pressure_file);
  } else {
    w.wind_time_new = w.pressure_time_new = 0.0;
    first(READ_MET_SINGLE_FILE(s, x.grid_angle, w), wind_file);
  }
  // Only one snapshot has been read, so it fills both halves of the pair. With a first snapshot at
  // 2 h and a model time of 1 h, f is 0.5 between two equal fields, which holds the first snapshot
  // until its own time.
  for (SnapshotField* field : {&w.wind_u, &w.wind_v, &w.pressure}) {
    field->older = field->newer;
    field->now = field->newer;
  }
  w.wind_time_old = w.pressure_time_old = 0.0;
  // Fills the cell fields at once, so they hold values before the first update call.
  if (wind) {
    WIND_FIELD_TIME_INTERP(clock, w);
    WIND_TO_CELLS(x.grid, s, w, f);
  }
  if (pressure) {
    PRESSURE_TIME_INTERP(clock, w);
    PRESSURE_TO_CELLS(x.grid, w, f);
  }
}

}  // namespace quenlo2d
