#include "sediment/step/bed_processes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "common/format.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"
#include "flow/time_levels.hpp"
#include "wave/physics/dispersion.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

// The faces across which bed material may pass: none of the grid's boundary faces (walls and
// the open strings alike), and none out of a hard bottom that is laid bare toward lower ground
// or between two bare hard bottoms.
FaceArray<float> open_bed_faces(const CellGrid& grid, const Boundaries& b, const FlowState& flow,
                                const SedimentState& sed) {
  FaceArray<float> open = face_array_like<float>(grid.face_neighbor, 1.0f);
  for (const BoundaryEntry& e : b.walls) open(e.cell, e.face) = 0.0f;
  for (const StringList* list : {&b.flux_strings, &b.wse_strings, &b.crossshore_strings}) {
    for (const BoundaryEntry& e : list->entries) open(e.cell, e.face) = 0.0f;
  }
  for (int c : sed.hard_bottom_cells) {
    if (flow.zb(c) > sed.hardzb(c)) continue;
    for (int j = 1; j <= grid.ncface(c); ++j) {
      const int nb = grid.face_neighbor(c, j);
      if (nb < 1) continue;
      if (flow.zb(nb) <= sed.hardzb(nb) || flow.zb(c) > flow.zb(nb)) {
        open(c, j) = 0.0f;
        const int back = grid.idjface(c, j);
        if (back >= 1) open(nb, back) = 0.0f;
      }
    }
  }
  return open;
}

std::string balance_field(double value) { return " " + quenlo::field_scientific(value, 10, 3); }

}  // namespace

void BEDSLOPE_TERM(const SedimentContext& in, const FlowState& flow, SedimentState& sed) {
  const CellGrid& grid = in.grid;
  const int na = grid.num_active_cells;
  const FaceArray<float> open = open_bed_faces(grid, in.boundaries, flow, sed);
  const float cs = in.settings.slope_coef;
  auto wet = [&](int c) { return static_cast<float>(flow.idry(c) * grid.gate_mask(c)); };
  for (int k = 1; k <= sed.nsed; ++k) {
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(na))
    for (int i = 1; i <= na; ++i) {
      sed.bedslope_coef(i, k) =
          flow.h(i) * flow.uv(i) * (1.0f - sed.suspended_fraction(i, k)) * sed.Ctk(i, k);
    }
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(na))
    for (int i = 1; i <= na; ++i) {
      float sum = 0.0f;
      for (int j = 1; j <= grid.ncface(i); ++j) {
        const int nb = grid.face_neighbor(i, j);
        if (nb < 1 || nb > na || open(i, j) == 0.0f) continue;
        // The cell's own rate carries the face weight here.
        const float w = grid.face_weight(i, j);
        const float K = wet(i) * wet(nb) *
                        (w * sed.bedslope_coef(i, k) + (1.0f - w) * sed.bedslope_coef(nb, k)) *
                        grid.face_length_over_distance(i, j);
        sum += K * (sed.zb1(nb) - sed.zb1(i));
      }
      // Positive where the cell lies below its neighbours: it receives their bed load.
      sed.Sb(i, k) = cs / grid.cell_area(i) * sum;
    }
  }
}

void CONSTANT_WAVES(const SedimentContext& in, const FlowState& flow, CellWaves& waves) {
  const CellGrid& grid = in.grid;
  const SedimentSettings& s = in.settings;
  WaveFields& w = waves.now;
  const float angle = s.const_wave_dir * std::numbers::pi_v<float> / 180.0f;
  for (int i = 1; i <= grid.num_cells; ++i) {
    w.Whgt(i) = s.const_wave_height;
    w.Wper(i) = s.const_wave_period;
    w.wavediss(i) = 0.0f;
    waves.wavangle(i) = angle;
    w.Wunitx(i) = std::cos(angle);
    w.Wunity(i) = std::sin(angle);
  }
  const float ramp = std::sqrt(in.clock.ramp_factor);
  const int na = grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    w.Whgt(i) = std::min(w.Whgt(i), 1.5f * flow.h(i));
    const float omega = 6.2831855f / w.Wper(i);
    const auto d =
        quenlo::wave::wave_dispersion(waves.wavangle(i), flow.h(i), flow.u(i), flow.v(i), omega);
    waves.Wlen(i) = 6.2831855f / d.k;
    waves.Worb(i) =
        quenlo::wave::WAVE_ORBITAL_VELOCITY(flow.h(i), w.Whgt(i), w.Wper(i), waves.Wlen(i));
    w.Whgt(i) *= ramp;
    waves.Worb(i) *= ramp;
  }
}

