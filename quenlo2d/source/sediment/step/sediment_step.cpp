#include "sediment/step/sediment_step.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/format.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"
#include "flow/time_levels.hpp"
#include "sediment/physics/capacity.hpp"
#include "sediment/physics/grains.hpp"
#include "sediment/physics/wave_transport.hpp"
#include "sediment/step/bed_processes.hpp"
#include "sediment/step/bed_sorting.hpp"
#include "sediment/step/class_totals.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

constexpr float max_concentration = 200.0f;  // kg/m^3
constexpr float eps0 = 1.0e-15f;

CapacityConstants capacity_constants(const SedimentContext& in) {
  const SedimentSettings& s = in.settings;
  CapacityConstants c;
  c.water_density = in.hydro.water_density;
  c.sed_density = s.sed_density;
  c.grav = in.hydro.grav;
  c.bed_load_scale = s.bed_load_scale;
  c.susp_load_scale = s.susp_load_scale;
  c.watanabe_a = s.watanabe_a;
  return c;
}

WaveTransportFactors wave_factors(const SedimentSettings& s) {
  return {s.onshore_scale * s.susp_load_scale * s.roller_scale,
          s.onshore_scale * s.bed_load_scale * s.asym_scale,
          s.undertow_scale * s.susp_load_scale * s.offshore_scale,
          s.undertow_scale * s.bed_load_scale * s.offshore_scale};
}

// The flow, bed and (when they act) waves of cell i as the capacity formulas take them.
CapacityCell capacity_cell(const FlowState& flow, const CellWaves& w, const SedimentState& sed,
                           bool waves, int i) {
  CapacityCell cell{flow.uv(i),
                    flow.h(i),
                    flow.taub(i),
                    flow.friction_value(i),
                    sed.d50_cell(i),
                    sed.d90_cell(i),
                    0.0f,
                    0.0f,
                    1.0f,
                    0.0f,
                    0.0f};
  if (waves) {
    const float angle = w.wavangle(i) - std::atan2(flow.v(i), flow.u(i));
    cell.orbital_velocity = w.Worb(i);
    cell.period = w.now.Wper(i);
    cell.cos_angle = std::fabs(std::cos(angle));
    cell.sin_angle = std::fabs(std::sin(angle));
    cell.dissipation = w.now.wavediss(i);
  }
  return cell;
}

CapacityClass capacity_class(const SedimentState& sed, int i, int k) {
  return {sed.grain_diameter(k), sed.dstar_class(k), sed.fall_velocity(k), sed.taucr_class(k),
          sed.hiding_factor(i, k)};
}

// The potential capacity concentration of a class, kg/m^3, and the suspended share of its load.
struct ClassCapacity {
  float concentration = 0.0f;
  float share = 0.0f;
};

ClassCapacity carried_by_current(const LoadRates& q, const CapacityConstants& cs,
                                 const CapacityCell& cell) {
  return {capacity_concentration(q.bed + q.suspended, cs.sed_density, cell.speed, cell.depth),
          q.suspended / (q.bed + q.suspended + eps0)};
}

// Every active cell and class takes the capacity that `rates(cell, grain, i, k)` gives, nothing
// where the cell is dry. The cell's flow and waves are gathered once for all its classes.
template <class Rates>
void capacity_cells(const SedimentContext& in, const FlowState& flow, const CellWaves& w,
                    SedimentState& sed, Rates&& rates) {
  const int n = in.grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    const CapacityCell cell = capacity_cell(flow, w, sed, sed.wave_active, i);
    const float wet = static_cast<float>(flow.idry(i));
    for (int k = 1; k <= sed.nsed; ++k) {
      const ClassCapacity c = rates(cell, capacity_class(sed, i, k), i, k);
      sed.CtstarP(i, k) = wet * c.concentration;
      sed.suspended_fraction(i, k) = c.share;
    }
  }
}

// The inflow value of class k at each ghost cell of an inflow face, into `inflow`.
void inflow_values(const SedimentContext& in, const SedimentState& sed, int k,
                   Array<float>& inflow) {
  const Boundaries& b = in.boundaries;
  const CellGrid& grid = in.grid;
  const bool by_capacity = in.settings.inflow_bc_mode == InflowMode::capacity;
  const Array<int>& of_string = sed.sed_strings.ghost_of_string;
  for (const StringList* list : {&b.wse_strings, &b.flux_strings, &b.crossshore_strings}) {
    for (const BoundaryEntry& e : list->entries) {
      const int c = e.cell, g = grid.face_neighbor(c, e.face);
      // A sediment string brings what its series gives; elsewhere the inflow mode decides.
      const bool string_face = of_string.size() >= g && of_string(g) != 0;
      const float value = string_face ? sed.Ctkstar(g, k)
                          : by_capacity
                              ? in.settings.inflow_loading * sed.pbk(c, k, 1) * sed.CtstarP(c, k)
                              : sed.Ctkstar(g, k);
      inflow(g) = std::min(value, max_concentration);
    }
  }
}

// Where the water leaves, or stands, the ghost cell of a string face takes the mixing-layer
// fractions of its cell, as its concentration takes the cell's.
void outflow_ghost_fractions(const SedimentContext& in, const FlowState& flow, int k,
                             SedimentState& sed) {
  const CellGrid& grid = in.grid;
  const Boundaries& b = in.boundaries;
  for (const StringList* list : {&b.wse_strings, &b.flux_strings, &b.crossshore_strings}) {
    for (const BoundaryEntry& e : list->entries) {
      const int c = e.cell;
      if (inflow_face(grid, flow, c, e.face, tiny_value)) continue;
      sed.pbk(grid.face_neighbor(c, e.face), k, 1) = sed.pbk(c, k, 1);
    }
  }
}

// The end of the sediment iterations: the concentration residual alone on a single-size bed;
// with it the change of the mixing-layer fractions on a graded bed, each small in absolute terms,
// or settled, or settled relative to its size.
bool converged(const SedimentSettings& s, const SedimentState& sed, float previous,
               float previous_pbk) {
  const float dC = std::fabs(sed.errCtk - previous);
  if (s.single_size_bed) {
    return sed.errCtk <= s.ctk_tolerance || dC <= 1.0e-8f ||
           dC / std::max(sed.errCtk, s.ctk_tolerance) <= 0.01f;
  }
  const float dP = std::fabs(sed.errpbk - previous_pbk);
  bool a = sed.errCtk <= s.ctk_tolerance, b = sed.errpbk <= s.pbk_tolerance;
  if (a && b) return true;
  a = a || dC <= 1.0e-7f;
  b = b || dP <= 1.0e-6f;
  if (a && b) return true;
  a = a || dC / std::max(sed.errCtk, s.ctk_tolerance) <= 0.01f;
  b = b || dP / std::max(sed.errpbk, s.pbk_tolerance) <= 0.01f;
  return a && b;
}

