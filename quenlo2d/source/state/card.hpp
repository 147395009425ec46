#pragma once
// One card of a card file: its keyword and a cursor over its values. A card short of values
// takes the missing ones from the following lines, which are then used up and never read as
// cards. Every complaint names the file and the line.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/records.hpp"

namespace quenlo2d {

class Card {
 public:
  // `more` supplies continuation lines; without it a short card is an error at once.
  Card(quenlo::Record record, quenlo::TextReader* more);

  const std::string& keyword() const { return keyword_; }
  const quenlo::Location& where() const { return record_.where(); }

  double real();
  float real_float() { return static_cast<float>(real()); }
  int integer();
  const std::string& text();
  // A switch is on only for the word ON itself; "on", "YES" or anything else is off, with a
  // WARNING unless the word begins with OFF.
  bool is_on();
  // A switch that is on for any word beginning with ON; anything else is off, with a WARNING
  // unless the word begins with OFF.
  bool begins_on();
  // Warns, naming the card, its line and the words it takes, when `word` is neither ON (or, with
  // `prefix`, a word beginning with ON) nor a word beginning with OFF; `reading` says what the
  // card makes of it.
  void check_switch_word(const std::string& word, bool prefix, std::string_view reading) const;
  // Words that can only switch a feature off: true when the value begins with "OFF".
  bool begins_with(std::string_view prefix) { return text().starts_with(prefix); }
  void skip() { (void)text(); }
  bool has_more() const { return record_.has_more(); }
  [[noreturn]] void fail(std::string_view what) const { record_.fail(what); }
  // The file the card came from, for blocks of lines that follow a card; may be null.
  quenlo::TextReader* reader() const { return more_; }

 private:
  void ensure_value();
  quenlo::Record record_;
  quenlo::TextReader* more_;
  std::string keyword_;
};

template <class Settings>
struct CardEntry {
  std::string_view keyword;
  void (*apply)(Card& card, Settings& settings);
};

// Applies the entry of the card's keyword; false when no entry claims it.
template <class Settings>
bool apply_card(std::span<const CardEntry<Settings>> table, Card& card, Settings& settings) {
  for (const auto& entry : table) {
    if (entry.keyword == card.keyword()) {
      entry.apply(card, settings);
      return true;
    }
  }
  return false;
}

// The index of `name` in a table of option names, when it is there as the same whole word.
std::optional<int> option_index(std::span<const std::string_view> names, std::string_view name,
                                int first_index);

}  // namespace quenlo2d
