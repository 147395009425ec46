#pragma once
// The graded bed under the water: the thickness of the mixing layer, the change of the bed with
// the sorting of the mixing layer in each sediment iteration, and after the iterations the final
// mixing-layer fractions and the stack of layers below it.
#include "sediment/step/sediment_step.hpp"

namespace quenlo2d {

// The mixing-layer thickness of every active cell (m): a constant, or half the ripple height
// (wave ripples where waves act, else current ripples 1000·d50/7 high), never below two median
// diameters or the minimum thickness.
void MIXING_LAYER(const SedimentContext& in, const CellWaves& waves, SedimentState& sed);

// The bed change of the step on a graded bed, class by class, solved with the mixing-layer
// balance of every class; renews dz, dzk, pbk_exch, the mixing-layer thickness and fractions,
// and raises errpbk. Gate cells do not change, nor do dry cells but for the load that the film
// of a cell which has just dried lays on its mixing layer; a cell on its hard bottom that would
// erode keeps its start-of-step mixing layer.
void BEDCHANGESORT(const SedimentContext& in, const FlowState& flow, SedimentState& sed);

// The bed change of each class that its concentration equation exchanged with the bed, from
// the final concentrations and the capacities the equation took: what the water gained the bed
// lost, class by class, whether or not the fractions had settled. The mixing layer follows the
// new change. Cells that BEDCHANGESORT held (gates, dry cells, cells on their hard bottom) keep
// its change.
void EXCHANGED_BED_CHANGE(const SedimentContext& in, const FlowState& flow, SedimentState& sed);

// The final mixing-layer fractions of the step from its bed change; a cell whose fractions
// fall below 0.9 in sum is reported. Raises errpbk.
void BEDSORT(const SedimentContext& in, const FlowState& flow, SedimentState& sed);

// Moves the bottom of the mixing layer through the layers below: layer 2 takes what the mixing
// layer gives up or draws on; one thinner than the minimum merges with layer 3, one thicker
// than 0.5 m splits.
void BEDGRAD(const SedimentContext& in, const FlowState& flow, SedimentState& sed);

}  // namespace quenlo2d
