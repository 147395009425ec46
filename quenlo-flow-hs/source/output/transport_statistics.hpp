#pragma once
// The transport part of the run statistics: at each sample of the statistics window every active
// cell adds its transport rate (per day) to net, gross, positive and negative sums; when the
// window closes, eight datasets beside the flow statistics.

#include "output/statistics.hpp"
#include "transport/transport_setup.hpp"

namespace flowhs {

struct TransportStats {
  Array<double> net_x, net_y, gross_x, gross_y, positive_x, positive_y, negative_x, negative_y;
};

TransportStats make_transport_stats(const Cells& cells);

// One sample: each wet cell's rate × 86400 (with A-D the advected suspended load added), a dry
// cell 0.
void SAMPLE_TRANSPORT_STATS(const Cells& cells, const FlowState& flow,
                            const TransportState& transport, double drying_depth,
                            TransportStats& stats);

// The sums scaled by 3600/ρs and written after the flow statistics, with `samples` samples.
void OUTPUT_TRANSPORT_STATS(const Cells& cells, const FlowState& flow, const SolutionFile& solution,
                            const std::string& group, double sediment_density, double drying_depth,
                            double t_hours, int samples, TransportStats& stats);

}  // namespace flowhs
