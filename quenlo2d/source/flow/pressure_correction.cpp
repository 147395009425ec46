#include "flow/pressure_correction.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"
#include "flow/face_values.hpp"
#include "flow/time_levels.hpp"

namespace quenlo2d {

namespace {

// Gate discharges vary with the head difference over this band, m: within it the discharge
// grows linearly from zero, so that a submerged gate at equal levels has a smooth response.
constexpr float kGateHeadBand = 0.01f;
// The submerged-weir reduction (Villemonte-type fit): 1 up to a submergence of 0.67, then
// 1 − 27.8·(r − 0.67)³, at least 0.1.
float submergence_factor(float r) {
  if (r <= 0.67f) return 1.0f;
  const float e = r - 0.67f;
  return std::max(0.1f, 1.0f - 27.8f * e * e * e);
}

void set_both(const CellGrid& grid, FlowState& flow, int p, int k, float value) {
  flow.face_flux(p, k) = value;
  const int n = grid.face_neighbor(p, k);
  flow.face_flux(n, grid.idjface(p, k)) = value;
}

float entry_flux(const CellGrid& grid, const FlowState& flow, int c, int k) {
  const int g = grid.face_neighbor(c, k);
  const int d = grid.face_direction(c, k);
  return d % 2 == 0 ? flow.u(g) * grid.cell_dy(g) * flow.h(g)
                    : flow.v(g) * grid.cell_dx(g) * flow.h(g);
}

// The inverse momentum diagonal d of the face between P and its neighbour across face k,
// interpolated: w·d(n) + (1 − w)·d(P). Where an active cell meets one of twice its length along
// the face (a refinement), d·area, the inverse diagonal per unit area, is interpolated instead
// and divided by the face's own area, its length times the distance between the centres normal
// to it, as on a regular face: the face's pressure term then equals what the two cells' own
// velocities carry, and a uniform current passes the refinement unchanged.
float face_inverse_diagonal(const CellGrid& grid, const Array<float>& d, int p, int k,
                            bool along_y) {
  const int n = grid.face_neighbor(p, k);
  const float w = grid.face_weight(p, k);
  const Array<float>& along = along_y ? grid.cell_dx : grid.cell_dy;
  if (n > grid.num_active_cells || std::fabs(along(p) - along(n)) < 0.5f * grid.ds(p, k)) {
    return d(p) * (1.0f - w) + w * d(n);
  }
  const Array<float>& across = along_y ? grid.cell_dy : grid.cell_dx;
  const float face_area = grid.ds(p, k) * 0.5f * (across(p) + across(n));
  return ((1.0f - w) * d(p) * grid.cell_area(p) + w * d(n) * grid.cell_area(n)) / face_area;
}

// The share of a cell's unrelaxed momentum diagonal that its storage h1·A/dt gives, T/aP: the
// weight with which the cell's velocity remembers its previous level.
float storage_share(const CellGrid& grid, const FlowState& flow, const Array<float>& d, float dt,
                    float relaxation, int cell) {
  const float storage =
      flow.h1(cell) * static_cast<float>(flow.idry(cell)) * grid.cell_area(cell) / dt;
  return d(cell) * storage / relaxation;
}

// The Coriolis force's term in the momentum source of a cell, A·(±f)·(other face mean)·h, as the
// momentum assembly formed it: what the cell's velocity owes to it is this over the diagonal.
float cell_rotation(const CellGrid& grid, const FlowState& flow, float coriolis, int i,
                    bool along_y) {
  const float mean = along_y ? -flow.u_face_mean(i) : flow.v_face_mean(i);
  return static_cast<float>(flow.idry(i)) * grid.cell_area(i) * coriolis * mean * flow.h(i);
}

// What a cell's velocity brings to the faces beside it, m/s: its relaxed velocity without the
// pressure and (under rotation) the Coriolis force that its own equation gave it.
float cell_part(const CellGrid& grid, const FaceStorage& storage, const FlowState& flow, int i,
                bool along_y) {
  const Array<float>& c = along_y ? flow.v : flow.u;
  const Array<float>& d = along_y ? flow.v_inverse_diagonal : flow.u_inverse_diagonal;
  const Array<float>& s = along_y ? flow.v_pressure_face_sum : flow.u_pressure_face_sum;
  const float relaxation = along_y ? storage.v_relaxation : storage.u_relaxation;
  float part = relaxation * c(i) + d(i) * s(i) * flow.h(i);
  if (storage.coriolis != 0.0f)
    part -= d(i) * cell_rotation(grid, flow, storage.coriolis, i, along_y);
  return part;
}

// The momentum-interpolated flux and correction coefficient of face k (direction 3 or 4) of P.
// The interpolated cell velocities bring their previous level with them, interp(T/aP·c1); in a
// transient the face keeps its own instead, interp(T/aP)·(u_f,1 − interp(c1)) being added (Choi
// 1999, Numer. Heat Transfer B 36). Without it each step would interpolate the face velocity
// afresh from cell values that are themselves face means, a smoothing that takes about
// (k·Δx)²/8 of a wave's amplitude at every step, so that a shorter step would lose more; and the
// steady flux would depend on dt through T. The share uses the unrelaxed diagonal, so that the
// whole of the storage term's memory moves to the face.
// The face is relaxed as its cells are, α of the new value and 1 − α of its own last one
// (Majumdar 1988, Numer. Heat Transfer 13), so that the converged flux is that of the unrelaxed
// equations. Built from the relaxed cell velocities alone it would keep 1 − α of their pressure
// sums, a wide pressure force that is not the one continuity answers; under rotation it feeds a
// cell-scale swirl that grows without end.
// Under rotation the face takes the cells' velocities without what the Coriolis force gave them
// and turns its own velocity instead (face_coriolis), by the share T/aP with which it remembers
// its previous level, so that the faces' rotation does no work at any grid, refinements too.
void interpolate_face(const CellGrid& grid, const FaceStorage& storage, FlowState& flow,
                      Equation& eq, int p, int k, int back, int kept, bool along_y) {
  const Array<float>& c = along_y ? flow.v : flow.u;
  const Array<float>& c1 = along_y ? flow.v1 : flow.u1;
  const Array<float>& d = along_y ? flow.v_inverse_diagonal : flow.u_inverse_diagonal;
  const Array<float>& r = along_y ? flow.v_neighbor_ratio : flow.u_neighbor_ratio;
  const int n = grid.face_neighbor(p, k);
  const float w = grid.face_weight(p, k), l = grid.ds(p, k), depth = flow.face_depth(p, k);
  const float dbar = face_inverse_diagonal(grid, d, p, k, along_y);
  const float den = 1.0e-15f + 1.0f - r(p) * (1.0f - w) - r(n) * w;
  const float dd = dbar * l * depth / den;
  const float a = depth * l * dd;
  eq.acoef(p, k) = a;
  eq.acoef(n, back) = a;
  float f;
  if (n <= grid.num_active_cells && flow.idry(n) != 0) {
    // The levels as the face sees them: carried along the side where the cells differ in size.
    const FacePair level = face_pair(grid, flow.p, p, k, wet_sibling(grid, flow.idry, p, k));
    const float relaxation = along_y ? storage.v_relaxation : storage.u_relaxation;
    const float share = (1.0f - w) * storage_share(grid, flow, d, storage.dt, relaxation, p) +
                        w * storage_share(grid, flow, d, storage.dt, relaxation, n);
    const float memory = share * (flow.face_velocity1(p, kept) - ((1.0f - w) * c1(p) + w * c1(n)));
    const float own = cell_part(grid, storage, flow, p, along_y);
    const float across = cell_part(grid, storage, flow, n, along_y);
    float turn = 0.0f;
    if (storage.coriolis != 0.0f) {
      turn = share * storage.dt * face_coriolis(grid, flow, storage.coriolis, p, k);
    }
    f = l * depth *
            ((1.0f - w) * own + w * across + dbar * l * depth * (level.across - level.own) +
             relaxation * (memory + turn)) +
        (1.0f - relaxation) * flow.face_flux(p, k);
  } else {
    f = l * ((1.0f - w) * flow.h(p) * c(p) + w * flow.h(n) * c(n));
  }
  flow.face_flux(p, k) = f;
  flow.face_flux(n, back) = f;
}

// Flow into the grid through a face of direction d: along x when (d − 3)·u > 0, along y when
// (d − 2)·v > 0.
bool flows_in(int d, float u, float v) {
  return d % 2 == 0 ? static_cast<float>(d - 3) * u > 0.0f : static_cast<float>(d - 2) * v > 0.0f;
}

// Whether the face of water-level entry m (of slot s) has its flux given: a nested string of
// level and velocity lets its own velocity in, as the momentum equations take it.
bool wse_flux_given(const Boundaries& b, int s, int m, int d) {
  const auto slot = static_cast<std::size_t>(s - 1);
  if (slot >= b.wse_string_type.size() ||
      b.wse_string_type[slot] != static_cast<int>(WseSlotType::nested_with_velocity)) {
    return false;
  }
  const auto at = static_cast<std::size_t>(m);
  if (b.wse_entry_u.size() == b.wse_strings.entries.size()) {
    return flows_in(d, b.wse_entry_u[at], b.wse_entry_v[at]);
  }
  const float u = slot < b.wse_u_value.size() ? b.wse_u_value[slot] : 0.0f;
  const float v = slot < b.wse_v_value.size() ? b.wse_v_value[slot] : 0.0f;
  return flows_in(d, u, v);
}

// The face k of cell c toward the ghost that holds a string's level, as an interior face toward
// a cell of that level: the momentum-interpolated flux from c's side, the difference of the two
// levels driving it, the face's own previous velocity as its memory. It is relaxed and turned as
// an interior face is (interpolate_face), from its own flux of the last iteration (`last`), so
// its converged flux does not depend on the momentum relaxation: built from the relaxed cell
// velocity alone it kept 1 − α of the cell's pressure sum. Returns the coefficient of the
// correction, nought (and the flux left alone) where a side is dry.
float level_face(const CellGrid& grid, const FaceStorage& storage, float last, FlowState& flow,
                 int c, int k) {
  const int g = grid.face_neighbor(c, k);
  if (flow.idry(c) != 1 || flow.idry(g) != 1) return 0.0f;
  const int d = grid.face_direction(c, k);
  const bool along_y = d % 2 == 1;
  const Array<float>& vel = along_y ? flow.v : flow.u;
  const Array<float>& vel1 = along_y ? flow.v1 : flow.u1;
  const Array<float>& inv = along_y ? flow.v_inverse_diagonal : flow.u_inverse_diagonal;
  const Array<float>& r = along_y ? flow.v_neighbor_ratio : flow.u_neighbor_ratio;
  const Array<float>& s = along_y ? flow.v_pressure_face_sum : flow.u_pressure_face_sum;
  const float l = grid.ds(c, k), depth = flow.face_depth(c, k);
  const float a = depth * l * inv(c) * l * depth / (1.0e-15f + 1.0f - r(c));
  const float relaxation = along_y ? storage.v_relaxation : storage.u_relaxation;
  const float share = storage_share(grid, flow, inv, storage.dt, relaxation, c);
  const float memory = share * (kept_face_velocity(grid, flow, c, k) - vel1(c));
  float own = relaxation * vel(c) + inv(c) * s(c) * flow.h(c);
  float turn = 0.0f;
  if (storage.coriolis != 0.0f) {
    // The face turns the water it holds of c by c's face mean; the ghost's half, which the
    // string holds at its level, brings no current along the string. So the face takes from c
    // what c's other faces give back, and the turning does no work here either; turned whole,
    // it fed a swirl along the string that grew for months.
    own -= inv(c) * cell_rotation(grid, flow, storage.coriolis, c, along_y);
    const float other = along_y ? -flow.u_face_mean(c) : flow.v_face_mean(c);
    const float wc = face_water_per_length(grid, flow, c, along_y);
    const float wg = face_water_per_length(grid, flow, g, along_y);
    turn = share * storage.dt * storage.coriolis * other * wc / (wc + wg);
  }
  // Positive along +x or +y: from the higher level toward the lower.
  const float outward = face_sign[static_cast<std::size_t>(d)];
  const float drive = inv(c) * l * depth * (flow.p(c) - flow.p(g)) * outward;
  flow.face_flux(c, k) =
      l * depth * (own + drive + relaxation * (memory + turn)) + (1.0f - relaxation) * last;
  return a;
}

// The fluxes through the faces of a list's entries, m³/s.
std::vector<float> entry_face_fluxes(const StringList& list, const FlowState& flow) {
  std::vector<float> fluxes;
  fluxes.reserve(list.entries.size());
  for (const BoundaryEntry& e : list.entries) fluxes.push_back(flow.face_flux(e.cell, e.face));
  return fluxes;
}

// The last fluxes of the level entries' faces, from which they are relaxed: the interior loop
// writes a plain interpolation over every face toward a ghost.
struct LevelFaceFluxes {
  std::vector<float> wse, crossshore;
};

// The fluxes and coefficients of the level entries' faces whose flux is not given.
void level_faces(const CellGrid& grid, const FaceStorage& storage, const LevelFaceFluxes& last,
                 Boundaries& b, FlowState& flow) {
  b.wse_face_coefficient.assign(b.wse_strings.entries.size(), 0.0f);
  for (int s = 1; s <= b.wse_strings.count(); ++s) {
    for (int m = b.wse_strings.begin_of(s); m < b.wse_strings.end_of(s); ++m) {
      const auto at = static_cast<std::size_t>(m);
      const BoundaryEntry& e = b.wse_strings.entries[at];
      if (wse_flux_given(b, s, m, grid.face_direction(e.cell, e.face))) continue;
      b.wse_face_coefficient[at] = level_face(grid, storage, last.wse[at], flow, e.cell, e.face);
    }
  }
  // A cross-shore string's faces answer the level carried along it, whichever way the
  // longshore current crosses them: its momentum reaches the face through the cell's velocity.
  const StringList& cs = b.crossshore_strings;
  b.crossshore_face_coefficient.assign(cs.entries.size(), 0.0f);
  for (std::size_t m = 0; m < cs.entries.size(); ++m) {
    const BoundaryEntry& e = cs.entries[m];
    b.crossshore_face_coefficient[m] =
        level_face(grid, storage, last.crossshore[m], flow, e.cell, e.face);
  }
}

bool answers_level(const std::vector<float>& coefficient, std::size_t m) {
  return m < coefficient.size() && coefficient[m] > 0.0f;
}

// Carries the boundary level from entry `from` to entry `to` with the slope g·h·dη/ds = F.
float carried_level(const CellGrid& grid, const FlowState& flow, float grav, float level, int from,
                    int to, bool along_x) {
  const Array<float>& x = along_x ? grid.cell_x : grid.cell_y;
  const Array<float>& f = along_x ? flow.forcex : flow.forcey;
  // No slope is carried between two dry cells: forcing there balances nothing.
  if (flow.idry(from) == 0 && flow.idry(to) == 0) return level;
  return level + (x(to) - x(from)) * (f(to) + f(from)) / (flow.h(to) + flow.h(from)) / grav;
}

// Closes boundary face k of c at the level η: the ghost's correction brings it to η. A face
// whose flux answers the level (coefficient a > 0) enters the cell's equation as an interior face
// toward a known correction; a face whose flux is given between two wet cells passes none. Where
// a side is dry, the coefficients of the opposite faces stand in for the boundary face's own.
void close_at_level(const CellGrid& grid, float grav, FlowState& flow, Equation& eq, int c, int k,
                    float level, float a, bool given) {
  const int g = grid.face_neighbor(c, k);
  flow.pressure_correction(g) = level * grav - flow.p(g);
  if (a > 0.0f) {
    eq.su(c) += a * flow.pressure_correction(g);
    eq.sp(c) -= a;
    eq.acoef(c, k) = 0.0f;
    return;
  }
  if (given && flow.idry(c) == 1 && flow.idry(g) == 1) {
    eq.acoef(c, k) = 0.0f;
    return;
  }
  const int d = grid.face_direction(c, k);
  float b = 0.0f;
  if (grid.ncface(c) == 4) {
    b = eq.acoef(c, opposite_face[static_cast<std::size_t>(k)]);
  } else {
    const int back = opposite_face[static_cast<std::size_t>(d)];
    for (int j = 1; j <= grid.ncface(c); ++j) {
      if (grid.face_direction(c, j) == back) b += eq.acoef(c, j);
    }
  }
  eq.su(c) += b * flow.pressure_correction(g);
  eq.sp(c) -= b;
  eq.acoef(c, k) = 0.0f;
}

// Where a cell meets two of half its size, the two half faces between them carry the side's
// total as the momentum interpolation gives it, and differ only by what the two smaller cells'
// own velocities bring to them (cell_part), so that a current sheared along the side keeps its
// shear as it crosses and each smaller cell takes the water its own faces carry on. Their
// pressure forces see the larger cell's level carried along the side (face_pair), the same level
// difference on both, so nothing drives their difference q1 − q2; yet it moves water between the
// two smaller cells, and the pressure does work ½(q1 − q2)(p1 − p2) that no force paid for. In a
// current balanced along a smooth edge these works nearly cancel between neighbouring pairs;
// where in sum over the grid they would make energy, the pairs that make it are scaled back
// until they make none, so the pressure never feeds a current along a refinement (under rotation
// one beside a wall grew for weeks when the half faces kept their own differences unchecked).
// The side's total, which the larger cell sees, is unchanged.
void share_half_faces(const CellGrid& grid, const FaceStorage& storage, FlowState& flow) {
  struct HalfFaces {
    int big, k1, k2;
    float mean, half;  // the side's mean flux and half the difference kept, m³/s
    double work;       // what the difference does against the smaller cells' levels, m⁵/s³
  };
  std::vector<HalfFaces> pairs;
  pairs.reserve(static_cast<std::size_t>(grid.num_joint_cells));
  const int na = grid.num_active_cells;
  for (int j = 1; j <= grid.num_joint_cells; ++j) {
    const int big = grid.joint_cells(j);
    if (flow.idry(big) != 1) continue;
    for (int k = 1; k <= grid.ncface(big); ++k) {
      const int n = grid.face_neighbor(big, k), s = grid.sibling(big, k);
      if (s == 0 || n > na || s > na || !(grid.cell_area(big) > grid.cell_area(n))) continue;
      if (flow.idry(n) != 1 || flow.idry(s) != 1) continue;
      if (prescribed_flux_cell(grid, n) || prescribed_flux_cell(grid, s)) continue;
      int k2 = 0;
      for (int m = 1; m <= grid.ncface(big); ++m) {
        if (m != k && grid.face_neighbor(big, m) == s) k2 = m;
      }
      if (k2 < k) continue;
      const int d = grid.face_direction(big, k);
      const bool along_y = d % 2 == 1;
      const float own = cell_part(grid, storage, flow, big, along_y);
      auto cells = [&](int m, int small) {
        const float w = grid.face_weight(big, m);
        return grid.ds(big, m) * flow.face_depth(big, m) *
               ((1.0f - w) * own + w * cell_part(grid, storage, flow, small, along_y));
      };
      // The cells' parts carry the momentum relaxation α (α·c + d·S·h, d being α over the
      // diagonal), which a face's converged flux does not: it holds them over α. The difference
      // kept is theirs over α too, so that it does not depend on the relaxation either.
      const float relaxation = along_y ? storage.v_relaxation : storage.u_relaxation;
      const float half = 0.5f * (cells(k, n) - cells(k2, s)) / relaxation;
      // The flux from the larger cell into n is the face flux times the face's sign.
      const float into_n = face_sign[static_cast<std::size_t>(d)] * half;
      pairs.push_back({big, k, k2, 0.5f * (flow.face_flux(big, k) + flow.face_flux(big, k2)), half,
                       static_cast<double>(into_n) * static_cast<double>(flow.p(n) - flow.p(s))});
    }
  }
  double made = 0.0, taken = 0.0;
  for (const HalfFaces& q : pairs) (q.work > 0.0 ? made : taken) += q.work;
  const double scale = made > -taken ? -taken / made : 1.0;
  for (const HalfFaces& q : pairs) {
    const float half =
        q.work > 0.0 ? static_cast<float>(scale * static_cast<double>(q.half)) : q.half;
    set_both(grid, flow, q.big, q.k1, q.mean + half);
    set_both(grid, flow, q.big, q.k2, q.mean - half);
  }
}

}  // namespace

GateDischarge gate_discharge(const CellGrid& grid, const FlowState& flow, float grav,
                             const TidalGate& gate, int m) {
  const int front = gate.direction, back = gate.opposite();
  float sum_b = 0.0f, sum_f = 0.0f;
  int count_b = 0, count_f = 0, wet_b = 0, wet_f = 0;
  for (int k = 1; k <= grid.ncface(m); ++k) {
    const int n = grid.face_neighbor(m, k), d = grid.face_direction(m, k);
    if (d == back) {
      sum_b += flow.p(n) / grav;
      ++count_b;
      wet_b += flow.idry(n);
    } else if (d == front) {
      sum_f += flow.p(n) / grav;
      ++count_f;
      wet_f += flow.idry(n);
    }
  }
  GateDischarge out;
  if (count_b == 0 || count_f == 0) return out;
  const float eta_b = sum_b / static_cast<float>(count_b);
  const float eta_f = sum_f / static_cast<float>(count_f);
  out.delta = eta_b - eta_f;
  const bool back_high = eta_b >= eta_f;
  const float high = back_high ? eta_b : eta_f, low = back_high ? eta_f : eta_b;
  const float head = std::max(0.0f, high - gate.crest);
  const float r = (low - gate.crest) / (1.0e-15f + head);
  out.q0 =
      gate.coef * std::sqrt(grav) * gate.width * head * std::sqrt(head) * submergence_factor(r);
  // A gate with one side dry passes nothing: its flux would make or destroy water.
  if (wet_b == 0 || wet_f == 0) return out;
  const float magnitude = out.q0 * std::min(1.0f, std::fabs(out.delta) / kGateHeadBand);
  out.q = back_high ? magnitude : -magnitude;
  return out;
}

void FLUX_FROM_VELOCITY(const CellGrid& grid, const Boundaries& b, float grav, FlowState& flow) {
  for (int p = 1; p <= grid.num_active_cells; ++p) {
    for (int k = 1; k <= grid.ncface(p); ++k) {
      const int d = grid.face_direction(p, k);
      if (d != 3 && d != 4) continue;
      const Array<float>& c = d == 3 ? flow.v : flow.u;
      const int n = grid.face_neighbor(p, k);
      const float w = grid.face_weight(p, k);
      set_both(grid, flow, p, k,
               grid.ds(p, k) * (flow.h(p) * c(p) * (1.0f - w) + w * flow.h(n) * c(n)));
    }
  }
  BND_FLUXES(grid, b, grav, flow);
}

void BND_FLUXES(const CellGrid& grid, const Boundaries& b, float grav, FlowState& flow) {
  for (const BoundaryEntry& e : b.walls) flow.face_flux(e.cell, e.face) = 0.0f;
  for (const BoundaryEntry& e : b.flux_strings.entries) {
    flow.face_flux(e.cell, e.face) = entry_flux(grid, flow, e.cell, e.face);
  }
  // The faces that answer a string's level keep the flux of the iteration.
  auto ghost_fluxes = [&](const StringList& list, const std::vector<float>& coefficient) {
    for (std::size_t m = 0; m < list.entries.size(); ++m) {
      const BoundaryEntry& e = list.entries[m];
      if (!answers_level(coefficient, m))
        flow.face_flux(e.cell, e.face) = entry_flux(grid, flow, e.cell, e.face);
    }
  };
  ghost_fluxes(b.wse_strings, b.wse_face_coefficient);
  ghost_fluxes(b.crossshore_strings, b.crossshore_face_coefficient);
  for (const TidalGate& gate : b.tidal_gates) {
    for (std::size_t j = 0; j < gate.cells.size(); ++j) {
      if (j >= gate.open.size() || gate.open[j] != 1) continue;
      const int m = gate.cells[j];
      const float q = gate_discharge(grid, flow, grav, gate, m).q;
      const float sign = face_sign[static_cast<std::size_t>(gate.direction)];
      for (int k = 1; k <= grid.ncface(m); ++k) {
        const int d = grid.face_direction(m, k);
        const bool through = d == gate.direction || d == gate.opposite();
        set_both(grid, flow, m, k, through ? sign * q * grid.ds(m, k) : 0.0f);
      }
    }
  }
  for (int p = 1; p <= grid.num_active_cells; ++p) {
    const bool dry = flow.idry(p) == 0;
    for (int k = 1; k <= grid.ncface(p); ++k) {
      if (dry || flow.idry(grid.face_neighbor(p, k)) == 0) flow.face_flux(p, k) = 0.0f;
    }
  }
}

void COEFCON(const CellGrid& grid, Boundaries& b, float grav, const FaceStorage& storage,
             FlowState& flow, Equation& eq) {
  const LevelFaceFluxes last{entry_face_fluxes(b.wse_strings, flow),
                             entry_face_fluxes(b.crossshore_strings, flow)};
#pragma omp parallel if (quenlo::worth_threading(grid.num_active_cells))
  {
#pragma omp for schedule(static)
    for (int s = 1; s <= grid.num_simple_cells; ++s) {
      const int p = grid.simple_cells(s);
      interpolate_face(grid, storage, flow, eq, p, 3, 1, 1, true);
      interpolate_face(grid, storage, flow, eq, p, 4, 2, 2, false);
    }
#pragma omp for schedule(static)
    for (int s = 1; s <= grid.num_joint_cells; ++s) {
      const int p = grid.joint_cells(s);
      int kept = 0;
      for (int k = 1; k <= grid.ncface(p); ++k) {
        const int d = grid.face_direction(p, k);
        if (d == 3 || d == 4)
          interpolate_face(grid, storage, flow, eq, p, k, grid.idjface(p, k), ++kept, d == 3);
      }
    }
  }
  share_half_faces(grid, storage, flow);
  level_faces(grid, storage, last, b, flow);
  BND_FLUXES(grid, b, grav, flow);
}

void SOURCE_PP(const CellGrid& grid, const FlowState& flow, float grav, float dt, Equation& eq) {
  const int n = grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int p = 1; p <= n; ++p) {
    float net = 0.0f;
    for (int k = 1; k <= grid.ncface(p); ++k) {
      net += face_sign[static_cast<std::size_t>(grid.face_direction(p, k))] * flow.face_flux(p, k);
    }
    const float wet = static_cast<float>(flow.idry(p) * grid.gate_mask(p));
    const float storage = grid.cell_area(p) * wet / (grav * dt);
    eq.su(p) = -net * wet - (flow.p(p) - storage_start(flow, grav, p)) * storage;
    eq.sp(p) = -storage;
  }
}

