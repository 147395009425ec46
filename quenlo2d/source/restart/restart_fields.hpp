#pragma once
// The one list of what a restart file holds: the datasets of the group "Datasets", each with its
// units and the cell fields it is written from and read back into. The writer walks the list in
// order, and the reader reads every entry of it; a model that adds state to the restart adds
// its lines to `restart_fields`.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/array.hpp"
#include "sediment/sediment_settings.hpp"
#include "sediment/sediment_state.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

inline constexpr const char* kRestartGroup = "Datasets/";

// Entries of one kind: when one is absent from a start-up file, the reader skips the later
// entries of its kind (a bed is read whole or not at all).
enum class RestartKind { single, concentration, thickness, fraction };

struct RestartField {
  std::string name;
  const char* units;
  std::span<float> x;       // the field over every cell, or its x component
  std::span<float> y = {};  // the y component of a vector
  bool negated = false;     // stored as minus the field (a depth from a bed level)
  RestartKind kind = RestartKind::single;
  // What the reader does when the dataset is absent; by default the field keeps its value.
  std::function<void()> when_missing = {};
  const char* found_text = nullptr;  // the reader's line for a dataset found, before its path
};

// The state that a restart carries. The sediment and salinity fields are null while those
// models are not in the run.
struct RestartState {
  FlowState& flow;
  quenlo::Array<float>* salinity = nullptr;  // ppt
  SedimentState* sediment = nullptr;         // the bed level and the sediment state
  const SedimentSettings* sediment_settings = nullptr;
  // Set by the reader when the file gives no concentration: the start computes equilibrium.
  bool conc_from_equilibrium = false;
};

// The datasets in the order they are written: water pressure and currents, the bed, the
// concentrations, each layer's thickness and class fractions, then the salinity.
std::vector<RestartField> restart_fields(RestartState& state);

}  // namespace quenlo2d