std::string iteration_line(int n, float err_ctk, const float* err_pbk) {
  std::string line =
      "     " + quenlo::field_integer(n, 10) + " " + quenlo::field_exponent(err_ctk, 13, 4) + " ";
  if (err_pbk != nullptr) line += quenlo::field_exponent(*err_pbk, 13, 4) + " ";
  return line;
}

void not_finite(const std::string& what, const CellGrid& grid, int i) {
  const int id = i <= grid.num_active_cells && grid.mapid.size() >= i ? grid.mapid(i) : i;
  quenlo::fatal_error("ERROR: the sediment step gave a " + what + " that is not a number in cell " +
                      std::to_string(id));
}

// A bed change of more than half the depth is accepted, and the state of the cell shown.
void large_bed_change(const CellGrid& grid, const FlowState& flow, const CellWaves& waves,
                      const SedimentState& sed, const Equation& eq, int i) {
  log::diagnostic("");
  log::diagnostic("WARNING: Large bed change");
  log::console("");
  log::console("WARNING: Large bed change");
  log::console("");
  const int id = grid.mapid.size() >= i ? grid.mapid(i) : i;
  log::console(fmt::format(" id= {} ks= {}", id, 1));
  const std::pair<const char*, float> lines[] = {{"Ctk1(i,ks) ", sed.Ctk1(i, 1)},
                                                 {"Ctk(i,ks) ", sed.Ctk(i, 1)},
                                                 {"Ctkstar(i,ks) ", sed.Ctkstar(i, 1)},
                                                 {"CtstarP(i,ks) ", sed.CtstarP(i, 1)},
                                                 {"pbk(i,ks,1) ", sed.pbk(i, 1, 1)},
                                                 {"Sb(i,ks) ", sed.Sb(i, 1)},
                                                 {"alphat(i)", sed.alphat(i)},
                                                 {"su(i) ", eq.su(i)},
                                                 {"sp(i) ", eq.sp(i)},
                                                 {"h(i) ", flow.h(i)},
                                                 {"eta(i) ", flow.eta(i)},
                                                 {"zb(i) ", flow.zb(i)},
                                                 {"dz(i) ", sed.dz(i)},
                                                 {"uv(i) ", flow.uv(i)}};
  for (const auto& [label, value] : lines) log::console(fmt::format(" {} {}", label, value));
  if (sed.wave_active) {
    log::console(fmt::format(" {} {}", "Whgt(i) ", waves.now.Whgt(i)));
    log::console(fmt::format(" {} {}", "Worb(i) ", waves.Worb(i)));
    log::console(fmt::format(" {} {}", "Wper(i) ", waves.now.Wper(i)));
  }
}

}  // namespace

namespace {

// A wave-induced rate that is not a number stops the run, after the terms that formed it.
[[noreturn]] void wave_rate_not_a_number(const SedimentContext& in, const CapacityConstants& cs,
                                         const FlowState& flow, const CellWaves& w,
                                         const SedimentState& sed, int i, int k) {
  const CapacityCell cell = capacity_cell(flow, w, sed, sed.wave_active, i);
  const CapacityClass grain = capacity_class(sed, i, k);
  const LundShear friction = lund_shear(cell, cs);
  const LundRates r = lund_class_rates(cell, friction, grain, cs);
  const WaveTransportCell wc{w.now.Whgt(i), w.now.Wper(i), w.Wlen(i), w.Worb(i), cell.depth};
  WaveTransportTerms t;
  wave_induced_rate(wc, wave_breaking(wc), friction, r, grain.diameter, grain.fall_velocity,
                    grain.hiding * grain.tau_cr, cs.water_density, cs.sed_density, cs.grav,
                    wave_factors(in.settings), &t);
  const int id = in.grid.mapid.size() >= i ? in.grid.mapid(i) : i;
  log::console("");
  log::console("ERROR: Qws(i,ks)=NaN");
  log::console(fmt::format("i,mapid(i),ks {} {} {}", i, id, k));
  log::console(fmt::format("h(i) {}", flow.h(i)));
  log::console(fmt::format("um,ur {} {}", t.um, t.ur));
  log::console(fmt::format("crcw,epscw {} {}", r.reference_conc, r.diffusivity));
  log::console(
      fmt::format("Whgt(i),Worb(i),Wper(i) {} {} {}", w.now.Whgt(i), w.Worb(i), w.now.Wper(i)));
  log::console(fmt::format("Qsr,Qba,Qsm,Qbm {} {} {} {}", t.Qsr, t.Qba, t.Qsm, t.Qbm));
  quenlo::wait_for_return(std::cin);
  quenlo::stop_run("ERROR: Qws(i,ks)=NaN");
}

}  // namespace

namespace {

// Formula 1 in one cell for one class. With wave-induced transport it also gives the class its
// potential wave-driven rate, none where the waves are too low or the water too shallow.
ClassCapacity lund_varnok_class(const SedimentContext& in, const CapacityConstants& cs,
                                const FlowState& flow, const CellWaves& waves,
                                const CapacityCell& cell, const CapacityClass& grain, int i, int k,
                                SedimentState& sed) {
  const SedimentSettings& s = in.settings;
  const LundShear friction = lund_shear(cell, cs);
  const LundRates r = lund_class_rates(cell, friction, grain, cs);
  const float qb = s.bed_load_scale * r.bed_load, qs = s.susp_load_scale * r.suspended_load;
  const float dry = in.hydro.drying_depth;
  if (s.wave_sed_on && waves.now.Whgt(i) > 2.0f * dry && cell.depth > 3.0f * dry) {
    const WaveTransportCell wc{waves.now.Whgt(i), waves.now.Wper(i), waves.Wlen(i), waves.Worb(i),
                               cell.depth};
    sed.Qws(i, k) = static_cast<float>(flow.idry(i)) *
                    wave_induced_rate(wc, wave_breaking(wc), friction, r, grain.diameter,
                                      grain.fall_velocity, grain.hiding * grain.tau_cr,
                                      cs.water_density, cs.sed_density, cs.grav, wave_factors(s));
  } else if (s.wave_sed_on) {
    sed.Qws(i, k) = 0.0f;  // no waves that move sand here
  }
  return {capacity_concentration(qb + qs, cs.sed_density, cell.speed, cell.depth),
          std::max(qs, eps0) / std::max(qb + qs, eps0)};
}

}  // namespace

