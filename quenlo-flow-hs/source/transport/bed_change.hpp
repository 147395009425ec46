#pragma once
// The bed update of the total-load model and the relaxation of slopes steeper than the angle of
// repose. Depths are still-water depths, positive down; a positive bed-change rate is erosion.

#include "state/cells.hpp"
#include "transport/net_state.hpp"

namespace flowhs {

struct BedChangeSettings {
  int sediment_steps_per_update = 1;  // transport steps in one morphology interval, at least 1
  double morph_interval = 0;          // s
  double morph_accel_factor = 1;
  double porosity_factor = 1 / 0.6;  // 1/(1 − porosity)
  double drying_depth = 0.05;        // m
};

// Turns the summed bed-change rates into depth change: erosion beyond half the depth is limited
// with a console warning, a cell left without water keeps a tenth of the drying depth, the sums
// are cleared and the ghost cells take their source's depth.
void BEDCHANGE_NET(const BedChangeSettings& s, Cells& cells, Array<double>& etan, NetState& state);

// Keeps at least a tenth of the drying depth of water over every active cell.
void floor_water_level(const Cells& cells, double drying_depth, Array<double>& etan);

// One sweep over the cardinal pairs, judged on the depths at entry (the default method).
void AVALANCHEFAST5(double repose_tan, const Array<double>& hard_bottom_depth, Cells& cells,
                    Array<double>& snapshot);
// As AVALANCHEFAST5, with the south-west and north-west diagonal pairs as well.
void AVALANCHEFAST9(double repose_tan, const Array<double>& hard_bottom_depth, Cells& cells,
                    Array<double>& snapshot);
// Up to two sweeps over all eight neighbours, each cell's group moved half-way to the repose
// slope on the current depths.
void AVALANCHE(double repose_tan, const Array<double>& hard_bottom_depth, Cells& cells);

// The method of NET_AVALANCHING_METHOD (1, 2 or 3; any other runs none).
void run_avalanching(int method, double repose_tan, const Array<double>& hard_bottom_depth,
                     Cells& cells, Array<double>& snapshot);

}  // namespace flowhs
