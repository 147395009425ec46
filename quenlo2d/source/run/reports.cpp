/*
 * Writes the run's opening banner and settings summary, then the reports at the start and end of
 * the simulation. PRINT_RUN_HEADER comes first, because it opens the diagnostic file that the
 * later lines go to. PRINT_SIM_START leaves its two start instants in the caller's RunTimers, and
 * PRINT_SIM_END needs the same object to work out elapsed wall-clock time, processor time and
 * speed. The helpers at the top turn paths, numbers and dates into text.
 */
#include "run/reports.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include <fmt/format.h>

#include "common/format.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "common/utility.hpp"

namespace quenlo2d {

namespace {

namespace log = quenlo::log;

const std::string stars55 = " " + std::string(55, '*');

// " <label> <first 50 characters of value, blank-padded>".
std::string path_line(const std::string& label, const std::string& value) {
  std::string shown = value.substr(0, 50);
  shown.resize(50, ' ');
  return " " + label + " " + shown;
}

// File first, then console, as the run summary writes.
void summary(const std::string& line) {
  // The diagnostic file has to be open by now, so a summary line can only follow open_diagnostic
  // in PRINT_RUN_HEADER.
  log::diagnostic(line);
  log::console(line);
}

// Prints as many digits as the value needs, with no fixed width: an interval of 5400 s, divided by
// 3600 by the caller, shows as 1.5.
std::string free_real(double value) { return fmt::format("{}", value); }

struct LocalTime {
  int year, month, day, hour, minute, second;
};

LocalTime local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  // std::tm counts years from 1900 and months from 0, hence the two offsets; the day of the month
  // already starts at 1.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

// Fields are not zero-padded: 6 January 2010 at 09:05:03 prints as 1/6/2010 9:5:3.
std::string date_line(const LocalTime& t) {
  return fmt::format("  {}/{}/{} {}:{}:{}", t.month, t.day, t.year, t.hour, t.minute, t.second);
}

// Hours since the day count's origin, for differences of wall-clock instants.
double hour_count(const LocalTime& t) {
  // The day number carries the difference across midnight and month ends: from 23:30 to 00:15 the
  // next day is 24 + 0.25 - 23.5 = 0.75 h.
  const int day_hours = 24 * quenlo::JULIAN_DAY(t.year, t.month, t.day);
  return static_cast<double>(t.hour) + t.minute / 60.0 + t.second / 3600.0 +
         static_cast<double>(day_hours);
}

// Processor time used by the process, in seconds. Only the difference between two readings is used
// here.
double processor_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

void PRINT_RUN_HEADER(const Model& model) {
  log::open_diagnostic(quenlo::to_path(model.files.diagnostic_file),
                       log::DiagnosticMode::keep_open);
  const std::string banner[] = {
      "",
      stars55,
      "               QUENLO Coastal Modelling System          ",
      "        Implicit flow, spectral waves and sediment       ",
      "                 for inlets and nearshore               ",
      "           QUENLO2D, Version " + quenlo::field_fixed(4.0, 4, 2) + "." + "39" + " BETA",
      "               Last updated - 06/01/2010                ",
      "       For the latest version of QUENLO please visit       ",
      "             the QUENLO project's release page           ",
      stars55,
      "",
  };
  for (const auto& line : banner) log::console(line);
  for (const auto& line : banner) log::diagnostic(line);
  const SteeringSettings& s = model.steering;
  // Each mode lists only the inputs it uses: wave files for 1, flow files for 2, both with the
  // coupling settings for 3, wave datasets for 4. Another value adds nothing but the closing blank
  // line.
  switch (s.run_mode) {
    case 1:
      summary(path_line("QUENLO-Wave Path:     ", s.wave_sim_path));
      summary(path_line("QUENLO-Wave Sim File: ", s.wave_sim_file));
      break;
    case 2:
      summary(path_line("QUENLO-Flow Path:      ", model.files.case_path));
      summary(path_line("QUENLO-Flow Card File: ", model.files.card_file));
      break;
    case 3:
      summary(" Steering Mode:       ON");
      summary(" Steering Interval: " + free_real(s.steering_interval / 3600.0) + " hours");
      summary("");
      summary(path_line("QUENLO-Flow Path:      ", model.files.case_path));
      summary(path_line("QUENLO-Flow Card File: ", model.files.card_file));
      summary("");
      summary(path_line("QUENLO-Wave Path:      ", s.wave_sim_path));
      summary(path_line("QUENLO-Wave Sim File:  ", s.wave_sim_file));
      summary("");
      summary(" Wave-to-Flow variables interpolated in time");
      summary("");
      // Methods 1 and 2 have their own formula; every other integer, which the command line also
      // accepts, is reported as the third one.
      summary(s.water_level_method == 1   ? " Flow-to-Wave Water Level:   wse2=tide2+wse1-tide1"
              : s.water_level_method == 2 ? " Flow-to-Wave Water Level:   wse2=tide2"
                                          : " Flow-to-Wave Water Level:   wse2=wse1");
      summary(" Flow-to-Wave Currents:      u2=u1,v2=v1");
      summary(" Flow-to-Wave Bed Elevation: z2=z1");
      break;
    case 4:
      summary(path_line("Wave Height Dataset:     ", s.wave_height.path));
      summary(path_line("Wave Period Dataset:     ", s.wave_period.path));
      summary(path_line("Wave Direction Dataset:  ", s.wave_direction.path));
      summary(path_line("Wave Dissipation Dataset:", s.wave_diss.path));
      summary(path_line("Radiation Stress Dataset:", s.wave_rstress.path));
      break;
    default: break;
  }
  summary("");
  log::flush();
}

void PRINT_SIM_START(RunTimers& timers) {
  const std::string stars(25, '*');
  for (const std::string& line : {std::string(), stars, std::string("  START OF SIMULATION ")}) {
    log::message(line);
  }
  // The processor reading and the wall-clock instant are taken next to each other, so both
  // durations in the end report start from nearly the same moment.
  timers.cpu_start = processor_seconds();
  const LocalTime now = local_time_now();
  log::message(date_line(now));
  timers.clock_start = hour_count(now);
  log::message(stars);
  log::flush();
}

void PRINT_SIM_END(RunTimers& timers, double time_hours) {
  const std::string stars(33, '*');
  log::message("");
  log::message(stars);
  log::message("  END OF SIMULATION ");
  const LocalTime now = local_time_now();
  log::message(date_line(now));
  timers.clock_end = hour_count(now);
  // Splits the hours by taking whole parts and passing the remainder down: 2.3125 h gives 2 hrs,
  // then 0.3125 * 60 = 18.75 or 18 min, then 0.75 * 60 = 45 s. Below one hour the hours are left
  // out of the line.
  const double elapsed = timers.clock_end - timers.clock_start;  // h
  const long long hours = static_cast<long long>(std::floor(elapsed));
  const double minutes = std::max(elapsed - static_cast<double>(hours), 0.0) * 60.0;
  const long long whole_minutes = static_cast<long long>(std::floor(minutes));
  const double seconds = std::max(minutes - static_cast<double>(whole_minutes), 0.0) * 60.0;
  const long long whole_seconds = static_cast<long long>(std::floor(seconds));
  log::message(hours < 1 ? fmt::format("  - Clock time: {} min, {} s", whole_minutes, whole_seconds)
                         : fmt::format("  - Clock time: {} hrs, {} min, {} s", hours, whole_minutes,
                                       whole_seconds));
  // Simulated hours per wall-clock hour; 0 when no wall-clock time has passed.
  const double speed = elapsed > 0.0 ? time_hours / elapsed : 0.0;
  log::message("  - Computational Speed: " + quenlo::field_fixed(speed, 7, 2));
  timers.cpu_end = processor_seconds();
  const double cpu = timers.cpu_end - timers.cpu_start;
  // Processor time is split from seconds: 7384.6 s gives 2 h with 184.6 s left, 184 / 60 = 3 min
  // by integer division, and floor(184.6 - 180) = 4 s. With several threads at work this time can
  // exceed the wall-clock time.
  const long long cpu_hours = static_cast<long long>(cpu / 3600.0);
  const double rest = cpu - 3600.0 * static_cast<double>(cpu_hours);
  const long long cpu_minutes = static_cast<long long>(rest) / 60;
  const long long cpu_seconds =
      static_cast<long long>(std::floor(rest - 60.0 * static_cast<double>(cpu_minutes)));
  log::message(cpu_hours < 1 ? fmt::format("  - CPU time: {} min, {} s", cpu_minutes, cpu_seconds)
                             : fmt::format("  - CPU time: {} hrs, {} min, {} s", cpu_hours,
                                           cpu_minutes, cpu_seconds));
  log::message(stars);
  log::flush();
}

}  // namespace quenlo2d
