#pragma once
// Depth-induced breaking of a random wave field in one cell: the breaker height of the march and
// the five rate forms of the action balance. Each form gives the rate at which the action of every
// bin decays (1/s), the energy dissipation (negative, per unit density and g) and the flag.

namespace quenlo::wave {

struct BreakingCell {
  float height = 0.0f;             // significant height H of the row, m
  float depth = 0.0f;              // representative depth h_r, m (at least 0.01)
  float wavelength = 0.0f;         // representative wavelength L, m
  float phase_speed = 0.0f;        // representative phase speed C, m/s
  float sigma = 0.0f;              // representative intrinsic frequency, rad/s
  float slope = 0.0f;              // bed slope along the mean direction, positive shoaling
  float step = 0.0f;               // x-distance of the march step, m
  float deep_water_length = 0.0f;  // L₀ = 1.56·Tp², m
  bool previous_broke = false;     // the same row of the previous column broke
  bool neighbours_broke = false;   // one of the three cells of the previous column broke
};

struct BreakingResult {
  float rate = 0.0f;         // 1/s
  float dissipation = 0.0f;  // stored negative
  int index = 0;
};

// Depth-limited height of the march: γ = max(0.64, 0.76·kh + 0.29),
// H_b = max(0.88/k·tanh(γ·kh/0.88), 0.64·h) (the slope is not used).
float BREAKER_HEIGHT(float h, float slope, float k);

// Fraction of breaking waves in a Rayleigh distribution cut at the breaker height:
// Q(a) = (1 + πa/4)·exp(−πa/4), 0 above a = 25 (Battjes and Janssen 1978, Thornton and Guza 1983).
double breaker_fraction(double a);

// The default form: breaker height 0.17·L₀·(1 − exp(−1.5π·h/L₀)) (Goda 1970), spread over the
// cell by half its fall over the step, in the shape of form 1.
BreakingResult breaking_default(const BreakingCell& cell);
// Form 1: Battjes–Janssen with γ from the slope; breaks once H_rms exceeds H_m or the row broke.
BreakingResult breaking_slope_gamma(const BreakingCell& cell);
// Form 2: bore dissipation with the breaker height of BREAKER_HEIGHT.
BreakingResult BREAK_DISS_QB_CELL(const BreakingCell& cell);
// Form 3: a steepness-limited dissipation of the fifth power of H_rms.
BreakingResult breaking_steepness(const BreakingCell& cell);
// Form 4: Thornton–Guza-type dissipation with erf, triggered by H or a neighbour's breaking.
BreakingResult BREAK_DISS_ERF_CELL(const BreakingCell& cell);

BreakingResult breaking_form(int iwvbk, const BreakingCell& cell);

}  // namespace quenlo::wave
