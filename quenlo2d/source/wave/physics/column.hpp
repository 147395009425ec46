#pragma once
// The implicit solve of one column of the steady action balance: segments of wet rows, their
// wavenumbers and propagation speeds, the balance coefficients and the post-solve limits.

#include <string>
#include <vector>

#include "wave/propagation/march_state.hpp"

namespace quenlo::wave {

// Reflection cells laid out per cell of the march frame (0 where a cell is not listed).
struct ReflectionMaps {
  Array2<float> fwd_coef;   // forward-reflection coefficient
  Array2<float> fwd_angle;  // wall angle, degrees
  Array2<int> bwd_index;    // first matching backward-reflection list entry
};

// Coefficient and wall angle (degrees) of the first forward-reflection entry of cell (i, j); 0
// where the cell is not listed.
inline float REFL_CELL_COEF(const ReflectionMaps& maps, int i, int j) {
  return maps.fwd_coef(i, j);
}
inline float REFL_CELL_ANGLE(const ReflectionMaps& maps, int i, int j) {
  return maps.fwd_angle(i, j);
}

// Everything one column solve reads and writes.
struct ColumnContext {
  const SpectralGrid& spectral;
  const MarchCondition& condition;
  const ReflectionMaps& reflection;
  MarchGrid& grid;
  WaveCoreState& core;
  int diffraction_limit = 1;
  bool bwd_refl_on = false;  // off during the backward march
};

// Wind of row j of column i: a spatial field or the condition's wind.
struct RowWind {
  float speed = 0.0f;      // m/s
  float direction = 0.0f;  // rad
};
RowWind row_wind(const ColumnContext& ctx, int i, int j);
// The wind speed that steers the limits and caps of column i: the condition's, or the column's
// largest with a wind field.
float column_wind_speed(const ColumnContext& ctx, int i);

// Advances core.column_spectrum from column i − 1 to column i.
void SOLVE_COLUMN(ColumnContext& ctx, int i);

// Writes the system rows of segment [j0, j1] for frequency ifreq (Δf its bin width).
void BALANCE_COEFFICIENTS(ColumnContext& ctx, FrequencyWork& work, int i, int j0, int j1, int ifreq,
                          const std::vector<float>& breaking_rate);

// The breaking of every row of the segment, the same for every frequency; writes the cell's
// breaking outputs unless breaking is off and returns the rate of each row (1/s).
void segment_breaking(ColumnContext& ctx, int i, int j0, int j1, std::vector<float>& rate);

}  // namespace quenlo::wave
