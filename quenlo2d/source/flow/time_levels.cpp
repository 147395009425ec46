#include "flow/time_levels.hpp"

#include <algorithm>

namespace quenlo2d {

void START_FILMS(float grav, float most, FlowState& flow) {
  for (int i = 1; i <= flow.film.size(); ++i) {
    const float depth = flow.p(i) / grav - flow.zb(i);
    flow.film(i) = flow.idry(i) == 1 ? depth : std::clamp(depth, 0.0f, most);
  }
}

void STORE_PREVIOUS_LEVEL(float grav, FlowState& flow) {
  for (int i = 1; i <= flow.film.size(); ++i) flow.film(i) = cell_water_depth(flow, grav, i);
  flow.h1 = flow.h;
  flow.previous_pressure = flow.p;
  flow.pressure_correction.fill(0.0f);
  flow.v1 = flow.v;
  flow.u1 = flow.u;
  keep_wet_flags(flow);
}

void RESTORE_PREVIOUS_LEVEL(FlowState& flow) {
  flow.p = flow.previous_pressure;
  flow.h = flow.h1;
  flow.pressure_correction.fill(0.0f);
  flow.v = flow.v1;
  flow.u = flow.u1;
}

}  // namespace quenlo2d
