#pragma once
// The set-up of gridded wind and atmospheric pressure: the wind grid, the cells located in it, and
// the first snapshot pairs. The per-step update moves the pairs on with advance_snapshot_pair and
// carries them to the cells with snapshot_on_cells (stresses, then times the ramp) and
// pressure_head_on_cells.

#include <filesystem>

#include "forcing/weather_grid.hpp"
#include "state/cells.hpp"
#include "state/settings.hpp"

namespace flowhs {

// Millibars of air pressure to metres of water.
inline constexpr float millibar_to_head = 0.0102f;

// The wind grid, every cell located in it, and the two wind snapshots, as unramped stresses, that
// bracket t_hours. Each widening of the location search is logged in `search_log`.
void INITIALIZE_SPATIAL_WIND(const ForcingSettings& forcing, double grid_angle, const Cells& cells,
                             double t_hours, const std::filesystem::path& search_log,
                             GriddedWeather& weather);

// Gridded pressure needs the wind grid: without gridded wind it is switched off with three
// console lines. Otherwise the first two snapshots are read and the cells get the pressure head
// at t_hours.
void INITIALIZE_PRESSURE(ForcingSettings& forcing, const Cells& cells, double t_hours,
                         GriddedWeather& weather, Array<float>& pressure_head);

// The pressure head (m) of every cell at time t; ghosts copy their source cells and cells outside
// the wind grid get the lowest pressure of the pair.
void pressure_head_on_cells(const GriddedWeather& weather, const Cells& cells, double t_hours,
                            Array<float>& pressure_head);

// Lowers `pressure_min` to the lowest value of both snapshots held.
void update_pressure_minimum(GriddedWeather& weather);

}  // namespace flowhs
