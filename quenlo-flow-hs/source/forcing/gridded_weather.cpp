#include "forcing/gridded_weather.hpp"

#include <algorithm>

#include "common/log.hpp"
#include "common/oceanweather.hpp"
#include "forcing/wind_drag.hpp"

namespace flowhs {

void INITIALIZE_SPATIAL_WIND(const GriddedWeatherCards& cards, const WeatherCells& cells,
                             double t_hours, const std::filesystem::path& search_log,
                             GriddedWind& wind) {
  int rows = 0, columns = 0;
  {
    quenlo::SnapshotFile file(cards.wind_file);
    quenlo::SnapshotHeader header;
    std::vector<Array2<float>> values;
    if (file.read(2, header, values)) {
      rows = header.rows;
      columns = header.columns;
    }
  }
  read_wind_grid_points(cards.wind_xy_file, rows, columns, wind.x, wind.y);
  wind.locations = locate_in_wind_grid(wind.x, wind.y, cells.x, cells.y, cells.ncells,
                                       cells.ncells_total, search_log);
  wind.stress.label = "wind";
  const float k = cards.drag_coefficient;
  const double angle = cards.grid_angle;
  wind.stress.convert = [k, angle](std::vector<Array2<float>>& uv) {
    Array2<float>& u = uv[0];
    Array2<float>& v = uv[1];
    for (int j = 1; j <= u.size2(); ++j) {
      for (int i = 1; i <= u.size1(); ++i) {
        const WindStress s = wind_vector_stress(u(i, j), v(i, j), k, angle);
        u(i, j) = s.x;
        v(i, j) = s.y;
      }
    }
  };
  open_snapshot_pair(cards.wind_file, 2, t_hours, wind.stress, rows, columns);
  quenlo::log::console(" done with first two spatial wind fields");
}

void update_pressure_minimum(GriddedPressure& pressure) {
  for (const auto* field : {&pressure.pressure.older[0], &pressure.pressure.newer[0]}) {
    for (float p : field->span()) pressure.minimum = std::min(pressure.minimum, p);
  }
}

void pressure_head_on_cells(const GriddedPressure& pressure, const WeatherCells& cells,
                            const Array<WindLocation>& locations, double t_hours,
                            Array<float>& pressure_head) {
  snapshot_on_cells(pressure.pressure, 1, t_hours, locations, cells.ncells, pressure.minimum,
                    pressure_head);
  for (int n = cells.ncells + 1; n <= cells.ncells_total; ++n) {
    pressure_head(n) = pressure_head(cells.ghost_source_cell(n - cells.ncells));
  }
  for (int n = 1; n <= cells.ncells_total; ++n) pressure_head(n) *= millibar_to_head;
}

void INITIALIZE_PRESSURE(GriddedWeatherCards& cards, const WeatherCells& cells, double t_hours,
                         const GriddedWind& wind, GriddedPressure& pressure,
                         Array<float>& pressure_head) {
  if (cards.spatial_pressure_on && !cards.spatial_wind_on) {
    quenlo::log::console(" Atmos. Pressure Sim requries spatial wind field");
    quenlo::log::console(" Spatial wind field has not been activated");
    quenlo::log::console(" Pressure simulation has been disabled");
    cards.spatial_pressure_on = false;
  }
  if (!cards.spatial_pressure_on) return;
  pressure.pressure.label = "pressure";
  open_snapshot_pair(cards.pressure_file, 1, t_hours, pressure.pressure, wind.stress.rows,
                     wind.stress.columns);
  quenlo::log::console(" done with first two pressure fields");
  pressure.minimum = 1.0e8f;
  update_pressure_minimum(pressure);
  pressure_head_on_cells(pressure, cells, wind.locations, t_hours, pressure_head);
}

}  // namespace flowhs
