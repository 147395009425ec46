#pragma once
// The hot-start settings: where a hot start reads its state, and when and where the run writes
// its own restart file.
#include <string>

#include "state/card.hpp"

namespace quenlo2d {

struct HotStartSettings {
  std::string startup_file;   // INITIAL_STARTUP_FILE; "NONE" for a cold start
  std::string hotstart_file;  // HOT_START_OUTPUT_FILE; case path + "Hot_Start.h5" by default
  bool hotstart_output_on = false;
  bool hotstart_time_on = false;
  double hotstart_time = 0.0;  // h, model time of the single restart file
  bool hotstart_interval_on = false;
  double hotstart_interval = 0.0;      // h, interval of the recurring restart file
  bool conc_from_equilibrium = false;  // the start-up file held no sediment concentration
  bool faces_from_cells = false;       // it held no face fluxes and velocities
  bool films_from_levels = false;      // it held no films
  bool salinity_from_cells = false;    // nor the films' and ghosts' salinity
  bool load_correction_read = false;   // it held the sediment's total-load correction
  bool suspended_share_read = false;   // and the suspended share of the load
};

// The restart-file times of a run, each a whole number of base steps after its start.
struct HotStartSchedule {
  double single_target = -1.0;         // s; negative when there is none (any more)
  double next_interval_target = -1.0;  // s
  double interval = 0.0;               // s
};

// What the hot-start cards set.
struct HotStartTarget {
  HotStartSettings& settings;
  bool& coldstart;
  const std::string& case_path;
};

// Settings at their defaults: a cold start, no restart file written.
void HOTSTART_DEFAULTS(HotStartSettings& settings, bool& coldstart, const std::string& case_path);

// Claims the hot-start cards; false for any other keyword.
bool HOTSTART_CARDS(Card& card, HotStartTarget target);

// The start-up report: cold or hot start and the restart times asked for.
void HOTSTART_PRINT(const HotStartSettings& settings, bool coldstart);

// The restart targets from `start_time` on (s). Targets at or before the start are dropped;
// each is rounded up to a whole number of `dt_base` after the start, so that a step lands on it.
HotStartSchedule HOTSTART_SCHEDULE(const HotStartSettings& settings, double start_time,
                                   double dt_base);

// True when the clock at `time` (s) has reached a target; the schedule then moves past it.
bool hotstart_due(HotStartSchedule& schedule, double time, double start_time, double dt_base);

}  // namespace quenlo2d
