#pragma once
// Prescribed values on the open boundaries at the start of every step: levels of the water-level
// strings (single series, tidal constituents, one series per cell), discharges of the flow
// strings, the faces extrapolated at water-level boundaries and the prescribed velocities of the
// water-level-and-velocity strings.

#include <array>
#include <vector>

#include "state/boundaries.hpp"
#include "state/cells.hpp"
#include "state/clock.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"

namespace flowhs {

// Speeds of M2, S2, N2, K2, K1, O1, M4, M6 in degrees per hour, the order of the constituent
// block's lines.
inline constexpr std::array<double, 8> tidal_speeds = {28.9841, 30.0,   28.4397, 30.0821,
                                                       15.0411, 13.943, 57.9682, 86.9523};

// The level of the tidal string at `time_hours`, ramped.
float tidal_level(const BoundarySettings& cards, double time_hours, float ramp);

void UPDATE_WSE_BC(const Cells& cells, const BoundarySettings& cards, const ModelValues& values,
                   const Clock& clock, double drying_depth, Boundaries& boundaries,
                   FlowState& flow);

// The discharge of each flow string, shared among its wet faces by their Manning conveyance; on
// a string whose cells are all dry, water that enters is shared among all its faces.
void UPDATE_Q_BC(const Cells& cells, const Clock& clock, double drying_depth,
                 Boundaries& boundaries, FlowState& flow);

// After the momentum step: a flow string's water enters also where its cell is dry (the cell
// wets as it fills); only water that would leave a dry cell stays held back.
void KEEP_RIVER_INFLOW(const Cells& cells, const Boundaries& boundaries, FlowState& flow);

// Rows (target cell, source cell): the target's face takes the value of the source's face.
using FaceRows = std::vector<std::array<int, 2>>;
struct ExtrapolationLists {
  FaceRows north, east, south, west;
};

// The boundary faces of every water-level string cell, from the next face inward.
ExtrapolationLists INITIALIZE_EXTRAPOLATIONS(const Cells& cells, const ModelValues& values,
                                             const Boundaries& boundaries);

void UPDATE_Q_AND_U_EXTRAPOLATIONS(const Cells& cells, const ModelValues& values,
                                   const ExtrapolationLists& lists, const Clock& clock,
                                   Boundaries& boundaries, FlowState& flow);

}  // namespace flowhs
