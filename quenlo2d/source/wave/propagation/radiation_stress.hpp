#pragma once
// Radiation stresses of linear theory integrated over a column's spectrum (Longuet-Higgins and
// Stewart 1964), per unit water density.

#include "wave/propagation/march_state.hpp"

namespace quenlo::wave {

// Fills column c of sxx, sxy, syy; in the backward march adds the reflected wave's stresses (its
// Sxy with the sign of the unmirrored frame).
void RADSTRESS_COLUMN(const SpectralGrid& spectral, const MarchGrid& grid, int c,
                      WaveCoreState& core);

}  // namespace quenlo::wave
