/*
 * Builds the transport state a run starts with from the settings, the grid and the starting level.
 * INITIALIZE_TRANSPORT drives the other three functions: the schedule comes first because the
 * total-load and bed settings take their intervals from it, then the grain constants and the hard
 * bottom. After that the path splits. The non-equilibrium formulation allocates its own state and
 * boundary codes and returns, while the others fill the equilibrium settings and, for two of them,
 * the suspended load. The boundary strings must have set the `cell_active` flags before this runs,
 * since the codes depend on them.
 */
#include "transport/transport_setup.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/error.hpp"
#include "common/paths.hpp"
#include "common/utility.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {

// Both intervals are rounded down to whole steps, the bed update in units of the rounded transport
// interval. With hydro_dt 0.5, a transport card of 600 and a bed card of 900, sed_steps is 1200
// and sed_interval 600; 900 / 600 floors to one update, so morph_steps is 1200 and the bed moves
// every 600 s, not every 900.
SedimentSchedule sediment_schedule(double sed_interval_card, double morph_interval_card,
                                   double hydro_dt) {
  SedimentSchedule s;
  // Written as a negation so that a NaN step is caught along with zero and negative ones; the
  // default schedule goes back and the divisions below are never reached.
  if (!(hydro_dt > 0.0)) return s;  // the run is refused before its first step
  // A run counts its steps in int, so an interval of more steps than that never comes in a run
  // and is held as the most that int holds (a multiple of the transport step for the bed).
  constexpr double most = std::numeric_limits<int>::max();
  // The 1e-6 rescues quotients that rounding leaves just under a whole number: 0.3 / 0.1 gives
  // 2.9999999999999996, which must count as 3 steps. The clamp works on the double, before the
  // cast, because casting a value beyond int's range is undefined.
  auto whole = [&](double quotient) {
    return static_cast<int>(std::clamp(std::floor(quotient + 1e-6), 1.0, most));
  };
  s.sed_steps = whole(std::max(sed_interval_card, hydro_dt) / hydro_dt);
  s.sed_interval = s.sed_steps * hydro_dt;
  // The second bound keeps updates * sed_steps within int. With sed_steps at 2 000 000 000 it is
  // 1, and it never falls below 1 because sed_steps is itself an int.
  const int updates = std::min(whole(std::max(morph_interval_card, hydro_dt) / s.sed_interval),
                               std::numeric_limits<int>::max() / s.sed_steps);
  s.morph_steps = updates * s.sed_steps;
  s.morph_interval = s.morph_steps * hydro_dt;
  return s;
}

// Column 1 of `code` takes the north-south direction and column 2 the east-west one. An entry that
// no rule below reaches keeps the value the array was created with. Each iteration writes its own
// row, so the loop can run in parallel.
void NET_STENCIL_CODES(const Cells& cells, Array2<int>& code) {
  const int na = cells.ncells;
  code = Array2<int>(na, 2);
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= na; ++i) {
    const bool n = cells.is_ghost(cells.neighbor(i, north));
    const bool e = cells.is_ghost(cells.neighbor(i, east));
    const bool s = cells.neighbor(i, south) > na, w = cells.neighbor(i, west) > na;
    // An active cell treats its two directions separately. Where both sides of a direction are
    // ghosts the high side wins, so a cell between north and south ghosts is closed high.
    if (cells.flag(i, cell_active)) {
      if (n)
        code(i, 1) = stencil_closed_high;
      else if (s)
        code(i, 1) = stencil_closed_low;
      if (e)
        code(i, 2) = stencil_closed_high;
      else if (w)
        code(i, 2) = stencil_closed_low;
      continue;
    }
    // A water-level boundary cell: the first rule whose ghosts are all there.
    const int hi = stencil_open_high, lo = stencil_open_low;
    // The order decides the result. Corner pairs come before single sides, otherwise a corner cell
    // would open in one direction. With ghosts north, south and west the second pair to match is
    // never tried: south-west comes first and gives low, low.
    if (n && e) {
      code(i, 1) = hi;
      code(i, 2) = hi;
    } else if (s && e) {
      code(i, 1) = lo;
      code(i, 2) = hi;
    } else if (s && w) {
      code(i, 1) = lo;
      code(i, 2) = lo;
    } else if (n && w) {
      code(i, 1) = hi;
      code(i, 2) = lo;
    } else if (n) {
      code(i, 1) = hi;
    } else if (e) {
      code(i, 2) = hi;
    } else if (s) {
      code(i, 1) = lo;
    } else if (w) {
      code(i, 2) = lo;
    }
  }
}