void LUND_VARNOK_CAPACITY(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                          SedimentState& sed) {
  const SedimentSettings& s = in.settings;
  const CapacityConstants cs = capacity_constants(in);
  capacity_cells(in, flow, waves, sed,
                 [&](const CapacityCell& cell, const CapacityClass& grain, int i, int k) {
                   return lund_varnok_class(in, cs, flow, waves, cell, grain, i, k, sed);
                 });
  if (!s.wave_sed_on) return;
  for (int i = 1; i <= in.grid.num_active_cells; ++i) {
    for (int k = 1; k <= sed.nsed; ++k) {
      if (std::isnan(sed.Qws(i, k))) wave_rate_not_a_number(in, cs, flow, waves, sed, i, k);
    }
  }
}

void VAN_RIJN_CAPACITY_ALL(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                           SedimentState& sed) {
  const CapacityConstants cs = capacity_constants(in);
  const auto point = sed.wave_active ? VAN_RIJN_POINT_WAVES : VAN_RIJN_POINT;
  capacity_cells(in, flow, waves, sed,
                 [&](const CapacityCell& cell, const CapacityClass& grain, int, int) {
                   return carried_by_current(point(cell, grain, cs), cs, cell);
                 });
}

void WATANABE_CAPACITY_ALL(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                           SedimentState& sed) {
  const CapacityConstants cs = capacity_constants(in);
  const bool with_waves = sed.wave_active;
  const auto point = with_waves ? VAN_RIJN_POINT_WAVES : VAN_RIJN_POINT;
  capacity_cells(
      in, flow, waves, sed, [&](const CapacityCell& cell, const CapacityClass& grain, int i, int) {
        // The wave stress adds to the current's along its direction: opposing waves
        // take from it.
        CapacityCell along = cell;
        if (with_waves) {
          along.cos_angle = std::cos(waves.wavangle(i) - std::atan2(flow.v(i), flow.u(i)));
        }
        const LoadRates q = point(along, grain, cs);
        return ClassCapacity{watanabe_concentration(along, grain, cs, with_waves),
                             q.suspended / (q.bed + eps0 + q.suspended)};
      });
}

void SOULSBY_CAPACITY_ALL(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                          SedimentState& sed) {
  const CapacityConstants cs = capacity_constants(in);
  const bool with_waves = sed.wave_active;
  capacity_cells(
      in, flow, waves, sed, [&](const CapacityCell& cell, const CapacityClass& grain, int, int) {
        return carried_by_current(soulsby_capacity(cell, grain, cs, with_waves), cs, cell);
      });
}

void WU_CAPACITY_ALL(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                     SedimentState& sed) {
  const CapacityConstants cs = capacity_constants(in);
  capacity_cells(in, flow, waves, sed,
                 [&](const CapacityCell& cell, const CapacityClass& grain, int, int) {
                   return carried_by_current(wu_capacity(cell, grain, cs), cs, cell);
                 });
}

void SED_CAPACITY(const SedimentContext& in, const FlowState& flow, const CellWaves& waves,
                  SedimentState& sed) {
  switch (in.settings.sed_formula) {
    case SedFormula::lund_varnok: LUND_VARNOK_CAPACITY(in, flow, waves, sed); break;
    case SedFormula::van_rijn: VAN_RIJN_CAPACITY_ALL(in, flow, waves, sed); break;
    case SedFormula::watanabe: WATANABE_CAPACITY_ALL(in, flow, waves, sed); break;
    case SedFormula::soulsby: SOULSBY_CAPACITY_ALL(in, flow, waves, sed); break;
    case SedFormula::wu: WU_CAPACITY_ALL(in, flow, waves, sed); break;
  }
}

namespace {

// The water that a boundary face lets into its wet cell, m³/s; none where it flows out or the
// cell is dry.
double water_in(const CellGrid& grid, const FlowState& flow, const BoundaryEntry& e) {
  if (flow.idry(e.cell) == 0 || !inflow_face(grid, flow, e.cell, e.face, 0.0f)) return 0.0;
  const int direction = grid.face_direction(e.cell, e.face);
  return -static_cast<double>(face_sign[static_cast<std::size_t>(direction)] *
                              flow.face_flux(e.cell, e.face));
}

// The inflow strings of the sediment: each string's rate, from its series, ramped and, for a
// total rate, shared among the classes by the string's mean bed fractions; carried at one
// concentration by the water of the string's open inflow faces, so that they bring the rate.
void sediment_string_inflow(const SedimentContext& in, const FlowState& flow, SedimentState& sed) {
  const CellGrid& grid = in.grid;
  SedStrings& strings = sed.sed_strings;
  for (int s = 0; s < strings.inflow_count; ++s) {
    SedString& string = strings.strings[static_cast<std::size_t>(s)];
    std::vector<float> rates = sed_string_rates(string, in.clock.time_hours, sed.nsed);
    if (!string.per_class()) {
      std::vector<double> share(static_cast<std::size_t>(sed.nsed) + 1, 0.0);
      double sum = 0.0;
      for (int c : string.cells) {
        if (c == 0) continue;
        for (int k = 1; k <= sed.nsed; ++k) {
          share[static_cast<std::size_t>(k)] += static_cast<double>(sed.pbk1(c, k));
          sum += static_cast<double>(sed.pbk1(c, k));
        }
      }
      for (int k = 1; k <= sed.nsed; ++k) {
        const double f = sum > 0.0 ? share[static_cast<std::size_t>(k)] / sum : 1.0 / sed.nsed;
        rates[static_cast<std::size_t>(k)] *= static_cast<float>(f);
      }
    }
    double specified = 0.0;
    for (int k = 1; k <= sed.nsed; ++k) {
      rates[static_cast<std::size_t>(k)] *= in.clock.ramp_factor;
      specified += static_cast<double>(rates[static_cast<std::size_t>(k)]);
    }
    log::console(" Specified Total Inflow Sediment Transport Rate: " + std::to_string(specified) +
                 " kg/sec");
    double water = 0.0;  // m³/s
    for (const BoundaryEntry& e : string.entries) water += water_in(grid, flow, e);
    water = std::max(water, 1.0e-15);
    double total = 0.0;
    for (const BoundaryEntry& e : string.entries) {
      const int c = e.cell, g = grid.face_neighbor(c, e.face);
      if (flow.idry(c) == 0) continue;
      const double in_face = water_in(grid, flow, e);
      for (int k = 1; k <= sed.nsed; ++k) {
        if (in_face <= 0.0) {
          sed.Ctkstar(g, k) = sed.Ctkstar(c, k);
          sed.CtstarP(g, k) = sed.CtstarP(c, k);
          continue;
        }
        sed.Ctkstar(g, k) =
            static_cast<float>(static_cast<double>(rates[static_cast<std::size_t>(k)]) / water);
        sed.CtstarP(g, k) = sed.Ctkstar(g, k) / std::max(sed.pbk1(g, k), 1.0e-20f);
        total += in_face * static_cast<double>(std::min(sed.Ctkstar(g, k), max_concentration));
      }
    }
    const std::string line =
        "Calculated Total Inflow Sediment Transport Rate: " + std::to_string(total) + " kg/sec";
    log::console(line);
    log::diagnostic(line);
  }
}

}  // namespace

