/*
 * Gathers transport rates per active cell into running sums and finally turns them into average,
 * net, gross, positive and negative datasets. The sums are made once, added to at each sample, and
 * scaled in place when they are written. Sampling after the output, or a second output from the
 * same sums, would therefore mix scaled and unscaled values.
 */
#include "output/transport_statistics.hpp"

#include <cmath>

#include "output/dataset_output.hpp"

namespace flowhs {

// The arrays have one entry per active cell and must be made before the first sample, which adds
// to them without checking their size.
TransportStats make_transport_stats(const Cells& cells) {
  TransportStats s;
  for (auto* a : {&s.net_x, &s.net_y, &s.gross_x, &s.gross_y, &s.positive_x, &s.positive_y,
                  &s.negative_x, &s.negative_y})
    *a = Array<double>(cells.ncells);
  return s;
}

void SAMPLE_TRANSPORT_STATS(const Cells& cells, const FlowState& flow, const TransportState& t,
                            double drying_depth, TransportStats& s) {
  const bool ad = t.formulation == 3;
  // The source arrays are chosen once for all cells. If the chosen one is empty, the test in the
  // loop makes every rate 0, just as for a dry cell.
  const Array<double>& qsx = t.net_on ? t.net.qsx : t.equilibrium.qsx;
  const Array<double>& qsy = t.net_on ? t.net.qsy : t.equilibrium.qsy;
  for (int i = 1; i <= cells.ncells; ++i) {
    double rx = 0.0, ry = 0.0;
    if (cells.depth(i) + flow.eta(i) > drying_depth && !qsx.empty()) {
      rx = qsx(i) * 86400.0;
      ry = qsy(i) * 86400.0;
      if (ad) {
        const auto& f = t.suspended.transport;
        const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
        // Replaces the plain rate set above. The flux, averaged over two faces, becomes a rate per
        // unit width: fluxes of 0.02 and 0.04 with dy 10 and qsx 0.001 give (0.03 / 10 + 0.001) *
        // 86400 = 345.6.
        rx = (static_cast<double>(0.5f * (f.flux_x(i) + f.flux_x(e))) / cells.dy(i) + qsx(i)) *
             86400.0;
        ry = (static_cast<double>(0.5f * (f.flux_y(i) + f.flux_y(n))) / cells.dx(i) + qsy(i)) *
             86400.0;
      }
    }
    (rx > 0.0 ? s.positive_x : s.negative_x)(i) += rx;
    (ry > 0.0 ? s.positive_y : s.negative_y)(i) += ry;
    // Samples of 5 and -3 leave net 2, gross 8, positive 5 and negative -3: the negative sum keeps
    // its sign, and positive plus negative equals net.
    s.net_x(i) += rx;
    s.net_y(i) += ry;
    s.gross_x(i) += std::abs(rx);
    s.gross_y(i) += std::abs(ry);
  }
}

void OUTPUT_TRANSPORT_STATS(const Cells& cells, const FlowState& flow, const SolutionFile& solution,
                            const std::string& group, double sediment_density, double drying_depth,
                            double t_hours, int samples, TransportStats& s) {
  // Without a solution file the sums stay unscaled.
  if (solution.file.empty()) return;
  // The averages divide by this number, so `samples` must be above zero.
  const auto n = static_cast<double>(static_cast<float>(samples));
  const auto f = static_cast<double>(static_cast<float>(3600.0 / sediment_density));
  const int na = cells.ncells;
  Array<double> avg_x(na), avg_y(na), avg_mag(na), net_mag(na), gross_mag(na);
  for (int i = 1; i <= na; ++i) {
    // The scaling must come before the averages and magnitudes below, which are taken from the
    // scaled sums.
    for (auto* a : {&s.net_x, &s.net_y, &s.gross_x, &s.gross_y, &s.positive_x, &s.positive_y,
                    &s.negative_x, &s.negative_y})
      (*a)(i) *= f;
    avg_x(i) = s.net_x(i) / n;
    avg_y(i) = s.net_y(i) / n;
    // Magnitudes are taken from the summed components, not summed over the samples: rates of (3,
    // 0) and (0, 4) give a gross magnitude of 5, not 7.
    gross_mag(i) = std::hypot(s.gross_x(i), s.gross_y(i));
    net_mag(i) = std::hypot(s.net_x(i), s.net_y(i));
    avg_mag(i) = std::hypot(avg_x(i), avg_y(i));
  }
  const OutputConventions& c = solution.conventions;
  const auto vector = [&](const char* name, const Array<double>& x, const Array<double>& y) {
    WRITE_VEC_VEXA(solution.file, c, cells, flow.eta, drying_depth, t_hours, group, name, true, x,
                   y);
  };
  const auto scalar = [&](const char* name, const Array<double>& v) {
    WRITE_SCAL_VEXA(solution.file, c, cells, flow.eta, drying_depth, t_hours, group, name, true, v);
  };
  vector("Sed_Transp-Avg", avg_x, avg_y);
  scalar("Sed_Transp_Avg-Mag", avg_mag);
  vector("Sed_Transp-Net", s.net_x, s.net_y);
  scalar("Sed_Transp_Mag-Net", net_mag);
  vector("Sed_Transp-Gross", s.gross_x, s.gross_y);
  scalar("Sed_Transp_Gross-Mag", gross_mag);
  vector("Sed_Transp-Positive", s.positive_x, s.positive_y);
  vector("Sed_Transp-Negative", s.negative_x, s.negative_y);
}

}  // namespace flowhs
