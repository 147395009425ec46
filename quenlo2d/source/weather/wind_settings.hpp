#pragma once
// Settings of the wind and atmospheric-pressure forcing, read from the card file. The switches
// that other folders read (which forcings are on) are in ForcingSwitches.
#include <string>

namespace quenlo2d {

// Kind of gridded meteorological input.
enum class MetFileFormat : int { oceanweather = 0, single_file = 6 };

struct WindSettings {
  std::string wind_curve_path;  // group of the wind curve in the parameter file
  std::string wind_file;        // gridded wind, or wind and pressure together
  std::string pressure_file;    // Oceanweather pressure file, or the ASCII pressure curve
  std::string wind_xy_file;     // world coordinates of the wind-grid points
  bool wind_xy_given = false;
  int met_file_format = 0;                  // MetFileFormat
  float wind_drag_coef = 0.4f;              // numerator of the drag law, not von Kármán's 0.41
  float air_water_density_ratio = 0.0012f;  // rho_air / rho_water
  float anemometer_height = 10.0f;          // m
  float ambient_pressure = 1010.0f;         // mbar, level of no inverse-barometer set-up
  int wind_grid_ni = 0;                     // rows of the wind grid (along y from the grid card)
  int wind_grid_nj = 0;                     // points per row (along x)
  // Regular wind grid: y of the first row, x of the first column, row spacing (rows run to
  // smaller y), column spacing (m, world frame).
  float wind_grid_params[4] = {};
  double met_time_increment = 0.0;  // h between record sets of the single file
  int wind_out_times_list = 0;      // output time list of the wind datasets, 0 none
};

}  // namespace quenlo2d
