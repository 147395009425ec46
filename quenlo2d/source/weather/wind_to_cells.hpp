#pragma once
// Wind-grid values onto the flow cells: the wind grid is moved into the flow grid's local frame,
// every active cell centre is located in a wind-grid cell (a quadrilateral of four neighbouring
// points), and its bilinear weights are kept, with a cache file beside the wind file.
#include <string>
#include <vector>

#include "common/array.hpp"
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"
#include "weather/weather_state.hpp"

namespace quenlo2d {

// World coordinates of the wind-grid points into the local frame of the flow grid (the inverse
// of its local-to-world rotation about the origin).
void WIND_GRID_TO_LOCAL(float grid_angle, float origin_x, float origin_y, WeatherState& w);

// The wind-grid cell and weights of every active cell, written into `index` and `weights`
// (cell, 1..2): row, point and the fractions towards the next point and the next row; 0 0 for
// a cell outside the wind grid. Messages of the search go to `messages`.
struct SearchMessage {
  std::string text;
  bool console_only = false;
};
void LOCATE_IN_WIND_GRID(const CellGrid& grid, const WeatherState& w, quenlo::Array2<int>& index,
                         quenlo::Array2<float>& weights, std::vector<SearchMessage>& messages);

// The search above, with the cache `w.wind_coef_file`: left alone when it holds exactly this
// result, written afresh otherwise.
void INTPCOEF_WNDFL(const CellGrid& grid, WeatherState& w, AtmosphericForcing& forcing);

// The bytes of the cache for a set of coefficients.
std::vector<unsigned char> coefficient_cache_bytes(int num_active_cells, int num_cells, int ni,
                                                   int nj, const quenlo::Array2<int>& index,
                                                   const quenlo::Array2<float>& weights);

// Bilinear value of a wind-grid field at a cell with coefficients (i, j, w1, w2); 0 outside.
inline float wind_grid_value(const quenlo::Array2<float>& f, int i, int j, float w1, float w2) {
  if (i * j == 0) return 0.0f;
  return (1.0f - w2) * ((1.0f - w1) * f(i, j) + w1 * f(i, j + 1)) +
         w2 * ((1.0f - w1) * f(i + 1, j) + w1 * f(i + 1, j + 1));
}

// The block of wind-grid points that the located cells use (for the time interpolation).
void set_used_block(int num_active_cells, const quenlo::Array2<int>& index, WeatherState& w);

}  // namespace quenlo2d