void WAVE_SED_TRANSPORT(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                        SedimentState& sed) {
  const CellGrid& grid = in.grid;
  const int na = grid.num_active_cells;
  const WaveFields& w = waves.now;
  for (int k = 1; k <= sed.nsed; ++k) {
    for (int i = 1; i <= na; ++i) {
      const float r =
          std::max(std::min(sed.Ctk(i, k) / (sed.Ctkstar(i, k) + 1.0e-15f), 1.5f), 0.0f);
      sed.wave_transport_rate(i, k) = sed.Qws(i, k) * sed.pbk(i, k, 1) * r;
    }
  }
  // Each face lets in what the neighbour's waves carry toward the cell.
  FaceArray<float> K = open_bed_faces(grid, in.boundaries, flow, sed);
  for (int i = 1; i <= na; ++i) {
    for (int j = 1; j <= grid.ncface(i); ++j) {
      const int nb = grid.face_neighbor(i, j);
      if (nb < 1 || nb > na || K(i, j) == 0.0f) {
        K(i, j) = 0.0f;
        continue;
      }
      float toward = 0.0f;  // the neighbour's wave direction along the face's outward normal
      switch (grid.face_direction(i, j)) {
        case north: toward = w.Wunity(nb); break;
        case east: toward = w.Wunitx(nb); break;
        case south: toward = -w.Wunity(nb); break;
        case west: toward = -w.Wunitx(nb); break;
        default: break;
      }
      K(i, j) = std::max(0.0f, -toward * grid.ds(i, j));
    }
  }
  // The rate is a volume rate; as a source of the bed's mass balance it carries the density.
  const float rho = in.settings.sed_density;
  for (int k = 1; k <= sed.nsed; ++k) {
    for (int i = 1; i <= na; ++i) {
      if (!in.settings.bedslope_on) sed.Sb(i, k) = 0.0f;
      float gained = 0.0f, conductance = 0.0f;
      for (int j = 1; j <= grid.ncface(i); ++j) {
        if (K(i, j) == 0.0f) continue;
        gained += K(i, j) * sed.wave_transport_rate(grid.face_neighbor(i, j), k);
        conductance += K(i, j);
      }
      sed.Sb(i, k) +=
          rho * (gained - conductance * sed.wave_transport_rate(i, k)) / grid.cell_area(i);
      if (sed.Sb(i, k) > 50.0f) {
        std::string faces = "acoef(i,k) ";
        for (int j = 1; j <= grid.ncface(i); ++j) faces += " " + std::to_string(K(i, j));
        log::console(faces);
        log::console("pbk(i,ks,1) " + std::to_string(sed.pbk(i, k, 1)));
        log::console("Qws(i,ks) " + std::to_string(sed.Qws(i, k)));
        log::console("Ctk(i,ks) " + std::to_string(sed.Ctk(i, k)));
        log::console("Ctkstar(i,ks) " + std::to_string(sed.Ctkstar(i, k)));
      }
    }
  }
}

