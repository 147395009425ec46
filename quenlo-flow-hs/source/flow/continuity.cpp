#include "flow/continuity.hpp"

#include "common/parallel.hpp"
#include "flow/elementary.hpp"
#include "state/cell_rows.hpp"
#include "state/cell_span.hpp"

namespace flowhs {

using quenlo::worth_threading;

namespace {

// Water that leaves cell i through its four faces in a step, m³.
double outflow(const Cells& cells, const FlowState& flow, double dt, int i) {
  const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
  const auto out = [](float q) { return static_cast<double>(q > 0.0f ? q : 0.0f); };
  return dt * ((out(-flow.qxn(i)) + out(flow.qxn(e))) * cells.dy(i) +
               (out(-flow.qyn(i)) + out(flow.qyn(n))) * cells.dx(i));
}

// A cell gives no more water in a step than it holds above the film: where the new discharges
// would take more, every face it drains through carries the cell's share of its flow. The
// share counts no inflow, so it does not hang on the shares of other cells, and a face takes
// the share of the one cell it leaves, so both its cells still see one flux. Cells that
// continuity does not compute (level boundaries) and ghosts give what the flow asks.
void limit_outflow(const Cells& cells, double floor_depth, double dt, FlowState& flow) {
  const int na = cells.ncells, nt = cells.ncells_total;
  Array<float>& share = flow.outflow_share;
  if (share.size() != nt) share = Array<float>(1, nt, 1.0f);
  int short_cells = 0;
#pragma omp parallel for schedule(static) reduction(+ : short_cells) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    const double held = (flow.eta(i) + cells.depth(i) - floor_depth) * cells.dx(i) * cells.dy(i);
    const double out = outflow(cells, flow, dt, i);
    const bool short_of_water = cells.flag(i, cell_active) && out > held;
    share(i) = short_of_water ? static_cast<float>(held > 0.0 ? held / out : 0.0) : 1.0f;
    short_cells += short_of_water ? 1 : 0;
  }
  if (short_cells == 0) return;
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
}

}  // namespace

void CONTINUITY(const Cells& cells, double drying_depth, double hydro_dt, FlowState& flow) {
  const double floor_depth = 0.1 * drying_depth;
  limit_outflow(cells, floor_depth, hydro_dt, flow);
  const CellSpan active(cells.cell_face_flags, cell_active);
  const WideningSpan dx(cells.dx), dy(cells.dy);
  const CellSpan depth(cells.depth);
  const CellSpan qxn(flow.qxn), qyn(flow.qyn);
  const CellSpan eta(flow.eta), etan(flow.etan);
  const CellSpan wet(flow.wet);
  for_each_active_cell(
      cells, [=](int i, const auto& nb) __attribute__((always_inline)) {
        // A cell that is not computed here keeps the level it has.
        const int e = nb.east_of(i), n = nb.north_of(i);
        const double net_in = static_cast<double>(qxn(i) - qxn(e)) * dy(i) +
                              static_cast<double>(qyn(i) - qyn(n)) * dx(i);
        const double level =
            choose(active(i) != 0, eta(i) + hydro_dt * net_in / (dx(i) * dy(i)), etan(i));
        // The floor keeps a film of water (and adds it from nowhere).
        const double h = level + depth(i);
        etan(i) = choose(h <= floor_depth, floor_depth - depth(i), level);
        wet(i) = h > drying_depth ? 1 : 0;
      });
  for (int j = cells.ncells + 1; j <= cells.ncells_total; ++j)
    etan(j) = etan(cells.ghost_source_cell(j - cells.ncells));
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
