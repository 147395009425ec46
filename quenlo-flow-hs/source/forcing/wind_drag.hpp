#pragma once
// Surface stress of the wind, and the stresses of a wind curve (one speed and direction per
// record time). Stresses are kinematic (m²/s², stress over water density) along the model grid's
// axes, and are held without the ramp: the per-step update ramps them after interpolating.

#include "state/forcing_records.hpp"
#include "state/settings.hpp"

namespace flowhs {

struct WindStress {
  float x = 0.0f;  // along the grid's +x
  float y = 0.0f;  // along the grid's +y
};

// The drag law Cd = (K / (14.56 − 2 ln U10))², τ = Cd · 0.0012 · U10², from a speed U10 at 10 m
// (m/s) and the direction the wind comes from (degrees clockwise from north). GRID_ANGLE turns
// the stress into the grid's axes; π is taken as 3.14159. A calm gives no stress.
WindStress wind_drag_stress(float u10, float direction, float drag_coefficient, double grid_angle);

// A speed measured at `height` metres brought to 10 m by the one-seventh power law.
float speed_at_10m(float speed, double height);

// The stress of a gridded wind given as eastward and northward speeds (m/s).
WindStress wind_vector_stress(float u, float v, float drag_coefficient, double grid_angle);

// The stress of wind-curve record k (from 1), its speed brought to 10 m, unramped.
WindStress wind_curve_record_stress(const ForcingSettings& forcing, double grid_angle, int k);

// The stresses of the curve's first interval (records 1 and 2; a curve of one record is constant).
// "finished initializing wind stress" goes to the diagnostic file.
void INITIALIZE_WIND_CURVE(const ForcingSettings& forcing, double grid_angle,
                           WindCurveState& state);

}  // namespace flowhs
