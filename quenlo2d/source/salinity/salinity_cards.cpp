/*
 * Maps the salinity cards to the fields of SalinitySettings and reports the result. SAL_CARDS
 * hands each card to a table that pairs a name with a small handler, and several names may share
 * one handler. SAL_DEFAULTS replaces the whole settings object, so it must run before the first
 * card is applied, or it wipes what the cards have set.
 */
#include "salinity/salinity_cards.hpp"

#include <array>

#include "common/format.hpp"
#include "common/log.hpp"

namespace quenlo2d {

namespace {

using S = SalinitySettings;

// Value and kind are set together, so SALINITY_IC_DATASET followed by SALINITY_IC gives a constant
// start.
void constant_start(Card& c, S& s) {
  s.salinity_ic_value = c.real_float();
  s.salinity_ic_type = SalinityStart::constant;
}

void dataset_start(Card& c, S& s) {
  s.salinity_ic_dataset = c.text();
  s.salinity_ic_type = SalinityStart::dataset;
}

void scatter_start(Card& c, S& s) {
  s.salinity_ic_file = c.text();
  s.salinity_ic_type = SalinityStart::scatter_set;
}

// Zero is accepted: the salinity step then makes no solve, and a scatter start keeps its first
// guess without smoothing.
void iteration_limit(Card& c, S& s) {
  const int n = c.integer();
  if (n < 0) c.fail("the salinity iteration limit cannot be negative");
  s.salinity_max_iter = n;
}

// The last start card read decides the kind of start; the others keep their values unused.
constexpr CardEntry<S> kSalinityCards[] = {
    {"SALT_OUT_TIMES_LIST",
     [](Card& c, S& s) {
       const int n = c.integer();
       if (n < 0 || n > 4) c.fail("SALT_OUT_TIMES_LIST needs a time list from 0 to 4");
       s.salt_out_list = n;
     }},
    // Only an upper-case ON at the very start switches salinity on.
    {"CALC_SALINITY", [](Card& c, S& s) { s.salinity_on = c.begins_on(); }},
    {"SALINITY_MAX_ITER", iteration_limit},
    {"SALINITY_MAX_ITERATIONS", iteration_limit},
    {"SALINITY_IC", constant_start},
    {"SALINITY_IC_CONSTANT", constant_start},
    {"SALINITY_IC_DATASET", dataset_start},
    {"SALINITY_IC_ASCII", scatter_start},
    {"SALINITY_IC_SCATTERSET", scatter_start},
    // The salinity strings are the flow's open boundaries; this card names nothing more.
    {"SALINITY_CELLSTRING", [](Card& c, S&) { c.skip(); }},
};

}  // namespace

void SAL_DEFAULTS(SalinitySettings& sal) { sal = SalinitySettings{}; }

bool SAL_CARDS(Card& card, SalinitySettings& sal) {
  return apply_card<S>(kSalinityCards, card, sal);
}

void SAL_PRINT(const SalinitySettings& sal) {
  namespace log = quenlo::log;
  log::message("");
  if (!sal.salinity_on) {
    log::message("Salinity Transport:     OFF");
    return;
  }
  log::message("Salinity Transport:     ON");
  switch (sal.salinity_ic_type) {
    case SalinityStart::constant:
      log::message("  Initial Salinity:      " + quenlo::field_fixed(sal.salinity_ic_value, 13, 3));
      break;
    case SalinityStart::dataset:
      log::message("  Initial Salinity Dataset:  " + sal.salinity_ic_dataset);
      break;
    case SalinityStart::scatter_set:
      // Only the printed name is cut to 50 characters; the setting keeps the full path for opening
      // the file.
      log::message("  Initial Salinity Scatterset:  " + sal.salinity_ic_file.substr(0, 50));
      break;
  }
}

}  // namespace quenlo2d
