#include "flow/continuity.hpp"

#include "common/parallel.hpp"
#include "flow/elementary.hpp"
#include "state/cell_rows.hpp"
#include "state/cell_span.hpp"

namespace flowhs {

using quenlo::worth_threading;

void CONTINUITY(const Cells& cells, double drying_depth, double hydro_dt, FlowState& flow) {
  const double floor_depth = 0.1 * drying_depth;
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
