#pragma once
// Writes a model set up from cards as the five files of the ASCII input route (.geo, .bnd, .riv,
// .wse, .flp), so that it can be run later from its .flp file. Fields have the fixed widths of
// the route; a value that does not fit is written wider rather than as asterisks, and the
// friction column and the reals of the .flp file get as many more digits as they need to read
// back unchanged.
#include <filesystem>
#include <string>
#include <vector>

#include "boundary/tidal_constituents.hpp"
#include "grid/cell_grid.hpp"
#include "state/boundaries.hpp"
#include "state/boundary_forcing.hpp"
#include "state/clock.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

struct ExportSource {
  const std::string& case_name;
  const CellGrid& grid;
  const FlowState& flow;
  const HydroSettings& hydro;
  const Clock& clock;
  const StartDate& date;
  const ForcingSwitches& switches;
  const Boundaries& boundaries;
  const BoundaryForcing& forcing;
  const TidalConstituents& tides;
};

// Writes the five files into `folder` (the working folder when empty). `not_carried` names the
// parts of the model that the files cannot hold; nested strings and tidal gates are added here.
// When anything is named, one WARNING lists it all. Nested water-level strings are written as
// closed faces.
void EXPORT_ASCII_INPUT(const ExportSource& model, std::vector<std::string> not_carried,
                        const std::filesystem::path& folder = {});

// A fixed-point field of `width` with `decimals`, given as many more decimals as the value
// needs to read back unchanged in single precision, and widened when it does not fit.
std::string exact_fixed(float value, int width, int decimals);

}  // namespace quenlo2d
