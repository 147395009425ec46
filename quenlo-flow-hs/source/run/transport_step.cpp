#include "run/transport_step.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <span>
#include <string>
#include <utility>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/records.hpp"
#include "output/net_dump.hpp"
#include "transport/net_failure.hpp"

namespace flowhs {

namespace {

// The unit number the salinity observation file is known by in the diagnostic file. Text files
// kept open for the run are numbered on from 10 in the order they are opened: the gridded wind
// file, the gridded pressure file, the cohesive inflow series, then the observation files group
// by group (flow, elevation with the sediment files, mud), the salinity file last.
int salinity_file_unit(const Model& model) {
  const ForcingSettings& forcing = model.settings.forcing;
  const Observations& o = model.observations;
  int unit = 10;
  if (forcing.spatial_wind_on) {
    ++unit;
    if (forcing.spatial_pressure_on) ++unit;
  }
  if (model.transport.cohesive_inflow_on) ++unit;
  for (const ObservationGroup* g : {&o.flow, &o.elevation, &o.cohesive})
    unit += static_cast<int>(g->files.size());
  return unit + 1;
}

// Observation files of the transport beside those of the elevation cells. Their values are read
// from the model when written, so the model must stay where it is for the run.
void add_transport_observations(Model& model) {
  ObservationGroup& elevation = model.observations.elevation;
  if (!elevation.on) return;
  const bool cold = model.settings.run.cold_start;
  const TransportState& t = model.transport;
  const Model* m = &model;
  if (t.sediment_on && t.formulation >= 1 && t.formulation <= 5) {
    // The sediment files share the water-level file's name up to its first "_".
    const std::string eta_name =
        observation_base(model.settings.output.eta_time_series_output) + "_eta.txt";
    const std::string base = eta_name.substr(0, eta_name.find('_'));
    const auto rate = [m](bool x) {
      return [m, x](int c) {
        const TransportState& s = m->transport;
        const Array<double>& q =
            s.net_on ? (x ? s.net.qsx : s.net.qsy) : (x ? s.equilibrium.qsx : s.equilibrium.qsy);
        return static_cast<float>(q(c));
      };
    };
    add_observation_file(elevation, base + "_qsx.txt", cold, rate(true));
    add_observation_file(elevation, base + "_qsy.txt", cold, rate(false));
    if (t.formulation == 3)
      add_observation_file(elevation, base + "_ssed.txt", cold,
                           [m](int c) { return m->transport.suspended.conc(c); });
  }
  const auto follow = [&](ObservationGroup& g) {
    g.on = true;
    g.positions = elevation.positions;
    g.cells = elevation.cells;
    g.interval_hours = elevation.interval_hours;
    g.next_hours = 0.0f;
  };
  // The mud and salt files take their names from fixed base names, cut like the others.
  const std::string cohesive_base = observation_base("cohesive.dat");
  const std::string salinity_base = observation_base("salinity.dat");
  if (t.sediment_on && t.formulation == 5) {
    follow(model.observations.cohesive);
    const double to_mg_per_l = 1000.0 * model.settings.transport.sediment_density;
    add_observation_file(
        model.observations.cohesive, cohesive_base + "_conc.txt", cold, [m, to_mg_per_l](int c) {
          return static_cast<float>(static_cast<double>(m->transport.suspended.conc(c)) *
                                    to_mg_per_l);
        });
    add_observation_file(model.observations.cohesive, cohesive_base + "_tau.txt", cold,
                         [m](int c) { return m->transport.suspended.tau_b(c); });
  }
  if (t.salinity_on) {
    follow(model.observations.salinity);
    const std::string salinity_name = salinity_base + "_conc.txt";
    if (!cold) {
      quenlo::log::diagnostic(fmt::format("salt output file unit = {}", salinity_file_unit(model)));
      quenlo::log::diagnostic("salt output fielname = " + salinity_name);
    }
    add_observation_file(model.observations.salinity, salinity_name, cold,
                         [m](int c) { return m->salinity(c); });
  }
}

}  // namespace

void SET_UP_TRANSPORT(Model& model) {
  model.transport = INITIALIZE_TRANSPORT(model.settings, model.values.sed_on, model.values.gravity,
                                         model.values.waves_on, model.cells, model.flow.eta);
  const TransportSettings& cards = model.settings.transport;
  if (model.transport.sediment_on) {
    // The intervals as whole steps, in hours from a quarter of an hour up.
    const auto interval = [](double seconds) {
      return seconds >= 900.0 ? fmt::format("{:.3f} HOURS", seconds / 3600.0)
                              : fmt::format("{:.3f} SECONDS", seconds);
    };
    quenlo::log::message(" SEDIMENT TRANSPORT WILL BE CALCULATED EVERY " +
                         interval(model.transport.schedule.sed_interval));
    quenlo::log::message(" MORPHOLOGY CHANGE WILL BE UPDATED EVERY " +
                         interval(model.transport.schedule.morph_interval));
    quenlo::log::console(" ");
  }
  TransportState& t = model.transport;
  // Mud enters through the flow strings only when a series file is given for them.
  if (t.formulation == 5 && cards.cohes_flow_bc_on && !model.boundaries.q_strings.empty()) {
    t.cohesive_inflow_on = true;
    t.cohesive_inflow =
        OPEN_COHESIVE_INFLOW(cards.cohes_bc_file, model.boundaries.q_strings, model.cells,
                             cards.sediment_density, model.settings.run.duration_run);
  }
  if (cards.calc_salinity) {
    if (!cards.salinity_interval_from_sediment.empty())
      quenlo::log::warning(fmt::format(
          "WARNING: {}: SED_TRAN_CALC_INTERVAL also sets the salinity interval, to {} s, as no "
          "SALINITY_CALC_INTERVAL follows it; the salinity is carried that long at once, which "
          "may be too long for the flow across a cell",
          cards.salinity_interval_from_sediment, cards.salinity_interval));
    model.transport.salinity_on = true;
    model.transport.salinity = INITIALIZE_SALINITY(
        model.cells, model.flow.eta, cards.salinity_interval, model.salinity, cards.salinity_ic);
  }
  add_transport_observations(model);
}

namespace {

std::vector<float> to_floats(const auto& a) {
  std::vector<float> v(static_cast<std::size_t>(a.size()));
  for (int i = 1; i <= a.size(); ++i) v[static_cast<std::size_t>(i - 1)] = static_cast<float>(a(i));
  return v;
}

template <class T>
void from_floats(std::span<const float> v, Array<T>& a) {
  for (int i = 1; i <= a.size(); ++i) a(i) = static_cast<T>(v[static_cast<std::size_t>(i - 1)]);
}

// The steps that a saved time since the last transport step (or bed update) covers. A time that
// is not a whole number of steps holds a run's shortened last step: its steps count as whole
// ones, and `shortfall` (s) takes what they fall short of them. Single precision leaves a whole
// number of steps within a millionth.
int steps_of(float seconds, double hydro_dt, double* shortfall = nullptr) {
  const double saved = static_cast<double>(seconds);
  const double whole = std::round(saved / hydro_dt);
  const bool parted = std::abs(saved - whole * hydro_dt) > 1e-6 * std::max(saved, hydro_dt);
  const auto steps = quenlo::integer_part(parted ? std::ceil(saved / hydro_dt) : whole);
  if (steps && shortfall) *shortfall = parted ? *steps * hydro_dt - saved : 0.0;
  if (!steps)
    quenlo::fatal_error(fmt::format(
        "ERROR: the hot-start PARMS record holds a time of {} s since the last transport step, "
        "which no run writes",
        seconds));
  return *steps;
}

// What a concentration update reads of the interval it closes: the face discharges summed since
// the last update and the water volumes its balance starts from. A restart inside the interval
// needs both, or its first update spreads the steps since the restart over the whole interval.
// `transport` finds the state when the fields are saved or restored.
template <class Find>
void add_running_interval(std::vector<HotStartField>& fields, const std::string& prefix,
                          Find transport) {
  fields.push_back({prefix + ".SUMQX", [transport] { return to_floats(transport().sum_qx); },
                    [transport](std::span<const float> v) { from_floats(v, transport().sum_qx); }});
  fields.push_back({prefix + ".SUMQY", [transport] { return to_floats(transport().sum_qy); },
                    [transport](std::span<const float> v) { from_floats(v, transport().sum_qy); }});
  fields.back().when_missing = fields[fields.size() - 2].when_missing =
      "the running interval counts its discharges from the restart";
  // Read after the concentration, whose restore set the volumes of the restored levels.
  fields.push_back({prefix + ".VOLUME", [transport] { return to_floats(transport().volume); },
                    [transport](std::span<const float> v) { from_floats(v, transport().volume); },
                    false, false, "the water volumes are those of the restored levels"});
}

// A NET step reads the depth and face discharges of the level its last step ended on.
void add_net_old_level(std::vector<HotStartField>& fields, Model* m) {
  struct Saved {
    const char* name;
    double NetRecord::*member;
  };
  for (const Saved& saved : {Saved{"NET.D", &NetRecord::D}, Saved{"NET.QX", &NetRecord::qx},
                             Saved{"NET.QY", &NetRecord::qy}}) {
    const auto member = saved.member;
    fields.push_back({saved.name,
                      [m, member] {
                        const auto& net = m->transport.net.net;
                        std::vector<float> v(static_cast<std::size_t>(net.size()));
                        for (int i = 1; i <= net.size(); ++i)
                          v[static_cast<std::size_t>(i - 1)] = static_cast<float>(net(i).*member);
                        return v;
                      },
                      [m, member](std::span<const float> v) {
                        auto& net = m->transport.net.net;
                        for (int i = 1; i <= net.size(); ++i)
                          net(i).*member = v[static_cast<std::size_t>(i - 1)];
                      },
                      false, false,
                      "the last transport step is taken to have ended on the restored flow"});
  }
}

}  // namespace

void add_transport_hot_start_fields(Model& model, std::vector<HotStartField>& fields) {
  TransportState& t = model.transport;
  Model* m = &model;
  const std::size_t first = fields.size();
  if (t.sediment_on && t.net_on) {
    // NET keeps its pending bed change as summed rates; the file holds it as metres of bed.
    fields.push_back({"BED",
                      [m] {
                        const TransportState& s = m->transport;
                        std::vector<float> v(static_cast<std::size_t>(s.net.net.size()));
                        for (int i = 1; i <= s.net.net.size(); ++i)
                          v[static_cast<std::size_t>(i - 1)] =
                              static_cast<float>(-s.net.net(i).rate * s.schedule.sed_interval);
                        return v;
                      },
                      [m](std::span<const float> v) {
                        TransportState& s = m->transport;
                        for (int i = 1; i <= s.net.net.size(); ++i)
                          s.net.net(i).rate =
                              -static_cast<double>(v[static_cast<std::size_t>(i - 1)]) /
                              s.schedule.sed_interval;
                      }});
    fields.push_back({"NET.CONC",
                      [m] {
                        const auto& net = m->transport.net.net;
                        std::vector<float> v(static_cast<std::size_t>(net.size()));
                        for (int i = 1; i <= net.size(); ++i)
                          v[static_cast<std::size_t>(i - 1)] = static_cast<float>(net(i).Ctn);
                        return v;
                      },
                      [m](std::span<const float> v) {
                        auto& net = m->transport.net.net;
                        // The old level of the first step is the restored flow.
                        for (int i = 1; i <= net.size(); ++i) {
                          NetRecord& r = net(i);
                          r.Ctn = v[static_cast<std::size_t>(i - 1)];
                          r.Ctstar = 0.0;
                          r.D = m->flow.eta(i) + m->cells.depth(i);
                          r.qx = m->flow.qx(i);
                          r.qy = m->flow.qy(i);
                          r.Bst = static_cast<double>(0.7f);
                        }
                      }});
    add_net_old_level(fields, m);
  } else if (t.sediment_on && t.formulation >= 1 && t.formulation <= 5) {
    fields.push_back(
        {"BED", [m] { return to_floats(m->transport.equilibrium.bed_change); },
         [m](std::span<const float> v) { from_floats(v, m->transport.equilibrium.bed_change); }});
    if (t.formulation == 3 || t.formulation == 5)
      fields.push_back({t.formulation == 3 ? "ADSS.CONC" : "COHES.CONC",
                        [m] { return to_floats(m->transport.suspended.conc); },
                        [m](std::span<const float> v) {
                          from_floats(v, m->transport.suspended.conc);
                          refresh_volumes(m->cells, m->flow.eta, m->transport.suspended.transport);
                        }});
    if (t.formulation == 3 || t.formulation == 5)
      add_running_interval(fields, t.formulation == 3 ? "ADSS" : "COHES",
                           [m]() -> ScalarTransport& { return m->transport.suspended.transport; });
  }
  if (t.salinity_on)
    fields.push_back({"SALT.CONC", [m] { return to_floats(m->salinity); },
                      [m](std::span<const float> v) {
                        from_floats(v, m->salinity);
                        refresh_volumes(m->cells, m->flow.eta, m->transport.salinity.transport);
                      }});
  if (t.salinity_on)
    add_running_interval(fields, "SALT",
                         [m]() -> ScalarTransport& { return m->transport.salinity.transport; });
  // A run may restart from a file saved without this transport; it then starts from set-up.
  for (std::size_t k = first; k < fields.size(); ++k) fields[k].optional = true;
}

std::vector<float> transport_parms(const Model& model) {
  const TransportState& t = model.transport;
  const double dt = model.clock.hydro_dt;
  std::vector<float> v;
  if (t.sediment_on) {
    v.push_back(static_cast<float>(t.schedule.morph_count * dt));
    v.push_back(static_cast<float>(t.schedule.sed_elapsed(dt)));
    v.push_back(static_cast<float>(model.output_lists.trans.next));
    v.push_back(static_cast<float>(model.output_lists.morph.next));
    if (t.formulation == 5) v.push_back(model.observations.cohesive.next_hours);
  }
  if (t.salinity_on) {
    v.push_back(model.observations.salinity.next_hours);
    v.push_back(t.salinity.elapsed);
  }
  return v;
}

void restore_transport_parms(std::span<const float> values, std::size_t first, Model& model) {
  // The saving run's transports are read from the count of values after the first `first`: 4 with
  // sediment, 1 more with the cohesive formulation, 2 with salinity, each group present or not.
  const std::size_t extra = values.size() < first ? 99 : values.size() - first;
  if (extra == 1 || extra == 3 || extra > 7)
    quenlo::fatal_error(fmt::format(
        "ERROR: the hot-start PARMS record holds {} values, which no run writes", values.size()));
  const bool saved_sediment = extra >= 4, saved_cohesive = extra == 5 || extra == 7;
  const bool saved_salinity = extra == 2 || extra >= 6;
  TransportState& t = model.transport;
  const double dt = model.clock.hydro_dt;
  if (t.sediment_on && saved_sediment) {
    t.schedule.morph_count = steps_of(values[first], dt);
    t.schedule.sed_count = steps_of(values[first + 1], dt, &t.schedule.sed_shortfall);
    if (t.formulation == 5 && saved_cohesive)
      model.observations.cohesive.next_hours = values[first + 4];
  }
  if (t.salinity_on && saved_salinity) {
    model.observations.salinity.next_hours = values[values.size() - 2];
    // The salinity timer comes back in whole seconds, cut toward zero.
    t.salinity.elapsed = std::trunc(values.back());
  }
}

namespace {

[[noreturn]] void report_net_failure(Model& model, const NetFailure& failure) {
  quenlo::log::console("");
  quenlo::log::console(" Fatal Error:");
  quenlo::log::console(" Ctn is equal to NaN");
  const NetFailureReportInput in{model.cells,           model.flow,          model.waves,
                                 model.values.waves_on, model.transport.net, failure};
  DISP_ERROR_CTSTAR(in);
  DISP_ERROR_CTN(in);
  OUTPUT_LAST("last_timestep.h5", model.clock.model_time_hours, model.solution.conventions,
              model.cells, model.flow, model.settings.hydro.drying_depth, model.transport.net);
  quenlo::stop_run("the total-load concentration is not a number");
}

}  // namespace

namespace {

// A transport update that ran away stops the run, naming the field, the cell, the step and the
// time the step reaches, before anything of it is written. `unit` follows the values.
void stop_on_runaway(const Model& model, const char* field, const char* unit,
                     const Runaway& runaway) {
  if (runaway.cell == 0) return;
  const Clock& clock = model.clock;
  const int c = runaway.cell;
  quenlo::fatal_error(fmt::format(
      "ERROR: the {} ran away at step {}, {:.4f} h: cell {} (column {}, row {}) holds {:.6g}{}, "
      "far outside the {:.6g} to {:.6g}{} of the previous level and the boundary values; a "
      "shorter transport interval keeps it in range",
      field, clock.step_index, clock.model_time_hours + clock.step_length / 3600.0, c,
      model.cells.cell_col(c), model.cells.cell_row(c), runaway.value, unit, runaway.low,
      runaway.high, unit));
}

// The first computed cell whose new total-load concentration lies far outside its previous
// values, the capacities it relaxes toward and the inflow values (capacities times the loading
// factor, or neighbours' previous values).
Runaway net_runaway(const Cells& cells, const NetSettings& s, const NetState& st) {
  const auto& net = st.net;
  ValueRange before;
  for (int i = 1; i <= cells.ncells_total; ++i) before.take(net(i).Ct);
  for (int i = 1; i <= cells.ncells; ++i) {
    before.take(net(i).Ctstar);
    before.take(s.loading_factor * net(i).Ctstar);
  }
  return find_runaway(
      cells.ncells, before, suspended_runaway_floor,
      [&](int i) { return cells.flag(i, cell_active); }, [&](int i) { return net(i).Ctn; });
}

}  // namespace

void SALINITY_UPDATE(Model& model) {
  TransportState& t = model.transport;
  if (!t.salinity_on) return;
  stop_on_runaway(model, "salinity", " ppt",
                  UPDATE_SALINITY(model.cells, model.flow, model.boundaries,
                                  model.clock.step_length, model.clock.hydro_dt,
                                  model.clock.model_time_hours, t.salinity, model.salinity));
}

void TRANSPORT_STATISTICS(Model& model, int samples_before, bool closed_before) {
  const SimStats& flow_stats = model.statistics;
  if (!model.transport.sediment_on || !flow_stats.on) return;
  TransportStats& s = model.transport_statistics;
  if (s.net_x.empty()) s = make_transport_stats(model.cells);
  const double dry = model.settings.hydro.drying_depth;
  if (flow_stats.stats_count > samples_before)
    SAMPLE_TRANSPORT_STATS(model.cells, model.flow, model.transport, dry, s);
  if (flow_stats.closed && !closed_before && flow_stats.stats_count > 0)
    OUTPUT_TRANSPORT_STATS(model.cells, model.flow, model.solution, flow_stats.group,
                           model.settings.transport.sediment_density, dry,
                           model.clock.model_time_hours, flow_stats.stats_count, s);
}

void SEDIMENT_UPDATE(Model& model) {
  TransportState& t = model.transport;
  if (!t.sediment_on) return;
  SedimentSchedule& when = t.schedule;
  const bool suspended = t.formulation == 3 || t.formulation == 5;
  const Array<int>& rm_cells = model.structures.rm_cells;
  const bool rubble = model.structures.on && rm_cells.size() > 0;
  if (suspended) add_discharges(model.flow, model.clock.step_length, t.suspended.transport);
  when.sed_shortfall += model.clock.hydro_dt - model.clock.step_length;
  if (++when.sed_count >= when.sed_steps) {
    const double elapsed = when.sed_elapsed(model.clock.hydro_dt);
    when.sed_count = 0;
    when.sed_shortfall = 0.0;
    if (t.net_on) {
      const NetFailure failure =
          NONEQFAST(model.cells, model.flow, model.waves, t.net_settings, t.grain, elapsed, t.net);
      if (failure.cell != 0) report_net_failure(model, failure);
      stop_on_runaway(model, "total-load concentration", " (volume fraction)",
                      net_runaway(model.cells, t.net_settings, t.net));
    } else if (t.formulation == 1 || t.formulation == 2) {
      const EquilibriumSettings& s = t.equilibrium_settings;
      if (t.formulation == 1)
        ST_watanabe(model.cells, model.flow, model.waves, s, t.equilibrium);
      else
        ST_lundvarnok(model.cells, model.flow, model.waves, s, t.equilibrium);
      ST_wet_dry_check(model.cells, model.flow, t.equilibrium);
      ST_avalanche(model.cells, s.repose_tan, elapsed, t.equilibrium);
      if (t.hard_bottom_on)
        ST_hardbottom(model.cells, t.hard_bottom_depth, t.morph_factor, elapsed, t.equilibrium);
      ST_bed_changes(model.cells, s.slope_coefficient, elapsed, t.equilibrium);
    } else if (suspended) {
      const EquilibriumSettings& s = t.equilibrium_settings;
      if (t.formulation == 3) {
        ST_adeq(model.cells, model.flow, model.waves, s, elapsed, t.equilibrium, t.suspended);
        if (rubble) ST_rubble_mound_loads(model.cells, rm_cells, t.equilibrium);
        ST_wet_dry_check(model.cells, model.flow, t.equilibrium);
        ST_avalanche(model.cells, s.repose_tan, elapsed, t.equilibrium);
      } else {
        ST_cohesive(model.cells, model.flow, model.waves, t.cohesive, elapsed, t.suspended);
      }
      if (t.hard_bottom_on)
        ST_hardbottom_suspended(model.cells, t.hard_bottom_depth, t.morph_factor, elapsed,
                                t.equilibrium, t.suspended);
      stop_on_runaway(
          model, t.formulation == 3 ? "suspended-sand concentration" : "cohesive concentration",
          " (volume fraction)",
          UPDATE_SUSPENDED_CONC(model.cells, model.flow, static_cast<float>(elapsed), t.suspended,
                                t.cohesive_inflow_on ? &t.cohesive_inflow : nullptr,
                                model.clock.model_time_hours));
      ST_bed_changes(model.cells, s.slope_coefficient, elapsed, t.equilibrium);
      add_suspended_exchange(model.cells.ncells, elapsed, t.suspended, t.equilibrium.bed_change);
    }
  }
  if (++when.morph_count >= when.morph_steps) {
    when.morph_count = 0;
    if (t.net_on) {
      BEDCHANGE_NET(t.bed, model.cells, model.flow.etan, t.net);
      // Slopes relax in the step of every bed update.
      if (t.avalanching) {
        run_avalanching(t.avalanching_method, t.repose_tan, t.net.hard_bottom_depth, model.cells,
                        t.net.work.snapshot);
        floor_water_level(model.cells, t.bed.drying_depth, model.flow.etan);
      }
    } else if (t.formulation >= 1 && t.formulation <= 5) {
      if (rubble)
        ST_rubble_mound_bed(rm_cells, model.settings.structures.rm_porosity, t.equilibrium);
      ST_morphology(t.morph_factor, model.settings.hydro.drying_depth, model.cells, model.flow.etan,
                    t.equilibrium);
      if (suspended) keep_load_over_new_bed(model.cells, model.flow.etan, t.suspended);
    }
  }
}

}  // namespace flowhs