// The flow's strings: at capacity times the loading factor, or a total rate shared by the open
// inflow faces that no sediment string serves.
static void flow_string_inflow(const SedimentContext& in, const FlowState& flow,
                               SedimentState& sed) {
  const CellGrid& grid = in.grid;
  const SedimentSettings& s = in.settings;
  const Boundaries& b = in.boundaries;
  if (s.inflow_bc_mode == InflowMode::capacity) {
    for (const StringList* list : {&b.wse_strings, &b.flux_strings, &b.crossshore_strings}) {
      for (const BoundaryEntry& e : list->entries) {
        const int c = e.cell, g = grid.face_neighbor(c, e.face);
        if (!inflow_face(grid, flow, c, e.face, 0.0f)) continue;
        for (int k = 1; k <= sed.nsed; ++k) {
          sed.CtstarP(g, k) = sed.CtstarP(c, k) * s.inflow_loading;
          sed.Ctkstar(g, k) = sed.CtstarP(g, k) * sed.pbk(c, k, 1);
        }
      }
    }
    return;
  }
  // A total rate, kg/s, carried at one concentration by the water of all open inflow faces, and
  // shared among the classes by the mean bed fraction of the boundary cells.
  const Array<int>& of_string = sed.sed_strings.ghost_of_string;
  auto served = [&](const BoundaryEntry& e) {
    const int g = grid.face_neighbor(e.cell, e.face);
    return of_string.size() >= g && of_string(g) != 0;
  };
  double water = 0.0;  // m³/s
  std::vector<double> fraction(static_cast<std::size_t>(sed.nsed) + 1, 0.0);
  int cells = 0;
  for (const StringList* list : {&b.wse_strings, &b.flux_strings, &b.crossshore_strings}) {
    for (const BoundaryEntry& e : list->entries) {
      if (served(e)) continue;
      const int c = e.cell;
      for (int k = 1; k <= sed.nsed; ++k)
        fraction[static_cast<std::size_t>(k)] += static_cast<double>(sed.pbk1(c, k));
      ++cells;
      water += water_in(grid, flow, e);
    }
  }
  double fraction_sum = 0.0;
  for (int k = 1; k <= sed.nsed; ++k) fraction_sum += fraction[static_cast<std::size_t>(k)];
  water = std::max(water, 1.0e-15);
  double total = 0.0;
  for (const StringList* list : {&b.wse_strings, &b.flux_strings, &b.crossshore_strings}) {
    for (const BoundaryEntry& e : list->entries) {
      if (served(e)) continue;
      const int c = e.cell, g = grid.face_neighbor(c, e.face);
      const double in_face = water_in(grid, flow, e);
      for (int k = 1; k <= sed.nsed; ++k) {
        if (in_face <= 0.0) {
          sed.Ctkstar(g, k) = sed.Ctkstar(c, k);
          sed.CtstarP(g, k) = sed.CtstarP(c, k);
          continue;
        }
        const double share = cells > 0 && fraction_sum > 0.0
                                 ? fraction[static_cast<std::size_t>(k)] / fraction_sum
                                 : 1.0 / sed.nsed;
        const double rate =
            static_cast<double>(s.inflow_rate * in.clock.ramp_factor) * share;  // kg/s
        sed.Ctkstar(g, k) = static_cast<float>(rate / water);
        sed.CtstarP(g, k) = sed.Ctkstar(g, k) / std::max(sed.pbk1(c, k), 1.0e-20f);
        total += in_face * static_cast<double>(sed.Ctkstar(g, k));
      }
    }
  }
  const std::string line =
      "Calculated Total Inflow Sediment Transport Rate: " + std::to_string(total) + " kg/sec";
  log::console(line);
  log::diagnostic(line);
}

void SED_INFLOW_BOUNDARY(const SedimentContext& in, const FlowState& flow, SedimentState& sed) {
  flow_string_inflow(in, flow, sed);
  sediment_string_inflow(in, flow, sed);
}

namespace {

// The settling velocity that sets a cell's adaptation: the one class's on a single-size bed,
// the cell's median's on a graded bed.
float adaptation_fall_velocity(const SedimentSettings& s, const SedimentState& sed, int i) {
  return s.single_size_bed ? sed.fall_velocity(1) : sed.fall_velocity_cell(i);
}

}  // namespace

void ADAPT_LENGTH_BED(const SedimentContext& in, const FlowState& flow, SedimentState& sed) {
  const SedimentSettings& s = in.settings;
  const float floor = 5.0f * in.hydro.drying_depth;
  for (int i = 1; i <= in.grid.num_cells; ++i) {
    float L = sed.adapt_length_bed_cell(i);
    switch (s.adapt_method_bed) {
      case AdaptBed::constant_time: L = flow.uv(i) * s.adapt_time_bed; break;
      case AdaptBed::constant_eros_depo_length:
        L = sed.dz(i) > 0.0f ? s.adapt_depo_bed : s.adapt_eros_bed;
        break;
      case AdaptBed::depth_dependant: L = s.adapt_depth_factor_bed * flow.h(i); break;
      default: break;
    }
    sed.adapt_length_bed_cell(i) = std::max(L, floor);
  }
}

