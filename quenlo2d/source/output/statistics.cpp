/*
 * Collects running statistics of flow and sediment transport in each cell and writes them once,
 * when a window of model time closes. Cards fill the windows, and STATS_INIT then settles which
 * kinds run, gives them times and an interval and sizes their accumulators, so it has to come
 * before the restart routines and the samplers. On each call a sampler asks window_step whether to
 * skip, sample or close; closing turns the sums into results, writes them and switches the window
 * off. Two tables tie dataset names to accumulators and drive sizing, writing and restoring alike,
 * so the names written are also the names looked up on a hot start.
 */
#include "output/statistics.hpp"

#include <cmath>
#include <vector>

#include "common/format.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"
#include "common/paths.hpp"
#include "datasets/cell_datasets.hpp"
#include "numerics/gradients.hpp"
#include "state/constants.hpp"
#include "vexa/vexa.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

constexpr double kSecondsPerHour = 3600.0;
constexpr double kInstantTolerance = 0.001;  // s, either side of a sampling instant
using Flow = FlowStatistics;
using Sed = SedimentStatistics;

// A row with one member is a scalar dataset and a row with two is a vector. Renaming a row means
// that statistics stored under the old name are no longer found by STATS_READ_HOTSTART. The rows
// that point at sums rely on STATS_FLOW having divided them by the sample count before the table
// is written.
constexpr StatsDataset<Flow> kFlowDatasets[] = {
    {"Current_Max", "m/s", &Flow::u_extreme, &Flow::v_extreme},
    {"Current_Max_Mag", "m/s", &Flow::speed_max},
    {"Water_Level_Max", "m", &Flow::wse_max},
    {"Current_Residual", "m/s", &Flow::u_sum, &Flow::v_sum},
    {"Current_Residual_Mag", "m/s", &Flow::residual_mag},
    {"Hydroperiod", "none", &Flow::wet_count},
    {"WSE_Max_Grad_Mag", "none", &Flow::wse_grad_max},
    {"Cur_Max_Grad_Mag", "1/s", &Flow::speed_grad_max},
    {"Bed_Max_Grad_Mag", "none", &Flow::bed_grad_max},
};

// "Ones", written before these, is not an accumulator.
constexpr StatsDataset<Sed> kSedimentDatasets[] = {
    {"Sed_Transp_Avg", "m^2/s", &Sed::qx_avg, &Sed::qy_avg},
    {"Sed_Transp_Avg_Mag", "m^3/m", &Sed::q_avg_mag},
    {"Sed_Transp_Net", "m^3/m", &Sed::qx_net, &Sed::qy_net},
    {"Sed_Transp_Net_Mag", "m^3/m", &Sed::q_net_mag},
    {"Sed_Transp_Gross", "m^3/m", &Sed::qx_gross, &Sed::qy_gross},
    {"Sed_Transp_Gross_Mag", "m^3/m", &Sed::q_gross_mag},
    {"Sed_Transp_Positive", "m^3/m", &Sed::qx_pos, &Sed::qy_pos},
    {"Sed_Transp_Negative", "m^3/m", &Sed::qx_neg, &Sed::qy_neg},
};

// The two reads stand in separate statements because start must be taken from the card before end;
// as arguments of a single call their order would not be fixed.
void window_card(Card& card, StatsWindow& w) {
  w.start = card.real() * kSecondsPerHour;
  w.end = card.real() * kSecondsPerHour;
  w.on = true;
}

// FLOW_STATISTICS and HYDRO_STATISTICS fill the same window, so when both are present the later
// card replaces the times of the earlier one.
const CardEntry<StatisticsSettings> kStatsCards[] = {
    {"GLOBAL_STATISTICS", [](Card& c, StatisticsSettings& s) { window_card(c, s.global); }},
    {"FLOW_STATISTICS", [](Card& c, StatisticsSettings& s) { window_card(c, s.flow); }},
    {"HYDRO_STATISTICS", [](Card& c, StatisticsSettings& s) { window_card(c, s.flow); }},
    {"SEDIMENT_STATISTICS", [](Card& c, StatisticsSettings& s) { window_card(c, s.sediment); }},
    {"SALINITY_STATISTICS", [](Card& c, StatisticsSettings& s) { window_card(c, s.salinity); }},
};

// A kind without a card of its own (end still negative) takes the global window.
void resolve(StatsWindow& w, const StatsWindow& global, double dt_base) {
  // The default end of -1 is the mark for "no card of its own". Start and end are taken together,
  // so a window never mixes its own times with global ones.
  if (w.end < 0.0) {
    const bool on = w.on;
    w.start = global.start;
    w.end = global.end;
    w.on = on;
  }
  w.interval = dt_base;
}

