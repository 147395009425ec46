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

// A face field as one entry per face slot, "name (k)", all of one kind.
void add_faces(std::vector<RestartField>& fields, const char* name, const char* units,
               FaceArray<float>& faces, RestartKind kind, const std::function<void()>& missing) {
  for (int k = 1; k <= faces.size2(); ++k) {
    fields.push_back(
        {fmt::format("{} ({})", name, k), units, faces.column(k), {}, false, kind, missing});
  }
}

}  // namespace

void size_restart_forms(const FlowState& flow, bool wall_friction, RestartState& state) {
  state.wet_flags.resize(flow.idry.size(), 1.0f);
  if (wall_friction) state.wall_friction = face_array_like<float>(flow.face_velocity1);
}

void gather_restart_forms(const FlowState& flow, bool wall_friction, RestartState& state) {
  size_restart_forms(flow, wall_friction, state);
  for (int i = 1; i <= flow.idry.size(); ++i) state.wet_flags(i) = static_cast<float>(flow.idry(i));
  FaceArray<float>& w = state.wall_friction;
  for (int i = 1; i <= w.size1(); ++i) {
    for (int k = 1; k <= w.size2(); ++k) {
      const auto at = flow.ustar_wall.find(wall_face_key(i, k));
      if (at != flow.ustar_wall.end()) w(i, k) = at->second;
    }
  }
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
  bool& films_from_levels = s.films_from_levels;
  const auto no_films = [&films_from_levels] {
    quenlo::log::message("WARNING: Unable to find the wet flags and films of the cells");
    quenlo::log::message("   Starting them from the water levels");
    films_from_levels = true;
  };
  fields.push_back({"Wet", "none", all(s.wet_flags), {}, false, RestartKind::dry_cells, no_films});
  fields.push_back({"Film", "m", all(s.flow.film), {}, false, RestartKind::dry_cells, no_films});
  if (s.wall_friction.size1() > 0) {
    add_faces(fields, "Wall_Friction", "m/s", s.wall_friction, RestartKind::wall_friction, [] {
      quenlo::log::message("WARNING: Unable to find wall friction velocities");
      quenlo::log::message("   Walls start from their first-contact value");
    });
  }
  return fields;
}

}  // namespace quenlo2d
