#pragma once
// The set-up of the open-boundary strings: their grid-file ids become cell numbers, and the
// explicit scheme learns which faces of the water-level strings it must stop computing, on which
// side a flow string lets its water in, and which faces of the water-level-and-velocity strings
// take prescribed velocities.

#include <string>

#include "state/boundaries.hpp"
#include "state/cells.hpp"
#include "state/settings.hpp"

namespace flowhs {

// Grid-file ids to cell numbers. An id outside the grid, or of a position that is not an active
// cell, is an ERROR naming `what`.
void convert_string_cells(const Cells& cells, const std::string& what, Array<int>& string_cells);

// Water-level cells are not computed as interior cells, and their west and south momentum faces
// are not computed where those lead out of the grid or to the string cell before or after.
void clear_string_face_flags(const Array<int>& string_cells, Cells& cells);

// The open side of a flow string: the side on which most of its cells have a ghost neighbour.
// Among tied sides those whose opposite neighbours are active win, then the last of north, east,
// south, west.
Side flow_string_open_side(const Cells& cells, const Array<int>& string_cells);

// A north or east string then lists the cells beyond that side, so that its flow is always the
// west- or south-face flux of the listed cells.
void prepare_flow_string(const Cells& cells, QString& string);

// The face lists of all water-level-and-velocity strings, and their weights.
void build_multi_v_faces(const Cells& cells, Boundaries& boundaries);

// Stops the run when a forcing series ends before the run does (equality passes).
void check_end_of_forcing(const Array<float>& times, double run_end_hours);

// The salinity series of a string group without one: salinity_ic from hour 0 to `last_time`.
SalinitySeries default_salinity_series(float salinity_ic, float last_time);

}  // namespace flowhs
