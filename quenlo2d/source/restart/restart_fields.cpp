#include "restart/restart_fields.hpp"

namespace quenlo2d {

std::vector<RestartField> restart_fields(RestartState& s) {
  std::vector<RestartField> fields;
  // The level and the currents come first; the reader also accepts their older forms.
  fields.push_back({"Water_Pressure", "m^2/s^2", &s.flow.p});
  fields.push_back({"Current_Velocity", "m/s", &s.flow.u, &s.flow.v});
  if (s.sediment_on) {
    // The bed moves with the sediment; without it the grid's bed stands.
    fields.push_back({"Depth", "m", &s.flow.zb, nullptr, true});
    // The sediment model adds its concentrations, layer thicknesses and fractions here:
    // "Concentration" (one class) or "Concentration_c", then for each layer k "Thickness (k)"
    // and "Fraction_c (k)".
  }
  if (s.salinity != nullptr) {
    quenlo::Array<float>* sal = s.salinity;
    fields.push_back({"Salinity", "ppt", sal, nullptr, false, [sal] { sal->fill(0.0f); }});
  }
  return fields;
}

}  // namespace quenlo2d