// Arrays are sized to all cells of the grid, although the samplers fill only the active ones.
// STATS_READ_HOTSTART relies on this size to recognise a set that is in use.
template <class Set>
void size_all(std::span<const StatsDataset<Set>> table, Set& set, int n) {
  for (const auto& d : table) {
    (set.*d.x).resize(n);
    if (d.y != nullptr) (set.*d.y).resize(n);
  }
}

bool is_instant(double time, double interval) {
  // Written as a negated comparison so that a NaN interval is refused as well as zero or a
  // negative one, before it reaches fmod.
  if (!(interval > 0.0)) return false;
  const double r = std::fmod(time, interval);
  // The remainder can fall on either side of a multiple. With a 600 s interval, 1800.0005 s leaves
  // 0.0005, while 1799.9995 s leaves 599.9995, which is 0.0005 short of the next multiple; both
  // count as the instant at 1800 s.
  return r <= kInstantTolerance || interval - r <= kInstantTolerance;
}

// The two closing values differ only in whether the current fields are added before the results
// are written.
enum class Step { skip, sample, sample_and_close, close };

// What a kind does at `time`: nothing before its start or between instants; the instant at its
// end is sampled and closes it; the first instant past its end closes it without a sample.
Step window_step(const StatsWindow& w, double time) {
  if (!w.on || w.start > time + kInstantTolerance || !is_instant(time, w.interval))
    return Step::skip;
  // An end that is not a multiple of the interval closes late. With an end of 3500 s and an
  // interval of 600 s, 3000 s is the last sample and 3600 s closes the window without one. This
  // test has to precede the plain sample below, which would otherwise take in times past the end.
  if (time > w.end + kInstantTolerance) return Step::close;
  if (std::fabs(time - w.end) <= kInstantTolerance) return Step::sample_and_close;
  return Step::sample;
}

// The first sampling instant at or after `time`.
double first_instant_from(double time, double interval) {
  // Taking off the tolerance before rounding up keeps a time that is a hair past an instant on
  // that instant: 1800.0005 s with a 600 s interval gives k = 3 and 1800 s, not 2400 s.
  const double k = std::ceil((time - kInstantTolerance) / interval);
  return k * interval;
}

float magnitude(Gradient g) { return std::sqrt(g.x * g.x + g.y * g.y); }

void ending_line(const char* text, double time_hours) {
  log::console("");
  log::console(std::string(text) + quenlo::field_fixed(time_hours, 7, 2));
  log::console("");
}

// The two records of a statistics dataset: zeros (or `first`) at 0 h, then the result.
void write_pair(const CellGrid& grid, const FlowState& flow, const DatasetTarget& target,
                const char* name, const char* units, const quenlo::Array<float>& first,
                const quenlo::Array<float>* x, const quenlo::Array<float>* y, double time_hours) {
  // A null y selects the scalar form, and x must then hold the whole result. In the vector form
  // `first` serves as both components of the opening record.
  if (y == nullptr) {
    WRITE_SCALAR_DATASET(grid, flow.idry, target, name, first, units, 0.0, true);
    WRITE_SCALAR_DATASET(grid, flow.idry, target, name, *x, units, time_hours, true);
  } else {
    WRITE_VECTOR_DATASET(grid, flow.idry, target, name, first, first, units, 0.0, true);
    WRITE_VECTOR_DATASET(grid, flow.idry, target, name, *x, *y, units, time_hours, true);
  }
}

void no_samples_warning(const char* kind) {
  log::message(std::string("WARNING: the ") + kind +
               " statistics window holds no sample; nothing is written");
}

}  // namespace

// The spans view tables with static storage, so they stay valid for the whole run.
std::span<const StatsDataset<FlowStatistics>> flow_stats_datasets() { return kFlowDatasets; }
std::span<const StatsDataset<SedimentStatistics>> sediment_stats_datasets() {
  return kSedimentDatasets;
}

// Assigning a fresh window also clears the sample count and puts the end back to -1, which resolve
// reads as "use the global times".
void STATS_DEFAULTS(StatisticsSettings& s) {
  for (StatsWindow* w : {&s.global, &s.flow, &s.sediment, &s.salinity}) *w = StatsWindow{};
}

bool STATS_CARDS(Card& card, StatisticsSettings& settings) {
  return apply_card<StatisticsSettings>(kStatsCards, card, settings);
}

