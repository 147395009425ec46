#include "restart/restart_fields.hpp"

#include <fmt/format.h>

#include "common/log.hpp"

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
  for (FaceArray<float>* a : {&state.ghost_p, &state.ghost_u, &state.ghost_v})
    *a = face_array_like<float>(flow.face_flux);
  if (state.salinity != nullptr) state.ghost_salinity = face_array_like<float>(flow.face_flux);
  if (wall_friction) state.wall_friction = face_array_like<float>(flow.face_flux);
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

std::vector<RestartField> restart_fields(RestartState& s) {
  std::vector<RestartField> fields;
  // The level and the currents come first; the reader also accepts their older forms.
  fields.push_back({"Water_Pressure", "m^2/s^2", all(s.flow.p)});
  fields.push_back({"Current_Velocity", "m/s", all(s.flow.u), all(s.flow.v)});
  if (s.sediment != nullptr) {
    SedimentState& sed = *s.sediment;
    bool& equilibrium = s.conc_from_equilibrium;
    const auto no_concentration = [&equilibrium] {
      quenlo::log::message("WARNING: Unable to find initial sediment concentrations");
      quenlo::log::message(
          "   Setting initial sediment concentrations to equilibrium concentration");
      equilibrium = true;
    };
    // The bed moves with the sediment; without it the grid's bed stands.
    fields.push_back({"Depth",
                      "m",
                      all(s.flow.zb),
                      {},
                      true,
                      RestartKind::single,
                      [] {
                        quenlo::log::message("WARNING: Unable to find depths");
                        quenlo::log::message("   Using grid depths as depths");
                      },
                      "  Read initial water depths: "});
    if (sed.nsed == 1) {
      fields.push_back({"Concentration",
                        "kg/m^3",
                        sed.Ctk.column(1),
                        {},
                        false,
                        RestartKind::concentration,
                        no_concentration,
                        "  Read sediment concentrations: "});
    } else {
      for (int c = 1; c <= sed.nsed; ++c) {
        fields.push_back({fmt::format("Concentration_{}", c),
                          "kg/m^3",
                          sed.Ctk.column(c),
                          {},
                          false,
                          RestartKind::concentration,
                          no_concentration});
      }
      const SedimentSettings* settings = s.sediment_settings;
      for (int k = 1; k <= sed.nlayers; ++k) {
        fields.push_back({fmt::format("Thickness ({})", k),
                          "m",
                          sed.db.column(k),
                          {},
                          false,
                          RestartKind::thickness,
                          [settings, &sed] {
                            if (settings != nullptr) standard_layers(*settings, sed);
                          }});
        for (int c = 1; c <= sed.nsed; ++c) {
          fields.push_back({fmt::format("Fraction_{} ({})", c, k),
                            "none",
                            layer_of(sed.pbk, c, k),
                            {},
                            false,
                            RestartKind::fraction,
                            [] {
                              quenlo::log::message(
                                  "WARNING: Unable to find initial bed layer fractions");
                            }});
        }
      }
    }
  }
  if (s.salinity != nullptr) {
    quenlo::Array<float>* sal = s.salinity;
    fields.push_back({"Salinity",
                      "ppt",
                      all(*sal),
                      {},
                      false,
                      RestartKind::single,
                      [sal] {
                        quenlo::log::message(
                            "WARNING: Unable to find initial salinity concentrations");
                        quenlo::log::message("   Setting salinity concentrations to zero");
                        sal->fill(0.0f);
                      },
                      "  Read salinity concentrations: "});
  }
  // The rest of the state that the next step reads. Without the faces a restart starts them from
  // the cell velocities, without the films from the levels, as a file of an older run asks.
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
  fields.push_back({"Wet", "none", all(s.wet_flags), {}, false, RestartKind::dry_cells, no_films});
  fields.push_back({"Film", "m", all(s.flow.film), {}, false, RestartKind::dry_cells, no_films});
  if (s.sediment != nullptr) {
    // The total-load correction of each class as the step left it, from which the next step
    // starts.
    SedimentState& sed = *s.sediment;
    s.load_correction_read = true;
    bool& read = s.load_correction_read;
    for (int c = 1; c <= sed.nsed; ++c) {
      fields.push_back({fmt::format("Load_Correction_{}", c),
                        "none",
                        sed.total_load_corr.column(c),
                        {},
                        false,
                        RestartKind::load_correction,
                        [&read] {
                          quenlo::log::message("WARNING: Unable to find the total-load correction");
                          quenlo::log::message("   Forming it from the restored flow");
                          read = false;
                        }});
    }
    // The part of the moving bed below single precision, which the next bed change adds.
    fields.push_back(
        {"Bed_Remainder", "m", all(s.sediment->bed_remainder), {}, false, RestartKind::single, [] {
           quenlo::log::message("WARNING: Unable to find the bed remainder");
           quenlo::log::message("   The bed is taken as its stored depths");
         }});
  }
  if (s.film_salinity != nullptr) {
    bool& from_cells = s.salinity_from_cells;
    const auto no_salt = [&from_cells] {
      quenlo::log::message("WARNING: Unable to find the salinity of the films and ghosts");
      quenlo::log::message("   Taking it from the salinity of the cells");
      from_cells = true;
    };
    fields.push_back(
        {"Film_Salinity", "ppt", all(*s.film_salinity), {}, false, RestartKind::salinity, no_salt});
    add_faces(fields, "Boundary_Salinity", "ppt", s.ghost_salinity, RestartKind::salinity, no_salt);
  }
  if (s.longshore_u.size1() > 0) {
    add_faces(fields, "Longshore_Current", "m/s", s.longshore_u, RestartKind::faces, no_faces,
              &s.longshore_v);
  }
  if (s.wall_friction.size1() > 0) {
    add_faces(fields, "Wall_Friction", "m/s", s.wall_friction, RestartKind::wall_friction, [] {
      quenlo::log::message("WARNING: Unable to find wall friction velocities");
      quenlo::log::message("   Walls start from their first-contact value");
    });
  }
  if (s.waves != nullptr) {
    RestartWaves& w = *s.waves;
    WaveFields& f = w.fields;
    const auto no_waves = [&w] {
      quenlo::log::message("WARNING: Unable to find the waves of the restored time");
      quenlo::log::message("   Starting the waves from a wave run at the restored time");
      w.found = false;
    };
    const auto wave = RestartKind::waves;
    fields.push_back({"Wave_Height", "m", all(f.Whgt), {}, false, wave, no_waves});
    fields.push_back({"Wave_Period", "s", all(f.Wper), {}, false, wave, no_waves});
    fields.push_back({"Wave_Breaking", "none", all(f.Wbrk), {}, false, wave, no_waves});
    fields.push_back({"Wave_Dissipation", "W/m^2", all(f.wavediss), {}, false, wave, no_waves});
    fields.push_back(
        {"Wave_Forcing", "m^2/s^2", all(f.wavestrx), all(f.wavestry), false, wave, no_waves});
    fields.push_back(
        {"Wave_Direction", "none", all(f.Wunitx), all(f.Wunity), false, wave, no_waves});
    fields.push_back(
        {"Wave_Orbital_Velocity", "m/s", all(w.orbital_velocity), {}, false, wave, no_waves});
    fields.push_back({"Wave_Length", "m", all(w.wave_length), {}, false, wave, no_waves});
    if (s.with_wet_since_wave_run) {
      fields.push_back(
          {"Wet_Since_Wave_Run", "none", all(w.wet_since_wave_run), {}, false, wave, no_waves});
    }
  }
  return fields;
}

}  // namespace quenlo2d
