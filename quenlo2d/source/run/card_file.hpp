#pragma once
// The card file: one card per line, keyword first; "!" and "#" begin comments; blank lines are
// passed over. The main pass ends at END_PARAMETERS or the end of the file and offers each card
// to the handlers in a fixed order, the first claim winning.
#include <string>
#include <string_view>

#include "common/records.hpp"
#include "run/model.hpp"
#include "state/card.hpp"

namespace quenlo2d {

inline constexpr int kKeywordWidth = 34;

// Reads every card of `reader` and hands it to `handle`. With `main_pass` the reading stops at a
// keyword beginning with END_PARAMETERS and comment lines are passed over; the steering pre-pass
// offers every line.
template <class Handle>
void for_each_card(quenlo::TextReader& reader, bool main_pass, Handle handle) {
  while (auto record = reader.next_nonblank_record()) {
    Card card(std::move(*record), &reader);
    const std::string& keyword = card.keyword();
    if (main_pass) {
      if (keyword.substr(0, 14) == "END_PARAMETERS") return;
      if (keyword.starts_with("!") || keyword.starts_with("#")) continue;
    }
    handle(card);
  }
}

// The line that reports a keyword no handler claims.
std::string not_found_line(std::string_view keyword);

// The default file names of the run, every module's defaults, the card pass and what follows
// from it.
void READ_CARD_FILE(Model& model);

}  // namespace quenlo2d
