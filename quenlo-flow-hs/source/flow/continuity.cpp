#include "flow/continuity.hpp"

#include <algorithm>
#include <cstdint>

#include "common/parallel.hpp"
#include "flow/elementary.hpp"
#include "state/cell_rows.hpp"
#include "state/cell_span.hpp"

namespace flowhs {

using quenlo::worth_threading;

namespace {

// Water that would leave cell i through its four faces in a step, m³.
inline double outflow(double dt, double dx, double dy, float west, float east, float south,
                      float north) {
  const auto leaving = [](float q) { return static_cast<double>(choose(q > 0.0f, q, 0.0f)); };
  return dt * ((leaving(-west) + leaving(east)) * dy + (leaving(-south) + leaving(north)) * dx);
}

// New levels from the divergence of the new discharges, with the floor and the wet flags, and
// the cells that would give more water than they hold above the film (level boundaries, which
// continuity does not compute, never do).
void new_levels(const Cells& cells, double drying_depth, double hydro_dt, FlowState& flow) {
  const double floor_depth = 0.1 * drying_depth;
  const CellSpan active(cells.cell_face_flags, cell_active);
  const WideningSpan dx(cells.dx), dy(cells.dy);
  const CellSpan depth(cells.depth);
  const CellSpan qxn(flow.qxn), qyn(flow.qyn);
  const CellSpan eta(flow.eta), etan(flow.etan);
  const CellSpan wet(flow.wet);
  const CellSpan short_of_water(flow.short_of_water);
  const auto dt = static_cast<float>(hydro_dt);
  for_each_active_cell(
      cells, [=](int i, const auto& nb) __attribute__((always_inline)) {
        // A cell that is not computed here keeps the level it has.
        const int e = nb.east_of(i), n = nb.north_of(i);
        const float west = qxn(i), east = qxn(e), south = qyn(i), north = qyn(n);
        const double net_in =
            static_cast<double>(west - east) * dy(i) + static_cast<double>(south - north) * dx(i);
        const double area = dx(i) * dy(i);
        const double level = choose(active(i) != 0, eta(i) + hydro_dt * net_in / area, etan(i));
        // The floor keeps a film of water (and adds it from nowhere).
        const double h = level + depth(i);
        etan(i) = choose(h <= floor_depth, floor_depth - depth(i), level);
        wet(i) = h > drying_depth ? 1 : 0;
        // In single precision: a trigger for the exact share worked out below.
        const auto leaving = [](float q) { return choose(q > 0.0f, q, 0.0f); };
        const float out = dt * ((leaving(-west) + leaving(east)) * static_cast<float>(dy(i)) +
                                (leaving(-south) + leaving(north)) * static_cast<float>(dx(i)));
        const auto held = static_cast<float>((eta(i) + depth(i) - floor_depth) * area);
        const float kept = choose(held > 0.0f, held, 0.0f);
        short_of_water(i) = out > kept ? active(i) : std::uint8_t{0};
      });
}

// Where a cell would give more than it holds above the film, every face it drains through
// carries the share of its flow that the cell holds, counted without inflow so that no share
// hangs on another; a face takes the share of the one cell it leaves, so both its cells still
// see one flux. True when a face changed.
bool share_short_outflow(const Cells& cells, double drying_depth, double hydro_dt,
                         FlowState& flow) {
  const int na = cells.ncells, nt = cells.ncells_total;
  const Array<std::uint8_t>& short_cells = flow.short_of_water;
  if (std::none_of(short_cells.begin(), short_cells.begin() + na,
                   [](std::uint8_t f) { return f != 0; }))
    return false;
  Array<float>& share = flow.outflow_share;
  if (share.size() != nt) share = Array<float>(1, nt, 1.0f);
  const double floor_depth = 0.1 * drying_depth;
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    share(i) = 1.0f;
    if (short_cells(i) == 0) continue;
    const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
    const double out = outflow(hydro_dt, cells.dx(i), cells.dy(i), flow.qxn(i), flow.qxn(e),
                               flow.qyn(i), flow.qyn(n));
    const double held = (flow.eta(i) + cells.depth(i) - floor_depth) * cells.dx(i) * cells.dy(i);
    share(i) = out > held && out > 0.0 ? static_cast<float>(std::max(held, 0.0) / out) : 1.0f;
  }
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    const int w = cells.neighbor(i, west), s = cells.neighbor(i, south);
    flow.qxn(i) *= flow.qxn(i) > 0.0f ? share(w) : share(i);
    flow.qyn(i) *= flow.qyn(i) > 0.0f ? share(s) : share(i);
  }
  // The east and north faces onto ghosts belong to the ghosts.
  for (int j = na + 1; j <= nt; ++j) {
    const int w = cells.neighbor(j, west), s = cells.neighbor(j, south);
    if (w > 0 && flow.qxn(j) > 0.0f) flow.qxn(j) *= share(w);
    if (s > 0 && flow.qyn(j) > 0.0f) flow.qyn(j) *= share(s);
  }
  return true;
}

}  // namespace

void CONTINUITY(const Cells& cells, double drying_depth, double hydro_dt, FlowState& flow) {
  if (flow.short_of_water.size() != cells.ncells_total)
    flow.short_of_water = Array<std::uint8_t>(1, cells.ncells_total, std::uint8_t{0});
  new_levels(cells, drying_depth, hydro_dt, flow);
  // A cell gives no more water in a step than it holds above the film; the levels are then
  // those of the faces as they now stand.
  if (share_short_outflow(cells, drying_depth, hydro_dt, flow))
    new_levels(cells, drying_depth, hydro_dt, flow);
  for (int j = cells.ncells + 1; j <= cells.ncells_total; ++j)
    flow.etan(j) = flow.etan(cells.ghost_source_cell(j - cells.ncells));
}

void ADVANCE_LEVELS(const Cells& cells, FlowState& flow) {
  const int n_active = cells.ncells;
  const CellSpan qx(flow.qx), qy(flow.qy), qxn(flow.qxn), qyn(flow.qyn);
  const CellSpan eta(flow.eta), etan(flow.etan);
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
  for (int i = 1; i <= n_active; ++i) {
    qx(i) = qxn(i);
    qy(i) = qyn(i);
    eta(i) = etan(i);
  }
  for (int j = cells.ncells + 1; j <= cells.ncells_total; ++j)
    eta(j) = eta(cells.ghost_source_cell(j - cells.ncells));
}

}  // namespace flowhs
