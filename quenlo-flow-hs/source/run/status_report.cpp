/*
 * Settles how many threads the run uses and turns the model's settings into the set-up report.
 * PRINT_STATUS gets the count from choose_threads, applies it to OpenMP, has status_lines build
 * the whole report in memory, sends it to both logs and writes the choice back into the run
 * settings. The section functions share one vector, each appending its own rows in turn, and
 * at_column places the right-hand half of a two-part row. Only PRINT_STATUS changes the model or
 * OpenMP.
 */
#include "run/status_report.hpp"

#include <omp.h>

#include <cmath>

#include <fmt/format.h>

#include "common/log.hpp"
#include "transport/transport_setup.hpp"

namespace flowhs {

// Takes the left part by value and edits that copy. The column must be 1 or more, since 0 would
// wrap to a huge unsigned start. Only b.size() characters are overwritten, so a longer left part
// shows again after them: at_column("abcdef", 3, "XY") has start 2 and returns "abXYef".
std::string at_column(std::string a, int column, const std::string& b) {
  const auto start = static_cast<std::size_t>(column - 1);
  if (a.size() < start) a.resize(start, ' ');
  if (a.size() < start + b.size()) a.resize(start + b.size(), ' ');
  a.replace(start, b.size(), b);
  return a;
}

namespace {

std::string f2(double x) { return fmt::format("{:.2f}", x); }
std::string f3(double x) { return fmt::format("{:.3f}", x); }
// An integer in one column, "*" when it does not fit.
std::string i1(int n) { return n >= 0 && n <= 9 ? std::to_string(n) : std::string("*"); }
// Both words take three characters, so text after them keeps its place.
std::string on_off(bool on) { return on ? "ON " : "OFF"; }

// The switches are compared with 1, so one holding any other value is shown as OFF. The clock is
// read too, so a restart must have set the start time before this runs.
void hydrodynamics(const Model& m, std::vector<std::string>& out) {
  const Settings& s = m.settings;
  const HydroSettings& h = s.hydro;
  const RunSettings& r = s.run;
  out.push_back(" HYDRODYNAMICS");
  out.push_back(at_column("  Wall Friction   - " + on_off(h.use_wall_friction_terms == 1), 40,
                          "Mixing                 - " + on_off(h.use_mixing_terms == 1)));
  out.push_back(at_column("  Advection       - " + on_off(h.use_advection_terms == 1), 40,
                          "Advection Extrap Coeff -    " + f3(h.bound_advection_extrap_coeffic)));
  out.push_back(
      at_column("  Drying depth    - " + f3(h.drying_depth) + " m ", 40,
                "WSEL Smoothing Iter    -    " + std::to_string(h.wsel_smoothing_iterations)));
  const double end = r.duration_run;
  // Exactly 24 h still prints as hours with decimals. Above that the fraction of an hour is
  // dropped: 100.5 h gives trunc(4.1875) = 4 days and fmod(100, 24) = 4 hrs.
  if (end > 24.0) {
    // Whole days and hours, kept in double: a duration may be longer than any integer holds.
    const double days = std::trunc(end / 24.0), hours = std::fmod(std::trunc(end), 24.0);
    out.push_back(at_column(fmt::format("  Run Duration    - {:.0f} days, {:.0f} hrs", days, hours),
                            40, "Ramp Duration   - " + f3(r.duration_ramp) + " hrs"));
  } else {
    out.push_back(at_column("  Run Duration    - " + f3(end) + " hrs", 40,
                            "Ramp Duration          -   " + f3(r.duration_ramp) + " hrs"));
  }
  if (r.cold_start)
    out.push_back("  Run type        - COLDSTART");
  else
    out.push_back(at_column("  Run type        - HOTSTART", 40,
                            "Starting time          - " + f3(m.clock.sim_time_hours) + " hrs"));
  out.push_back("  Eddy Visc. Multiplier  - " + f2(static_cast<double>(h.eddy_visc_factor)));
  out.push_back(at_column("  Solution scheme - EXPLICIT", 40,
                          "Timestep               -  " + f3(r.hydro_dt) + " secs"));
  out.push_back("  ");
}

// An unknown formulation, profile or capacity number gives an empty string, which sediment() takes
// as no row to print. Each inner switch returns on every path, default included, so case 3 cannot
// run on into case 4.
std::string formulation_line(const TransportSettings& t) {
  const std::string net = "  Non-equilibrium Sediment Transport";
  switch (t.sed_tran_formulation) {
    case 1: return "  WATANABE formulation";
    case 2: return "  LUND-VARNOK formulation";
    case 3:
      switch (t.concentration_profile) {
        case 1: return "  A-D formulation with EXPONENTIAL ";
        case 2: return "  A-D formulation with VAN RIJN";
        case 3: return "  A-D formulation with LUND-VARNOK";
        default: return {};
      }
    case 4:
      switch (t.net_transport_capacity) {
        case 1: return at_column(net, 40, "Lund-VARNOK capacity formulation");
        case 2: return at_column(net, 40, "Watanabe capacity formulation");
        case 3: return at_column(net, 40, "Van Rijn capacity formulation");
        default: return {};
      }
    case 5: return "  Cohesive Sediment Transport";
    default: return {};
  }
}

void sediment(const TransportSettings& t, double hydro_dt, std::vector<std::string>& out) {
  if (t.calc_sediment_transport != 1) return;
  out.push_back(" SEDIMENT TRANSPORT");
  const int f = t.sed_tran_formulation;
  // A formulation outside 1 to 5 skips the physical parameters but still gets the heading above
  // and the intervals below.
  if (f >= 1 && f <= 5) {
    if (const std::string line = formulation_line(t); !line.empty()) out.push_back(line);
    const std::string slope = "Slope Coefficient   -   " + f2(t.slope_coefficient);
    if (t.constant_grain_size)
      out.push_back(at_column(
          "  Using CONSTANT D50    - " + f3(t.sediment_grain_size * 1000.0) + " mm ", 40, slope));
    if (t.variable_grain_size) out.push_back(at_column("  Using VARIABLE D50", 40, slope));
    out.push_back(at_column("  Sediment Density      - " + f2(t.sediment_density), 40,
                            "Water Density       - " + f2(t.water_density)));
    if (f == 1)
      out.push_back(at_column("  Theta Critical          - " + f2(t.theta_critical), 40,
                              "A0 parameter          - " + f2(t.a_coefficient_watanabe)));
    else
      out.push_back(at_column("  Scaling Factor: Bedload - " + f2(t.bed_load_scale_factor), 40,
                              "Suspended Load      -   " + f2(t.susp_load_scale_factor)));
    out.push_back("  Morphology Accel. Factor - " + f2(t.morph_accel_factor));
    // Left out for formulation 1, and when the ripple setting is neither 0 nor 1, so that OFF
    // always stands for 0.
    if (f >= 2 && (t.ripple_calculations == 0 || t.ripple_calculations == 1))
      out.push_back(at_column("  Water temperature       - " + f2(t.water_temperature), 40,
                              "Ripple Calculations - " + on_off(t.ripple_calculations == 1)));
    // Inverts porosity_factor = 1 / (1 - porosity): a factor of 1.25 gives 1 - 0.8 = 0.20.
    out.push_back("  Porosity                - " + f2(1.0 - 1.0 / t.porosity_factor));
  }
  // The intervals the run keeps: whole hydrodynamic steps, a bed update every transport step or
  // less often.
  const SedimentSchedule when =
      sediment_schedule(t.sed_tran_interval, t.morph_update_interval, hydro_dt);
  const std::string sed = "  Timestep: Sed Transport - " + f3(when.sed_interval) + " s";
  // Seconds below a quarter of an hour, hours from there on: 600 s prints as 600.00 s, 900 s as
  // 0.25 hr. The transport interval on the left stays in seconds whatever its length.
  if (when.morph_interval < 900.0)
    out.push_back(at_column(sed, 40, "Morphology Update   - " + f2(when.morph_interval) + " s"));
  else
    out.push_back(
        at_column(sed, 40, "Morphology Update   -   " + f2(when.morph_interval / 3600.0) + " hr"));
  out.push_back("  ");
}

void salinity(const TransportSettings& t, std::vector<std::string>& out) {
  if (!t.calc_salinity) return;
  out.push_back(" SALINITY TRANSPORT");
  out.push_back("  Initial Concentration  - " + f2(static_cast<double>(t.salinity_ic)) + " ppt");
  out.push_back("  Salinity Calc Timestep - " + f2(t.salinity_interval) + " seconds");
  out.push_back("  ");
}

// The heading and the closing blank row are written even when nothing forces the run. A boundary
// row appears only for a list with entries, and a count of ten or more shows as "*" through i1.
void forcing(const Model& m, std::vector<std::string>& out) {
  const BoundarySettings& b = m.settings.boundaries;
  const ModelValues& v = m.values;
  const auto count = [](const auto& list) { return static_cast<int>(list.size()); };
  out.push_back(" FORCING INFORMATION");
  if (!b.h_strings.empty())
    out.push_back("  " + i1(count(b.h_strings)) +
                  " Water level - spatially CONSTANT boundary condition(s)");
  if (!b.q_strings.empty())
    out.push_back("  " + i1(count(b.q_strings)) + " Normal flow boundary condition(s)");
  if (!b.multi_h_strings.empty())
    out.push_back("  " + i1(count(b.multi_h_strings)) +
                  " Water level - spatially VARIABLE boundary condition(s)");
  if (!b.multi_v_strings.empty())
    out.push_back("  " + i1(count(b.multi_v_strings)) +
                  " Water level and velocity - spatially VARIABLE boundary condition(s)");
  if (v.has_tidal_string) out.push_back("  Tidal constituent boundary condition defined");
  if (v.waves_on) out.push_back("  Wave height, period, direction and dissipation will be used");
  if (v.rad_stress_on) out.push_back("  Radiation stress forcing will be used");
  if (v.wind_on || m.settings.forcing.spatial_wind_on)
    out.push_back("  Wind stress forcing will be used");
  out.push_back("  ");
}

void directives(const Settings& s, std::vector<std::string>& out) {
  const OutputSettings& o = s.output;
  const ForcingSettings& f = s.forcing;
  // The f suffix matters for a single-precision setting: 0.4f and the double 0.4 are different
  // numbers, so comparing a float with the double would report even 0.4 itself as non-default.
  const bool drag = f.wind_drag_coefficient != 0.4f;
  // Has to repeat the condition of every row below: a new row left out here would stay hidden
  // whenever it is the only one that applies. Avalanching and bulk wave files count when they are
  // off, the other switches when they are on.
  const bool any = o.quenlo_developer || !s.transport.use_avalanching || !f.use_wave_bulk_files ||
                   f.output_waveinfo || s.hydro.use_fric_amut_files || o.write_previous_format ||
                   o.write_ram_output || drag;
  if (!any) return;
  out.push_back(" ADVANCED DIRECTIVES");
  if (o.quenlo_developer)
    out.push_back("  QUENLO Developer, access to restricted features is allowed");
  if (!s.transport.use_avalanching) out.push_back("  Avalanching routines will NOT be entered");
  if (!f.use_wave_bulk_files) out.push_back("  Bulk wave information files will NOT be used");
  if (f.output_waveinfo)
    out.push_back("  Wave information will be output to global solution files");
  if (s.hydro.use_fric_amut_files) out.push_back("  Additional output for Friction and Diffusion");
  if (o.write_previous_format)
    out.push_back("  Will write basic old format to file named \"GRID.DAT\"");
  if (o.write_ram_output)
    out.push_back("  Output for RAM to files \"VELOCITY.DAT\" and \"DEPTH.DAT\"");
  if (drag)
    out.push_back("  Using non-default for Wind Drag, Coefficient = " +
                  f2(static_cast<double>(f.wind_drag_coefficient)));
  out.push_back("  ");
}

void additional(const Model& m, std::vector<std::string>& out) {
  const OutputSettings& o = m.settings.output;
  const auto flow = static_cast<int>(o.flow_obs_cells.size());
  const auto elev = static_cast<int>(o.elev_obs_cells.size());
  const int qtrans = o.q_trans_obs_count;
  out.push_back(" ADDITIONAL INFORMATION");
  if (flow > 0 || elev > 0 || qtrans > 0)
    out.push_back("  Observation Cell output in ASCII format");
  if (flow > 0) out.push_back("  - X/Y flow rate cells        - " + std::to_string(flow));
  if (elev > 0) out.push_back("  - U/V/ETA time series cells  - " + std::to_string(elev));
  if (qtrans > 0 && m.settings.transport.calc_sediment_transport == 1)
    out.push_back("  - Qx/Qy transport rate cells - " + std::to_string(qtrans));
  out.push_back("  There are " + std::to_string(m.cells.ncells) + " Computational cells");
}

}  // namespace

// Calls no OpenMP function, so the result depends on the request alone. With 8 processors and 16
// threads available, and 32 threads and 4 processors asked for, the thread part reports the excess
// and sets 16, then the processor part sets both counts to 4, and the closing line says 4 threads.
ThreadChoice choose_threads(const ThreadRequest& r) {
  ThreadChoice c;
  c.threads = r.in_force;
  if ((r.threads > 0 || r.processors > 0) && r.procs_available > 1) {
    c.lines.push_back(
        fmt::format(" OPENMP PARALLELIZATION ENABLED - {} CPU(s) and {} threads available",
                    r.procs_available, r.threads_available));
    if (r.threads > 0 && r.threads > r.threads_available) {
      c.lines.push_back(
          fmt::format("   Total number of threads requested, {}, EXCEEDS maximum of {}", r.threads,
                      r.threads_available));
      c.threads = r.threads_available;
    } else if (r.threads > 0) {
      c.lines.push_back(fmt::format("   Total number of threads requested - {}", r.threads));
      c.threads = r.threads;
    }
    // Must stay after the thread part, because the last assignment to c.threads decides.
    if (r.processors > 0 && r.processors > r.procs_available) {
      c.lines.push_back(
          fmt::format("   Total number of processors requested, {}, EXCEEDS maximum of {}",
                      r.processors, r.procs_available));
      c.processors = r.procs_available;
      c.threads = c.processors;
    } else if (r.processors > 0) {
      c.lines.push_back(fmt::format("   Total number of processors requested - {}", r.processors));
      c.processors = r.processors;
      c.threads = c.processors;
    }
    c.lines.push_back(fmt::format("   QUENLO-Flow will use {} threads", c.threads));
    c.lines.push_back("  ");
  }
  return c;
}

// Only reads the model and prints nothing. The order of the calls is the order of the sections on
// the page, and the thread lines may be empty.
std::vector<std::string> status_lines(const Model& model, const ThreadChoice& threads) {
  std::vector<std::string> out = {"  ", " *********************", " * SETUP INFORMATION *",
                                  " *********************", "  "};
  out.insert(out.end(), threads.lines.begin(), threads.lines.end());
  hydrodynamics(model, out);
  sediment(model.settings.transport, model.settings.run.hydro_dt, out);
  salinity(model.settings.transport, out);
  forcing(model, out);
  directives(model.settings, out);
  additional(model, out);
  return out;
}

// Has to run before the parallel loops that should use the chosen count. The requests in the
// settings are replaced by the result, so a second call would take the granted count for a request
// and, on several processors, report it as one.
void PRINT_STATUS(Model& model, int procs_available, int threads_available) {
  RunSettings& run = model.settings.run;
  // The maximum in force is read here, before omp_set_num_threads changes it. The named fields
  // have to keep the order in which ThreadRequest declares them.
  const ThreadChoice threads = choose_threads({.procs_available = procs_available,
                                               .threads_available = threads_available,
                                               .threads = run.openmp_threads,
                                               .processors = run.openmp_processors,
                                               .in_force = omp_get_max_threads()});
  omp_set_num_threads(threads.threads);
  const std::vector<std::string> lines = status_lines(model, threads);
  // Two passes over one vector finish the console report before the diagnostic copy starts.
  for (const std::string& line : lines) quenlo::log::console(line);
  for (const std::string& line : lines) quenlo::log::diagnostic(line);
  run.openmp_threads = threads.threads;
  run.openmp_processors = threads.processors;
}

}  // namespace flowhs
