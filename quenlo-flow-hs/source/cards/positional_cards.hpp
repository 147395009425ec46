#pragma once
// The older card layout, of format version below 3.5: no keywords, one value per record in a
// fixed order, beside an optional legacy parameter file ("<grid>-NEW.M2C", the grid file
// without its extension) and an optional
// scheme file "cntr_scheme.dat" in the working folder. It names no bathymetry, so a run from it
// stops when the grid is read.

#include <filesystem>

#include "common/records.hpp"
#include "state/settings.hpp"

namespace flowhs {

// Reads the records that follow the version record of `file`, in their fixed order; the end of
// the file leaves the remaining settings at their defaults. Then reads the legacy parameter file
// beside the grid file and the scheme file when they exist.
void READ_POSITIONAL_CARDS(quenlo::TextReader& file, Settings& settings);

// The legacy parameter file: lines up to END_PARAMETERS whose first 20 characters name
// WSEL_SMOOTHING_ITERATIONS, BOUND_ADVECTION_EXTRAP_COEFFIC or SIMULATION_LABEL.
void READ_LEGACY_PARAMETERS(const std::filesystem::path& file, Settings& settings);

// The scheme file: only reported on the console, it changes no setting.
void REPORT_SCHEME_FILE(const std::filesystem::path& file);

// "<grid file without its extension>-NEW.M2C".
std::filesystem::path legacy_parameter_file_name(const std::string& grid_file);

}  // namespace flowhs
