#pragma once
// Radiation stresses of linear theory integrated over a column's spectrum (Longuet-Higgins and
// Stewart 1964), per unit water density.

#include <array>
#include <cmath>

#include "wave/propagation/march_state.hpp"

namespace quenlo::wave {

// The shoaling part x / sinh(x), x = 2kh (capped at 10 inside sinh), of n = Cg / C = (1 + x /
// sinh x) / 2 for the components of one row of depth h. Without current every bin of a frequency
// has the same wavenumber, so each frequency keeps its last k and value and evaluates the sinh
// again only when k changes; the values are the same as those of a fresh evaluation.
class ShoalingFactors {
 public:
  explicit ShoalingFactors(float depth) : depth_(depth) { last_k_.fill(-1.0f); }
  float operator()(int f, float k) {
    const bool kept = f >= 0 && f < capacity;
    if (kept && last_k_[static_cast<std::size_t>(f)] == k)
      return value_[static_cast<std::size_t>(f)];
    const float x = 2.0f * k * depth_;
    const float value = x / std::sinh(std::fmin(x, 10.0f));
    if (kept) {
      last_k_[static_cast<std::size_t>(f)] = k;
      value_[static_cast<std::size_t>(f)] = value;
    }
    return value;
  }

 private:
  static constexpr int capacity = 64;  // frequencies remembered; more are evaluated every time
  float depth_;
  std::array<float, capacity> last_k_{}, value_{};
};

// Fills column c of sxx, sxy, syy; in the backward march adds the reflected wave's stresses (its
// Sxy with the sign of the unmirrored frame).
void RADSTRESS_COLUMN(const SpectralGrid& spectral, const MarchGrid& grid, int c,
                      WaveCoreState& core);

}  // namespace quenlo::wave
