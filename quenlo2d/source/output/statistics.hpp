#pragma once
// Run statistics over windows of model time: per-cell maxima, means, the wet fraction and the
// largest slopes of the flow, and sums of the total-load transport. Each kind samples at every
// multiple of its interval inside its window and writes its results once, into the solution
// file's "Stats" group, when the window closes.
#include <span>

#include "common/array.hpp"
#include "datasets/cell_writer.hpp"
#include "grid/cell_grid.hpp"
#include "state/card.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

struct StatsWindow {
  bool on = false;
  double start = -1.0, end = -1.0;  // s of model time
  double interval = 0.0;            // s
  int samples = 0;
};

struct StatisticsSettings {
  StatsWindow global, flow, sediment, salinity;
};

struct FlowStatistics {
  quenlo::Array<float> speed_max;             // m/s
  quenlo::Array<float> u_extreme, v_extreme;  // the component of largest magnitude, signed, m/s
  quenlo::Array<float> wse_max;               // m; -999 where the cell was never wet
  quenlo::Array<float> u_sum, v_sum;          // m/s summed, the mean once finalised
  quenlo::Array<float> residual_mag;          // m/s
  quenlo::Array<float> wse_grad_max;          // water-surface slope
  quenlo::Array<float> speed_grad_max;        // 1/s
  quenlo::Array<float> bed_grad_max;          // bed slope
  quenlo::Array<float> wet_count;             // wet samples, the wet fraction once finalised
};

struct SedimentStatistics {
  quenlo::Array<float> qx_net, qy_net, qx_gross, qy_gross, qx_pos, qy_pos, qx_neg, qy_neg;
  quenlo::Array<float> qx_avg, qy_avg, q_avg_mag, q_net_mag, q_gross_mag;
};

struct Statistics {
  StatisticsSettings settings;
  FlowStatistics flow;
  SedimentStatistics sediment;
};

// One statistics dataset: its name, units and the accumulator(s) it is written from and
// restored into.
template <class Set>
struct StatsDataset {
  const char* name;
  const char* units;
  quenlo::Array<float> Set::*x;
  quenlo::Array<float> Set::*y = nullptr;
};

std::span<const StatsDataset<FlowStatistics>> flow_stats_datasets();
std::span<const StatsDataset<SedimentStatistics>> sediment_stats_datasets();

void STATS_DEFAULTS(StatisticsSettings& settings);

// GLOBAL_STATISTICS, FLOW_STATISTICS (HYDRO_STATISTICS), SEDIMENT_STATISTICS and
// SALINITY_STATISTICS, each with a start and an end in hours.
bool STATS_CARDS(Card& card, StatisticsSettings& settings);

// Resolves the windows (every interval is the base step) and sizes the accumulators.
void STATS_INIT(const CellGrid& grid, const FlowState& flow, double dt_base, bool sediment_on,
                bool salinity_on, Statistics& stats);

void STATS_PRINT(const StatisticsSettings& settings);

// A hot start at `time` (s) inside a window moves the window's start to its first new sample,
// with a WARNING naming it, so that the results describe the part of the window that is
// sampled: the samplers run from the hot start on, also over the records that the solution file
// (its last at `last_record_hours`, −1 for none) already holds. A window that ends after the
// hot start but within that file's records was closed by the run that wrote them: it is
// switched off, with a WARNING.
void STATS_AFTER_RESTART(double time, double last_record_hours, Statistics& stats);

// The samplers, called at every output instant; each writes its results when its window closes.
void STATS_FLOW(const CellGrid& grid, const FlowState& flow, float grav, double time,
                double time_hours, const DatasetTarget& target, Statistics& stats);
void STATS_SEDIMENT(const CellGrid& grid, const FlowState& flow, const quenlo::Array<float>& qx,
                    const quenlo::Array<float>& qy, double time, double time_hours,
                    const DatasetTarget& target, Statistics& stats);

// The WARNING for each window that the run ended before closing.
void STATS_RUN_END(const Statistics& stats);

// Restores the accumulators from the solution file's statistics of an earlier run. A first
// record that is zero in every active cell (the opening record of each dataset) is ignored.
void STATS_READ_HOTSTART(const CellGrid& grid, const std::string& solution_file,
                         const std::string& simulation_label, bool sediment_on, Statistics& stats);

}  // namespace quenlo2d
