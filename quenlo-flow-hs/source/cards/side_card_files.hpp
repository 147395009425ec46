#pragma once
// The two optional side files beside the main card file, looked for in the working folder:
// "salinity_transport.qlcards" (switches salinity on, initial value 32 ppt) and
// "cohesive_transport.qlcards" (selects cohesive sediment, with its own defaults).

#include <filesystem>

#include "state/settings.hpp"

namespace flowhs {

inline const char* const salinity_card_file = "salinity_transport.qlcards";
inline const char* const cohesive_card_file = "cohesive_transport.qlcards";

// Reads the salinity file when salinity is not on yet and the file exists. Returns whether it
// was read. An unknown card gives a WARNING.
bool READ_SALINITY_CARD_FILE(const std::filesystem::path& file, Settings& settings);

// Reads the cohesive file when it exists; fatal when the peak concentration exceeds the maximum
// or the deposition stress exceeds the erosion stress. Returns whether it was read.
bool READ_COHESIVE_CARD_FILE(const std::filesystem::path& file, Settings& settings);

}  // namespace flowhs
