#pragma once
// The hydrodynamic cards and the flow model's defaults.
#include <string_view>

#include "state/card.hpp"
#include "state/clock.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// What the hydrodynamic cards set.
struct HydroCardTarget {
  HydroSettings& hydro;
  Clock& clock;
  StartDate& date;
  RunFiles& files;
};

// Option names that cards are matched against and that the settings report prints.
inline constexpr std::string_view turbulence_model_names[] = {
    "CONSTANT", "FALCONER", "PARABOLIC", "SUBGRID", "MIXING-LENGTH", "SUBGRID-V2"};  // from 0
inline constexpr std::string_view wave_current_stress_names[] = {"W09", "DATA2", "DATA13", "HT91",
                                                                 "F84"};  // from 1
inline constexpr std::string_view friction_input_names[] = {"DRAG_COEF", "MANNING_COEF",
                                                            "ROUGHNESS_HEIGHT"};  // from 1

// Every hydrodynamic setting and the clock's card values back to their defaults.
void FLOW_DEFAULTS(HydroSettings& hydro, Clock& clock, StartDate& date);

// The first handler of the chain: true when the card is a hydrodynamic card.
bool HYDRO_CARDS(Card& card, HydroCardTarget& target);

// Redoes the start-date conversion from the date and hour as read.
void convert_start_date(StartDate& date);

// A file name of a card: a name without a folder lies in the card file's folder.
std::string relative_to_case(const RunFiles& files, const std::string& name);

}  // namespace quenlo2d
