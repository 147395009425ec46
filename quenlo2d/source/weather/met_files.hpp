#pragma once
// Readers of the meteorological inputs: Oceanweather wind and pressure snapshots, the single
// meteorological file, the wind-grid coordinates and the wind and pressure curves. Gridded
// winds are turned into the local frame of the flow grid; pressures are stored in pascals.
#include <string>
#include <string_view>

#include "state/clock.hpp"
#include "weather/weather_state.hpp"
#include "weather/wind_settings.hpp"

namespace quenlo2d {

// What a snapshot reader found. A snapshot with missing or bad data stops the run.
enum class SnapshotStatus : int { read = 0, end_of_file = -1 };

// Hours after the start of the run of a calendar instant.
double snapshot_hours(int year, int month, int day, int hour, int minute, const StartDate& start);

// The grid size in an Oceanweather snapshot header: rows in columns 6–9, points per row in
// columns 16–19; nothing when the line does not hold them.
struct GridSize {
  int ni = 0, nj = 0;
};
std::optional<GridSize> oceanweather_grid_size(std::string_view header);

// Opens an Oceanweather file, passes its first line and reads the grid size of its first
// snapshot header, which stays to be read again as the first snapshot. Stops the run when the
// file holds no snapshot header.
GridSize OPEN_OCEANWEATHER(const std::string& file, std::optional<OceanweatherFeed>& feed);

// The next wind snapshot into the newer u and v arrays and its time, turned into the local frame.
SnapshotStatus READ_OW_WIND(const StartDate& start, float grid_angle, WeatherState& w);
// The next pressure snapshot into the newer pressure array, in pascals.
SnapshotStatus READ_OW_PRESSURE(const StartDate& start, WeatherState& w);
// The next record set of the single file: wind (turned) and pressure, stamped one increment
// after the previous one.
SnapshotStatus READ_MET_SINGLE_FILE(const WindSettings& settings, float grid_angle,
                                    WeatherState& w);

// Wind-grid points in world coordinates, from the coordinate file or the regular-grid card.
void READ_WIND_XY_FILE(const std::string& file, WeatherState& w);
void WIND_GRID_FROM_PARAM(const WindSettings& settings, WeatherState& w);

// The wind curve of the parameter file at 10 m in the local frame; the pressure curve as
// inverse-barometer levels.
void READ_WIND_CURVE_VEXA(const std::string& params_file, const WindSettings& settings,
                          float grid_angle, WeatherCurve& curve);
void READ_PRESSURE_CURVE(const std::string& file, const WindSettings& settings, float water_density,
                         float grav, WeatherCurve& curve);

// A file wind (east, north) turned into the local frame of a grid rotated by `grid_angle`
// degrees.
void to_local_frame(float grid_angle, float& u, float& v);

}  // namespace quenlo2d
