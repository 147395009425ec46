#include "flow/continuity.hpp"

#include <algorithm>

#include "common/parallel.hpp"

namespace flowhs {

using quenlo::worth_threading;

namespace {

// The flux limited so that a dry cell gives no water: `upstream` lies on the negative side of
// the face (west or south), `downstream` on the positive side.
inline float limit_dry_face(float q, bool upstream_dry, bool downstream_dry) {
  if (upstream_dry && downstream_dry) return 0.0f;
  if (upstream_dry) return std::min(0.0f, q);
  if (downstream_dry) return std::max(0.0f, q);
  return q;
}

}  // namespace

void DRY_FACE_LIMITER(const Cells& cells, double drying_depth, FlowState& flow) {
  const float d = static_cast<float>(drying_depth);
  auto dry = [&](int c) { return static_cast<float>(cells.depth(c) + flow.eta(c)) <= d; };
  const int n_active = cells.ncells;
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
  for (int i = 1; i <= n_active; ++i) {
    const bool dry_i = dry(i);
    flow.qxn(i) = limit_dry_face(flow.qxn(i), dry(cells.neighbor(i, west)), dry_i);
    flow.qyn(i) = limit_dry_face(flow.qyn(i), dry(cells.neighbor(i, south)), dry_i);
  }
}

void CONTINUITY(const Cells& cells, double drying_depth, double hydro_dt, FlowState& flow) {
  const int n_active = cells.ncells;
  const double floor_depth = 0.1 * drying_depth;
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
  for (int i = 1; i <= n_active; ++i) {
    if (cells.flag(i, cell_active)) {
      const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
      const double net_in = static_cast<double>(flow.qxn(i) - flow.qxn(e)) * cells.dy(i) +
                            static_cast<double>(flow.qyn(i) - flow.qyn(n)) * cells.dx(i);
      flow.etan(i) = flow.eta(i) + hydro_dt * net_in / (cells.dx(i) * cells.dy(i));
    }
    // The floor keeps a film of water (and adds it from nowhere).
    const double h = flow.etan(i) + cells.depth(i);
    if (h <= floor_depth) flow.etan(i) = floor_depth - cells.depth(i);
    flow.wet(i) = h > drying_depth ? 1 : 0;
  }
  for (int j = cells.ncells + 1; j <= cells.ncells_total; ++j)
    flow.etan(j) = flow.etan(cells.ghost_source_cell(j - cells.ncells));
}

void ADVANCE_LEVELS(const Cells& cells, FlowState& flow) {
  const int n_active = cells.ncells;
#pragma omp parallel for schedule(static) if (worth_threading(n_active))
  for (int i = 1; i <= n_active; ++i) {
    flow.qx(i) = flow.qxn(i);
    flow.qy(i) = flow.qyn(i);
    flow.eta(i) = flow.etan(i);
  }
  for (int j = cells.ncells + 1; j <= cells.ncells_total; ++j)
    flow.eta(j) = flow.eta(cells.ghost_source_cell(j - cells.ncells));
}

}  // namespace flowhs