Array<double> READ_HARD_BOTTOM(const std::string& file, const std::string& path, const Cells& cells,
                               bool cold_start) {
  Array<double> hard(cells.ncells, 1.0e6);
  if (path.empty() || quenlo::UPPER_CASE(path) == "NONE") return hard;
  // The checks below rely on this not returning: the reading goes straight on after each of them.
  const auto fail = [&](const std::string& what) {
    quenlo::fatal_error("ERROR: the hard-bottom dataset " + path + " in " + file + " " + what);
  };
  VxScopedFile f;
  if (VX_OPEN_FILE(quenlo::to_path(file).string(), true, f.reset()) < 0)
    fail("cannot be opened: " + VX_FILE_REFUSAL(quenlo::to_path(file).string()));
  VxScopedGroup dataset;
  if (VX_OPEN_GROUP(f.id(), path, dataset.reset()) < 0) fail("does not exist");
  int n = 0;
  if (VX_GET_DATASET_NUMVALS(dataset.id(), n) < 0) fail("cannot be read");
  // The dataset covers the whole grid, one value per grid position, and not just the computed
  // cells, so its length is held against npos.
  if (n != cells.npos)
    fail("holds " + std::to_string(n) + " values, but the grid has " + std::to_string(cells.npos) +
         " cells");
  std::vector<float> values(static_cast<std::size_t>(n));
  if (VX_READ_SCALAR_VALUES_TIMESTEP(dataset.id(), 1, n, values) < 0) fail("cannot be read");
  for (int p = 1; p <= n; ++p) {
    const float v = values[static_cast<std::size_t>(p - 1)];
    const int c = cells.grid_to_cell(p);
    // Skipped positions are those without a cell, which have no entry in `hard`, and those marked
    // -999, whose cell keeps the 1e6 set above.
    if (c == 0 || v == -999.0f) continue;
    double depth = v;
    // A bed already below its hard bottom at a cold start takes the bed as the hard bottom.
    if (cold_start && cells.depth(c) > depth)
      depth = static_cast<double>(static_cast<float>(cells.depth(c)));
    hard(c) = depth;
  }
  return hard;
}

