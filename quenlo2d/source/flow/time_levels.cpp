#include "flow/time_levels.hpp"

namespace quenlo2d {

void STORE_PREVIOUS_LEVEL(FlowState& flow) {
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
