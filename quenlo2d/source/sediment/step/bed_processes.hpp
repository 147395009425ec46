#pragma once
// What the bed does beside the exchange with the water: downslope bed load, slides of slopes
// steeper than the angle of repose, and the report of the run's sediment balance.
#include "sediment/step/sediment_step.hpp"

namespace quenlo2d {

// Downslope transport of the bed load of every class into Sb, from the bed at the start of the
// step, and the bed-load rate of each cell and class (kg/m/s) into bedslope_coef.
void BEDSLOPE_TERM(const SedimentContext& in, const FlowState& flow, SedimentState& sed);

// The steady waves of the constant-wave cards in every cell for this step: height and direction
// from the cards, the height at most 1.5 times the depth, the wave length by linear dispersion
// over the current, the near-bed orbital velocity, and height and orbital velocity ramped by the
// square root of the ramp factor. They drive the transport only, not the flow.
void CONSTANT_WAVES(const SedimentContext& in, const FlowState& flow, CellWaves& waves);

// The wave-induced transport of every class along the wave direction: its actual rate (m^2/s)
// into wave_transport_rate, and the divergence of its mass rate added to Sb.
void WAVE_SED_TRANSPORT(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                        SedimentState& sed);

// Moves bed from the higher to the lower cell of every pair steeper than the angle of repose,
// in relaxation sweeps, until none is or the sweep limit is reached. Changes flow.zb only; the
// volume lost by one cell is gained by the other. Returns the number of sweeps made.
int AVALANCHE_BED(const SedimentContext& in, const SedimentState& sed, FlowState& flow);

// The volumes of the sediment balance of the step and of the run (m^3 of grains).
struct SedimentBalance {
  double storage_change = 0.0, efflux = 0.0, erosion = 0.0, deposition = 0.0, balance = 0.0;
  double storage = 0.0, cumulative_efflux = 0.0, cumulative_erosion = 0.0;
  double cumulative_deposition = 0.0, cumulative_balance = 0.0;
  double percent_error = 0.0, cumulative_percent_error = 0.0;
};

// Sums the balance of the step and of the run, writes it to the console and the diagnostic
// file, and adds the step's net efflux to the run's.
SedimentBalance SED_BALANCE_REPORT(const SedimentContext& in, const FlowState& flow,
                                   SedimentState& sed);

}  // namespace quenlo2d
