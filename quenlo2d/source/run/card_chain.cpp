/*
 * Fits the defaults and card handlers of the modules, which take different parameters, to one pair
 * of signatures over the Model, and keeps them in one ordered table. MODULE_DEFAULTS walks the
 * table once before the card file is read, then offer_to_chain walks it for each card until a
 * handler claims it. The defaults must come first, since they would overwrite what a card had set.
 * Some adapters also copy claimed settings to other parts of the Model, where the rest of the run
 * looks for them.
 */
#include "run/card_chain.hpp"

#include "boundary/boundary_cards.hpp"
#include "coupling/roller.hpp"
#include "flow/vegetation.hpp"
#include "output/output_cards.hpp"
#include "output/statistics.hpp"
#include "restart/hotstart_settings.hpp"
#include "run/ascii_route.hpp"
#include "run/hydro_cards.hpp"
#include "salinity/salinity_cards.hpp"
#include "sediment/sediment_cards.hpp"
#include "weather/wind_cards.hpp"

namespace quenlo2d {

namespace {

void hydro_defaults(Model& m) { FLOW_DEFAULTS(m.hydro, m.clock, m.start_date); }

bool hydro_cards(Card& card, Model& m) {
  HydroCardTarget target{m.hydro, m.clock, m.start_date, m.files};
  return HYDRO_CARDS(card, target);
}

void boundary_defaults(Model& m) { BC_DEFAULTS(m.boundary_cards); }

bool boundary_cards(Card& card, Model& m) { return BC_CARDS(card, m.boundary_cards); }

void sediment_defaults(Model& m) { SED_DEFAULTS(m.sediment); }

bool sediment_cards(Card& card, Model& m) {
  SedCardTarget target{m.sediment, m.files.grid_file, m.files.case_path};
  return SED_CARDS(card, target);
}

void salinity_defaults(Model& m) { SAL_DEFAULTS(m.salinity); }

bool salinity_cards(Card& card, Model& m) { return SAL_CARDS(card, m.salinity); }

void vegetation_defaults(Model& m) { VEG_DEFAULTS(m.vegetation); }

bool vegetation_cards(Card& card, Model& m) { return VEG_CARDS(card, m.vegetation); }

void roller_defaults(Model& m) { ROLLER_DEFAULT(m.coupling.roller); }

bool roller_cards(Card& card, Model& m) { return ROLLER_CARDS(card, m.coupling.roller); }

// Takes the case path, so the run's files must be named before the defaults run; READ_CARD_FILE
// does it in that order.
void hotstart_defaults(Model& m) { HOTSTART_DEFAULTS(m.hotstart, m.coldstart, m.files.case_path); }

bool hotstart_cards(Card& card, Model& m) {
  return HOTSTART_CARDS(card, {m.hotstart, m.coldstart, m.files.case_path});
}

void stats_defaults(Model& m) { STATS_DEFAULTS(m.statistics.settings); }

bool stats_cards(Card& card, Model& m) {
  // A card that is not claimed leaves the output switches alone and goes on along the chain.
  if (!STATS_CARDS(card, m.statistics.settings)) return false;
  m.output.statistics_on = m.statistics.settings.global.on;
  return true;
}

void output_defaults(Model& m) {
  // Resets every output switch, including statistics_on, which stats_cards sets; run after the
  // cards, this would lose their choices.
  m.output = OutputSwitches{};
  OUTPUT_DEFAULTS(m.output_settings);
}

void wind_defaults(Model& m) { WIND_DEFAULTS(m.wind, m.forcing_switches); }

bool wind_cards(Card& card, Model& m) {
  return WIND_CARDS(card, WindCardTarget{m.wind, m.forcing_switches});
}

// The output cards set the switches that the start-up and the settings report read.
bool output_cards(Card& card, Model& m) {
  OutputSettings& s = m.output_settings;
  // A card unknown to the output table gets a second try as the export card, which writes its
  // switch straight into m.output and needs none of the copying below.
  if (!OUTPUT_CARDS(card, s)) return ASCII_EXPORT_CARDS(card, m.output);
  // The handler tells only that it took the card, not which setting changed, so the whole set is
  // copied after each claimed card.
  m.output.tecplot_on = s.tecplot_on;
  m.output.super_files_on = s.super_files_on;
  m.output.write_ascii_input = s.write_ascii_input;
  m.output.wave_details_on = s.wave_details_on;
  m.hydro.vexa_compression = s.vexa_compression;
  m.debug_mode = s.debug_mode;
  m.obs_cells_on = s.obs_cells_on;
  // Groups count from 0 in both arrays, and each must hold at least observation_group_count
  // entries.
  for (int g = 0; g < observation_group_count; ++g) {
    m.observation_groups[g] = {s.observation[static_cast<std::size_t>(g)].active,
                               s.observation[static_cast<std::size_t>(g)].increment};
  }
  return true;
}

}  // namespace

const std::array<CardModule, kCardModuleCount>& card_modules() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. A row beyond kCardModuleCount does not compile, while a missing one leaves a slot with
  // null functions, which both walks below skip.
  static const std::array<CardModule, kCardModuleCount> modules{{
      {"hydrodynamics", hydro_defaults, hydro_cards},
      {"boundary conditions", boundary_defaults, boundary_cards},
      {"hot start", hotstart_defaults, hotstart_cards},
      {"sediment", sediment_defaults, sediment_cards},
      {"salinity", salinity_defaults, salinity_cards},
      {"wind and atmospheric pressure", wind_defaults, wind_cards},
      {"vegetation", vegetation_defaults, vegetation_cards},
      {"surface roller", roller_defaults, roller_cards},
      {"output", output_defaults, output_cards},
      {"statistics", stats_defaults, stats_cards},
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
    // The null test comes first, so an empty slot is never called. The first claim ends the walk:
    // a keyword known to two modules reaches only the earlier one.
    if (module.cards != nullptr && module.cards(card, model)) return true;
  }
  // READ_CARD_FILE logs such a card as not found and reads on.
  return false;
}

}  // namespace quenlo2d
