/*
 * Collects the boundary part of the card file: the paths of cell strings, the tidal constituents,
 * and the tidal gates with their opening times. Each card is looked up in a keyword table, and its
 * handler stores the values in one shared BoundaryCards, which must have been given its defaults
 * beforehand. The gate schedule takes a second step. How its numbers divide depends on the number
 * of gates, which stands on another card, so they are kept raw and resolve_gate_schedule shares
 * them out once the cards are read.
 */
#include "boundary/boundary_cards.hpp"

#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/log.hpp"

namespace quenlo2d {

namespace {

namespace log = quenlo::log;

constexpr int kMaxConstituentLines = 37;
// A block line names its constituent from this character on, after a prefix such as
// "TIDAL_CONSTITUENT_".
constexpr std::size_t kConstituentNameStart = 18;
constexpr std::size_t kConstituentNameLength = 4;

// The next value of a card that must stand on the card's own line.
void need_value(const Card& card, std::string_view what) {
  // Testing before the read lets the message name the keyword and the value it lacks.
  if (!card.has_more()) card.fail(std::string(card.keyword()) + " needs " + std::string(what));
}

int integer_on_line(Card& card, std::string_view what) {
  need_value(card, what);
  return card.integer();
}

double real_on_line(Card& card, std::string_view what) {
  need_value(card, what);
  return card.real();
}

// "file name, group path": the file name is not used, every string lies in the parameter file.
void append_path(Card& card, std::vector<std::string>& list) {
  need_value(card, "a file name and a group path");
  card.skip();
  need_value(card, "a group path");
  list.push_back(card.text());
}

// TIDAL_GATE_NUMBER_ID n, n cumulative end positions, the cells of every gate, then per gate its
// direction code, two weir factors and crest elevation.
void read_gate_card(Card& card, BoundaryCards& b) {
  // For two gates with end positions 3 and 5, five cell numbers follow: the first three belong to
  // gate 1 and the last two to gate 2. A count of 0 or less leaves the model without gates,
  // including those of an earlier card.
  const int n = integer_on_line(card, "the number of gates");
  b.gates.clear();
  if (n <= 0) return;
  std::vector<int> ends(static_cast<std::size_t>(n));
  int previous = 0;
  for (int& end : ends) {
    end = integer_on_line(card, "the end position of every gate");
    // Strictly rising ends, compared with 0 at the start, give every gate at least one cell.
    if (end <= previous) card.fail("the end positions of the gates must increase from 1 on");
    previous = end;
  }
  b.gates.resize(static_cast<std::size_t>(n));
  int position = 0;
  for (int g = 0; g < n; ++g) {
    TidalGate& gate = b.gates[static_cast<std::size_t>(g)];
    for (; position < ends[static_cast<std::size_t>(g)]; ++position) {
      const int cell = integer_on_line(card, "the cell numbers of every gate");
      if (cell <= 0) card.fail("a gate cell number must be positive");
      gate.cells.push_back(cell);
    }
    // One flag per cell, in the order of the cells, each starting at 0.
    gate.open.assign(gate.cells.size(), 0);
  }
  // The remaining values need a pass of their own, because they stand after the cells of all gates
  // and not after each gate's cells.
  for (TidalGate& gate : b.gates) {
    gate.direction = integer_on_line(card, "the direction, weir factors and crest of every gate");
    if (gate.direction < 1 || gate.direction > 4)
      card.fail("a gate's direction must be 1 (north), 2 (east), 3 (south) or 4 (west)");
    gate.coef = static_cast<float>(real_on_line(card, "the weir factors of every gate"));
    gate.width = static_cast<float>(real_on_line(card, "the weir factors of every gate"));
    gate.crest = static_cast<float>(real_on_line(card, "the crest of every gate"));
    // The working elevation starts at the crest given on the card.
    gate.elevation = gate.crest;
  }
}

void read_schedule_card(Card& card, BoundaryCards& b) {
  // The numbers are stored without a check on how many there are, since the gates may not be known
  // yet. The card's place is kept with them so that a later error can still point to it.
  b.gate_scheme = integer_on_line(card, "the scheme number");
  b.schedule_values.clear();
  while (card.has_more()) b.schedule_values.push_back(card.real());
  b.schedule_where = card.where();
}

using Entry = CardEntry<BoundaryCards>;

// A new boundary card needs only a row here, with its keyword and a handler that reads the values
// in the order they stand on the card.
constexpr Entry kBoundaryCards[] = {
    {"HDRIVER_CELLSTRING", [](Card& c, BoundaryCards& b) { append_path(c, b.hdriver_path); }},
    {"QDRIVER_CELLSTRING", [](Card& c, BoundaryCards& b) { append_path(c, b.qdriver_path); }},
    {"CROSS-SHORE_CELLSTRING",
     [](Card& c, BoundaryCards& b) { append_path(c, b.crossshore_path); }},
    {"MULTI_HDRIVER_CELLSTRING",
     [](Card& c, BoundaryCards& b) { append_path(c, b.multi_hdriver_path); }},
    {"MULTI_VDRIVER_CELLSTRING",
     [](Card& c, BoundaryCards& b) { append_path(c, b.multi_vdriver_path); }},
    {"TIDAL_CELLSTRING",
     [](Card& c, BoundaryCards& b) {
       // This route has a single path, so it is read through a temporary list and a repeated card
       // replaces it, whereas the other path cards add to their lists.
       std::vector<std::string> path;
       append_path(c, path);
       b.tidal_cellstring_path = path.front();
       b.tidal_cellstring_given = true;
     }},
    {"TIDAL_CONSTITUENTS_BEGIN",
     [](Card& c, BoundaryCards& b) {
       // A card without a reader has no following lines to take, so only the flag below is set.
       if (c.reader() != nullptr) READ_TIDAL_CONSTITUENTS_BLOCK(*c.reader(), b.tides);
       b.tidal_constituents_given = true;
     }},
    {"TIDAL_CONSTITUENTS_END", [](Card&, BoundaryCards&) {}},
    {"TIDAL_CORRECTIONS",
     [](Card& c, BoundaryCards& b) {
       need_value(c, "ON or OFF");
       b.tides.corrections = c.is_on();
     }},
    {"TIDAL_GATE_NUMBER_ID", read_gate_card},
    {"TIDAL_GATE_OPERATE_SCHEME", read_schedule_card},
};

[[noreturn]] void unknown_constituent(std::string_view name) {
  log::message("Error: the following constituent is not available" + std::string(name));
  log::message("-- Correct or remove this constituent and restart");
  quenlo::stop_run("unknown tidal constituent");
}

}  // namespace

// This must run before the cards are applied, as it clears everything they store except the scheme
// number. Tidal corrections are on unless a card turns them off.
void BC_DEFAULTS(BoundaryCards& cards) {
  const int scheme = cards.gate_scheme;
  cards = BoundaryCards{};
  cards.gate_scheme = scheme;  // kept from an earlier pass, as the program starts with none
  cards.tides.corrections = true;
}

bool BC_CARDS(Card& card, BoundaryCards& cards) {
  return apply_card<BoundaryCards>(kBoundaryCards, card, cards);
}

void READ_TIDAL_CONSTITUENTS_BLOCK(quenlo::TextReader& reader, TidalConstituents& tides) {
  // The switch has a card of its own, which may stand before the block, so the reset must not lose
  // it.
  const bool corrections = tides.corrections;
  tides = TidalConstituents{};
  tides.corrections = corrections;
  // After a full 37 constituents the loop ends without reading the closing line. That line then
  // arrives as an ordinary card, which the table accepts and ignores.
  for (int i = 1; i <= kMaxConstituentLines; ++i) {
    auto record = reader.next_nonblank_record("the constituent line");
    if (!record) return;  // the end of the card file ends the block
    const std::string& word = record->fields().front();
    // The name starts at character 18, counted from 0, so TIDAL_CONSTITUENT_M2 gives M2. The
    // closing word has an S where the others have the underscore, so the same cut leaves _END. A
    // word of 18 characters or fewer gives an empty name, where substr would throw if the word
    // were shorter than the start.
    std::string name =
        word.size() > kConstituentNameStart ? word.substr(kConstituentNameStart) : std::string();
    if (name.size() > kConstituentNameLength) name.resize(kConstituentNameLength);
    if (name == "_END") return;  // TIDAL_CONSTITUENTS_END closes the block
    const auto index = find_constituent(name);
    if (!index) unknown_constituent(name);
    // Fields count from 1 and the name is field 1, so the amplitude is field 2 and the phase field
    // 3.
    const auto amplitude = static_cast<float>(record->real_at(2));
    const double phase = record->real_at(3);
    add_constituent(tides, *index, amplitude, phase);
  }
  log::console("Tidal Constituents read");
}

// Needs both the gates and the raw schedule in place, so it belongs after the last card. A scheme
// number other than 1 or 2 leaves every gate without opening times.
void resolve_gate_schedule(BoundaryCards& b) {
  const int n = static_cast<int>(b.gates.size());
  const std::vector<double>& v = b.schedule_values;
  auto fail = [&](const std::string& what) {
    quenlo::fatal_error("ERROR: " + b.schedule_where.text() + ": TIDAL_GATE_OPERATE_SCHEME " +
                        what);
  };
  // Old times are cleared first, so that a repeated call does not append its windows to earlier
  // ones.
  for (TidalGate& gate : b.gates) {
    gate.open_start = gate.period = gate.open_duration = 0.0f;
    gate.window_start.clear();
    gate.window_duration.clear();
  }
  // Scheme 1 opens every gate periodically, scheme 2 in listed windows.
  if (b.gate_scheme == 1) {
    if (static_cast<int>(v.size()) < 3 * n)
      fail("needs a start, a period and an open time for each of the " + std::to_string(n) +
           " gates");
    for (int g = 0; g < n; ++g) {
      TidalGate& gate = b.gates[static_cast<std::size_t>(g)];
      // Each gate has three values in a row, so the second gate (g = 1) takes v[3], v[4] and v[5].
      const auto at = 3 * static_cast<std::size_t>(g);
      gate.open_start = static_cast<float>(v[at]);
      gate.period = static_cast<float>(v[at + 1]);
      gate.open_duration = static_cast<float>(v[at + 2]);
      if (!(gate.period > 0.0f)) fail("needs a positive period for every gate");
    }
  } else if (b.gate_scheme == 2) {
    if (static_cast<int>(v.size()) < n) fail("needs the window end of every gate");
    int previous = 0;
    std::vector<int> ends(static_cast<std::size_t>(n));
    for (int g = 0; g < n; ++g) {
      const double end = v[static_cast<std::size_t>(g)];
      // Equal ends are allowed and give a gate without windows. A negative end fails, as the first
      // comparison is with 0, and a NaN fails because it differs from itself.
      if (end != std::floor(end) || end < previous)
        fail("needs window ends that are whole numbers and do not decrease");
      // Each window needs two values, so no more windows than values can be given.
      if (end > static_cast<double>(v.size()))
        fail(fmt::format("needs a start and a duration for each of the {} windows", end));
      // The conversion to int comes after the limit above, so a huge number on the card cannot
      // overflow it.
      ends[static_cast<std::size_t>(g)] = static_cast<int>(end);
      previous = static_cast<int>(end);
    }
    const int windows = n > 0 ? ends.back() : 0;
    if (static_cast<int>(v.size()) < n + 2 * windows)
      fail("needs a start and a duration for each of the " + std::to_string(windows) + " windows");
    int w = 0;
    for (int g = 0; g < n; ++g) {
      TidalGate& gate = b.gates[static_cast<std::size_t>(g)];
      for (; w < ends[static_cast<std::size_t>(g)]; ++w) {
        // The n window ends come first, then a start and a duration for each window. With two
        // gates and ends 1 and 3, eight values are needed: gate 1 takes v[2] and v[3], and gate 2
        // takes v[4] to v[7]. The window counter runs on from gate to gate, because the ends are
        // cumulative.
        const auto at = static_cast<std::size_t>(n) + 2 * static_cast<std::size_t>(w);
        gate.window_start.push_back(static_cast<float>(v[at]));
        gate.window_duration.push_back(static_cast<float>(v[at + 1]));
      }
    }
  }
}

}  // namespace quenlo2d