void PP_DRY_CELLS(const CellGrid& grid, float grav, Boundaries& b, FlowState& flow, Equation& eq) {
  const int na = grid.num_active_cells;
  // 1. A dry cell's corrected level is the mean of its wet active neighbours' (of all its active
  // neighbours, weighted by face length over distance, when none is wet); wet cells do not see it.
  for (int p = 1; p <= na; ++p) {
    if (flow.idry(p) == 1) {
      for (int k = 1; k <= grid.ncface(p); ++k) {
        if (flow.idry(grid.face_neighbor(p, k)) == 0) eq.acoef(p, k) = 0.0f;
      }
      continue;
    }
    int wet = 0;
    for (int k = 1; k <= grid.ncface(p); ++k) {
      const int n = grid.face_neighbor(p, k);
      if (n <= na && flow.idry(n) == 1) ++wet;
    }
    float a_sum = 0.0f, su = 0.0f;
    for (int k = 1; k <= grid.ncface(p); ++k) {
      const int n = grid.face_neighbor(p, k);
      float a = 0.0f;
      if (n <= na)
        a = wet > 0 ? static_cast<float>(flow.idry(n)) : grid.face_length_over_distance(p, k);
      eq.acoef(p, k) = a;
      a_sum += a;
      su += a * flow.p(n);
    }
    eq.su(p) = su - a_sum * flow.p(p);
    eq.sp(p) = 0.0f;
    if (a_sum <= 1.0e-6f) {
      quenlo::log::console(" ap=  " + std::to_string(a_sum) + " at node " + std::to_string(p));
      quenlo::wait_for_return(std::cin);
    }
  }
  // 2, 3. River strings and walls pass no correction.
  for (const BoundaryEntry& e : b.flux_strings.entries) eq.acoef(e.cell, e.face) = 0.0f;
  for (const BoundaryEntry& e : b.walls) eq.acoef(e.cell, e.face) = 0.0f;

  // 4. Water-level strings: the level of the slot at the middle entry, carried to both ends.
  b.wse_string_level.resize(b.wse_strings.entries.size(), 0.0f);
  for (int s = 1; s <= b.wse_strings.count(); ++s) {
    const int first = b.wse_strings.begin_of(s), last = b.wse_strings.end_of(s) - 1;
    if (last < first) continue;
    const auto slot = static_cast<std::size_t>(s - 1);
    const float value = slot < b.wse_value.size() ? b.wse_value[slot] : 0.0f;
    const int type = slot < b.wse_string_type.size() ? b.wse_string_type[slot] : 1;
    auto entry = [&](int i) -> const BoundaryEntry& {
      return b.wse_strings.entries[static_cast<std::size_t>(i)];
    };
    auto level = [&](int i) -> float& { return b.wse_string_level[static_cast<std::size_t>(i)]; };
    if (type <= 3) {
      const int middle = (first + last) / 2;
      level(middle) = value;
      for (int i = middle; i < last; ++i) {
        const bool along_x = entry(i + 1).direction % 2 == 1;
        level(i + 1) =
            carried_level(grid, flow, grav, level(i), entry(i).cell, entry(i + 1).cell, along_x);
      }
      for (int i = middle; i > first; --i) {
        const bool along_x = entry(i - 1).direction % 2 == 1;
        level(i - 1) =
            carried_level(grid, flow, grav, level(i), entry(i).cell, entry(i - 1).cell, along_x);
      }
    }
    // Snapshots of the older input route give each entry of a type-3 slot its own level.
    const bool per_entry = type == static_cast<int>(WseSlotType::nested_with_velocity) &&
                           b.wse_entry_value.size() == b.wse_strings.entries.size();
    for (int i = first; i <= last; ++i) {
      if (per_entry) level(i) = b.wse_entry_value[static_cast<std::size_t>(i)];
      const BoundaryEntry& e = entry(i);
      const auto at = static_cast<std::size_t>(i);
      const float a = at < b.wse_face_coefficient.size() ? b.wse_face_coefficient[at] : 0.0f;
      close_at_level(grid, grav, flow, eq, e.cell, e.face, type <= 3 ? level(i) : value, a,
                     wse_flux_given(b, s, i, grid.face_direction(e.cell, e.face)));
    }
  }

  // 5. Cross-shore strings: from the linked water-level entry along the string.
  StringList& cs = b.crossshore_strings;
  b.crossshore_level.resize(cs.entries.size(), 0.0f);
  for (int s = 1; s <= cs.count(); ++s) {
    const int first = cs.begin_of(s), last = cs.end_of(s) - 1;
    if (last < first) continue;
    const auto index = static_cast<std::size_t>(s - 1);
    const int slot = index < b.crossshore_wse_slot.size() ? b.crossshore_wse_slot[index] : 0;
    const int linked = index < b.crossshore_wse_entry.size() ? b.crossshore_wse_entry[index] : 0;
    float start = 0.0f;
    if (slot >= 1 && linked >= 1) {
      const auto t = static_cast<std::size_t>(slot - 1);
      const int type = t < b.wse_string_type.size() ? b.wse_string_type[t] : 1;
      start = type == static_cast<int>(WseSlotType::nested) && t < b.wse_value.size()
                  ? b.wse_value[t]
                  : b.wse_string_level[static_cast<std::size_t>(linked - 1)];
    }
    const bool along_x = cs.entries[static_cast<std::size_t>(first)].direction % 2 == 1;
    b.crossshore_level[static_cast<std::size_t>(first)] = start;
    for (int i = first + 1; i <= last; ++i) {
      b.crossshore_level[static_cast<std::size_t>(i)] =
          carried_level(grid, flow, grav, b.crossshore_level[static_cast<std::size_t>(i - 1)],
                        cs.entries[static_cast<std::size_t>(i - 1)].cell,
                        cs.entries[static_cast<std::size_t>(i)].cell, along_x);
    }
    for (int i = first; i <= last; ++i) {
      const auto at = static_cast<std::size_t>(i);
      const BoundaryEntry& e = cs.entries[at];
      const float a =
          at < b.crossshore_face_coefficient.size() ? b.crossshore_face_coefficient[at] : 0.0f;
      close_at_level(grid, grav, flow, eq, e.cell, e.face, b.crossshore_level[at], a, false);
    }
  }

  // 6. Open gates: the gate cell's correction is the mean of its wet non-gate neighbours'. The
  // neighbours across the gate's two flow faces see the gate through the weir's sensitivity to
  // the level difference, 2·ds·q0/(g·max(|Δη|, band)), so the discharge responds implicitly.
  for (const TidalGate& gate : b.tidal_gates) {
    for (std::size_t j = 0; j < gate.cells.size(); ++j) {
      if (j >= gate.open.size() || gate.open[j] != 1) continue;
      const int m = gate.cells[j];
      const GateDischarge q = gate_discharge(grid, flow, grav, gate, m);
      const float link = 2.0f * q.q0 / (grav * std::max(std::fabs(q.delta), kGateHeadBand));
      eq.sp(m) = -1.0e-15f;
      eq.su(m) = 0.0f;
      for (int k = 1; k <= grid.ncface(m); ++k) {
        const int n = grid.face_neighbor(m, k);
        const int a = flow.idry(n) * grid.gate_mask(n);
        eq.acoef(m, k) = static_cast<float>(a);
        if (a != 1) continue;
        const int d = grid.face_direction(m, k);
        const bool through = d == gate.direction || d == gate.opposite();
        eq.acoef(n, grid.idjface(m, k)) = through ? link * grid.ds(m, k) : 0.0f;
      }
    }
  }
}

