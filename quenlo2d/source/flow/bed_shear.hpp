#pragma once
// Bed shear stress under currents, and under waves and currents together, with the friction
// coefficient brought up to date with the depth.
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// The wave fields on the flow cells that the bed friction reads in runs with waves: near-bed
// orbital velocity (m/s), period (s) and direction in the grid's frame (rad). Null without waves.
struct WavesOnCells {
  const Array<float>* worb = nullptr;
  const Array<float>* wper = nullptr;
  const Array<float>* wavangle = nullptr;
  bool present() const { return worb != nullptr && wper != nullptr && wavangle != nullptr; }
};

// Coefficients of the parametric mean-stress law Y = 1 + b·X^p·(1 − X)^q (Soulsby et al. 1993,
// "Wave-current interaction within and outside the bottom boundary layer"), by model, and the
// tables of ln fw and ln Cd at log10(A/z0) or log10(h/z0) = 2 … 5.
struct WcStressCoefficients {
  float b[4] = {}, p[4] = {}, q[4] = {};
  float j = 0.0f;
  float fw_table[6] = {};  // [2..5]
  float cd_table[6] = {};  // [2..5]
};

// Loads the coefficient set of the selected model (3 DATA13, 4 HT91, otherwise F84).
WcStressCoefficients WC_STRESS_MODEL_SET(int model);

// Speed, friction velocity scale, stress and friction velocity of one point.
struct PointStress {
  float uv = 0.0f, uelwc = 0.0f, taub = 0.0f;
};

// Quadratic current stress ρ·Cd·U².
PointStress CURRENT_STRESS(float cd, float u, float v, float density);
PointStress WC_STRESS_SIMPLE(float cd, float z0, float u, float v, float uorb, float period,
                             float density);
PointStress WC_STRESS_FW_SWART(const WcStressCoefficients& c, float cd, float z0, float u, float v,
                               float uorb, float period, float wave_dir, float density);
PointStress WC_STRESS_FW_TABLE_CD(const WcStressCoefficients& c, float h, float z0, float u,
                                  float v, float uorb, float period, float wave_dir, float density);
PointStress WC_STRESS_FW_TABLE(const WcStressCoefficients& c, float cd, float z0, float u, float v,
                               float uorb, float period, float wave_dir, float density);

// Cd times the wave–current velocity scale of the selected model at one point, m/s.
float WC_FRICTION_COEF(const HydroSettings& hydro, const WcStressCoefficients& c, float h, float cd,
                       float z0, float u, float v, float uorb, float period, float wave_dir);

// Friction inputs that the bed shear keeps apart from cfrict: the unscaled drag coefficient of a
// DRAG_COEF input when the bed-slope factor applies.
struct BedFrictionInput {
  Array<float> base_drag;  // per cell, only for DRAG_COEF with the bed-slope factor
};

// Friction from the current depth, then uv, uelwc, taub and ustar_bed of every cell.
void UV_BEDSHEAR(const CellGrid& grid, const HydroSettings& hydro, int run_mode,
                 const WcStressCoefficients& coefficients, const WavesOnCells& waves,
                 BedFrictionInput& input, FlowState& flow);

}  // namespace quenlo2d