void ADAPT_LENGTH_SUSP(const SedimentContext& in, const FlowState& flow, SedimentState& sed) {
  const SedimentSettings& s = in.settings;
  const float floor = 5.0f * in.hydro.drying_depth;
  for (int i = 1; i <= in.grid.num_cells; ++i) {
    const float U = flow.uv(i), h = flow.h(i), us = flow.ustar_bed(i);
    const float ws = adaptation_fall_velocity(s, sed, i);
    float L = sed.adapt_length_susp_cell(i);
    float alpha = -1.0f;
    switch (s.adapt_method_susp) {
      case AdaptSuspended::constant_time: L = U * s.adapt_time_susp; break;
      case AdaptSuspended::constant_alpha: L = U * h / (ws * s.adapt_coef_susp); break;
      case AdaptSuspended::constant_eros_depo_length:
        L = sed.dz(i) > 0.0f ? s.adapt_depo_susp : s.adapt_eros_susp;
        break;
      case AdaptSuspended::armanini_disilvio: {
        const float a =
            33.0f /
            std::exp(7.2f * std::log(4.0f * h / sed.d90_cell(i)) / in.hydro.grav_sqrt + 1.0f);
        alpha = 1.0f / (a + (1.0f - a) * std::exp(-1.5f * std::pow(a, -0.1667f) * ws / us));
        break;
      }
      case AdaptSuspended::lin: alpha = 0.55f * std::log(ws / (0.4f * us)) + 3.25f; break;
      case AdaptSuspended::gallappatti: {
        const float c = us / U, w = ws / us;
        const float P = (1.547f - 20.12f * c) * w * w * w +
                        (326.832f * std::pow(c, 2.2047f) - 0.2f) * w * w +
                        (0.1385f * std::log(c) - 6.4061f) * w + 0.5467f * c + 2.1963f;
        alpha = us / ws * std::exp(-P);
        break;
      }
      default: break;
    }
    if (alpha > -1.0f) {
      // Still water leaves these coefficients undefined: the length takes its floor.
      if (!(U > 0.0f) || !std::isfinite(alpha)) {
        L = floor;
      } else {
        alpha = std::max(std::min(alpha, 30.0f), 0.1f);
        L = U * h / (alpha * ws);
      }
    }
    sed.adapt_length_susp_cell(i) = std::max(L, floor);
  }
}

void SED_ADAPTATION(const SedimentContext& in, const FlowState& flow, SedimentState& sed) {
  const SedimentSettings& s = in.settings;
  const CellGrid& grid = in.grid;
  const int n = grid.num_cells;
  if (s.adapt_method_total == AdaptTotal::max_bed_susp_length ||
      s.adapt_method_total == AdaptTotal::wght_avg_bed_susp_length) {
    ADAPT_LENGTH_BED(in, flow, sed);
    ADAPT_LENGTH_SUSP(in, flow, sed);
  }
  for (int i = 1; i <= n; ++i) {
    const float U = flow.uv(i), h = flow.h(i), ws = adaptation_fall_velocity(s, sed, i);
    float a = sed.alphat(i);
    switch (s.adapt_method_total) {
      case AdaptTotal::constant_length: a = U * h / (ws * s.adapt_length_total); break;
      case AdaptTotal::constant_time: a = h / (ws * s.adapt_time_total); break;
      case AdaptTotal::spatial_length: a = U * h / (sed.adapt_length_total_cell(i) * ws); break;
      case AdaptTotal::constant_eros_depo_length:
        a = U * h / (ws * (sed.dz(i) > 0.0f ? s.adapt_depo_total : s.adapt_eros_total));
        break;
      case AdaptTotal::max_bed_susp_length:
      case AdaptTotal::wght_avg_bed_susp_length: {
        const float lb = sed.adapt_length_bed_cell(i), ls = sed.adapt_length_susp_cell(i);
        const float rs = sed.total_suspended_fraction(i);
        const float L = s.adapt_method_total == AdaptTotal::max_bed_susp_length
                            ? std::max(lb, ls)
                            : (1.0f - rs) * lb + rs * ls;
        if (i <= grid.num_active_cells) sed.adapt_length_total_cell(i) = L;
        a = U * h / (L * ws);
        break;
      }
    }
    sed.alphat(i) = a * static_cast<float>(flow.idry(i) * grid.gate_mask(i));
  }
}

namespace {

// The correction of every active cell, wet or dry, and every class under one profile type.
void total_load_corr_cells(const SedimentContext& in, const FlowState& flow,
                           TotalLoadCorrection method, SedimentState& sed) {
  const SedimentSettings& s = in.settings;
  const float s1 = s.sed_density / in.hydro.water_density - 1.0f;
  const float schmidt = s.constant_mix_on ? 1.0e25f : s.schmidt_number;
  const int n = in.grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= sed.nsed; ++k) {
      const LoadCorrectionInputs c{flow.h(i),
                                   flow.uv(i),
                                   flow.taub(i),
                                   flow.ustar_bed(i),
                                   flow.vis(i),
                                   flow.roughness_length(i),
                                   flow.friction_value(i),
                                   sed.d50_cell(i),
                                   sed.suspended_fraction(i, k),
                                   sed.grain_diameter(k),
                                   sed.fall_velocity(k),
                                   sed.taucr_class(k)};
      sed.total_load_corr(i, k) =
          total_load_correction(in.profiles, method, c, schmidt, s1, in.hydro.grav);
    }
  }
}

}  // namespace

void TOTAL_LOAD_CORR_EXPONENTIAL(const SedimentContext& in, const FlowState& flow,
                                 SedimentState& sed) {
  total_load_corr_cells(in, flow, TotalLoadCorrection::exponential, sed);
}

void TOTAL_LOAD_CORR_ROUSE(const SedimentContext& in, const FlowState& flow, SedimentState& sed) {
  total_load_corr_cells(in, flow, TotalLoadCorrection::rouse, sed);
}

void TOTAL_LOAD_CORRECTION(const SedimentContext& in, const FlowState& flow, SedimentState& sed) {
  switch (in.settings.tlcf_method) {
    case TotalLoadCorrection::exponential: TOTAL_LOAD_CORR_EXPONENTIAL(in, flow, sed); break;
    case TotalLoadCorrection::rouse: TOTAL_LOAD_CORR_ROUSE(in, flow, sed); break;
    default: break;  // a constant factor keeps its set-up value
  }
}

