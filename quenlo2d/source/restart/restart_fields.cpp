#include "restart/restart_fields.hpp"

#include <fmt/format.h>

#include "common/log.hpp"
#include "flow/time_levels.hpp"

namespace quenlo2d {

namespace {

std::span<float> all(quenlo::Array<float>& a) { return a.span(); }

// Class c of layer k of the bed fractions, over every cell.
std::span<float> layer_of(quenlo::Array3<float>& pbk, int c, int k) {
  return std::span<float>(&pbk(1, c, k), static_cast<std::size_t>(pbk.size1()));
}

// Every layer back at the set-up's standard thicknesses: the mixing layer on top, the rest of
// the default thickness below it, the default thickness deeper down.
void standard_layers(const SedimentSettings& s, SedimentState& sed) {
  quenlo::log::message("WARNING: Unable to find initial bed layer thickness");
  const float mixing = s.mixing_thickness;
  const float full = s.layer_thick_default;
  for (int i = 1; i <= sed.db.size1(); ++i) {
    for (int k = 1; k <= sed.nlayers; ++k) sed.db(i, k) = full;
    if (sed.nlayers >= 2) sed.db(i, 2) = full - mixing;
    sed.db(i, 1) = mixing;
  }
}

// A face field as one entry per face slot, "name (k)", all of one kind; with `y`, a vector.
void add_faces(std::vector<RestartField>& fields, const char* name, const char* units,
               FaceArray<float>& faces, RestartKind kind, const std::function<void()>& missing,
               FaceArray<float>* y = nullptr) {
  for (int k = 1; k <= faces.size2(); ++k) {
    fields.push_back({fmt::format("{} ({})", name, k), units, faces.column(k),
                      y != nullptr ? y->column(k) : std::span<float>{}, false, kind, missing});
  }
}

}  // namespace

void size_restart_forms(const FlowState& flow, bool wall_friction, RestartState& state) {
  state.wet_flags.resize(flow.idry.size(), 1.0f);
  for (FaceArray<float>* a :
       {&state.ghost_p, &state.ghost_u, &state.ghost_v, &state.ghost_face_velocity,
        &state.ghost_face_flux, &state.ghost_viscosity})
    *a = face_array_like<float>(flow.face_flux);
  if (state.salinity != nullptr) state.ghost_salinity = face_array_like<float>(flow.face_flux);
  if (wall_friction) state.wall_friction = face_array_like<float>(flow.face_flux);
}

// The face memory of face k of active cell i is kept by the ghost behind it (a face beyond a
// north or an east boundary), which the cells' own face datasets cannot hold.
bool ghost_keeps_face(const CellGrid& grid, int i, int k) {
  const int d = grid.face_direction(i, k);
  return d != 3 && d != 4;
}

// Calls `at(cell, slot, ghost)` for each face of an active cell with a ghost behind it.
template <class F>
void for_each_ghost_face(const CellGrid& grid, F&& at) {
  for (int i = 1; i <= grid.num_active_cells; ++i) {
    for (int k = 1; k <= grid.ncface(i); ++k) {
      const int g = grid.face_neighbor(i, k);
      if (g > grid.num_active_cells) at(i, k, g);
    }
  }
}

void gather_restart_forms(const CellGrid& grid, const FlowState& flow, bool wall_friction,
                          RestartState& state) {
  size_restart_forms(flow, wall_friction, state);
  for (int i = 1; i <= flow.idry.size(); ++i) state.wet_flags(i) = static_cast<float>(flow.idry(i));
  for_each_ghost_face(grid, [&](int i, int k, int g) {
    state.ghost_p(i, k) = flow.p(g);
    state.ghost_u(i, k) = flow.u(g);
    state.ghost_v(i, k) = flow.v(g);
    state.ghost_viscosity(i, k) = flow.vis(g);
    state.ghost_face_flux(i, k) = flow.face_flux(g, grid.idjface(i, k));
    if (ghost_keeps_face(grid, i, k))
      state.ghost_face_velocity(i, k) = kept_face_velocity(grid, flow, i, k);
    if (state.salinity != nullptr) state.ghost_salinity(i, k) = (*state.salinity)(g);
  });
  FaceArray<float>& w = state.wall_friction;
  for (int i = 1; i <= w.size1(); ++i) {
    for (int k = 1; k <= w.size2(); ++k) {
      const auto at = flow.ustar_wall.find(wall_face_key(i, k));
      if (at != flow.ustar_wall.end()) w(i, k) = at->second;
    }
  }
}

void scatter_ghosts(const CellGrid& grid, const RestartState& state, FlowState& flow) {
  for_each_ghost_face(grid, [&](int i, int k, int g) {
    flow.p(g) = state.ghost_p(i, k);
    flow.u(g) = state.ghost_u(i, k);
    flow.v(g) = state.ghost_v(i, k);
  });
}

void scatter_ghost_faces(const CellGrid& grid, const RestartState& state, FlowState& flow) {
  for_each_ghost_face(grid, [&](int i, int k, int g) {
    flow.vis(g) = state.ghost_viscosity(i, k);
    flow.face_flux(g, grid.idjface(i, k)) = state.ghost_face_flux(i, k);
    if (ghost_keeps_face(grid, i, k))
      flow.face_velocity1(g, kept_face_slot(grid, g, grid.idjface(i, k))) =
          state.ghost_face_velocity(i, k);
  });
}

void scatter_salinity(const CellGrid& grid, const RestartState& state,
                      quenlo::Array<float>& salinity, quenlo::Array<float>& previous) {
  for_each_ghost_face(grid, [&](int i, int k, int g) { salinity(g) = state.ghost_salinity(i, k); });
  for (int g = grid.num_active_cells + 1; g <= salinity.size(); ++g) previous(g) = salinity(g);
}

void scatter_wall_friction(const RestartState& state, FlowState& flow) {
  const FaceArray<float>& w = state.wall_friction;
  for (int i = 1; i <= w.size1(); ++i) {
    for (int k = 1; k <= w.size2(); ++k) {
      if (w(i, k) > 0.0f) flow.ustar_wall[wall_face_key(i, k)] = w(i, k);
    }
  }
}

namespace {

// A scalar field of one kind whose absence says `warning` and `then` and runs `also`.
RestartField scalar(std::string name, const char* units, std::span<float> x, RestartKind kind,
                    std::function<void()> when_missing) {
  return {std::move(name), units, x, {}, false, kind, std::move(when_missing)};
}

std::function<void()> warn(const char* warning, const char* then) {
  return [warning, then] {
    quenlo::log::message(warning);
    quenlo::log::message(then);
  };
}

// The level and the currents; the reader also accepts their older forms.
void flow_fields(RestartState& s, std::vector<RestartField>& fields) {
  fields.push_back({"Water_Pressure", "m^2/s^2", all(s.flow.p)});
  fields.push_back({"Current_Velocity", "m/s", all(s.flow.u), all(s.flow.v)});
}

// The bed, which moves with the sediment (without it the grid's bed stands), the concentrations
// and the layers; then what the next step reads of the last.
void sediment_fields(RestartState& s, std::vector<RestartField>& fields) {
  if (s.sediment == nullptr) return;
  SedimentState& sed = *s.sediment;
  bool& equilibrium = s.conc_from_equilibrium;
  const auto no_concentration = [&equilibrium] {
    quenlo::log::message("WARNING: Unable to find initial sediment concentrations");
    quenlo::log::message("   Setting initial sediment concentrations to equilibrium concentration");
    equilibrium = true;
  };
  fields.push_back({"Depth",
                    "m",
                    all(s.flow.zb),
                    {},
                    true,
                    RestartKind::single,
                    warn("WARNING: Unable to find depths", "   Using grid depths as depths"),
                    "  Read initial water depths: "});
  if (sed.nsed == 1) {
    RestartField c = scalar("Concentration", "kg/m^3", sed.Ctk.column(1),
                            RestartKind::concentration, no_concentration);
    c.found_text = "  Read sediment concentrations: ";
    fields.push_back(c);
  } else {
    for (int c = 1; c <= sed.nsed; ++c) {
      fields.push_back(scalar(fmt::format("Concentration_{}", c), "kg/m^3", sed.Ctk.column(c),
                              RestartKind::concentration, no_concentration));
    }
    const SedimentSettings* settings = s.sediment_settings;
    for (int k = 1; k <= sed.nlayers; ++k) {
      fields.push_back(scalar(fmt::format("Thickness ({})", k), "m", sed.db.column(k),
                              RestartKind::thickness, [settings, &sed] {
                                if (settings != nullptr) standard_layers(*settings, sed);
                              }));
      for (int c = 1; c <= sed.nsed; ++c) {
        fields.push_back(scalar(
            fmt::format("Fraction_{} ({})", c, k), "none", layer_of(sed.pbk, c, k),
            RestartKind::fraction,
            [] { quenlo::log::message("WARNING: Unable to find initial bed layer fractions"); }));
      }
    }
  }
  // The total-load correction of each class as the step left it, from which the next step
  // starts.
  s.load_correction_read = true;
  bool& read = s.load_correction_read;
  for (int c = 1; c <= sed.nsed; ++c) {
    fields.push_back(scalar(fmt::format("Load_Correction_{}", c), "none",
                            sed.total_load_corr.column(c), RestartKind::load_correction, [&read] {
                              quenlo::log::message(
                                  "WARNING: Unable to find the total-load correction");
                              quenlo::log::message("   Forming it from the restored flow");
                              read = false;
                            }));
  }
  // The part of the moving bed below single precision, which the next bed change adds.
  fields.push_back(scalar("Bed_Remainder", "m", all(sed.bed_remainder), RestartKind::single,
                          warn("WARNING: Unable to find the bed remainder",
                               "   The bed is taken as its stored depths")));
  // The bed change of the step, which the sorting of the next step's mixing layer and the
  // erosion or deposition lengths start from, and the share of the load in suspension, which
  // sets the adaptation length of the combined methods.
  fields.push_back(scalar("Bed_Change", "m", all(sed.dz), RestartKind::single,
                          warn("WARNING: Unable to find the bed change of the last step",
                               "   The next step starts from a bed at rest")));
  s.suspended_share_read = true;
  bool& share = s.suspended_share_read;
  fields.push_back(scalar(
      "Suspended_Share", "none", all(sed.total_suspended_fraction), RestartKind::single, [&share] {
        quenlo::log::message("WARNING: Unable to find the suspended share of the load");
        quenlo::log::message("   Forming it from the restored flow");
        share = false;
      }));
}

// The salinity of the cells, then that of the films and of the ghosts behind the boundaries.
void salinity_fields(RestartState& s, std::vector<RestartField>& fields) {
  if (s.salinity == nullptr) return;
  quenlo::Array<float>* sal = s.salinity;
  RestartField cells = scalar("Salinity", "ppt", all(*sal), RestartKind::single, [sal] {
    quenlo::log::message("WARNING: Unable to find initial salinity concentrations");
    quenlo::log::message("   Setting salinity concentrations to zero");
    sal->fill(0.0f);
  });
  cells.found_text = "  Read salinity concentrations: ";
  fields.push_back(cells);
  if (s.film_salinity == nullptr) return;
  bool& from_cells = s.salinity_from_cells;
  const auto no_salt = [&from_cells] {
    quenlo::log::message("WARNING: Unable to find the salinity of the films and ghosts");
    quenlo::log::message("   Taking it from the salinity of the cells");
    from_cells = true;
  };
  fields.push_back(
      scalar("Film_Salinity", "ppt", all(*s.film_salinity), RestartKind::salinity, no_salt));
  add_faces(fields, "Boundary_Salinity", "ppt", s.ghost_salinity, RestartKind::salinity, no_salt);
}

// The rest of the flow's state that the next step reads. Without the faces a restart starts them
// from the cell velocities, without the films from the levels, as a file of an older run asks.
void face_fields(RestartState& s, std::vector<RestartField>& fields) {
  bool& faces_from_cells = s.faces_from_cells;
  const auto no_faces = [&faces_from_cells] {
    quenlo::log::message("WARNING: Unable to find face fluxes and velocities");
    quenlo::log::message("   Starting the faces from the cell velocities");
    faces_from_cells = true;
  };
  add_faces(fields, "Face_Flux", "m^3/s", s.flow.face_flux, RestartKind::faces, no_faces);
  add_faces(fields, "Face_Velocity", "m/s", s.flow.face_velocity1, RestartKind::faces, no_faces);
  add_faces(fields, "Boundary_Pressure", "m^2/s^2", s.ghost_p, RestartKind::faces, no_faces);
  add_faces(fields, "Boundary_Velocity", "m/s", s.ghost_u, RestartKind::faces, no_faces,
            &s.ghost_v);
  bool& films_from_levels = s.films_from_levels;
  const auto no_films = [&films_from_levels] {
    quenlo::log::message("WARNING: Unable to find the wet flags and films of the cells");
    quenlo::log::message("   Starting them from the water levels");
    films_from_levels = true;
  };
  // The memory of the faces that the ghosts keep and the eddy viscosity of every cell, which a
  // dry cell keeps from the last time it stood beside a wet one and a cell that wets takes up.
  s.ghost_faces_read = true;
  bool& ghosts_read = s.ghost_faces_read;
  const auto no_ghost_faces = [&ghosts_read] {
    quenlo::log::message(
        "WARNING: Unable to find the faces kept by the ghosts and the eddy viscosity");
    quenlo::log::message("   Starting them from the restored flow");
    ghosts_read = false;
  };
  add_faces(fields, "Boundary_Face_Velocity", "m/s", s.ghost_face_velocity,
            RestartKind::ghost_faces, no_ghost_faces);
  add_faces(fields, "Boundary_Face_Flux", "m^3/s", s.ghost_face_flux, RestartKind::ghost_faces,
            no_ghost_faces);
  add_faces(fields, "Boundary_Eddy_Viscosity", "m^2/s", s.ghost_viscosity, RestartKind::ghost_faces,
            no_ghost_faces);
  fields.push_back(
      scalar("Eddy_Viscosity", "m^2/s", all(s.flow.vis), RestartKind::ghost_faces, no_ghost_faces));
  fields.push_back(scalar("Wet", "none", all(s.wet_flags), RestartKind::dry_cells, no_films));
  fields.push_back(scalar("Film", "m", all(s.flow.film), RestartKind::dry_cells, no_films));
  if (s.longshore_u.size1() > 0) {
    add_faces(fields, "Longshore_Current", "m/s", s.longshore_u, RestartKind::faces, no_faces,
              &s.longshore_v);
  }
  if (s.wall_friction.size1() > 0) {
    add_faces(fields, "Wall_Friction", "m/s", s.wall_friction, RestartKind::wall_friction,
              warn("WARNING: Unable to find wall friction velocities",
                   "   Walls start from their first-contact value"));
  }
}

// The eight fields of a wave state under the names `prefix` + "Wave_Height" ...
void add_wave_state(std::vector<RestartField>& fields, const std::string& prefix, WaveFields& f,
                    RestartKind kind, const std::function<void()>& missing) {
  const auto add = [&](const char* name, const char* units, quenlo::Array<float>& x,
                       quenlo::Array<float>* y = nullptr) {
    fields.push_back({prefix + name, units, all(x), y != nullptr ? all(*y) : std::span<float>{},
                      false, kind, missing});
  };
  add("Wave_Height", "m", f.Whgt);
  add("Wave_Period", "s", f.Wper);
  add("Wave_Breaking", "none", f.Wbrk);
  add("Wave_Dissipation", "W/m^2", f.wavediss);
  add("Wave_Forcing", "m^2/s^2", f.wavestrx, &f.wavestry);
  add("Wave_Direction", "none", f.Wunitx, &f.Wunity);
}

// The waves of the next steering time (the newer state) under the names that files of a
// steering time have always held, with the orbital velocity and wave length of the moment and
// the sediment's wet record; then the waves of the last steering time and those in force.
void wave_fields(RestartState& s, std::vector<RestartField>& fields) {
  if (s.waves == nullptr) return;
  SteeringRestart& w = *s.waves;
  w.newer_found = w.between_found = true;
  const auto no_waves = [&w] {
    quenlo::log::message("WARNING: Unable to find the waves of the restored time");
    quenlo::log::message("   Starting the waves from a wave run at the restored time;");
    quenlo::log::message(
        "   the wave runs that follow fall a steering interval apart from the restored time,");
    quenlo::log::message("   not at the times of the run that wrote the file");
    w.newer_found = w.between_found = false;
  };
  const auto kind = RestartKind::waves;
  add_wave_state(fields, "", w.newer, kind, no_waves);
  fields.push_back(scalar("Wave_Orbital_Velocity", "m/s", all(w.orbital_velocity), kind, no_waves));
  fields.push_back(scalar("Wave_Length", "m", all(w.wave_length), kind, no_waves));
  if (s.with_wet_since_wave_run) {
    fields.push_back(
        scalar("Wet_Since_Wave_Run", "none", all(w.wet_since_wave_run), kind, no_waves));
  }
  const auto no_between = [&w] {
    if (!w.newer_found) return;
    quenlo::log::message("WARNING: Unable to find the waves in force and the steering clock");
    quenlo::log::message(
        "   The file is taken as one of a steering time: the wave runs count from it");
    w.between_found = false;
  };
  const auto between = RestartKind::waves_between;
  add_wave_state(fields, "Older_", w.older, between, no_between);
  add_wave_state(fields, "Present_", w.now, between, no_between);
  fields.push_back(scalar("Present_Wave_Angle", "rad", all(w.wave_angle), between, no_between));
}

}  // namespace

std::vector<RestartField> restart_fields(RestartState& s) {
  std::vector<RestartField> fields;
  flow_fields(s, fields);
  sediment_fields(s, fields);
  salinity_fields(s, fields);
  face_fields(s, fields);
  wave_fields(s, fields);
  return fields;
}

}  // namespace quenlo2d
