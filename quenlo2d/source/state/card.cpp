/*
 * Reads a card's values in order, moving a cursor that starts behind the keyword. The value
 * readers first call ensure_value, which joins following lines to the record when it has run out,
 * so a value may stand on a later line than its keyword.
 */
#include "state/card.hpp"

#include <vector>

#include "common/log.hpp"

namespace quenlo2d {

Card::Card(quenlo::Record record, quenlo::TextReader* more)
    : record_(std::move(record)), more_(more) {
  keyword_ = record_.size() >= 1 ? record_.fields().front() : std::string();
  record_.set_subject(keyword_);
  record_.rewind(2);
}

void Card::ensure_value() {
  std::string line;
  // A loop, since a blank line adds no field and the next one must then be tried.
  while (!record_.has_more() && more_ != nullptr && more_->next_line(line)) {
    std::vector<std::string> fields = record_.fields();
    for (auto& field : quenlo::split_fields(line)) fields.push_back(std::move(field));
    // The cursor is carried over to the rebuilt record: with two fields read it stands at 3, the
    // first field of the new line.
    const int position = record_.position();
    record_ = quenlo::Record(std::move(fields), more_->location(), keyword_);
    record_.rewind(position);
  }
}

double Card::real() {
  ensure_value();
  return record_.real();
}

int Card::integer() {
  ensure_value();
  return record_.integer();
}

const std::string& Card::text() {
  ensure_value();
  return record_.text();
}

bool Card::is_on() {
  const std::string& word = text();
  check_switch_word(word, false, "the switch is off");
  return word == "ON";
}

bool Card::begins_on() {
  const std::string& word = text();
  // With the prefix allowed, "ONLY" counts as on without a warning; is_on warns and takes it as
  // off.
  check_switch_word(word, true, "the switch is off");
  return word.starts_with("ON");
}

void Card::check_switch_word(const std::string& word, bool prefix, std::string_view reading) const {
  if (word == "ON" || (prefix && word.starts_with("ON")) || word.starts_with("OFF")) return;
  quenlo::log::warning(" WARNING: " + where().text() + ": " + keyword_ +
                       " takes the word ON or OFF (in capitals), found \"" + word + "\"; " +
                       std::string(reading));
}

std::optional<int> option_index(std::span<const std::string_view> names, std::string_view name,
                                int first_index) {
  for (std::size_t k = 0; k < names.size(); ++k) {
    // With first_index 1, a match at k = 3 gives 4.
    if (names[k] == name) return first_index + static_cast<int>(k);
  }
  return std::nullopt;
}

}  // namespace quenlo2d