namespace {

// The capacity of class k in the actual bed, with the hard-bottom limit, and the diffusivity of
// its suspended share at every face.
void class_capacity_and_diffusivity(const SedimentContext& in, const FlowState& flow,
                                    SedimentState& sed, int k, const Array<float>& column) {
  const CellGrid& grid = in.grid;
  const SedimentSettings& s = in.settings;
  const int n = grid.num_active_cells;
  const float schmidt = s.constant_mix_on ? 1.0e25f : s.schmidt_number;
  const float k0 = s.constant_mix_on ? s.constant_mix_coef : 0.0f;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    float cstar = sed.CtstarP(i, k) * sed.pbk(i, k, 1);
    // Hard bottom: the capacity fades over the last tenth of a grain diameters above it
    // (times ten), and on it the bed can give no more than the water already holds.
    if (sed.hardzb(i) > -998.0f) {
      const float f =
          std::min(std::max(0.1f * (sed.zb1(i) - sed.hardzb(i)) / sed.d50_cell(i), 0.0f), 1.0f);
      cstar *= f;
      if (sed.zb1(i) <= sed.hardzb(i) + 1.0e-6f) cstar = std::min(cstar, column(i));
    }
    sed.Ctkstar(i, k) = cstar;
    for (int j = 1; j <= grid.ncface(i); ++j) {
      const int nb = grid.face_neighbor(i, j);
      const float w = grid.face_weight(i, j);
      const float rs =
          (1.0f - w) * sed.suspended_fraction(i, k) + w * sed.suspended_fraction(nb, k);
      sed.face_diffusivity(i, j) = rs * flow.face_viscosity(i, j) / schmidt + k0;
    }
  }
}

// The whole equation of class k with the faces of one advection scheme.
void concentration_equation(AdvectionScheme scheme, const SedimentContext& in,
                            const FlowState& flow, SedimentState& sed, int k, Array<float>& column,
                            Equation& eq) {
  class_capacity_and_diffusivity(in, flow, sed, k, column);
  TRANSPORT_COEFFICIENTS(scheme, in.grid, flow, sed.face_diffusivity, column, eq);
  SOURCE_C(in, flow, sed, k, column, eq);
}

}  // namespace

void SOURCE_C(const SedimentContext& in, const FlowState& flow, const SedimentState& sed, int k,
              Array<float>& column, Equation& eq) {
  const CellGrid& grid = in.grid;
  const int n = grid.num_active_cells;
  const float dt = in.clock.dt, grav = in.hydro.grav;
  const bool advected =
      static_cast<AdvectionScheme>(in.hydro.advection_scheme) != AdvectionScheme::none;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    const float b = static_cast<float>(flow.idry(i) * grid.gate_mask(i)) * grid.cell_area(i) / dt;
    const float e = grid.cell_area(i) * sed.fall_velocity(k) * sed.alphat(i);
    const float beta = sed.total_load_corr(i, k), beta1 = sed.total_load_corr1(i, k);
    // The load is held by the water the continuity counts: the depth of the step and the film
    // the step started from. A cell that has just become wet starts with clear water, for its
    // film left its load on the bed when it dried.
    const float depth = std::max(0.0f, cell_water_depth(flow, grav, i));
    const float start = std::max(0.0f, flow.film(i));
    const float load1 = flow.idry1(i) == 1 ? start * sed.Ctk1(i, k) / beta1 : 0.0f;
    // With the face fluxes in the equation its storage has the continuity, h − h1 = −dt·(net
    // outflow)/A, subtracted, as the faces' coefficients have; without them it is the whole
    // load of the step, h/βt, or the cell would gain C·(h − h1) as its level rose.
    const float held = advected ? (1.0f / beta - 1.0f) * depth + start : depth / beta;
    eq.sp(i) += -b * held - e;
    eq.su(i) += b * load1 + e * sed.Ctkstar(i, k);
  }
  TRANSPORT_DRY_CELLS(grid, flow, true, column, eq);
}

float settled_film(const SedimentContext& in, const FlowState& flow, const SedimentState& sed,
                   int i, int k) {
  if (flow.idry(i) != 0 || flow.idry1(i) != 1 || in.grid.gate_mask(i) == 0) return 0.0f;
  const SedimentSettings& s = in.settings;
  return std::max(0.0f, flow.film(i)) * sed.Ctk1(i, k) / sed.total_load_corr1(i, k) /
         ((1.0f - s.sed_porosity) * s.sed_density);
}

void COEFFHYBRID_SOURCE_C(const SedimentContext& in, const FlowState& flow, SedimentState& sed,
                          int k, Array<float>& column, Equation& eq) {
  concentration_equation(AdvectionScheme::hybrid, in, flow, sed, k, column, eq);
}

void COEFFEXPON_SOURCE_C(const SedimentContext& in, const FlowState& flow, SedimentState& sed,
                         int k, Array<float>& column, Equation& eq) {
  concentration_equation(AdvectionScheme::exponential, in, flow, sed, k, column, eq);
}

void COEFFHLPA_SOURCE_C(const SedimentContext& in, const FlowState& flow, SedimentState& sed, int k,
                        Array<float>& column, Equation& eq) {
  concentration_equation(AdvectionScheme::hlpa, in, flow, sed, k, column, eq);
}

void SEDIMENT_COEFFICIENTS(const SedimentContext& in, const FlowState& flow, SedimentState& sed,
                           int k, Array<float>& column, Equation& eq) {
  switch (static_cast<AdvectionScheme>(in.hydro.advection_scheme)) {
    case AdvectionScheme::hybrid: COEFFHYBRID_SOURCE_C(in, flow, sed, k, column, eq); break;
    case AdvectionScheme::exponential: COEFFEXPON_SOURCE_C(in, flow, sed, k, column, eq); break;
    case AdvectionScheme::hlpa: COEFFHLPA_SOURCE_C(in, flow, sed, k, column, eq); break;
    default:  // without advection the faces carry diffusion alone
      concentration_equation(AdvectionScheme::none, in, flow, sed, k, column, eq);
      break;
  }
}