// The global card is applied first because it decides which kinds are on, and only kinds that are
// on get arrays. Salinity has its window resolved here but has no accumulators.
void STATS_INIT(const CellGrid& grid, const FlowState& flow, double dt_base, bool sediment_on,
                bool salinity_on, Statistics& stats) {
  StatisticsSettings& s = stats.settings;
  if (s.global.on) {
    s.flow.on = true;
    s.global.interval = dt_base;
    if (sediment_on) s.sediment.on = true;
    if (salinity_on) s.salinity.on = true;
  }
  const int n = grid.num_cells;
  if (s.flow.on) {
    resolve(s.flow, s.global, dt_base);
    size_all<Flow>(kFlowDatasets, stats.flow, n);
    // The highest level starts below any water level, which a cell that is never wet keeps.
    for (int i = 1; i <= grid.num_active_cells; ++i) {
      stats.flow.wse_max(i) = -999.0f;
      // The bed slope starts from the bed as it is now. STATS_FLOW never updates it; later changes
      // come in through STATS_SEDIMENT.
      stats.flow.bed_grad_max(i) = magnitude(CELL_GRADIENT(grid, i, flow.zb));
    }
  }
  // A sediment card on its own does not keep the kind on when sediment transport is off; the same
  // holds for salinity below.
  if (!sediment_on) s.sediment.on = false;
  if (s.sediment.on) {
    resolve(s.sediment, s.global, dt_base);
    size_all<Sed>(kSedimentDatasets, stats.sediment, n);
  }
  if (!salinity_on) s.salinity.on = false;
  if (s.salinity.on) resolve(s.salinity, s.global, dt_base);
}

// Reads the resolved windows, so it belongs after STATS_INIT; before that, a kind relying on the
// global card would still carry the -1 defaults.
void STATS_PRINT(const StatisticsSettings& s) {
  const std::pair<const StatsWindow*, const char*> kinds[] = {
      {&s.flow, "Flow Statistics:        ON"},
      {&s.sediment, "Sediment Statistics:    ON"},
      {&s.salinity, "Salinity Statistics:    ON"}};
  for (const auto& [w, title] : kinds) {
    if (!w->on) continue;
    log::message("");
    log::message(title);
    log::message("  Starting at:         " + quenlo::field_fixed(w->start / kSecondsPerHour, 7, 2) +
                 " hr");
    log::message("  Ending at:           " + quenlo::field_fixed(w->end / kSecondsPerHour, 7, 2) +
                 " hrs");
  }
}

void STATS_AFTER_RESTART(double time, double last_record_hours, Statistics& stats) {
  const std::pair<StatsWindow*, const char*> kinds[] = {{&stats.settings.flow, "flow"},
                                                        {&stats.settings.sediment, "sediment"}};
  const double last_record = last_record_hours * kSecondsPerHour;
  for (const auto& [w, kind] : kinds) {
    // Windows that are off, have no usable interval or ended before the restart are left as they
    // are. An end equal to the restart time within the tolerance still passes.
    if (!w->on || !(w->interval > 0.0) || !(time < w->end + kInstantTolerance)) continue;
    // Tested before the start is moved, since a window already closed by the earlier run must not
    // be given a new start. With a last record of -1 h the limit is about -3600 s, so no window
    // ending at zero or later is caught.
    if (w->end <= last_record + kInstantTolerance) {
      w->on = false;
      log::message("WARNING: the " + std::string(kind) + " statistics window ends at " +
                   quenlo::field_fixed(w->end / kSecondsPerHour, 10, 4) +
                   " hrs, within the records that the solution file already holds; the results "
                   "are those of the run that wrote them, and the hot start takes no samples");
      continue;
    }
    // A window that begins at or after the restart time has lost nothing and keeps its start.
    if (!(w->start < time - kInstantTolerance)) continue;
    // Samples at the restart time itself were taken by the earlier run.
    w->start = first_instant_from(time + w->interval, w->interval);
    log::message("WARNING: the " + std::string(kind) + " statistics window starts again at " +
                 quenlo::field_fixed(w->start / kSecondsPerHour, 10, 4) +
                 " hrs, its first sample after the hot start; its results cover only the time "
                 "from then on");
  }
}

