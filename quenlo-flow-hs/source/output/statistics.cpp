#include "output/statistics.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "common/log.hpp"
#include "output/dataset_output.hpp"

namespace flowhs {

std::string stats_group(const std::string& simulation_label) {
  // The label is a field of 25 characters, blank-padded: it is cut at its first blank, and a
  // label that fills the field without one gives no name at all.
  constexpr std::size_t field = 25;
  std::string label = simulation_label.substr(0, field);
  label.resize(field, ' ');
  const auto blank = label.find(' ');
  return label.substr(0, blank == std::string::npos ? 0 : blank) + "/Stats";
}

void INIT_SIM_STATS(const Cells& cells, const OutputSettings& cards,
                    const std::string& simulation_label, SimStats& stats) {
  stats = SimStats{};
  if (!cards.statistics_on) return;
  stats.on = true;
  stats.start_hours = cards.statistics_start;
  stats.end_hours = cards.statistics_end;
  stats.interval_hours = cards.statistics_interval;
  stats.group = stats_group(simulation_label);
  // The samples fall on whole multiples of the interval counted from model time 0; a small
  // allowance keeps a multiple that rounding puts just outside the window.
  constexpr double allowance = 1e-9;
  // Held in long: a window far beyond any run is cut to what long holds.
  auto multiple = [](double m) { return std::lround(std::clamp(m, -1e18, 1e18)); };
  stats.next_multiple = multiple(std::ceil(stats.start_hours / stats.interval_hours - allowance));
  stats.last_multiple = multiple(std::floor(stats.end_hours / stats.interval_hours + allowance));
  const int n = cells.ncells_total;
  for (Array<double>* a :
       {&stats.current_max_x, &stats.current_max_y, &stats.current_max_speed, &stats.wse_max,
        &stats.residual_x, &stats.residual_y, &stats.residual_magnitude})
    *a = Array<double>(n);
}

namespace {

// The signed value of larger magnitude; a tie keeps the stored one.
double larger_magnitude(double stored, double sample) {
  return std::abs(sample) > std::abs(stored) ? sample : stored;
}

}  // namespace

void CALC_SIM_STATS(const Cells& cells, const FlowState& flow, SimStats& stats) {
  const bool first = stats.stats_count == 0;
  ++stats.stats_count;
  for (int i = 1; i <= cells.ncells; ++i) {
    const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
    // The face values averaged to the cell centre, in single precision as they are stored.
    const auto uc = static_cast<double>(0.5f * (flow.u(i) + flow.u(e)));
    const auto vc = static_cast<double>(0.5f * (flow.v(i) + flow.v(n)));
    const double speed = std::sqrt(uc * uc + vc * vc);
    if (!(stats.current_max_speed(i) > speed)) stats.current_max_speed(i) = speed;
    if (first || !(stats.wse_max(i) > flow.eta(i))) stats.wse_max(i) = flow.eta(i);
    stats.current_max_x(i) = larger_magnitude(stats.current_max_x(i), uc);
    stats.current_max_y(i) = larger_magnitude(stats.current_max_y(i), vc);
    stats.residual_x(i) += uc;
    stats.residual_y(i) += vc;
  }
}

void SIM_STATS(const Cells& cells, const FlowState& flow, const Clock& clock,
               const SolutionFile& solution, double drying_depth, SimStats& stats) {
  if (!stats.on || stats.closed) return;
  const double t = clock.sim_time_hours;
  const double half_step = 0.5 * clock.until_next_seconds() / 3600.0;  // h
  // A time belongs to the step it lies nearest: from half a step before it to just under half a
  // step after. Multiples that lie before the first step of the run are passed over unsampled.
  bool sample = false;
  // Multiples more than an interval before this step are passed over at once, however many.
  const double first_due = std::ceil((t - half_step) / stats.interval_hours) - 1.0;
  if (static_cast<double>(stats.next_multiple) < first_due)
    stats.next_multiple = std::lround(std::min(first_due, 1e18));
  while (stats.next_multiple <= stats.last_multiple &&
         static_cast<double>(stats.next_multiple) * stats.interval_hours < t + half_step) {
    if (static_cast<double>(stats.next_multiple) * stats.interval_hours >= t - half_step)
      sample = true;
    ++stats.next_multiple;
  }
  if (sample) CALC_SIM_STATS(cells, flow, stats);
  if (stats.end_hours < t + half_step) {
    stats.closed = true;
    OUTPUT_SIM_STATS(cells, flow, solution, drying_depth, t, stats);
  }
}

void OUTPUT_SIM_STATS(const Cells& cells, const FlowState& flow, const SolutionFile& solution,
                      double drying_depth, double t_hours, SimStats& stats) {
  if (stats.stats_count == 0) {
    quenlo::log::message(
        fmt::format("WARNING: NO STATISTICS SAMPLE WAS TAKEN BETWEEN {:.3f} AND {:.3f} HRS - "
                    "NO STATISTICS ARE WRITTEN",
                    stats.start_hours, stats.end_hours));
    return;
  }
  if (solution.file.empty()) {
    quenlo::log::message("WARNING: NO GLOBAL SOLUTION FILE IS GIVEN - NO STATISTICS ARE WRITTEN");
    return;
  }
  const auto n = static_cast<double>(static_cast<float>(stats.stats_count));
  for (int i = 1; i <= cells.ncells; ++i) {
    stats.residual_x(i) /= n;
    stats.residual_y(i) /= n;
    stats.residual_magnitude(i) = std::sqrt(stats.residual_x(i) * stats.residual_x(i) +
                                            stats.residual_y(i) * stats.residual_y(i));
  }
  const OutputConventions& conventions = solution.conventions;
  const auto vector = [&](const char* name, const Array<double>& x, const Array<double>& y) {
    WRITE_VEC_VEXA(solution.file, conventions, cells, flow.eta, drying_depth, t_hours, stats.group,
                   name, true, x, y);
  };
  const auto scalar = [&](const char* name, const Array<double>& values) {
    WRITE_SCAL_VEXA(solution.file, conventions, cells, flow.eta, drying_depth, t_hours, stats.group,
                    name, true, values);
  };
  vector("Current_Maximum", stats.current_max_x, stats.current_max_y);
  scalar("Current_Maximum_Mag", stats.current_max_speed);
  scalar("Water_Level_Maximum", stats.wse_max);
  vector("Current_Residual", stats.residual_x, stats.residual_y);
  scalar("Current_Residual_Mag", stats.residual_magnitude);
}

void END_SIM_STATS(const SimStats& stats) {
  if (!stats.on || stats.closed) return;
  quenlo::log::message(fmt::format(
      "WARNING: THE RUN ENDED BEFORE THE STATISTICS WINDOW ({:.3f} HRS) - NO STATISTICS ARE "
      "WRITTEN",
      stats.end_hours));
}

}  // namespace flowhs
