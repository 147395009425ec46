#pragma once
// The output cards: the four time lists, the list each output group writes at, the observation
// cells and the output switches.
#include <array>
#include <string>
#include <vector>

#include "common/records.hpp"
#include "output/time_lists.hpp"
#include "state/card.hpp"

namespace quenlo2d {

// One family of text time series at chosen cells.
struct ObservationGroup {
  std::string name;
  bool active = false;
  double increment = 0.0;  // sampling interval, s
  std::vector<std::string> variables;
  std::vector<int> cells;  // grid-file ids in block order
};

inline constexpr int observation_group_count = 4;

struct OutputSettings {
  OutputSchedule schedule;  // time lists and the list number of every group
  std::array<ObservationGroup, observation_group_count> observation;
  bool obs_cells_on = false;
  bool super_files_on = false;
  bool tecplot_on = false;
  bool write_ascii_input = false;
  bool wave_details_on = false;
  bool debug_mode = false;
  bool vexa_compression = false;
};

// The switches at their defaults; the lists, groups and observation cells are left alone.
void OUTPUT_DEFAULTS(OutputSettings& settings);

// Claims the output cards; false for any other keyword.
bool OUTPUT_CARDS(Card& card, OutputSettings& settings);

// TIME_LIST_n: m intervals of start, end and increment (h) merged into list n.
void READ_TIMES_LIST(Card& card, int n, OutputSettings& settings);

// The cell ids that follow an observation block card, one per line, up to a line that is not a
// whole number (normally the block's END card) or a line holding 0, or the end of the file. A
// second block of a group replaces the first.
void OBS_CELLS_READ(Card& card, int g, OutputSettings& settings);

}  // namespace quenlo2d