void STATS_FLOW(const CellGrid& grid, const FlowState& flow, float grav, double time,
                double time_hours, const DatasetTarget& target, Statistics& stats) {
  StatsWindow& w = stats.settings.flow;
  const Step step = window_step(w, time);
  if (step == Step::skip) return;
  FlowStatistics& f = stats.flow;
  if (step != Step::close) {
    ++w.samples;
    const int n = grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
    // Each pass writes only to the entries of its own cell, which is what lets the loop be split
    // among threads. An accumulator shared between cells would break that.
    for (int i = 1; i <= n; ++i) {
      f.speed_max(i) = std::max(f.speed_max(i), flow.uv(i));
      f.wse_max(i) = std::max(f.wse_max(i), flow.eta(i));
      // Magnitudes are compared but the signed value is stored: 0.4 followed by -0.7 leaves -0.7.
      // The two components are tracked separately, so they may come from different instants and
      // need not form a velocity that ever occurred.
      if (std::fabs(flow.u(i)) > std::fabs(f.u_extreme(i))) f.u_extreme(i) = flow.u(i);
      if (std::fabs(flow.v(i)) > std::fabs(f.v_extreme(i))) f.v_extreme(i) = flow.v(i);
      f.u_sum(i) += flow.u(i);
      f.v_sum(i) += flow.v(i);
      // The flag is added as a number, so the mean is a wet fraction only as long as idry is 1 for
      // wet and 0 for dry.
      f.wet_count(i) += static_cast<float>(flow.idry(i));
      f.wse_grad_max(i) =
          std::max(f.wse_grad_max(i), magnitude(CELL_GRADIENT(grid, i, flow.p)) / grav);
      f.speed_grad_max(i) =
          std::max(f.speed_grad_max(i), magnitude(CELL_GRADIENT(grid, i, flow.uv)));
    }
    if (step == Step::sample) return;
  }
  // Switched off before the sample check, so that the results are written at most once and
  // STATS_RUN_END does not report this window again.
  w.on = false;
  // A window can close without having been sampled, and the divisions below need a count above
  // zero.
  if (w.samples == 0) {
    no_samples_warning("flow");
    return;
  }
  ending_line("Writing Flow Statistics at: ", time_hours);
  const float count = static_cast<float>(w.samples);
  for (int i = 1; i <= grid.num_active_cells; ++i) {
    // The sums are overwritten by their means, and the residual must follow because it is the
    // magnitude of the mean vector. Velocities of 1 and -1 m/s give a residual of 0, not a mean
    // speed of 1.
    f.u_sum(i) /= count;
    f.v_sum(i) /= count;
    f.wet_count(i) /= count;
    f.residual_mag(i) = std::sqrt(f.u_sum(i) * f.u_sum(i) + f.v_sum(i) * f.v_sum(i));
  }
  const quenlo::Array<float> zeros(grid.num_cells);
  for (const auto& d : kFlowDatasets) {
    write_pair(grid, flow, target, d.name, d.units, zeros, &(f.*d.x),
               d.y != nullptr ? &(f.*d.y) : nullptr, time_hours);
  }
}

