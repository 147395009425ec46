#pragma once
// The sediment part of a time step: the transport step, the bed update and the avalanching, each
// when its count of hydrodynamic steps is reached, between the new level and its adoption.

#include <vector>

#include "output/hot_start_file.hpp"
#include "run/model.hpp"

namespace flowhs {

// Builds the transport state once cards, grid and boundary strings exist.
void SET_UP_TRANSPORT(Model& model);

void SEDIMENT_UPDATE(Model& model);

// The hot-start datasets of the transport state: the pending bed change, the concentration of the
// active formulation and the salinity.
void add_transport_hot_start_fields(Model& model, std::vector<HotStartField>& fields);

// The transport entries of PARMS, in seconds for the timers, and their restore from `values`
// starting at `first` (0-based). The record may come from a run with other transports: what it
// holds is told by its length, and only the timers that both runs have are taken.
std::vector<float> transport_parms(const Model& model);
void restore_transport_parms(std::span<const float> values, std::size_t first, Model& model);

// The transport part of the run statistics, beside the flow part that has just sampled (its
// count grew past `samples_before`) or closed the window.
void TRANSPORT_STATISTICS(Model& model, int samples_before, bool closed_before);

// The salinity part of a time step, after the sediment part.
void SALINITY_UPDATE(Model& model);

}  // namespace flowhs
