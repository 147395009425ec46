#pragma once
// The main card file: one keyword per record followed by its values in free format. Unknown
// keywords are reported and passed over; a card given twice keeps its last values, while the
// string cards and the observation blocks add up. The same table serves the advanced-options
// file, whose cards replace those of the main file.

#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/records.hpp"
#include "state/settings.hpp"

namespace flowhs {

// What a card handler reads: the card's record (keyword first; the cursor stands on the first
// value) and, for block cards, the file it continues in.
struct CardInput {
  quenlo::Record& card;
  quenlo::TextReader& file;
  // Switch words and names as written, without upper case (the advanced-options file).
  bool exact_words = false;
  // The next value, continuing on the following lines when the record has no more.
  const std::string& text();
  double real();
  int integer();
  // A switch word cut to three characters and upper-cased ("OFFSET" reads as "OFF").
  std::string word3();
  // The same for a switch card whose words are `words`: any other word keeps the card's reading
  // of it (`reading` tells which) with a WARNING naming the card, its line and its words.
  std::string switch_word(std::initializer_list<std::string_view> words = {"ON", "OFF"},
                          std::string_view reading = "the setting stays as it was");
  // The WARNING of a word `found` that is none of the card's `words`.
  void warn_word(std::string_view found, std::span<const std::string_view> words,
                 std::string_view reading) const;
  // A name compared with a list of names: upper-cased unless `exact_words`.
  std::string name();
  std::string name_of(const std::string& written) const;
  // The lines of a block up to the one whose first field is `end`, as records.
  std::vector<quenlo::Record> block(std::string_view end);
};

using CardHandler = void (*)(CardInput&, Settings&);
struct Card {
  std::string_view keyword;
  CardHandler handle;
};

// Every card of the main file, in one table.
std::span<const Card> card_table();
// The handler of a keyword (its first 30 characters count), or null.
const Card* find_card(std::string_view keyword);

// Selects the card file from the first argument (or the default "quenlo2d.qlcards" in the
// working folder), reads it and makes the final adjustments. Returns the file read.
std::filesystem::path READ_CARD_FILE(const std::vector<std::string>& arguments, Settings& settings);

// A card file of format version below 3.5 is of the older positional layout: it has no
// advanced-options file, no salinity card file and no missing-card checks.
inline bool is_positional(const RunSettings& run) { return run.card_format_version < 3.5; }

// Reads the cards of one open keyword-format file into the settings. Unknown keywords are
// passed to `unknown` (the main file warns, the advanced file too, with its own words).
void read_keyword_cards(quenlo::TextReader& file, Settings& settings,
                        void (*unknown)(const std::string& keyword));

// The adjustments after the main, advanced and salinity card files, before the cohesive one:
// "NONE" in any case becomes "NONE", the advanced file's END_PARAMETERS rule, the missing-card
// checks of the sediment formulation (keyword files only).
void FINISH_CARDS(Settings& settings);

// Gives the dataset cards of a keyword file their files: GRID_FILE for the wave, radiation-stress
// and hard-bottom datasets, PARAMS_FILE for the latitudes and the tidal string, as the file names
// stand once all cards are read (part of FINISH_CARDS).
void resolve_card_files(Settings& settings);

// The part of a path after its last "/" (or the whole), and a file name without its folder.
std::string last_component(std::string_view path, char separator);

}  // namespace flowhs
