#pragma once
// Sediment boundary strings: cell strings through which a prescribed load enters (inflow
// strings) or that carry a prescribed source, each with its series of transport rates from a
// model-data file.
#include <string>
#include <vector>

#include "boundary/boundary_cards.hpp"
#include "boundary/boundary_series.hpp"
#include "grid/cell_grid.hpp"
#include "sediment/sediment_settings.hpp"
#include "state/boundaries.hpp"

namespace quenlo2d {

struct SedString {
  enum Kind : int { inflow_total = 1, inflow_classes = 2, source_total = 3, source_classes = 4 };
  int kind = 0;
  std::string path;                        // group in its file
  std::vector<int> cells;                  // computational cells; 0 for a cell not in the model
  std::vector<BoundaryEntry> entries;      // inflow strings: the flow's open faces of its cells
  std::vector<float> times;                // h
  std::vector<std::vector<float>> values;  // [column][time], kg/s; one column for a total
  int interval = 0;                        // index of the latest time not after the clock
  bool per_class() const { return kind == inflow_classes || kind == source_classes; }
};

struct SedStrings {
  std::vector<SedString> strings;  // inflow strings first, then source strings
  int inflow_count = 0, source_count = 0;
  quenlo::Array<int> ghost_of_string;  // per cell: 1 for a ghost behind an inflow string's face
};

// Where the parameter file and the flow strings are.
struct SedStringInputs {
  const CellGrid& grid;
  const Boundaries& boundaries;
  const BoundaryCards& cards;
  const BoundarySeries& series;
  std::string params_file;
  std::string case_path;
};

// Reads the strings of the SEDIMENT_FLUX_CELLSTRING cards, the flow strings whose group in the
// parameter file also holds "Sed_Times" and "Sediment", and the source strings. A missing file,
// or a per-class series that cannot be read, is an ERROR; a card whose group or series is
// missing is skipped with a WARNING.
SedStrings SED_BC_INIT(const SedStringInputs& in, const SedimentSettings& s, int nsed);

// The rate of each class of an inflow string at `time_hours`, kg/s, before the ramp and, for a
// total rate, before its split among the classes; the series holds its end values outside its
// times.
std::vector<float> sed_string_rates(SedString& string, double time_hours, int nsed);

}  // namespace quenlo2d
