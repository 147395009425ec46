#pragma once
// Output times: the four time lists that cards fill, and the thirteen output groups that write
// their datasets at the times of one list each.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlo2d {

inline constexpr int time_list_count = 4;

// One interval of a time-list card, hours.
struct TimeInterval {
  double start = 0.0, end = 0.0, increment = 0.0;
};

// The most times that one list may give. Each time of a list writes a record of every cell, so
// ten million is far more than any run writes (a record a minute for nineteen years), while the
// list and the copies that the output groups take of it still fit in memory (80 MB each); a
// count above it is a slip in the card, such as an increment in seconds where hours are meant.
inline constexpr long max_list_times = 10'000'000;

// The times of several intervals merged in ascending order, each time start + k·increment;
// a time within 0.001 h of the last kept one is dropped. An interval without a positive
// increment, or one that ends before it starts, gives its start alone. Nothing when the
// intervals give more than `max_list_times` times.
std::optional<std::vector<double>> expand_time_list(const std::vector<TimeInterval>& intervals);

// The output groups in their fixed order.
enum class OutputGroupId {
  wse = 1,
  vel,
  eddy,
  sed,
  morph,
  salt,
  wave,
  wind,
  trans,
  bed,
  sedmix,
  wavead,
  shear
};
inline constexpr int output_group_count = 13;
inline constexpr std::array<std::string_view, output_group_count> output_group_names{
    "WSE",  "VEL",   "EDDY", "SED",    "MORPH",  "SALT", "WAVE",
    "WIND", "TRANS", "BED",  "SEDMIX", "WAVEAD", "SHEAR"};

struct OutputGroup {
  std::string name;
  bool active = false;
  int list_number = 0;        // 0 none, 1 … 4
  int next_index = 1;         // the next due entry of `times`, from 1
  std::vector<double> times;  // h, a copy of the chosen list
  int count() const { return static_cast<int>(times.size()); }
};

struct OutputSchedule {
  std::array<std::vector<double>, time_list_count> lists;  // h
  std::array<OutputGroup, output_group_count> groups;
  OutputGroup& group(OutputGroupId id) { return groups[static_cast<std::size_t>(id) - 1]; }
  const OutputGroup& group(OutputGroupId id) const {
    return groups[static_cast<std::size_t>(id) - 1];
  }
};

// What decides which groups can write at all.
struct OutputConditions {
  bool sediment_on = false;
  bool single_size_bed = false;
  bool salinity_on = false;
  bool wave_active = false;
  bool wind_on = false;  // any of the wind forcings
  bool wave_details_on = false;
};

// Turns the list numbers of the cards into ready groups at the start time (hours): groups that
// cannot write are switched off, each active group copies its list and skips the times already
// passed, SED and SALT borrow TRANS's list and WAVEAD borrows WAVE's when they have none.
void OUTPUT_TIMES_INIT(const OutputConditions& conditions, double time_hours,
                       OutputSchedule& schedule);

// True when the group's next time has been reached at `time_hours` (double clock, within
// 1e-4 h); the group then moves to its following time. Times on which no step landed are
// passed over. An inactive or exhausted group answers false.
bool IS_OUTPUT_TIME(OutputGroup& group, double time_hours);

}  // namespace quenlo2d