int AVALANCHE_BED(const SedimentContext& in, const SedimentState& sed, FlowState& flow) {
  const CellGrid& grid = in.grid;
  const SedimentSettings& s = in.settings;
  const int na = grid.num_active_cells;
  if (s.avalanche_max_iter < 1) return 0;
  const float t =
      static_cast<float>(std::tan(static_cast<double>(s.repose_angle) * std::numbers::pi / 180.0));
  const float trigger = t + 1.0e-5f;
  const float r = s.avalanche_relax;
  Array<float> snapshot(na);
  auto active = [&](int c) { return c >= 1 && c <= na; };
  int moves = 0;
  for (int sweep = 1; sweep <= s.avalanche_max_iter; ++sweep) {
    for (int i = 1; i <= na; ++i) snapshot(i) = flow.zb(i);
    moves = 0;
    // Regular cells: the pair to the west by the cells' widths, the pair to the south by their
    // lengths; the excess slope of an equal pair falls by a share r of itself.
    for (int m = 1; m <= grid.num_simple_cells; ++m) {
      const int i = grid.simple_cells(m);
      for (int face : {west, south}) {
        const int nb = grid.face_neighbor(i, face);
        if (!active(nb)) continue;
        const float slope = (snapshot(i) - snapshot(nb)) / grid.face_center_distance(i, face);
        const float Li = face == west ? grid.cell_dx(i) : grid.cell_dy(i);
        const float Ln = face == west ? grid.cell_dx(nb) : grid.cell_dy(nb);
        float e = 0.0f;
        if (slope > trigger && snapshot(i) > sed.hardzb(i)) {
          e = 0.5f * r * (slope - t);
        } else if (slope < -trigger && snapshot(nb) > sed.hardzb(nb)) {
          e = 0.5f * r * (slope + t);
        } else {
          continue;
        }
        flow.zb(i) -= Ln * e;
        flow.zb(nb) += Li * e;
        ++moves;
      }
    }
    // Cells at a refinement transition: the volume moved is shared by the areas.
    for (int m = 1; m <= grid.num_joint_cells; ++m) {
      const int i = grid.joint_cells(m);
      for (int j = 1; j <= grid.ncface(i); ++j) {
        const int dir = grid.face_direction(i, j);
        const int nb = grid.face_neighbor(i, j);
        if ((dir != west && dir != south) || !active(nb)) continue;
        const float d = grid.face_center_distance(i, j);
        const float Ai = grid.cell_area(i), An = grid.cell_area(nb);
        const float slope = (snapshot(i) - snapshot(nb)) / d;
        float excess = 0.0f;
        if (slope > trigger && snapshot(i) > sed.hardzb(i)) {
          excess = slope - t;
        } else if (slope < -trigger && snapshot(nb) > sed.hardzb(nb)) {
          excess = slope + t;
        } else {
          continue;
        }
        const float moved = d * r * An * excess / (Ai + An);
        flow.zb(i) -= moved;
        flow.zb(nb) += Ai * moved / An;
        ++moves;
      }
    }
    if (moves == 0) return sweep;
  }
  log::console("Aval iter " + std::to_string(s.avalanche_max_iter) + " Aval # " +
               std::to_string(moves));
  return s.avalanche_max_iter;
}

