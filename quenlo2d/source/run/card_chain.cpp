#include "run/card_chain.hpp"

#include "flow/vegetation.hpp"
#include "run/ascii_route.hpp"
#include "run/hydro_cards.hpp"

namespace quenlo2d {

namespace {

void hydro_defaults(Model& m) { FLOW_DEFAULTS(m.hydro, m.clock, m.start_date); }

bool hydro_cards(Card& card, Model& m) {
  HydroCardTarget target{m.hydro, m.clock, m.start_date, m.files};
  return HYDRO_CARDS(card, target);
}

void vegetation_defaults(Model& m) { VEG_DEFAULTS(m.vegetation); }

bool vegetation_cards(Card& card, Model& m) { return VEG_CARDS(card, m.vegetation); }

void output_defaults(Model& m) { m.output = OutputSwitches{}; }

bool output_cards(Card& card, Model& m) { return ASCII_EXPORT_CARDS(card, m.output); }

}  // namespace

const std::array<CardModule, kCardModuleCount>& card_modules() {
  static const std::array<CardModule, kCardModuleCount> modules{{
      {"hydrodynamics", hydro_defaults, hydro_cards},
      {"boundary conditions"},
      {"hot start"},
      {"sediment"},
      {"salinity"},
      {"wind and atmospheric pressure"},
      {"vegetation", vegetation_defaults, vegetation_cards},
      {"surface roller"},
      {"output", output_defaults, output_cards},
      {"statistics"},
  }};
  return modules;
}

void MODULE_DEFAULTS(Model& model) {
  for (const CardModule& module : card_modules()) {
    if (module.defaults != nullptr) module.defaults(model);
  }
}

bool offer_to_chain(Card& card, Model& model) {
  for (const CardModule& module : card_modules()) {
    if (module.cards != nullptr && module.cards(card, model)) return true;
  }
  return false;
}

}  // namespace quenlo2d