void correct_level_faces(const CellGrid& grid, const Boundaries& b, FlowState& flow) {
  const Array<float>& pc = flow.pressure_correction;
  auto correct = [&](const StringList& list, const std::vector<float>& coefficient) {
    for (std::size_t m = 0; m < list.entries.size(); ++m) {
      if (!answers_level(coefficient, m)) continue;
      const BoundaryEntry& e = list.entries[m];
      const int g = grid.face_neighbor(e.cell, e.face);
      const float outward =
          face_sign[static_cast<std::size_t>(grid.face_direction(e.cell, e.face))];
      flow.face_flux(e.cell, e.face) += coefficient[m] * (pc(e.cell) - pc(g)) * outward;
    }
  };
  correct(b.wse_strings, b.wse_face_coefficient);
  correct(b.crossshore_strings, b.crossshore_face_coefficient);
}

void TAKE_FINAL_CORRECTION(const CellGrid& grid, const Boundaries& b, float grav, float dt,
                           float drying_depth, FlowState& flow) {
  // Cells whose equation is closed at a string's level without a flux that answers it (a level
  // or cross-shore string's beside a dry cell) keep the relaxed level and take the rest of the
  // correction; every other wet cell takes the level its fluxes give.
  std::vector<char> held(static_cast<std::size_t>(grid.num_active_cells) + 1, 0);
  for (int s = 1; s <= b.wse_strings.count(); ++s) {
    for (int m = b.wse_strings.begin_of(s); m < b.wse_strings.end_of(s); ++m) {
      const BoundaryEntry& e = b.wse_strings.entries[static_cast<std::size_t>(m)];
      const bool flux_face = flow.idry(e.cell) == 1 &&
                             flow.idry(grid.face_neighbor(e.cell, e.face)) == 1 &&
                             wse_flux_given(b, s, m, grid.face_direction(e.cell, e.face));
      if (!flux_face && !answers_level(b.wse_face_coefficient, static_cast<std::size_t>(m)))
        held[static_cast<std::size_t>(e.cell)] = 1;
    }
  }
  for (std::size_t m = 0; m < b.crossshore_strings.entries.size(); ++m) {
    if (!answers_level(b.crossshore_face_coefficient, m))
      held[static_cast<std::size_t>(b.crossshore_strings.entries[m].cell)] = 1;
  }
  const int n = grid.num_cells, na = grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    if (i <= na && flow.idry(i) == 1 && grid.gate_mask(i) == 1 &&
        held[static_cast<std::size_t>(i)] == 0) {
      double net = 0.0;
      for (int k = 1; k <= grid.ncface(i); ++k) {
        net += static_cast<double>(face_sign[static_cast<std::size_t>(grid.face_direction(i, k))]) *
               static_cast<double>(flow.face_flux(i, k));
      }
      const double change = -net * static_cast<double>(grav) * static_cast<double>(dt) /
                            static_cast<double>(grid.cell_area(i));
      flow.p(i) = static_cast<float>(static_cast<double>(storage_start(flow, grav, i)) + change);
    } else {
      flow.p(i) += flow.pressure_correction(i);
    }
    flow.pressure_correction(i) = 0.0f;
    flow.h(i) = std::max(drying_depth, flow.p(i) / grav - flow.zb(i));
  }
}

}  // namespace quenlo2d