SedimentBalance SED_BALANCE_REPORT(const SedimentContext& in, const FlowState& flow,
                                   SedimentState& sed) {
  const CellGrid& grid = in.grid;
  const SedimentSettings& s = in.settings;
  const int na = grid.num_active_cells;
  const double rho = s.sed_density;
  const double solid = 1.0 - static_cast<double>(s.sed_porosity);
  SedimentBalance r;
  double net = 0.0, cumulative_net = 0.0;
  for (int i = 1; i <= na; ++i) {
    const double V = solid * static_cast<double>(grid.cell_area(i));
    const double c = (static_cast<double>(flow.zb(i) - sed.zb_initial(i)) +
                      static_cast<double>(sed.bed_remainder(i))) *
                     V;
    (c > 0.0 ? r.cumulative_deposition : r.cumulative_erosion) += c;
    cumulative_net += c;
    const double d = static_cast<double>(sed.dz(i)) * V;
    (d > 0.0 ? r.deposition : r.erosion) += d;
    net += d;
    // The load of the water the continuity counts, in the cells wet now and in those wet at the
    // start of the step: a cell that dried has left its film's load on the bed, and one that
    // wet started with clear water.
    const double area = static_cast<double>(grid.gate_mask(i) * grid.cell_area(i)) / rho;
    const double m = flow.idry(i) * area, m1 = flow.idry1(i) * area;
    const float depth = std::max(0.0f, cell_water_depth(flow, in.hydro.grav, i));
    const float start = std::max(0.0f, flow.film(i));
    for (int k = 1; k <= sed.nsed; ++k) {
      const double now = static_cast<double>(depth * sed.Ctk(i, k) / sed.total_load_corr(i, k));
      const double before =
          static_cast<double>(start * sed.Ctk1(i, k) / sed.total_load_corr1(i, k));
      r.storage += m * now;
      r.storage_change += m * now - m1 * before;
    }
  }
  const Boundaries& b = in.boundaries;
  const double dt = in.clock.dt;
  for (const StringList* list : {&b.wse_strings, &b.flux_strings, &b.crossshore_strings}) {
    for (const BoundaryEntry& e : list->entries) {
      // What the face carries out, by its own flux: the cell's value where the water leaves,
      // the inflow value where it enters (the ghost holds either).
      const int W = e.cell, g = grid.face_neighbor(W, e.face);
      const int direction = grid.face_direction(W, e.face);
      if (direction < north || direction > west) continue;
      const double out = static_cast<double>(face_sign[static_cast<std::size_t>(direction)] *
                                             flow.face_flux(W, e.face));
      double conc = 0.0;
      for (int k = 1; k <= sed.nsed; ++k) conc += static_cast<double>(sed.Ctk(g, k));
      r.efflux += out * dt / rho * conc;
    }
  }
  sed.sed_balance_cumulative += r.efflux;
  r.cumulative_efflux = sed.sed_balance_cumulative;
  r.balance = net + r.storage_change + r.efflux;
  r.cumulative_balance = cumulative_net + r.storage + r.cumulative_efflux;
  // The step's error against what it moved (the size of the storage change, for settling sand
  // makes it negative, the bed's erosion and deposition and the efflux), or against what the run
  // has moved when that is more: a quiet step that moves almost nothing shows its rounding as a
  // share of the sand in play, not of its own tiny exchange.
  const double exchange =
      std::fabs(r.storage_change) - r.erosion + r.deposition + std::fabs(r.efflux);
  const double run_exchange =
      r.storage - r.cumulative_erosion + r.cumulative_deposition + std::fabs(r.cumulative_efflux);
  r.percent_error = 100.0 * r.balance / std::max({exchange, run_exchange, 1.0e-25});
  r.cumulative_percent_error = 100.0 * r.cumulative_balance / std::max(run_exchange, 1.0e-25);
  const std::string lines[] = {
      " Sediment Balance Volumes, cu m",
      "              Storage, Net Efflux, Erosion, Deposition, Balance    ",
      " Current   " + balance_field(r.storage_change) + balance_field(r.efflux) +
          balance_field(r.erosion) + balance_field(r.deposition) + balance_field(r.balance),
      " Cumulative" + balance_field(r.storage) + balance_field(r.cumulative_efflux) +
          balance_field(r.cumulative_erosion) + balance_field(r.cumulative_deposition) +
          balance_field(r.cumulative_balance),
      " Current Sediment Percent Mass Error: " + quenlo::field_scientific(r.percent_error, 10, 3),
      " Cumulative Sediment Percent Mass Error: " +
          quenlo::field_scientific(r.cumulative_percent_error, 10, 3)};
  for (const std::string& line : lines) log::console(line);
  for (const std::string& line : lines) log::diagnostic(line);
  return r;
}

}  // namespace quenlo2d
