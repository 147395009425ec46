#pragma once
// Cell velocities and still-water depths as plain text, at the output times of the global
// velocity and bed outputs (WRITE_RAM_OUTPUT): a "TIME:" line, then one line per active cell
// with its world coordinates and the values. Nothing in the time loop calls it.

#include <ostream>
#include <string>

#include "output/output_lists.hpp"
#include "state/cells.hpp"
#include "state/clock.hpp"
#include "state/flow.hpp"

namespace flowhs {

// A number as 0.dddddddd with a three-digit exponent in 16 columns (1.5 → " 0.15000000E+001").
std::string field_e16_8e3(double value);

struct RamOutputOptions {
  bool on = false;               // the WRITE_RAM_OUTPUT card
  bool vectors_at_faces = true;  // false with VECTOR_OUTPUT_AT_CENTERS
  double drying_depth = 0.05;    // m
};

// Writes a block to each file whose list has a time from the clock to just under a step later.
// The list indices stay where they are; the global output writer moves them.
void WRITE_RAM_OUTPUT(const Cells& cells, const FlowState& flow, const OutputList& velocity_list,
                      const OutputList& bed_list, const Clock& clock,
                      const RamOutputOptions& options, std::ostream& velocity_file,
                      std::ostream& depth_file);

}  // namespace flowhs