void STATS_SEDIMENT(const CellGrid& grid, const FlowState& flow, const quenlo::Array<float>& qx,
                    const quenlo::Array<float>& qy, double time, double time_hours,
                    const DatasetTarget& target, Statistics& stats) {
  StatsWindow& w = stats.settings.sediment;
  const Step step = window_step(w, time);
  if (step == Step::skip) return;
  SedimentStatistics& s = stats.sediment;
  FlowStatistics& f = stats.flow;
  // This array belongs to the flow set. It has a size only if flow statistics were set up, and it
  // stops changing once the flow window has closed and its results are written.
  const bool bed_slope = f.bed_grad_max.size() == grid.num_cells && stats.settings.flow.on;
  const int n = grid.num_active_cells;
  if (step != Step::close) {
    ++w.samples;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
    for (int i = 1; i <= n; ++i) {
      if (bed_slope)
        f.bed_grad_max(i) = std::max(f.bed_grad_max(i), magnitude(CELL_GRADIENT(grid, i, flow.zb)));
      (qx(i) > 0.0f ? s.qx_pos(i) : s.qx_neg(i)) += qx(i);
      (qy(i) > 0.0f ? s.qy_pos(i) : s.qy_neg(i)) += qy(i);
      // Positive and negative parts keep their signs. Transports of 2 and -3 give a positive part
      // of 2, a negative part of -3, a net of -1 and a gross of 5.
      s.qx_net(i) += qx(i);
      s.qy_net(i) += qy(i);
      s.qx_gross(i) += std::fabs(qx(i));
      s.qy_gross(i) += std::fabs(qy(i));
    }
    if (step == Step::sample) return;
  }
  w.on = false;
  if (w.samples == 0) {
    no_samples_warning("sediment");
    return;
  }
  ending_line("Writing Sediment Statistics at: ", time_hours);
  const float count = static_cast<float>(w.samples);
  // The sums become totals over the window per unit of the interval; a window of no length
  // keeps its plain sums.
  const double length = w.end - w.start;
  // For a window of 3600 s sampled every 600 s the factor is 1/6, whatever the number of samples
  // taken.
  const float scale = length > 0.0 ? static_cast<float>(w.interval / length) : 1.0f;
  for (int i = 1; i <= n; ++i) {
    // The averages come from the raw net sums and so must be taken before the loop below scales
    // those sums in place.
    s.qx_avg(i) = s.qx_net(i) / count;
    s.qy_avg(i) = s.qy_net(i) / count;
    s.q_avg_mag(i) = std::sqrt(s.qx_avg(i) * s.qx_avg(i) + s.qy_avg(i) * s.qy_avg(i));
    for (quenlo::Array<float>* a : {&s.qx_net, &s.qy_net, &s.qx_gross, &s.qy_gross, &s.qx_pos,
                                    &s.qy_pos, &s.qx_neg, &s.qy_neg})
      (*a)(i) *= scale;
    // Both magnitudes are built from components that are already scaled, so they need no factor of
    // their own.
    s.q_net_mag(i) = std::sqrt(s.qx_net(i) * s.qx_net(i) + s.qy_net(i) * s.qy_net(i));
    s.q_gross_mag(i) = std::sqrt(s.qx_gross(i) * s.qx_gross(i) + s.qy_gross(i) * s.qy_gross(i));
  }
  const quenlo::Array<float> zeros(grid.num_cells);
  const quenlo::Array<float> ones(grid.num_cells, 1.0f);
  write_pair(grid, flow, target, "Ones", "none", ones, &ones, nullptr, time_hours);
  for (const auto& d : kSedimentDatasets) {
    write_pair(grid, flow, target, d.name, d.units, zeros, &(s.*d.x),
               d.y != nullptr ? &(s.*d.y) : nullptr, time_hours);
  }
}

void STATS_RUN_END(const Statistics& stats) {
  if (stats.settings.flow.on) no_samples_warning("flow");
  if (stats.settings.sediment.on) no_samples_warning("sediment");
}

void STATS_READ_HOTSTART(const CellGrid& grid, const std::string& solution_file,
                         const std::string& simulation_label, bool sediment_on, Statistics& stats) {
  const std::string group = simulation_label + "/Stats/";
  {
    // This block only checks that the file and its statistics group can be opened, giving one
    // warning instead of a failure for each dataset. Both handles go out of scope before the
    // datasets are read by file name.
    VxScopedFile file;
    if (VX_OPEN_FILE(quenlo::to_path(solution_file).string(), true, file.reset()) < 0) {
      log::message(" WARNING: Could not open file " + quenlo::field_text(solution_file, 50));
      return;
    }
    VxScopedGroup stats_group;
    if (VX_OPEN_GROUP(file.id(), group, stats_group.reset()) < 0) {
      log::message(" WARNING: Could not open sim stats " + quenlo::field_text(group, 50));
      return;
    }
  }
  auto restore = [&](const char* name, quenlo::Array<float>* x, quenlo::Array<float>* y) {
    // Accumulators that STATS_INIT did not size belong to a kind that is off, and they are passed
    // over.
    if (x->size() != grid.num_cells) return;
    // Reading goes into copies, so a failed or all-zero read leaves the starting values in place,
    // such as the -999 of the highest water level. Without a y, b is just a filler and is not
    // read.
    quenlo::Array<float> a = *x, b = y != nullptr ? *y : *x;
    const int status = y == nullptr ? READ_SCAL_DATASET(grid, solution_file, group + name, a)
                                    : READ_VEC_DATASET(grid, solution_file, group + name, a, b);
    if (status < 0) return;
    bool all_zero = true;
    for (int i = 1; i <= grid.num_active_cells && all_zero; ++i)
      all_zero = a(i) == 0.0f && (y == nullptr || b(i) == 0.0f);
    if (all_zero) return;
    *x = a;
    if (y != nullptr) *y = b;
  };
  for (const auto& d : kFlowDatasets)
    restore(d.name, &(stats.flow.*d.x), d.y != nullptr ? &(stats.flow.*d.y) : nullptr);
  if (!sediment_on) return;
  for (const auto& d : kSedimentDatasets)
    restore(d.name, &(stats.sediment.*d.x), d.y != nullptr ? &(stats.sediment.*d.y) : nullptr);
}

}  // namespace quenlo2d