void SED_BOUNDARY_VALUES(const SedimentContext& in, const FlowState& flow, int k,
                         SedimentState& sed, Array<float>& column, Equation& eq) {
  Array<float> inflow(in.grid.num_cells);
  inflow_values(in, sed, k, inflow);
  TRANSPORT_BOUNDARY_VALUES(in.grid, flow, in.boundaries, inflow, column, eq);
  outflow_ghost_fractions(in, flow, k, sed);
}

void BEDCHANGE(const SedimentContext& in, const FlowState& flow, SedimentState& sed) {
  const SedimentSettings& s = in.settings;
  const float fac = s.morph_accel * in.clock.dt / (1.0f - s.sed_porosity) / s.sed_density;
  const int n = in.grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    sed.dz(i) = fac * (sed.alphat(i) * sed.fall_velocity(1) * (sed.Ctk(i, 1) - sed.Ctkstar(i, 1)) +
                       sed.Sb(i, 1)) +
                s.morph_accel * settled_film(in, flow, sed, i, 1);
  }
  for (const TidalGate& gate : in.boundaries.tidal_gates) {
    for (int c : gate.cells) {
      sed.dz(c) = 0.0f;
      for (int k = 1; k <= sed.nsed; ++k) sed.dzk(c, k) = 0.0f;
    }
  }
  for (int i : sed.hard_bottom_cells) {
    if (sed.hardzb(i) > sed.zb1(i) + sed.dz(i)) {
      for (int k = 1; k <= sed.nsed; ++k) sed.CtstarP(i, k) *= 0.7f;
    }
  }
}

void BOUND_CONC(const CellGrid& grid, const Boundaries& b, FlowState& flow, SedimentState& sed) {
  auto copy = [&](const BoundaryEntry& e) {
    const int g = grid.face_neighbor(e.cell, e.face);
    sed.dz(g) = sed.dz(e.cell);
    flow.zb(g) = flow.zb(e.cell);
  };
  for (const BoundaryEntry& e : b.walls) copy(e);
  for (const StringList* list : {&b.flux_strings, &b.wse_strings, &b.crossshore_strings}) {
    for (const BoundaryEntry& e : list->entries) copy(e);
  }
}

namespace {

// The levels of the last step, which the step starts from and its bed change is added to.
void keep_start_of_step(const CellGrid& grid, const SedimentSettings& s, const FlowState& flow,
                        SedimentState& sed) {
  const int n = grid.num_cells;
  for (int i = 1; i <= n; ++i) {
    sed.zb1(i) = flow.zb(i);
    for (int k = 1; k <= sed.nsed; ++k) {
      sed.Ctk1(i, k) = sed.Ctk(i, k);
      sed.total_load_corr1(i, k) = sed.total_load_corr(i, k);
      sed.pbk1(i, k) = sed.pbk(i, k, 1);
    }
  }
  if (!s.single_size_bed) {
    for (int j = 1; j <= sed.nlayers; ++j)
      for (int i = 1; i <= n; ++i) sed.db1(i, j) = sed.db(i, j);
  }
}

// The capacity concentrations of the step, ramped and capped, with the inflow values, the
// adaptation lengths, the total-load correction and the mixing layer.
void capacity_of_step(const SedimentContext& in, FlowState& flow, CellWaves& waves,
                      SedimentState& sed) {
  const CellGrid& grid = in.grid;
  const SedimentSettings& s = in.settings;
  const int n = grid.num_cells;
  if (sed.constant_waves) CONSTANT_WAVES(in, flow, waves);
  if (sed.nsed > 1 || s.variable_d50_on || s.tracer_on) HIDING_EXPOSURE(grid, s, sed);
  SED_CAPACITY(in, flow, waves, sed);
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= sed.nsed; ++k) sed.CtstarP(i, k) *= in.clock.ramp_factor;
  }
  SED_INFLOW_BOUNDARY(in, flow, sed);
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= sed.nsed; ++k) {
      sed.CtstarP(i, k) = std::min(sed.CtstarP(i, k), max_concentration);
    }
  }
  SED_ADAPTATION(in, flow, sed);
  TOTAL_LOAD_CORRECTION(in, flow, sed);
  MIXING_LAYER(in, waves, sed);
  // The first step has no correction of its own before it: the set-up value would scale the
  // old suspended load by up to four, so the step starts from its own.
  if (sed.first_step) {
    sed.total_load_corr1 = sed.total_load_corr;
    sed.first_step = false;
  }
}

