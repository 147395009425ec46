#pragma once
// The modules that read the card file, in the order in which their defaults run and in which
// every card is offered to them; the first handler that claims a card handles it. A module plugs
// in by filling its slot with its defaults and its card handler, each one table of keywords.
#include <array>
#include <string_view>

#include "run/model.hpp"
#include "state/card.hpp"

namespace quenlo2d {

struct CardModule {
  std::string_view name;
  void (*defaults)(Model& model) = nullptr;  // sets the module's settings to their defaults
  bool (*cards)(Card& card, Model& model) = nullptr;  // true when the card is the module's
};

inline constexpr int kCardModuleCount = 10;

// The slots in order: hydrodynamics, boundaries, hot start, sediment, salinity, wind and
// pressure, vegetation, roller, output, statistics. A module that this build does not hold has
// an empty slot, which sets nothing and claims no card.
const std::array<CardModule, kCardModuleCount>& card_modules();

// Runs the defaults of every module in chain order.
void MODULE_DEFAULTS(Model& model);

// Offers one card to the handlers in chain order; false when none claims it.
bool offer_to_chain(Card& card, Model& model);

}  // namespace quenlo2d
