#include "flow/momentum_sources.hpp"

#include <algorithm>
#include <cmath>

namespace quenlo2d {

namespace {

// Fixes face k of cell c to the value q: the neighbour's value is frozen, the diagonal unchanged.
void fix_face(Equation& eq, int c, int k, float q) {
  eq.su(c) += q * eq.acoef(c, k);
  eq.sp(c) -= eq.acoef(c, k);
  eq.acoef(c, k) = 0.0f;
}

// The ghost carries the same unit discharge as its cell, and nothing when it is dry.
float unit_discharge_copy(const FlowState& flow, const Array<float>& phi, int c, int g) {
  return phi(c) * flow.h(c) / flow.h(g) * static_cast<float>(flow.idry(g));
}

// Inflow through a face of direction d: along x when (d − 3)·u > 0, along y when (d − 2)·v > 0.
bool inflow(int d, float u, float v) {
  return d % 2 == 0 ? static_cast<float>(d - 3) * u > 0.0f : static_cast<float>(d - 2) * v > 0.0f;
}

struct Roles {
  Array<float>& phi;    // the component solved
  Array<float>& other;  // the other component
  bool along_x;         // u: the faces normal to the component are east and west
};

// The longshore current of one cross-shore string: the balance of forcing against friction and
// lateral mixing along the string, under-relaxed by one half and zero in dry cells.
void longshore_current(const CellGrid& grid, const SourceContext& ctx, const Roles& r,
                       const StringList& list, int s, std::vector<float>& current,
                       const FlowState& flow) {
  const int first = list.begin_of(s), last = list.end_of(s) - 1;
  const Array<float>& spacing = r.along_x ? grid.cell_dy : grid.cell_dx;
  const Array<float>& force = r.along_x ? flow.forcex : flow.forcey;
  auto conductance = [&](int k, int m) {
    return 0.5f * (flow.vis(k) + flow.vis(m)) * (flow.h(k) + flow.h(m)) /
           (spacing(k) * (spacing(k) + spacing(m))) * static_cast<float>(flow.idry(m));
  };
  const int passes = std::max(5, 30 - ctx.iteration * ctx.iteration);
  for (int pass = 1; pass <= passes; ++pass) {
    for (int e = first; e <= last; ++e) {
      const BoundaryEntry& entry = list.entries[static_cast<std::size_t>(e)];
      const int k = entry.cell;
      const int g = grid.face_neighbor(k, entry.face);
      const float worb = ctx.waves.present() ? (*ctx.waves.worb)(k) : 0.0f;
      const float wper = ctx.waves.present() ? (*ctx.waves.wper)(k) : 0.0f;
      const float wdir = ctx.waves.present() ? (*ctx.waves.wavangle)(k) : 0.0f;
      const float mine = current[static_cast<std::size_t>(e)];
      const float cf =
          r.along_x ? WC_FRICTION_COEF(ctx.hydro, ctx.coefficients, flow.h(k), flow.cfrict(k),
                                       flow.roughness_length(k), mine, flow.v(g), worb, wper, wdir)
                    : WC_FRICTION_COEF(ctx.hydro, ctx.coefficients, flow.h(k), flow.cfrict(k),
                                       flow.roughness_length(k), flow.u(g), mine, worb, wper, wdir);
      float sum = force(k), weight = cf;
      if (e > first) {
        const int m = list.entries[static_cast<std::size_t>(e - 1)].cell;
        const float c = conductance(k, m);
        sum += current[static_cast<std::size_t>(e - 1)] * c;
        weight += c;
      }
      if (e < last) {
        const int m = list.entries[static_cast<std::size_t>(e) + 1].cell;
        const float c = conductance(k, m);
        sum += current[static_cast<std::size_t>(e) + 1] * c;
        weight += c;
      }
      current[static_cast<std::size_t>(e)] =
          (sum / (weight + 1.0e-15f) + mine) * 0.5f * static_cast<float>(flow.idry(k));
    }
  }
}

}  // namespace

float WALL_FUNCTION_USTAR(const HydroSettings& hydro, float y, float speed, int i, int k,
                          FlowState& flow) {
  constexpr float sublayer = 11.63f;
  const float viscos = hydro.viscos, cappa = hydro.cappa, elog = hydro.elog;
  float& stored = flow.ustar_wall.try_emplace(wall_face_key(i, k), kFirstWallUstar).first->second;
  float x = stored;
  for (int pass = 1; pass <= 5; ++pass) {
    const float s = std::sqrt(std::fabs(x * speed));
    const float yplus = y * s / viscos + 1.0e-15f;
    float next = viscos / y;
    if (yplus > sublayer) next = cappa * s / std::log(elog * yplus);
    const float change = std::fabs(next - x) / x;
    x = next;
    if (!(change > 0.001f)) break;
  }
  stored = x;
  return x;
}

void MOMENTUM_SOURCES(Component component, const CellGrid& grid, const SourceContext& ctx,
                      Boundaries& b, FlowState& flow, Equation& eq) {
  const bool along_x = component == Component::u;
  Roles r{along_x ? flow.u : flow.v, along_x ? flow.v : flow.u, along_x};
  Array<float>& phi = r.phi;
  // The velocities of a ghost in the inflow test: (u, v) whatever the component.
  auto test_inflow = [&](int d, float mine, float others) {
    return along_x ? inflow(d, mine, others) : inflow(d, others, mine);
  };

  // 1. River strings: the face takes the inflow velocity given to the ghost.
  for (const BoundaryEntry& e : b.flux_strings.entries) {
    fix_face(eq, e.cell, e.face, phi(grid.face_neighbor(e.cell, e.face)));
  }

  // 2. Water-level strings: inflow faces take the boundary velocity, outflow faces are cut.
  for (int s = 1; s <= b.wse_strings.count(); ++s) {
    const auto slot = static_cast<std::size_t>(s - 1);
    const bool nested =
        slot < b.wse_string_type.size() &&
        b.wse_string_type[slot] == static_cast<int>(WseSlotType::nested_with_velocity);
    for (int m = b.wse_strings.begin_of(s); m < b.wse_strings.end_of(s); ++m) {
      const BoundaryEntry& e = b.wse_strings.entries[static_cast<std::size_t>(m)];
      const int c = e.cell, g = grid.face_neighbor(c, e.face), d = grid.face_direction(c, e.face);
      if (nested) {
        // Snapshots of the older input route give each entry its own velocity.
        const bool per_entry = b.wse_entry_u.size() == b.wse_strings.entries.size();
        const auto at = static_cast<std::size_t>(m);
        const float u = per_entry ? b.wse_entry_u[at] : b.wse_u_value[slot];
        const float v = per_entry ? b.wse_entry_v[at] : b.wse_v_value[slot];
        const float mine = along_x ? u : v;
        const float others = along_x ? v : u;
        if (test_inflow(d, mine, others)) {
          phi(g) = mine;
          fix_face(eq, c, e.face, mine);
        } else {
          phi(g) = unit_discharge_copy(flow, phi, c, g);
        }
      } else {
        phi(g) = unit_discharge_copy(flow, phi, c, g);
        if (test_inflow(d, phi(g), r.other(g))) fix_face(eq, c, e.face, phi(g));
      }
      eq.acoef(c, e.face) = 0.0f;
    }
  }

  // 3. Cross-shore strings: the longshore current on the strings along the component's normal
  // faces, then the faces of every string.
  StringList& cs = b.crossshore_strings;
  std::vector<float>& current = along_x ? b.crossshore_u : b.crossshore_v;
  std::vector<float>& cleared = along_x ? b.crossshore_v : b.crossshore_u;
  current.resize(cs.entries.size(), 0.0f);
  cleared.resize(cs.entries.size(), 0.0f);
  for (int s = 1; s <= cs.count(); ++s) {
    const int first = cs.begin_of(s), last = cs.end_of(s) - 1;
    if (last < first) continue;
    const int middle = (first + last + 1) / 2;
    const bool on_normal_faces =
        (cs.entries[static_cast<std::size_t>(middle)].direction % 2 == 0) == along_x;
    if (!on_normal_faces) continue;
    if (ctx.run_mode < 3) {
      for (int e = first; e <= last; ++e) current[static_cast<std::size_t>(e)] = 0.0f;
    } else {
      longshore_current(grid, ctx, r, cs, s, current, flow);
      for (int e = first; e <= last; ++e) cleared[static_cast<std::size_t>(e)] = 0.0f;
    }
  }
  for (std::size_t m = 0; m < cs.entries.size(); ++m) {
    const BoundaryEntry& e = cs.entries[m];
    const int c = e.cell, g = grid.face_neighbor(c, e.face), d = grid.face_direction(c, e.face);
    const bool normal = (d % 2 == 0) == along_x;
    if (normal) {
      phi(g) = current[m];
      if (static_cast<float>(along_x ? d - 3 : d - 2) * current[m] > 0.0f) {
        fix_face(eq, c, e.face, current[m]);
      } else {
        phi(g) = unit_discharge_copy(flow, phi, c, g);
      }
    } else if (static_cast<float>(along_x ? d - 2 : d - 3) * cleared[m] > 0.0f) {
      phi(g) = 0.0f;
      eq.sp(c) -= eq.acoef(c, e.face);
    } else {
      phi(g) = unit_discharge_copy(flow, phi, c, g);
    }
    eq.acoef(c, e.face) = 0.0f;
  }

  // 4. Dry neighbours, walls and dry cells. Faces parallel to the component feel the log-law
  // wall friction over the wetted wall; faces across it are fixed to the dry cell's zero.
  const Array<float>& wall_spacing = along_x ? grid.cell_dy : grid.cell_dx;
  for (int i = 1; i <= grid.num_active_cells; ++i) {
    if (flow.idry(i) == 1) {
      for (int k = 1; k <= grid.ncface(i); ++k) {
        if (flow.idry(grid.face_neighbor(i, k)) != 0) continue;
        if (ctx.hydro.wall_friction_on) {
          const bool normal = (grid.face_direction(i, k) % 2 == 0) == along_x;
          if (normal) {
            eq.sp(i) -= eq.acoef(i, k);
          } else {
            const float speed = std::sqrt(flow.u(i) * flow.u(i) + flow.v(i) * flow.v(i));
            const float x =
                WALL_FUNCTION_USTAR(ctx.hydro, 0.5f * wall_spacing(i), speed, i, k, flow);
            eq.sp(i) -= x * grid.ds(i, k) * flow.h(i);
          }
        }
        eq.acoef(i, k) = 0.0f;
      }
    } else {
      flow.u(i) = 0.0f;
      flow.v(i) = 0.0f;
      for (int k = 1; k <= grid.ncface(i); ++k) eq.acoef(i, k) = 0.0f;
      eq.sp(i) = -1.0f;
      eq.su(i) = 0.0f;
    }
  }

  // 5. Open tidal gates: the gate cell takes the mean velocity of its wet non-gate neighbours,
  // and the gate discharge enters the downstream cell as a fixed velocity.
  const int out_plus = along_x ? 2 : 1, out_minus = along_x ? 4 : 3;
  for (const TidalGate& gate : b.tidal_gates) {
    for (std::size_t q = 0; q < gate.cells.size(); ++q) {
      if (q >= gate.open.size() || gate.open[q] != 1) continue;
      const int m = gate.cells[q];
      eq.sp(m) = -1.0e-15f;
      eq.su(m) = 0.0f;
      for (int l = 1; l <= grid.ncface(m); ++l) {
        const int c = grid.face_neighbor(m, l);
        const float a = static_cast<float>(flow.idry(c) * grid.gate_mask(c));
        eq.acoef(m, l) = a;
        if (a != 1.0f) continue;
        const int back = grid.idjface(m, l);
        const int d = grid.face_direction(m, l);
        const float f = flow.face_flux(m, l);
        if ((d == out_plus && f > 0.0f) || (d == out_minus && f < 0.0f)) {
          eq.su(c) += f * eq.acoef(c, back) / grid.ds(m, l) / flow.h(c);
          eq.sp(c) -= eq.acoef(c, back);
        }
        eq.acoef(c, back) = 0.0f;
      }
    }
  }
}

}  // namespace quenlo2d
