#pragma once
// Horizontal eddy viscosity of the turbulence model, repaired beside walls, dry cells and
// boundary strings, and the face depth and viscosity that every conductance is built from.
#include "grid/cell_grid.hpp"
#include "state/boundaries.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// The wave fields that add mixing in runs with waves; null without waves.
struct WaveMixing {
  const Array<float>* whgt = nullptr;      // wave height, m
  const Array<float>* worb = nullptr;      // near-bed orbital velocity, m/s
  const Array<float>* wavestrx = nullptr;  // wave forcing, m²/s²
  const Array<float>* wavestry = nullptr;
  bool present() const { return whgt && worb && wavestrx && wavestry; }
};

void EDDYVIS(const CellGrid& grid, const HydroSettings& hydro, int run_mode,
             const Boundaries& boundaries, const WaveMixing& waves, FlowState& flow);

}  // namespace quenlo2d
