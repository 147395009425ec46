#pragma once
// Rubble-mound structures: the cells given on the structure cards get a fixed bed, and the faces
// that touch them a friction coefficient g / HC in the momentum step.

#include "common/array.hpp"
#include "state/cells.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"

namespace flowhs {

struct StructureFaces {
  bool on = false;
  Array<int> rm_cells;  // structure cells
  Array<int> u_faces;   // cells whose west face touches a structure
  Array<float> u_hc;    // face coefficient HC, m/s² per (m/s) (g / HC is the friction)
  Array<int> v_faces;   // cells whose south face touches a structure
  Array<float> v_hc;
};

// Lists the structure faces, converts the card's grid positions into cells, sets the structure
// bed and starts the structure cells at rest (dry where the bed is too high).
StructureFaces INITIALIZE_STRUCTURES(const StructureSettings& cards, double drying_depth,
                                     Cells& cells, FlowState& flow);

}  // namespace flowhs
