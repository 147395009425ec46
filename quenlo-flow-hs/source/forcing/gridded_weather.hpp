#pragma once
// The set-up of gridded wind and atmospheric pressure: the wind grid, the cells located in it, and
// the first snapshot pairs. The per-step update moves the pairs on with advance_snapshot_pair and
// carries them to the cells with snapshot_on_cells.

#include <filesystem>
#include <string>

#include "forcing/weather_grid.hpp"

namespace flowhs {

struct GriddedWeatherCards {
  bool spatial_wind_on = false;
  std::filesystem::path wind_file;     // snapshots of eastward and northward wind, m/s
  std::filesystem::path wind_xy_file;  // world coordinates of the wind-grid points
  bool spatial_pressure_on = false;
  std::filesystem::path pressure_file;  // snapshots of pressure, mb, on the wind grid
  float drag_coefficient = 0.4f;
  double grid_angle = 0.0;  // degrees, clockwise
};

// The cells as the weather set-up sees them.
struct WeatherCells {
  int ncells = 0;
  int ncells_total = 0;
  const Array<double>& x;                  // world coordinates of the cell centres, m
  const Array<double>& y;
  const Array<int>& ghost_source_cell;     // ghost ncells + k copies cell ghost_source_cell(k)
};

struct GriddedWind {
  Array2<float> x, y;                // world coordinates of the wind-grid points
  Array<WindLocation> locations;     // per cell
  SnapshotPair stress;               // blocks: x and y stress at the points, unramped
};

struct GriddedPressure {
  SnapshotPair pressure;     // one block, mb
  float minimum = 1.0e8f;    // the lowest pressure of the pair, for cells outside the grid
};

// Millibars of air pressure to metres of water.
inline constexpr float millibar_to_head = 0.0102f;

// The wind grid, every cell located in it, and the two wind snapshots as stresses that bracket
// t_hours.
void INITIALIZE_SPATIAL_WIND(const GriddedWeatherCards& cards, const WeatherCells& cells,
                             double t_hours, const std::filesystem::path& search_log,
                             GriddedWind& wind);

// Gridded pressure needs the wind grid: without gridded wind it is switched off with three
// console lines. Otherwise the first two snapshots are read and the cells get the pressure head
// at t_hours.
void INITIALIZE_PRESSURE(GriddedWeatherCards& cards, const WeatherCells& cells, double t_hours,
                         const GriddedWind& wind, GriddedPressure& pressure,
                         Array<float>& pressure_head);

// The pressure head (m) of every cell at time t: ghosts copy their source cells.
void pressure_head_on_cells(const GriddedPressure& pressure, const WeatherCells& cells,
                            const Array<WindLocation>& locations, double t_hours,
                            Array<float>& pressure_head);

// Lowers `minimum` to the lowest value of both snapshots.
void update_pressure_minimum(GriddedPressure& pressure);

}  // namespace flowhs
