#pragma once
// The one list of what a restart file holds: the datasets of the group "Datasets", each with its
// units and the cell fields it is written from and read back into. The writer walks the list in
// order, and the reader reads every entry of it; a model that adds state to the restart adds
// its lines to `restart_fields`.
#include <functional>
#include <string>
#include <vector>

#include "common/array.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

inline constexpr const char* kRestartGroup = "Datasets/";

struct RestartField {
  std::string name;
  const char* units;
  quenlo::Array<float>* x;            // the field, or its x component
  quenlo::Array<float>* y = nullptr;  // the y component of a vector
  bool negated = false;               // stored as minus the field (a depth from a bed level)
  // What the reader does when the dataset is absent; by default the field keeps its value.
  std::function<void()> when_missing = {};
};

// The state that a restart carries. The sediment and salinity fields are null while those
// models are not in the run.
struct RestartState {
  FlowState& flow;
  quenlo::Array<float>* salinity = nullptr;  // ppt
  bool sediment_on = false;                  // the bed level is part of the state
};

// The datasets in the order they are written: water pressure and currents, then the rest.
std::vector<RestartField> restart_fields(RestartState& state);

}  // namespace quenlo2d
