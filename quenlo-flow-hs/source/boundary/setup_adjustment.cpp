/*
 * Moves water along the open water-level strings for one step and keeps the level change in each
 * string's record. ALONG_BOUNDARY_SETUP pairs strings and records by position, and advance_record
 * goes face by face from the forces to a new flux and on to the levels of the two cells. The
 * records must have been built from the same strings beforehand, and the flux left in `Q` is where
 * the next call starts.
 */
#include "boundary/setup_adjustment.hpp"

#include <cmath>

namespace flowhs {

namespace {

// The flux between cells k and k + 1 of a string under wind, waves and the level slope, with a
// fixed quadratic friction (coefficient 0.02 on |Q|·Q/h²), then the water it moves.
void advance_record(const Cells& cells, const FlowState& flow, const CellForcing& forcing,
                    const SetupOptions& o, const Array<int>& string_cells, WabcRecord& r) {
  const int n = std::min(string_cells.size(), r.Q.size());
  const float d = static_cast<float>(o.drying_depth);
  for (int k = 1; k < n; ++k) {
    if (r.RAD(k) == 0 || r.DEL(k) <= 0.0f) continue;  // not neighbours: no flux
    const int c1 = string_cells(k), c2 = string_cells(k + 1);
    const float h1 = static_cast<float>(cells.depth(c1) + flow.eta(c1));
    const float h2 = static_cast<float>(cells.depth(c2) + flow.eta(c2));
    // As h is depth plus eta, this equals (h1 + h2)(eta1 - eta2) / DEL, so a sloping bed alone
    // drives nothing. Depths 2 and 3 with levels 0.1 and 0 give 4.41 - 9 + 5.1 = 0.51, and 0.051
    // over a distance of 10.
    const float slope =
        static_cast<float>((static_cast<double>(h1 * h1) - static_cast<double>(h2 * h2) -
                            static_cast<double>(h1 + h2) * (cells.depth(c1) - cells.depth(c2))) /
                           static_cast<double>(r.DEL(k)));
    const float hm = 0.5f * (h1 + h2);
    const int c = r.CELL(k);
    // Turns forces along the grid axis into the string's direction, in which a positive flux runs
    // from cell k + 1 to cell k.
    const float sign = static_cast<float>(r.SGN(k));
    const float wind = sign * (r.RAD(k) == 1 ? forcing.wind_stress_x(c) : forcing.wind_stress_y(c));
    const float wave = sign * forcing.wave_force(c, r.RAD(k));
    const double q = r.Q(k);
    // Friction stands in the divisor, taken with the old |q|, so it weakens the flux but cannot
    // reverse it.
    float qn =
        static_cast<float>((q + o.hydro_dt * (static_cast<double>(wave + wind) -
                                              0.5 * o.gravity * static_cast<double>(slope))) /
                           (1.0 + static_cast<double>(0.02f) * o.hydro_dt * std::abs(q) /
                                      static_cast<double>(hm * hm)));
    // A dry cell may take water but not give it: with cell k dry only a positive flux passes, with
    // cell k + 1 dry only a negative one.
    if (h1 <= d && h2 <= d)
      qn = 0.0f;
    else if (h1 <= d)
      qn = std::max(0.0f, qn);
    else if (h2 <= d)
      qn = std::min(0.0f, qn);
    r.QN(k) = qn;
    const float volume =
        static_cast<float>(static_cast<double>(qn) * o.hydro_dt * static_cast<double>(r.WDTH(k)));
    r.Q(k) = qn;
    // Both cells exchange the same volume, each over its own area. A volume of 2 lifts a 10 by 10
    // cell by 0.02. Fluxes use `flow.eta` and not `ETA`, so no face sees the change made by the
    // one before.
    r.ETA(k) = static_cast<float>(static_cast<double>(r.ETA(k)) +
                                  static_cast<double>(volume) / (cells.dx(c1) * cells.dy(c1)));
    r.ETA(k + 1) = static_cast<float>(static_cast<double>(r.ETA(k + 1)) -
                                      static_cast<double>(volume) / (cells.dx(c2) * cells.dy(c2)));
  }
}

}  // namespace

void ALONG_BOUNDARY_SETUP(const Cells& cells, const FlowState& flow, const CellForcing& forcing,
                          const SetupOptions& options, Boundaries& boundaries) {
  if (!options.on) return;
  // The second bound matters when no records were built: the list is then empty and nothing moves.
  for (std::size_t s = 0; s < boundaries.h_strings.size() && s < boundaries.swabc_records.size();
       ++s)
    advance_record(cells, flow, forcing, options, boundaries.h_strings[s].cells,
                   boundaries.swabc_records[s]);
  if (!boundaries.twabc_records.empty() && !boundaries.tidal_string_cells.empty())
    advance_record(cells, flow, forcing, options, boundaries.tidal_string_cells,
                   boundaries.twabc_records[0]);
  for (std::size_t s = 0;
       s < boundaries.multi_h_strings.size() && s < boundaries.mwabc_records.size(); ++s)
    advance_record(cells, flow, forcing, options, boundaries.multi_h_strings[s].cells,
                   boundaries.mwabc_records[s]);
}

}  // namespace flowhs
