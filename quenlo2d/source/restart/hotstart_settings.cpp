/*
 * Turns the hot-start cards into settings, reports them, and works out at which model times a
 * restart file is due. Cards give hours; the schedule holds seconds, with a negative target
 * meaning none. HOTSTART_DEFAULTS has to run before the cards, since it would overwrite what they
 * set. The schedule is then built once from the start time, and hotstart_due moves it on as the
 * clock advances.
 */
#include "restart/hotstart_settings.hpp"

#include <cmath>

#include "common/format.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "common/utility.hpp"
#include "state/clock.hpp"

namespace quenlo2d {

namespace {

constexpr double kSecondsPerHour = 3600.0;

// The restart files' names without a folder lie beside the card file.
void startup_file(Card& card, HotStartTarget& t) {
  const std::string& name = card.text();
  const std::string word = quenlo::UPPER_CASE(name);
  // The keywords match in any letter case, while a file name is resolved as it was written.
  if (word == "DEFAULT" || word == "NONE") {
    t.settings.startup_file = "NONE";
    t.coldstart = true;
  } else {
    t.settings.startup_file = quenlo::resolve_in(t.case_path, name).string();
    t.coldstart = false;
  }
}

const CardEntry<HotStartTarget> kHotStartCards[] = {
    {"INITIAL_STARTUP_FILE", startup_file},
    {"HOT_START_OUTPUT_FILE",
     [](Card& c, HotStartTarget& t) {
       t.settings.hotstart_file = quenlo::resolve_in(t.case_path, c.text()).string();
     }},
    {"HOT_START_TIME",
     [](Card& c, HotStartTarget& t) {
       t.settings.hotstart_time = c.real();
       t.settings.hotstart_time_on = true;
       t.settings.hotstart_output_on = true;
     }},
    {"AUTO_HOT_START_INTERVAL",
     [](Card& c, HotStartTarget& t) {
       t.settings.hotstart_interval = c.real();
       t.settings.hotstart_interval_on = true;
       t.settings.hotstart_output_on = true;
     }},
};

// The first whole number of base steps after `start_time` that reaches `target` (s).
double on_step(double target, double start_time, double dt_base) {
  if (!(dt_base > 0.0)) return target;
  // Taking off the tolerance keeps a target that lies on a step, give or take round-off, from
  // moving one step later. From a start at 0 with steps of 700 s, a target of 3600 s gives 6
  // steps, so 4200 s.
  const double steps = std::ceil((target - start_time - kTimeTolerance) / dt_base);
  return start_time + steps * dt_base;
}

// The first multiple of `interval` past `after` (s), on a step.
double next_multiple(double after, double interval, double start_time, double dt_base) {
  // Multiples count from model time zero, not from the start: a run starting at 1800 s with an
  // interval of 3600 s aims first at 3600 s. The interval must be positive.
  double k = std::floor((after + kTimeTolerance) / interval) + 1.0;
  double target = on_step(k * interval, start_time, dt_base);
  // Rounding to a step can land within the tolerance of `after`, which would make the same moment
  // due twice.
  while (target <= after + kTimeTolerance) {
    k += 1.0;
    target = on_step(k * interval, start_time, dt_base);
  }
  return target;
}

}  // namespace

void HOTSTART_DEFAULTS(HotStartSettings& s, bool& coldstart, const std::string& case_path) {
  coldstart = true;
  s.hotstart_time_on = false;
  s.hotstart_interval_on = false;
  s.hotstart_output_on = false;
  s.conc_from_equilibrium = false;
  s.hotstart_time = 0.0;
  s.hotstart_interval = 0.0;
  // Plain concatenation, so `case_path` must bring its own trailing separator.
  s.hotstart_file = case_path + "Hot_Start.h5";
}

bool HOTSTART_CARDS(Card& card, HotStartTarget target) {
  return apply_card<HotStartTarget>(kHotStartCards, card, target);
}

void HOTSTART_PRINT(const HotStartSettings& s, bool coldstart) {
  namespace log = quenlo::log;
  log::message("");
  log::message(coldstart ? "Cold Start" : "Hot Start");
  if (!s.hotstart_output_on) return;
  log::message("  Writing Hot Start File");
  if (s.hotstart_time_on)
    log::message("    Hot Start Output Time: " + quenlo::field_fixed(s.hotstart_time, 8, 2));
  if (s.hotstart_interval_on)
    log::message("    Hot Start Recurring Interval: " +
                 quenlo::field_fixed(s.hotstart_interval, 8, 2));
}

HotStartSchedule HOTSTART_SCHEDULE(const HotStartSettings& s, double start_time, double dt_base) {
  HotStartSchedule schedule;
  if (s.hotstart_time_on) {
    const double target = s.hotstart_time * kSecondsPerHour;
    if (target > start_time + kTimeTolerance)
      schedule.single_target = on_step(target, start_time, dt_base);
  }
  // A negative interval acts as its magnitude; an interval of zero never writes.
  schedule.interval = std::fabs(s.hotstart_interval) * kSecondsPerHour;
  if (s.hotstart_interval_on && schedule.interval > kTimeTolerance) {
    schedule.next_interval_target =
        next_multiple(start_time, schedule.interval, start_time, dt_base);
  }
  return schedule;
}

bool hotstart_due(HotStartSchedule& s, double time, double start_time, double dt_base) {
  bool due = false;
  // Both targets are tested on every call, so when they coincide both move on and the caller sees
  // one true.
  if (s.single_target >= 0.0 && time >= s.single_target - kTimeTolerance) {
    due = true;
    s.single_target = -1.0;
  }
  if (s.next_interval_target >= 0.0 && time >= s.next_interval_target - kTimeTolerance) {
    due = true;
    // Counting from `time` rather than the old target skips multiples already passed: an interval
    // shorter than a step yields one write per step, with no backlog.
    s.next_interval_target = next_multiple(time, s.interval, start_time, dt_base);
  }
  return due;
}

}  // namespace quenlo2d
