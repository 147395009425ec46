#include "flow/eddy_viscosity.hpp"

#include <algorithm>
#include <cmath>

#include "common/parallel.hpp"
#include "numerics/gradients.hpp"

namespace quenlo2d {

namespace {

// The depth of a face between a cell and one of half its size beside it. Still water under a
// steady stress balances it face by face, the level difference across each face being
// proportional to the stress over the face depth. Round a corner of a refined block two paths
// join the same two large cells: one through the large cells' own face, the other through a
// small cell and the half face beside it. For both to give the same level where the depth
// changes steadily, the refinement face takes the depth a third of the larger cell's size from
// that cell's centre, rather than at the face itself; otherwise no still state exists and a
// current round the corner grows for as long as the stress lasts.
float refined_face_depth(const CellGrid& grid, const FlowState& flow, int i, int k) {
  const int n = grid.face_neighbor(i, k);
  const bool north_south = grid.face_direction(i, k) % 2 == 1;
  const int large = grid.cell_area(i) > grid.cell_area(n) ? i : n;
  const int small = large == i ? n : i;
  const float a_large = north_south ? grid.cell_dy(large) : grid.cell_dx(large);
  const float a_small = north_south ? grid.cell_dy(small) : grid.cell_dx(small);
  const float to_small = (a_large / 3.0f) / (0.5f * (a_large + a_small));
  return to_small * flow.h(small) + (1.0f - to_small) * flow.h(large);
}

constexpr float kMaxWaveViscosity = 20.0f;  // m²/s, cap of the viscosity with wave mixing

struct Strain {
  float ux, uy, vx, vy;
  // |S|² = 2·(ux² + vy² + 2·Sxy²), Sxy = (uy + vx)/2.
  float squared() const {
    const float sxy = 0.5f * (uy + vx);
    return 2.0f * (ux * ux + vy * vy + 2.0f * sxy * sxy);
  }
};

Strain strain_at(const CellGrid& grid, const FlowState& flow, int i) {
  const Gradient gu = CELL_GRADIENT(grid, i, flow.u), gv = CELL_GRADIENT(grid, i, flow.v);
  return {gu.x, gu.y, gv.x, gv.y};
}

// Mean of (vis − c0) over the neighbours across the faces of `direction`, plus c0.
float mean_across(const CellGrid& grid, const FlowState& flow, float c0, int i, int direction) {
  float sum = 0.0f;
  int count = 0;
  for (int m = 1; m <= grid.ncface(i); ++m) {
    if (grid.face_direction(i, m) != direction) continue;
    sum += flow.vis(grid.face_neighbor(i, m)) - c0;
    ++count;
  }
  return sum / (static_cast<float>(count) + 1.0e-15f) + c0;
}

}  // namespace

void EDDYVIS(const CellGrid& grid, const HydroSettings& hydro, int run_mode, const Boundaries& b,
             const WaveMixing& waves, FlowState& flow) {
  const int na = grid.num_active_cells, nc = grid.num_cells;
  const float c0 = hydro.eddy_visc_constant, cb = hydro.cvisbot, cs = hydro.cvishor;
  const auto model = static_cast<TurbulenceModel>(hydro.turbulence_model);
  // 1. The model's value. Bottom-generated mixing B = cb·u*·h (Elder's depth-mean value).
  switch (model) {
    case TurbulenceModel::constant: flow.vis.fill(c0); break;
    case TurbulenceModel::falconer:
      for (int i = 1; i <= nc; ++i) flow.vis(i) = flow.cfrict(i) * cb * flow.uv(i) * flow.h(i) + c0;
      break;
    case TurbulenceModel::parabolic:
      for (int i = 1; i <= nc; ++i) flow.vis(i) = cb * flow.ustar_bed(i) * flow.h(i) + c0;
      break;
    default: {
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(na))
      for (int i = 1; i <= na; ++i) {
        if (flow.idry(i) != 1) continue;
        const float bottom = cb * flow.ustar_bed(i) * flow.h(i);
        const Strain s = strain_at(grid, flow, i);
        if (model == TurbulenceModel::subgrid) {
          // Smagorinsky (1963) on the mean cell area.
          flow.vis(i) = std::sqrt(bottom * bottom + hydro.subgrid_scale_squared * s.squared()) + c0;
        } else if (model == TurbulenceModel::mixing_length) {
          // Mixing length κ·min(distance to the nearest wall, Cs·h).
          const float l = hydro.cappa * std::min(flow.wall_distance(i), cs * flow.h(i));
          flow.vis(i) = std::sqrt(bottom * bottom + l * l * l * l * s.squared()) + c0;
        } else {
          const float shear = s.uy + s.vx;
          flow.vis(i) = cs * grid.mean_cell_area *
                            std::sqrt(2.0f * s.ux * s.ux + 2.0f * s.vy * s.vy + shear * shear) +
                        bottom + c0;
        }
      }
      break;
    }
  }
  // 2. Wave mixing: cw·H·Uorb plus breaking, cbr·h·|F|^(1/2), at most 20 m²/s.
  if (run_mode >= 3 && waves.present()) {
    const Array<float>&whgt = *waves.whgt, &worb = *waves.worb;
    const Array<float>&fx = *waves.wavestrx, &fy = *waves.wavestry;
    for (int i = 1; i <= na; ++i) {
      const float forcing = std::sqrt(std::sqrt(fx(i) * fx(i) + fy(i) * fy(i)));
      flow.vis(i) = std::min(flow.vis(i) + hydro.eddy_visc_wave * whgt(i) * worb(i) +
                                 hydro.eddy_visc_breaking * flow.h(i) * forcing,
                             kMaxWaveViscosity);
    }
  }
  // Ghosts behind strings take their cell's viscosity, here so that steps 3 and 4 read this
  // call's values rather than those the ghosts kept from the last call, and again after step 4.
  const auto ghosts_take_their_cells = [&] {
    for (const StringList* list : {&b.flux_strings, &b.wse_strings, &b.crossshore_strings}) {
      for (const BoundaryEntry& e : list->entries) {
        flow.vis(grid.face_neighbor(e.cell, e.face)) = flow.vis(e.cell);
      }
    }
  };
  ghosts_take_their_cells();
  // 3. Beside a wall or a dry cell, the viscosity of the cells on the other side.
  for (int i = 1; i <= na; ++i) {
    if (flow.idry(i) != 1) continue;
    for (int k = 1; k <= grid.ncface(i); ++k) {
      const int n = grid.face_neighbor(i, k);
      if (n <= na && flow.idry(n) != 0) continue;
      const int back = opposite_face[static_cast<std::size_t>(grid.face_direction(i, k))];
      const float value = mean_across(grid, flow, c0, i, back);
      flow.vis(i) = value;
      flow.vis(n) = value;
    }
  }
  // 4. Cells with two or more dry neighbours take the mean of their wet neighbours.
  for (int i = 1; i <= na; ++i) {
    if (flow.near_dry(i) != 1) continue;
    float sum = 0.0f, wet = 0.0f;
    for (int k = 1; k <= grid.ncface(i); ++k) {
      const int n = grid.face_neighbor(i, k);
      const float w = static_cast<float>(flow.idry(n));
      sum += w * (flow.vis(n) - c0);
      wet += w;
    }
    flow.vis(i) = sum / (wet + 1.0e-15f) + c0;
  }
  // 5. Ghosts behind strings take their cell's viscosity.
  ghosts_take_their_cells();
  // 6. Face depth and viscosity: interpolated toward wet active non-gate cells, else the cell's.
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    for (int k = 1; k <= grid.ncface(i); ++k) {
      const int n = grid.face_neighbor(i, k);
      if (n > na || flow.idry(n) * grid.gate_mask(n) != 1) {
        flow.face_depth(i, k) = flow.h(i);
        flow.face_viscosity(i, k) = flow.vis(i);
      } else {
        const float w = grid.face_weight(i, k);
        flow.face_depth(i, k) = w * flow.h(n) + (1.0f - w) * flow.h(i);
        if (grid.sibling(i, k) != 0) flow.face_depth(i, k) = refined_face_depth(grid, flow, i, k);
        flow.face_viscosity(i, k) = w * flow.vis(n) + (1.0f - w) * flow.vis(i);
      }
    }
  }
}

}  // namespace quenlo2d
