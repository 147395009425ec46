#pragma once
// The salinity cards, their defaults and the salinity lines of the settings report.
#include "salinity/salinity_settings.hpp"
#include "state/card.hpp"

namespace quenlo2d {

void SAL_DEFAULTS(SalinitySettings& sal);

// The salinity handler of the card chain: true when the card is a salinity card.
bool SAL_CARDS(Card& card, SalinitySettings& sal);

// The salinity lines of the settings report, on the console and in the diagnostic file.
void SAL_PRINT(const SalinitySettings& sal);

}  // namespace quenlo2d