TransportState INITIALIZE_TRANSPORT(const Settings& settings, bool sediment_on, double gravity,
                                    bool waves_on, const Cells& cells, const Array<double>& eta) {
  const TransportSettings& t = settings.transport;
  TransportState st;
  st.sediment_on = sediment_on;
  // Without sediment the rest stays at its defaults and the hard-bottom dataset is not opened, so
  // a wrong name there does not stop the run.
  if (!sediment_on) return st;
  st.formulation = t.sed_tran_formulation;
  st.net_on = st.formulation == 4;
  st.schedule =
      sediment_schedule(t.sed_tran_interval, t.morph_update_interval, settings.run.hydro_dt);
  st.grain = grain_constants(t.sediment_grain_size, t.sediment_density, t.water_density, gravity,
                             t.sediment_fall_velocity, t.a_coefficient_watanabe, waves_on);
  NetSettings& n = st.net_settings;
  n.capacity_formula = t.net_transport_capacity;
  n.advection_scheme = t.net_advection_scheme;
  n.inflow_bc = t.net_inflow_bc_conc;
  n.loading_factor = t.net_loading_factor;
  n.bed_load_scale = t.bed_load_scale_factor;
  n.susp_load_scale = t.susp_load_scale_factor;
  // Capacity formula 2 needs the ripples whatever the ripple card says; the equilibrium settings
  // further down follow the card alone.
  n.with_ripples = t.ripple_calculations == 1 || t.net_transport_capacity == 2;
  n.adaptation_coeff_mode = t.adaptation_coeff_suspended_mode;
  n.adaptation_bed_mode = t.adaptation_length_bed_mode;
  n.adaptation_length_bed = t.adaptation_length_bed;
  n.adaptation_total_mode = t.adaptation_length_total_mode;
  n.adaptation_length_total = t.adaptation_length_total;
  n.variable_d50 = t.variable_grain_size;
  n.hiding_exposure_coef = t.hiding_exposure_coefficient;
  n.slope_coefficient = t.slope_coefficient;
  n.bedslope_scheme = t.net_bedslope_scheme;
  n.diffusion_scheme = t.net_diffusion_scheme;
  n.drying_depth = settings.hydro.drying_depth;
  n.sed_interval = st.schedule.sed_interval;
  n.waves_on = waves_on;
  st.bed = {.sediment_steps_per_update = st.schedule.transport_steps_per_update(),
            .morph_interval = st.schedule.morph_interval,
            .morph_accel_factor = t.morph_accel_factor,
            .porosity_factor = t.porosity_factor,
            .drying_depth = settings.hydro.drying_depth};
  st.avalanching = t.use_avalanching;
  st.avalanching_method = t.net_avalanching_method;
  st.repose_tan = t.repose_tan;
  st.hard_bottom_depth =
      READ_HARD_BOTTOM(t.hard_bottom_file, t.hard_bottom_path, cells, settings.run.cold_start);
  // A dataset that holds nothing but -999 leaves the switch off, just as no dataset does.
  for (int i = 1; i <= cells.ncells; ++i)
    if (st.hard_bottom_depth(i) < 1.0e6) st.hard_bottom_on = true;
  if (st.net_on) {
    // The first step starts from the total depth, level included, as after a hot start.
    allocate_net_state(cells, eta, st.net);
    NET_STENCIL_CODES(cells, st.net.stencil_code);
    st.net.hard_bottom_depth = st.hard_bottom_depth;
    return st;
  }
  EquilibriumSettings& e = st.equilibrium_settings;
  e.water_density = t.water_density;
  e.sediment_density = t.sediment_density;
  e.gravity = gravity;
  e.theta_critical = t.theta_critical;
  e.a_watanabe = t.a_coefficient_watanabe;
  e.with_ripples = t.ripple_calculations == 1;
  e.bed_load_scale = t.bed_load_scale_factor;
  e.susp_load_scale = t.susp_load_scale_factor;
  e.repose_tan = t.repose_tan;
  e.slope_coefficient = t.slope_coefficient;
  e.waves_on = waves_on;
  // The rates are sized for ghost cells too, unlike the hard bottom, which covers computed cells.
  for (auto* a : {&st.equilibrium.qsx, &st.equilibrium.qsy, &st.equilibrium.bed_change})
    *a = Array<double>(cells.ncells_total);
  // The morphology factor as the set-up left it (for the equilibrium formulations and A-D, the
  // larger load scale factor).
  st.morph_factor = t.morph_accel_factor * t.porosity_factor;
  // Sand and mud share the suspended state; the constants that follow are for mud alone.
  if (st.formulation == 3 || st.formulation == 5) st.suspended = make_suspended_state(cells, eta);
  if (st.formulation == 5)
    st.cohesive = cohesive_constants(
        t.cohesive_e, t.cohesive_tcrit_erosion, t.cohesive_tcrit_deposition, t.cohesive_ws_max,
        t.cohesive_conc_max, t.cohesive_conc_peak, t.sediment_density, t.water_density, waves_on);
  return st;
}

}  // namespace flowhs
