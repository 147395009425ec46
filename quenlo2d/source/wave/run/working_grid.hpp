#pragma once
// A condition between its spectrum and its march: principal direction and height cap, the calm
// shortcut, the orientation, the working grid with its depth corrections, structure columns,
// column marks and node depths, the cell classes and reflection lists, the corner currents.

#include <utility>
#include <vector>

#include "wave/run/orientation.hpp"
#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

CellMap cell_map(const WaveModel& model);

// Principal direction and height cap. Returns true when the condition is calm.
bool PRINCIPAL_DIRECTION(const WaveRunContext& run, WaveModel& model);
// Fills the calm fields.
void CALM_CONDITION(WaveModel& model);
// The orientation state and the quarter turns of the spectrum.
void ORIENT_CONDITION(const WaveRunContext& run, WaveModel& model);
// The working depth and widths in the chosen orientation, and the sizes of every working field.
void FORM_WORKING_GRID(WaveModel& model);
void DEPTH_CORRECTIONS(WaveModel& model);
void STRUCTURE_COLUMNS(WaveModel& model);
void CELL_CLASSES(const WaveRunContext& run, WaveModel& model);

// The blocked cells of "block.dat" in the working folder, each on the working grid of `map`:
// a count, then one cell i j a line (what follows on the line is passed over).
std::vector<std::pair<int, int>> read_block_cells(const CellMap& map);

}  // namespace quenlo::wave
