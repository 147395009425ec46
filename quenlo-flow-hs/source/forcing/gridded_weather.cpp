/*
 * Prepares gridded wind and pressure for the run. INITIALIZE_SPATIAL_WIND has to run before
 * INITIALIZE_PRESSURE, because the pressure pair is opened with the wind pair's rows and columns
 * and reaches the cells through the wind's interpolation table. Wind is held as stress components,
 * while pressure stays in file units until it has been interpolated onto the cells.
 */
#include "forcing/gridded_weather.hpp"

#include <algorithm>

#include "common/log.hpp"
#include "common/oceanweather.hpp"
#include "forcing/wind_drag.hpp"

namespace flowhs {

void INITIALIZE_SPATIAL_WIND(const ForcingSettings& forcing, double grid_angle, const Cells& cells,
                             double t_hours, const std::filesystem::path& search_log,
                             GriddedWeather& weather) {
  // The header is read first just for the grid size, which the coordinate reader needs; the inner
  // scope ends this reader before open_snapshot_pair is given the same file.
  int rows = 0, columns = 0;
  {
    quenlo::SnapshotFile file(forcing.wind_file_name);
    quenlo::SnapshotHeader header;
    std::vector<Array2<float>> values;
    if (file.read(2, header, values)) {
      rows = header.rows;
      columns = header.columns;
    }
  }
  read_wind_grid_points(forcing.wind_xy_file_name, rows, columns, weather.grid_x, weather.grid_y);
  weather.wind_interp =
      locate_in_wind_grid(weather.grid_x, weather.grid_y, cells.cell_x, cells.cell_y, cells.ncells,
                          cells.ncells_total, search_log);
  weather.wind.label = "wind";
  const float k = forcing.wind_drag_coefficient;
  // Stored in `weather` and used after this call returns, so the coefficient and angle are
  // captured by value. It is set before open_snapshot_pair so that the first two snapshots are
  // converted too.
  weather.wind.convert = [k, grid_angle](std::vector<Array2<float>>& uv) {
    Array2<float>& u = uv[0];
    Array2<float>& v = uv[1];
    for (int j = 1; j <= u.size2(); ++j) {
      for (int i = 1; i <= u.size1(); ++i) {
        // Both components are read before either is overwritten, since each stress depends on the
        // whole wind vector.
        const WindStress s = wind_vector_stress(u(i, j), v(i, j), k, grid_angle);
        u(i, j) = s.x;
        v(i, j) = s.y;
      }
    }
  };
  open_snapshot_pair(forcing.wind_file_name, 2, t_hours, weather.wind, rows, columns);
  quenlo::log::console(" done with first two spatial wind fields");
}

// The minimum carries over between calls and can only fall, unless the caller resets it first. A
// NaN compares false and is skipped.
void update_pressure_minimum(GriddedWeather& weather) {
  for (const auto* field : {&weather.pressure.older[0], &weather.pressure.newer[0]}) {
    for (float p : field->span()) weather.pressure_min = std::min(weather.pressure_min, p);
  }
}

void pressure_head_on_cells(const GriddedWeather& weather, const Cells& cells, double t_hours,
                            Array<float>& pressure_head) {
  snapshot_on_cells(weather.pressure, 1, t_hours, weather.wind_interp, cells.ncells,
                    weather.pressure_min, pressure_head);
  // Ghosts are filled while the values are still pressures, so the final loop converts every cell
  // exactly once: 1013 becomes 1013 · 0.0102 ≈ 10.33 m.
  for (int n = cells.ncells + 1; n <= cells.ncells_total; ++n) {
    pressure_head(n) = pressure_head(cells.ghost_source_cell(n - cells.ncells));
  }
  for (int n = 1; n <= cells.ncells_total; ++n) pressure_head(n) *= millibar_to_head;
}

void INITIALIZE_PRESSURE(ForcingSettings& forcing, const Cells& cells, double t_hours,
                         GriddedWeather& weather, Array<float>& pressure_head) {
  // Clears the flag in the caller's settings, so later tests of it see pressure as off.
  if (forcing.spatial_pressure_on && !forcing.spatial_wind_on) {
    quenlo::log::console(" Atmos. Pressure Sim requries spatial wind field");
    quenlo::log::console(" Spatial wind field has not been activated");
    quenlo::log::console(" Pressure simulation has been disabled");
    forcing.spatial_pressure_on = false;
  }
  if (!forcing.spatial_pressure_on) return;
  weather.pressure.label = "pressure";
  open_snapshot_pair(forcing.pressure_file_name, 1, t_hours, weather.pressure, weather.wind.rows,
                     weather.wind.columns);
  quenlo::log::console(" done with first two pressure fields");
  // Starts far above any air pressure in millibars, so the first value read replaces it. The
  // minimum must be known before the interpolation below, which uses it outside the grid.
  weather.pressure_min = 1.0e8f;
  update_pressure_minimum(weather);
  if (pressure_head.size() < cells.ncells_total) pressure_head = Array<float>(cells.ncells_total);
  pressure_head_on_cells(weather, cells, t_hours, pressure_head);
}

}  // namespace flowhs