// The sediment iterations: each class's concentration solved, then the bed-slope and wave terms
// and (when the bed moves) the bed change, until the residuals settle. Logs the residuals.
// Returns at once with a class's solve that failed.
TransportOutcome iterate_concentrations(const SedimentContext& in, bool bed_update, FlowState& flow,
                                        SedimentState& sed, CellWaves& waves, Equation& eq,
                                        KrylovWorkspace* work) {
  const CellGrid& grid = in.grid;
  const SedimentSettings& s = in.settings;
  const int n = grid.num_cells;
  const bool graded = !s.single_size_bed;
  const bool show_pbk = sed.nsed > 1 && s.sed_coupling;
  const std::string header =
      show_pbk ? "Sediment: itersed    errCtk        errpbk" : "Sediment: itersed    errCtk";
  log::console(header);
  const Stencil stencil = stencil_of(grid);
  TransportSolve solve = transport_solve_for(in.hydro, static_cast<int>(EquationIndex::sediment),
                                             grid.num_active_cells, s.ctk_tolerance);
  Array<float> column(n);
  float previous = 0.0f, previous_pbk = 0.0f;
  int iterations = 0;
  for (int it = 1; it <= s.sed_max_iter; ++it) {
    iterations = it;
    sed.errCtk = 0.0f;
    sed.errpbk = 0.0f;
    for (int k = 1; k <= sed.nsed; ++k) {
      for (int i = 1; i <= n; ++i) column(i) = sed.Ctk(i, k);
      SEDIMENT_COEFFICIENTS(in, flow, sed, k, column, eq);
      SED_BOUNDARY_VALUES(in, flow, k, sed, column, eq);
      // Within a step only the sources of a class change, so a class whose matrix is alone in
      // the workspace keeps its factors.
      if (it == 1 || sed.nsed > 1) TRANSPORT_FACTORISE(stencil, eq, solve, work);
      const SolveOutcome out = TRANSPORT_SOLVE(stencil, flow.idry, solve, eq, column, work);
      if (!out.ok) return {out, k};
      sed.errCtk = std::max(sed.errCtk, out.residual_norm);
      for (int i = 1; i <= n; ++i) {
        sed.Ctk(i, k) = std::min(std::max(column(i), 0.0f), max_concentration);
      }
    }
    if (s.bedslope_on) BEDSLOPE_TERM(in, flow, sed);
    if (s.wave_sed_on) WAVE_SED_TRANSPORT(in, flow, waves, sed);
    if (bed_update && graded) {
      BEDCHANGESORT(in, flow, sed);
    } else if (bed_update) {
      BEDCHANGE(in, flow, sed);
    }
    if (it % 5 == 0) log::console(iteration_line(it, sed.errCtk, show_pbk ? &sed.errpbk : nullptr));
    if (converged(s, sed, previous, previous_pbk)) break;
    previous = sed.errCtk;
    previous_pbk = sed.errpbk;
  }
  flow.residual_norms[static_cast<int>(EquationIndex::sediment)] = sed.errCtk;
  // The relaxed solves leave each class a source of (1 − α)·(aP/α)·(φold − φ) that no process
  // makes, as large as the last iterations still moved. One unrelaxed solve on the capacities of
  // the last iteration gives concentrations that satisfy their equation, and the bed then gives
  // up exactly what the water took up.
  TransportSolve exact = solve;
  exact.control.relaxed = false;
  for (int k = 1; k <= sed.nsed; ++k) {
    for (int i = 1; i <= n; ++i) column(i) = sed.Ctk(i, k);
    SEDIMENT_COEFFICIENTS(in, flow, sed, k, column, eq);
    SED_BOUNDARY_VALUES(in, flow, k, sed, column, eq);
    TRANSPORT_FACTORISE(stencil, eq, exact, work);
    const SolveOutcome out = TRANSPORT_SOLVE(stencil, flow.idry, exact, eq, column, work);
    if (!out.ok) return {out, k};
    for (int i = 1; i <= n; ++i) {
      sed.Ctk(i, k) = std::min(std::max(column(i), 0.0f), max_concentration);
    }
  }
  if (bed_update && !graded) BEDCHANGE(in, flow, sed);
  if (graded && bed_update) {
    EXCHANGED_BED_CHANGE(in, flow, sed);
    BEDSORT(in, flow, sed);
    BEDGRAD(in, flow, sed);
  }
  log::diagnostic(header);
  if (iterations % 5 != 0) {
    const std::string line =
        iteration_line(iterations, sed.errCtk, show_pbk ? &sed.errpbk : nullptr);
    log::diagnostic(line);
    if (iterations < s.sed_max_iter - 1) log::console(line);
  }
  return {};
}

// The bed change applied (a change that is not finite or larger than half the depth stops the
// run), avalanching, and the new depth.
void apply_bed_change(const SedimentContext& in, FlowState& flow, SedimentState& sed,
                      CellWaves& waves, Equation& eq) {
  const CellGrid& grid = in.grid;
  const int na = grid.num_active_cells;
  for (int i = 1; i <= na; ++i) {
    if (!std::isfinite(sed.dz(i))) not_finite("bed change", grid, i);
    if (std::fabs(sed.dz(i)) > 0.5f * flow.h(i)) large_bed_change(grid, flow, waves, sed, eq, i);
    // A change far below the bed's last digit would be lost in the sum; what the sum cannot
    // hold is kept for the next step.
    const double bed = static_cast<double>(sed.zb1(i)) + static_cast<double>(sed.dz(i)) +
                       static_cast<double>(sed.bed_remainder(i));
    flow.zb(i) = static_cast<float>(bed);
    sed.bed_remainder(i) = static_cast<float>(bed - static_cast<double>(flow.zb(i)));
  }
  if (in.settings.avalanching_on) AVALANCHE_BED(in, sed, flow);
  // The new depth. The load per unit area stays in the water the bed has moved under, however
  // shallow: the concentration of a wet cell follows its water depth.
  const float dry = in.hydro.drying_depth, grav = in.hydro.grav;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    const float level = flow.p(i) / grav;
    const float before = level - sed.zb1(i), after = level - flow.zb(i);
    flow.h(i) = std::max(dry, after);
    if (flow.idry(i) == 1 && before > 0.0f && after > 0.0f) {
      for (int k = 1; k <= sed.nsed; ++k) sed.Ctk(i, k) *= before / after;
    }
  }
}

}  // namespace

void GRAIN_OF_BED(const SedimentContext& in, SedimentState& sed) {
  const SedimentSettings& s = in.settings;
  SEDPERCENT(in.grid, sed);
  const float s1 = s.sed_density / in.hydro.water_density - 1.0f;
  const float viscosity = in.hydro.viscos;
  const int n = in.grid.num_active_cells;
  for (int i = 1; i <= n; ++i) {
    sed.dstar_cell(i) = dimensionless_grain_size(sed.d50_cell(i), s1, in.hydro.grav, viscosity);
  }
  const auto active = [n](auto span) { return span.first(static_cast<std::size_t>(n)); };
  fall_velocities(s.fall_vel_form == FallVelocityForm::wu, s.corey_shape_factor, viscosity,
                  active(std::as_const(sed.d50_cell).span()),
                  active(std::as_const(sed.dstar_cell).span()),
                  active(sed.fall_velocity_cell.span()));
}

TransportOutcome SEDIMENT(const SedimentContext& in, FlowState& flow, SedimentState& sed,
                          CellWaves& waves, Equation& eq, KrylovWorkspace* work) {
  const SedimentSettings& s = in.settings;
  const bool bed_update = in.clock.time_hours > in.clock.ramp_duration || s.morph_during_ramp;
  keep_start_of_step(in.grid, s, flow, sed);
  capacity_of_step(in, flow, waves, sed);
  const TransportOutcome solved =
      iterate_concentrations(in, bed_update, flow, sed, waves, eq, work);
  if (!solved.ok()) return solved;
  SEDTOTAL(in.grid, in.hydro, s, flow, waves, sed);
  if (!s.single_size_bed) GRAIN_OF_BED(in, sed);
  apply_bed_change(in, flow, sed, waves, eq);
  if (s.sed_balance_on && bed_update) SED_BALANCE_REPORT(in, flow, sed);
  BOUND_CONC(in.grid, in.boundaries, flow, sed);
  return {};
}

}  // namespace quenlo2d
