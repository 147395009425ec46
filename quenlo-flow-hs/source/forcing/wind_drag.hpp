#pragma once
// Surface stress of the wind, and the stresses of a wind curve (one speed and direction per
// record time). Stresses are kinematic (m²/s², stress over water density) along the model grid's
// axes, and are held without the ramp: the per-step update ramps them after interpolating.

#include "common/array.hpp"

namespace flowhs {

using quenlo::Array;
using quenlo::Array2;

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

struct WindCurveCards {
  bool wind_on = false;             // a wind curve is given
  Array<float> times;               // hours
  Array2<float> values;             // (1 speed m/s, 2 direction degrees; record)
  double anemometer_height = 10.0;  // m
  float drag_coefficient = 0.4f;    // K of the drag law
  double grid_angle = 0.0;          // degrees, clockwise
};

struct WindCurveState {
  int index = 1;            // the interval in use, between records index and index + 1
  float stress_x[2] = {};   // stresses of the interval's two records
  float stress_y[2] = {};
};

// The stresses of the first interval of the curve ("finished initializing wind stress" goes to
// the diagnostic file).
void INITIALIZE_WIND_CURVE(const WindCurveCards& cards, WindCurveState& state);

// The unramped curve stress at time t (hours): the interval advances as the clock passes the
// record times, stops at the last one, and a curve of one record is constant.
WindStress wind_curve_stress(const WindCurveCards& cards, WindCurveState& state, double t_hours);

}  // namespace flowhs
