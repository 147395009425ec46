#pragma once
// The simulation file: the grid's placement in the world and the names of the wave model's files.

#include <optional>
#include <string>

#include "wave/run/wave_model.hpp"

namespace quenlo::wave {

// The simulation file named on the command line, or "none" when there is none (or it is missing).
std::optional<std::string> GET_SIM_ARGUMENT(const WaveRunContext& run);

// Fills the file-name table from its defaults and the simulation file `name`, every name taken
// relative to the simulation file's directory. "none" keeps the defaults in the working folder.
// Without a simulation file (`given` false) every name keeps its default.
void READ_SIM_FILE(const std::string& name, WaveModel& model, bool given = true);

// Coupled runs: the simulation file given by the flow's control file.
std::string STEER_SIM_NAMES(const WaveRunContext& run, WaveModel& model);

// True when the simulation name marks a steering cycle (it ends in "swsteer" and an extension).
bool is_cycle_name(const std::string& name);

// The number written just before "swsteer" in a cycle name ("bay2swsteer.sim" is cycle 2);
// 0 when the name is no cycle name or carries no number there.
int cycle_number(const std::string& name);

// The counter file of a steering sequence ("nest1.dat", "wind1.dat", "wave1.dat"): the cycles
// run before this one.
int read_cycle_counter(const char* file);
// Writes the counter and asks the modeller to check it, closing with `modify_line`.
void write_cycle_counter(const char* file, int cycle, const char* modify_line);

}  // namespace quenlo::wave
