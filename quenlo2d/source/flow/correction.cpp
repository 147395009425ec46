#include "flow/correction.hpp"

#include <algorithm>

#include "common/parallel.hpp"
#include "flow/face_values.hpp"
#include "flow/pressure_correction.hpp"

namespace quenlo2d {

namespace {

// Ghosts that have no boundary level of their own take the value of their cell: walls and river
// strings. The ghosts of level and cross-shore strings hold their strings' levels.
void copy_to_plain_ghosts(const CellGrid& grid, const Boundaries& b, Array<float>& field) {
  auto copy = [&](const BoundaryEntry& e) {
    field(grid.face_neighbor(e.cell, e.face)) = field(e.cell);
  };
  for (const BoundaryEntry& e : b.walls) copy(e);
  for (const BoundaryEntry& e : b.flux_strings.entries) copy(e);
}

// Σ over the faces of direction `minus` of h·d·ds·p′f minus the same over direction `plus`.
float joint_correction(const CellGrid& grid, const FlowState& flow, const Array<float>& pc,
                       float inverse_diagonal, int p, int plus, int minus) {
  float sum = 0.0f;
  for (int k = 1; k <= grid.ncface(p); ++k) {
    const int d = grid.face_direction(p, k);
    if (d != plus && d != minus) continue;
    const float pf = face_value(grid, flow.idry, pc, p, k, pc(p));
    const float term = flow.h(p) * inverse_diagonal * grid.ds(p, k) * pf;
    sum += d == minus ? term : -term;
  }
  return sum;
}

void correct_cell(const CellGrid& grid, FlowState& flow, int p, bool simple) {
  const Array<float>& pc = flow.pressure_correction;
  const float wet = static_cast<float>(flow.idry(p));
  // A gate cell's diagonal is only a count of neighbours: it takes no velocity correction.
  if (grid.gate_mask(p) != 0) {
    float su, sv;
    if (simple) {
      auto pf = [&](int k) { return face_value(grid, flow.idry, pc, p, k, pc(p)); };
      su = flow.u_inverse_diagonal(p) * flow.h(p) * grid.cell_dy(p) * (pf(4) - pf(2));
      sv = flow.v_inverse_diagonal(p) * flow.h(p) * grid.cell_dx(p) * (pf(3) - pf(1));
    } else {
      su = joint_correction(grid, flow, pc, flow.u_inverse_diagonal(p), p, 2, 4);
      sv = joint_correction(grid, flow, pc, flow.v_inverse_diagonal(p), p, 1, 3);
    }
    flow.u(p) += su * wet / (1.0f - flow.u_neighbor_ratio(p));
    flow.v(p) += sv * wet / (1.0f - flow.v_neighbor_ratio(p));
  }
}

void correct_face(const CellGrid& grid, const Equation& eq, FlowState& flow, int p, int k) {
  const int n = grid.face_neighbor(p, k);
  const Array<float>& pc = flow.pressure_correction;
  const float f = flow.face_flux(p, k) + eq.acoef(p, k) * (pc(n) - pc(p));
  flow.face_flux(p, k) = f;
  flow.face_flux(n, grid.idjface(p, k)) = f;
}

}  // namespace

void PVFC(const CellGrid& grid, const HydroSettings& hydro, const Boundaries& b, const Equation& eq,
          FlowState& flow) {
  copy_to_plain_ghosts(grid, b, flow.pressure_correction);
#pragma omp parallel if (quenlo::worth_threading(grid.num_active_cells))
  {
#pragma omp for schedule(static)
    for (int s = 1; s <= grid.num_simple_cells; ++s) {
      const int p = grid.simple_cells(s);
      correct_cell(grid, flow, p, true);
      correct_face(grid, eq, flow, p, 3);
      correct_face(grid, eq, flow, p, 4);
    }
#pragma omp for schedule(static)
    for (int s = 1; s <= grid.num_joint_cells; ++s) {
      const int p = grid.joint_cells(s);
      correct_cell(grid, flow, p, false);
      for (int k = 1; k <= grid.ncface(p); ++k) {
        const int d = grid.face_direction(p, k);
        if (d == 3 || d == 4) correct_face(grid, eq, flow, p, k);
      }
    }
  }
  correct_level_faces(grid, b, flow);
  const float alpha = hydro.relax_factors[8];
  const int n = grid.num_cells;
  for (int i = 1; i <= n; ++i) flow.p(i) += alpha * flow.pressure_correction(i);
  copy_to_plain_ghosts(grid, b, flow.p);
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    flow.h(i) = std::max(hydro.drying_depth, flow.p(i) / hydro.grav - flow.zb(i));
    flow.pressure_correction(i) *= 1.0f - alpha;
  }
  BND_FLUXES(grid, b, hydro.grav, flow);
}

void VELFACE_ETA(const CellGrid& grid, const HydroSettings& hydro, const Boundaries& b,
                 FlowState& flow) {
  const int na = grid.num_active_cells;
  // The cell keeps what its faces carry: a free wave or a smooth current as the faces' own
  // memory keeps it, a boundary's flux as the boundary gives it; the grid's odd-even mode, which
  // no face carries, is taken out.
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(na))
  for (int p = 1; p <= na; ++p) {
    if (flow.h(p) > hydro.drying_depth && flow.idry(p) == 1) {
      flow.u(p) = face_mean_velocity(grid, flow, p, Component::u);
      flow.v(p) = face_mean_velocity(grid, flow, p, Component::v);
      flow.eta(p) = flow.p(p) / hydro.grav;
    } else {
      flow.u(p) = 0.0f;
      flow.v(p) = 0.0f;
      flow.eta(p) = -999.0f;
    }
  }
  auto copy = [&](const BoundaryEntry& e) {
    const int c = e.cell, g = grid.face_neighbor(c, e.face);
    const float ratio = flow.h(c) / flow.h(g) * static_cast<float>(flow.idry(g));
    flow.u(g) = flow.u(c) * ratio;
    flow.v(g) = flow.v(c) * ratio;
  };
  for (const BoundaryEntry& e : b.wse_strings.entries) copy(e);
  const StringList& cs = b.crossshore_strings;
  for (std::size_t m = 0; m < cs.entries.size(); ++m) {
    const BoundaryEntry& e = cs.entries[m];
    const int d = grid.face_direction(e.cell, e.face);
    const float cu = m < b.crossshore_u.size() ? b.crossshore_u[m] : 0.0f;
    const float cv = m < b.crossshore_v.size() ? b.crossshore_v[m] : 0.0f;
    const bool outward = d % 2 == 0 ? static_cast<float>(d - 3) * cu <= 0.0f
                                    : static_cast<float>(d - 2) * cv <= 0.0f;
    if (outward) copy(e);
  }
}

}  // namespace quenlo2d
