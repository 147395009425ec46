#pragma once
// The sediment cards and the sediment model's defaults.
#include <string>

#include "sediment/sediment_settings.hpp"
#include "state/card.hpp"

namespace quenlo2d {

// What the sediment cards set: the sediment settings, the grid file that the percentile
// dataset cards read from, and the card file's folder, beside which a dataset file named without
// a folder lies.
struct SedCardTarget {
  SedimentSettings& sed;
  const std::string& grid_file;
  const std::string& case_path;
};

// Every sediment setting back to its default; the few settings that no default touches (the
// tracer switch, the constant mixing coefficient, the bed depth factor, the inflow rate and the
// class arrays) keep their values.
void SED_DEFAULTS(SedimentSettings& sed);

// The sediment handler of the card chain: true when the card is a sediment card.
bool SED_CARDS(Card& card, SedCardTarget& target);

// The limits between classes from their diameters (geometric means), the end classes made
// symmetric in the logarithm; needs two classes at least.
void CLASS_LIMITS_FROM_DIAMETERS(const quenlo::Array<float>& diameter,
                                 quenlo::Array<float>& limits);

// Each class diameter as the geometric mean of its two limits.
void CLASS_DIAMETERS_FROM_LIMITS(const quenlo::Array<float>& limits,
                                 quenlo::Array<float>& diameter);

}  // namespace quenlo2d
