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

}  // namespace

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
  return fields;
}

}  // namespace quenlo2d
