#pragma once
// The command line: up to four arguments, the control files (a .qlcards card file, a .sim wave
// simulation file or an .flp parameter file), the steering interval in hours and the
// flow-to-wave water-level method. Without arguments the name is asked for at the console.
#include <istream>
#include <string>
#include <vector>

#include "run/model.hpp"

namespace quenlo2d {

// Chooses the control files and the run mode, and names the diagnostic file. `input` supplies
// the typed name when there are no arguments.
void SELECT_INPUT_FILE(const std::vector<std::string>& arguments, std::istream& input,
                       Model& model);

}  // namespace quenlo2d
