#include "flow/forcing.hpp"

namespace quenlo2d {

void SUM_MOMENTUM_FORCING(const CellGrid& grid, int run_mode, const ForcingSwitches& switches,
                          const AtmosphericForcing& atmosphere, const WaveForcing& waves,
                          FlowState& flow) {
  // Clearing first keeps repeated calls from accumulating; with no source active, the forcing
  // stays zero.
  flow.forcex.fill(0.0f);
  flow.forcey.fill(0.0f);
  const int n = grid.num_active_cells;
  if (run_mode >= 3 && waves.wavestrx != nullptr && waves.wavestry != nullptr) {
    for (int i = 1; i <= n; ++i) {
      flow.forcex(i) += (*waves.wavestrx)(i);
      flow.forcey(i) += (*waves.wavestry)(i);
    }
  }
  // The size test skips wind when its array does not cover the active cells; tauwindy is taken to
  // be as long as tauwindx.
  if ((switches.wind_field_on || switches.wind_curve_on) && atmosphere.tauwindx.size() >= n) {
    for (int i = 1; i <= n; ++i) {
      flow.forcex(i) += atmosphere.tauwindx(i);
      flow.forcey(i) += atmosphere.tauwindy(i);
    }
  }
}

}  // namespace quenlo2d
