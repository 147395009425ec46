#pragma once
// Along-string flow on the water-level strings. Face k joins string cells k and k+1 and carries
// a unit discharge along the string, driven by the along-string wind stress and wave force; the
// volume it moves adjusts the levels of the string cells, which are then added to the prescribed
// boundary levels.

#include <string>

#include "state/boundaries.hpp"
#include "state/cells.hpp"

namespace flowhs {

// The face geometry of one string, every flux and adjustment zero. Face n, and a face between
// cells that are no edge neighbours, get SGN, RAD and CELL 0 and zero width, so they carry nothing.
WabcRecord make_wabc_record(const Cells& cells, const std::string& name,
                            const Array<int>& string_cells);

// The records of every water-level, tidal and multiple water-level string, built only when wind
// or wave forcing can drive them (`forcing_on`).
void INITIALIZE_WABC(const Cells& cells, bool forcing_on, Boundaries& boundaries);

}  // namespace flowhs
