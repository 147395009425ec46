/*
 * Maps the steering keywords to small handlers that write straight into SteeringSettings.
 * READ_STEERING_CARD hands the table to apply_card together with the card at hand. The handlers
 * share run_mode and wave_active, so naming a simulation file or a wave dataset also switches the
 * waves on, and when both kinds of card occur, the one read last settles run_mode.
 */
#include "coupling/steering_cards.hpp"

#include "common/paths.hpp"

namespace quenlo2d {

namespace {

void wave_dataset(Card& c, SteeringSettings& s, DatasetReference& target) {
  c.skip();  // the file word: the records are read from the grid file
  // Takes the word after the skipped one, so the order of the two calls matters; a path longer
  // than 200 characters is cut.
  target.path = c.text().substr(0, 200);
  // Kept so that a later warning about a dataset the grid file lacks can point back to its card.
  target.where = c.where();
  s.run_mode = static_cast<int>(RunMode::flow_with_wave_data);
  s.wave_active = true;
}

const CardEntry<SteeringSettings> steering_cards[] = {
    {"QUENLO-WAVE_SIM_FILE",
     [](Card& c, SteeringSettings& s) {
       const quenlo::SplitName name = quenlo::SPLIT_FILE_NAME(c.text());
       s.wave_sim_path = name.path;
       s.wave_sim_name = name.base;
       s.wave_sim_file = name.base + ".sim";
       s.wave_active = true;
       s.run_mode = static_cast<int>(RunMode::flow_with_waves);
     }},
    {"STEERING_INTERVAL",
     [](Card& c, SteeringSettings& s) {
       // The card gives hours and the setting holds seconds: 0.5 becomes 1800.
       s.steering_interval = c.real() * 3600.0;
       s.wave_active = true;
     }},
    {"FLOW-TO-WAVE_WATER_LEVEL",
     [](Card& c, SteeringSettings& s) { s.water_level_method = c.integer(); }},
    {"WAVE_WATER_LEVEL", [](Card& c, SteeringSettings& s) { s.water_level_method = c.integer(); }},
    {"FLOW_EXTRAPOLATION_DISTANCE",
     [](Card& c, SteeringSettings& s) {
       // Giving a distance also sets the mode, which has no card of its own here.
       s.flow_extrap_distance = c.real_float();
       s.flow_extrap_mode = 1;
     }},
    {"WAVE_EXTRAPOLATION_DISTANCE",
     [](Card& c, SteeringSettings& s) {
       s.wave_extrap_distance = c.real_float();
       s.wave_extrap_mode = 1;
     }},
    {"WAVE_RSTRESS_DATASET",
     [](Card& c, SteeringSettings& s) { wave_dataset(c, s, s.wave_rstress); }},
    {"WAVE_HEIGHT_DATASET",
     [](Card& c, SteeringSettings& s) { wave_dataset(c, s, s.wave_height); }},
    {"WAVE_PERIOD_DATASET",
     [](Card& c, SteeringSettings& s) { wave_dataset(c, s, s.wave_period); }},
    {"WAVE_DIRECTION_DATASET",
     [](Card& c, SteeringSettings& s) { wave_dataset(c, s, s.wave_direction); }},
    {"WAVE_DISS_DATASET", [](Card& c, SteeringSettings& s) { wave_dataset(c, s, s.wave_diss); }},
};

}  // namespace

void STEERING_DEFAULTS(SteeringSettings& steering, RunFiles& files) {
  steering = SteeringSettings{};
  files.case_path.clear();
  files.card_file_input = false;
}

bool READ_STEERING_CARD(Card& card, SteeringSettings& steering) {
  return apply_card<SteeringSettings>(steering_cards, card, steering);
}

}  // namespace quenlo2d
