#pragma once
// The forcing of the boundary strings on the ASCII route. The river file (.riv) gives each flux
// string its inflow angle, conveyance exponent and a discharge series; the water-level file
// (.wse) gives each water-level string a level series, the tidal constituents, or, for the last
// string only, per-cell snapshots of level and velocity that follow one another to the end of
// the file. Times are in hours in the files and in seconds in memory.
#include <optional>

#include "ascii/ascii_files.hpp"
#include "boundary/tidal_constituents.hpp"
#include "common/records.hpp"
#include "state/boundaries.hpp"
#include "state/boundary_forcing.hpp"

namespace quenlo2d {

struct RivWseTarget {
  BoundaryForcing& forcing;
  TidalConstituents& tides;
  // The water-level file stays open while it holds snapshots still to come.
  std::optional<quenlo::TextReader>& snapshot_feed;
};

// Reads the river file when there are flux strings and the water-level file when there are
// water-level strings; the strings themselves come from the boundary file.
void READ_RIV_WSE_FILES(const AsciiFiles& files, const Boundaries& boundaries, RivWseTarget target);

// Finds each constituent read from the water-level file in the table of constituents, and ends
// the run on a name the table lacks. Amplitudes (m) and phases (degrees) stay as read.
void READ_TIDAL_CONSTITUENTS_ASCII(const std::vector<std::string>& names,
                                   const std::vector<float>& amplitudes,
                                   const std::vector<float>& phases, TidalConstituents& tides);

}  // namespace quenlo2d
