#pragma once
// Coastal structures and land features given cell by cell: their depth changes on the grid as
// read and the four lists that the working grid maps each condition.

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

// The structures file of the simulation file, or "struct.dat" of the working folder when that
// exists. A missing or empty file means no structures; nothing is created.
void OPEN_STRUCTURES_FILE(const WaveRunContext& run, WaveModel& model);

// Reads the structure records, edits the depths, fills the lists and reports each kind found.
void READ_STRUCTURES(const WaveRunContext& run, WaveModel& model);

// The depth changes of the structure records, made again on a depth rebuilt from the still
// depth and the water level `level` it holds: land, reef and trench depths and the run-up heights
// given in the file, under that level, and porous breakwaters at their depth without the
// breakwater under it unless the cell is deeper. Run-up cells found along the shore change
// nothing.
void STRUCTURE_DEPTHS(const WaveStructures& structures, const Array2<float>& level,
                      Array2<float>& depth);

}  // namespace quenlo::wave
