#pragma once
// Bottom friction of every face and the horizontal eddy viscosity of every cell.

#include <algorithm>
#include <cmath>

#include "state/cells.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"

namespace flowhs {

struct FrictionOptions {
  bool use_mixing = true;
  bool use_wall_friction = false;
  bool waves_on = false;
  double gravity = 9.8f;
};

void FRICTION_AND_VISCOSITY(const Cells& cells, const HydroSettings& hydro,
                            const ForcingSettings& forcing_cards, const FrictionOptions& options,
                            const CellWaves& waves, const CellForcing& forcing, FlowState& flow);

// The shallow-water factor's exponential from 1 m of depth on, where its argument stops at −10.
inline const float deep_face_exponential = std::exp(-10.0f);

// Manning friction coefficient g·n²/h^(1/3) of a face of depth h, raised in shallow water
// by the factor 1 + exp(-10 h) so that a film of water does not race.
inline float manning_coefficient(double gravity, float n, float h) {
  const float cf = static_cast<float>(gravity * static_cast<double>(n * n) /
                                      static_cast<double>(std::pow(h, 0.333f)));
  const float film = h >= 1.0f ? deep_face_exponential : std::exp(-std::min(10.0f, 10.0f * h));
  return cf * (1.0f + film);
}

}  // namespace flowhs
