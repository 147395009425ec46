#pragma once
// Card handlers as tables: a keyword and what it does to its settings, on one line.
#include <span>
#include <string_view>

#include "common/records.hpp"

namespace quenlo2d {

using quenlo::Record;

template <class Settings>
struct CardEntry {
  std::string_view keyword;
  void (*apply)(Record& card, Settings& settings);
};

// Applies the entry whose keyword is the card's first field; false when none claims it. The
// cursor of `card` stands on the first value when `apply` runs.
template <class Settings>
bool apply_card(std::span<const CardEntry<Settings>> table, Record& card, Settings& settings) {
  const std::string_view keyword = card.field(1);
  for (const auto& entry : table) {
    if (entry.keyword == keyword) {
      card.rewind(2);
      entry.apply(card, settings);
      return true;
    }
  }
  return false;
}

// A switch value is on only for the word ON itself; "on", "On" or anything else is off.
inline bool card_switch(Record& card) { return card.text() == "ON"; }

}  // namespace quenlo2d
