/*
 * Computes how fast breaking drains wave energy in one cell, from the height, depth and wave
 * scales handed in. breaking_form picks one of five formulas. Two of them get the rate first, from
 * the fraction of breaking waves at both ends of the step, and derive the dissipation from it; the
 * other three get the dissipation first and divide by the squared rms height. Nothing is stored
 * between calls: breaking carries on from column to column only through the flags that the caller
 * sets in the cell.
 */
#include "wave/physics/breaking.hpp"

#include <cmath>

namespace quenlo::wave {

namespace {

constexpr float gravity = 9.806f;
constexpr float pi = 3.1415927f;
constexpr float sqrt2 = 1.4142135f;
constexpr float trigger_ratio = 0.72f;  // H / H_b above which forms 0, 2 and 4 flag breaking

// Breaker height of forms 2 and 4 from the representative wavenumber.
float representative_breaker_height(const BreakingCell& cell) {
  // Needs a wavelength above 0, as the wavenumber divides here and again in BREAKER_HEIGHT.
  const float k = 2.0f * pi / cell.wavelength;
  return BREAKER_HEIGHT(cell.depth, cell.slope, k);
}

// Rate of forms 0 and 1: the fraction of waves between the breaker heights at the two ends of the
// step, against the unbroken part, per transit time of the step. In double, since 1 − Q cancels.
// The default form holds its lower breaker height at 0; form 1 squares it as it comes, so a
// spread wider than the breaker height itself gives the lower height's magnitude.
enum class LowerBreaker { floored, as_is };
float spread_rate(const BreakingCell& cell, double breaker, double delta, LowerBreaker lower_rule) {
  const double h = cell.height;
  const double upper = breaker + delta;
  const double lower =
      lower_rule == LowerBreaker::floored ? std::fmax(breaker - delta, 0.0) : breaker - delta;
  // Worked case: H = 2, breaker 1.6 and delta 0.2 give a = 2.07 and 1.25, so Q = 0.52 and 0.74.
  // The rate is 0.22 / 0.48 = 0.47 per transit, or 0.23 per second for C = 5 m/s and a step of 10
  // m.
  const double a_upper = (1.6 * upper / h) * (1.6 * upper / h);
  const double a_lower = (1.6 * lower / h) * (1.6 * lower / h);
  const double q_upper = breaker_fraction(a_upper);
  const double q_lower = breaker_fraction(a_lower);
  const double unbroken = 1.0 - q_upper;
  // An upper height of 0 makes Q exactly 1; the rate is then 0 instead of a division by zero.
  if (unbroken <= 0.0) return 0.0f;
  return static_cast<float>((q_lower - q_upper) / unbroken * static_cast<double>(cell.phase_speed) /
                            static_cast<double>(cell.step));
}

BreakingResult with_dissipation(float rate, float h_rms, int index) {
  return {rate, -(gravity / 8.0f) * h_rms * h_rms * rate, index};
}

}  // namespace

float BREAKER_HEIGHT(float h, float /*slope*/, float k) {
  const float kh = k * h;
  // The floor of 0.64 holds up to kh of about 0.46. For h = 2 and k = 0.1 the tanh term gives
  // 1.271, just under 0.64 · h = 1.28, so the second floor decides.
  const float gamma = std::fmax(0.64f, 0.76f * kh + 0.29f);
  return std::fmax(0.88f / k * std::tanh(gamma * kh / 0.88f), 0.64f * h);
}

double breaker_fraction(double a) {
  // At a = 25 the fraction is already about 6e-8, so the cut makes no visible jump.
  if (a > 25.0) return 0.0;
  const double x = 0.25 * 3.14159265358979 * a;
  return (1.0 + x) * std::exp(-x);
}

BreakingResult breaking_default(const BreakingCell& cell) {
  if (cell.height <= 0.0f || cell.step <= 0.0f) return {};
  const float l0 = cell.deep_water_length;
  const float decay = std::exp(-1.5f * pi * cell.depth / l0);
  const float breaker = 0.17f * l0 * (1.0f - decay);
  // Half the fall of the breaker height over the step, dH_b/dh = 0.255π·exp(−1.5π·h/L₀).
  const float delta = 0.5f * std::fmax(cell.slope, 0.0f) * cell.step * 0.255f * pi * decay;
  // On a flat or falling bed delta is 0, both ends have the same fraction and the rate is 0; the
  // flag still follows the height alone.
  const float rate = spread_rate(cell, breaker, delta, LowerBreaker::floored);
  const float h_rms = cell.height / sqrt2;
  return with_dissipation(rate, h_rms, cell.height > trigger_ratio * breaker ? 1 : 0);
}

BreakingResult breaking_slope_gamma(const BreakingCell& cell) {
  if (cell.height <= 0.0f || cell.step <= 0.0f) return {};
  const float s = cell.slope;
  // The two branches meet at a slope of 0.1 with 1.3; a slope of 0.04 gives 1.0.
  const float gamma = s <= 0.1f ? 5.0f * s + 0.8f : 1.3f;
  const float l = cell.wavelength;
  // The cap keeps cosh small enough to square further down, and tanh is practically 1 there
  // already.
  const float x = std::fmin(7.14f * gamma * cell.depth / l, 10.0f);
  const float breaker = 0.14f * l * std::tanh(x);
  const float h_rms = cell.height / sqrt2;
  // A row that broke in the previous column goes on dissipating below the breaker height.
  if (h_rms <= breaker && !cell.previous_broke) return {};
  const float cosh_x = std::cosh(x);
  const float delta = 0.5f * s * gamma * cell.step / (cosh_x * cosh_x);
  return with_dissipation(spread_rate(cell, breaker, delta, LowerBreaker::as_is), h_rms, 1);
}

BreakingResult BREAK_DISS_QB_CELL(const BreakingCell& cell) {
  if (cell.height <= 0.0f) return {};
  const float breaker = representative_breaker_height(cell);
  if (cell.height <= trigger_ratio * breaker && !cell.previous_broke) return {};
  const float h_rms = cell.height / sqrt2;
  // At or above the breaker height every wave counts as broken. Below it the fraction falls
  // steeply, from about 1 at b = 1 to about 0.01 when the rms height is half the breaker height.
  float qb = 1.0f;
  if (h_rms < breaker) {
    const float b = (h_rms / breaker) * (h_rms / breaker);
    qb = std::exp((0.9698f * b - 1.0f) / (0.6574f * b)) / 0.9551f;
  }
  const float dissipation = -(cell.sigma / (2.0f * pi)) * 2.4525f * qb * breaker * breaker;
  return {-dissipation * 0.8154944f / (h_rms * h_rms), dissipation, 1};
}

BreakingResult breaking_steepness(const BreakingCell& cell) {
  if (cell.height <= 0.0f) return {};
  const float kr = 2.0f * pi / cell.wavelength;
  const float kt = kr / std::tanh(kr * cell.depth);
  const float h_rms = cell.height / sqrt2;
  const float steep = h_rms * kt / 0.6f;
  // There is no breaker height or trigger here: the bracket goes to 0 for gentle waves and to 1
  // for steep ones, so the loss fades by itself and the flag is read from its size.
  const float d = 0.02116f * kr * std::sqrt(gravity * kt) * (kt / 0.6f) * (kt / 0.6f) *
                  (1.0f - std::pow(1.0f + steep * steep, -2.5f)) * std::pow(h_rms, 5.0f);
  return {8.0f * d / (gravity * h_rms * h_rms), -d, d > 1e-6f ? 1 : 0};
}

BreakingResult BREAK_DISS_ERF_CELL(const BreakingCell& cell) {
  if (cell.height <= 0.0f) return {};
  const float breaker = representative_breaker_height(cell);
  if (!(cell.height > trigger_ratio * breaker || cell.neighbours_broke)) return {};
  const float h_rms = cell.height / sqrt2;
  // The bracket below tends to 1 as r goes to 0 and vanishes for large r, so waves far under the
  // breaker height lose almost nothing even when a neighbour triggers the cell.
  const float r = breaker / h_rms;
  const float dissipation =
      -(cell.sigma / (2.0f * pi)) * (2.601269f / cell.depth) *
      ((r * r + 1.5f) * r * 0.942809f * std::exp(-r * r) + 1.0f - std::erf(r)) * h_rms * h_rms *
      h_rms;
  return {-dissipation * 0.8154944f / (h_rms * h_rms), dissipation, 1};
}

BreakingResult breaking_form(int iwvbk, const BreakingCell& cell) {
  switch (iwvbk) {
    case 1: return breaking_slope_gamma(cell);
    case 2: return BREAK_DISS_QB_CELL(cell);
    case 3: return breaking_steepness(cell);
    case 4: return BREAK_DISS_ERF_CELL(cell);
    // Form 0 and any number not listed take the default.
    default: return breaking_default(cell);
  }
}

}  // namespace quenlo::wave
