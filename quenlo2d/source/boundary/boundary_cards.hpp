#pragma once
// The boundary cards of a card file: the cell strings by the path of their group in the
// parameter file, the tidal constituents and the string that carries them, the nodal
// corrections, and the tidal gates with their schedule.
#include <string>
#include <vector>

#include "boundary/tidal_constituents.hpp"
#include "common/records.hpp"
#include "state/boundaries.hpp"
#include "state/card.hpp"

namespace quenlo2d {

struct BoundaryCards {
  // Group paths of the strings, one per card in card order.
  std::vector<std::string> hdriver_path;        // water level from a series
  std::vector<std::string> qdriver_path;        // river discharge
  std::vector<std::string> crossshore_path;     // cross-shore strings of a steering run
  std::vector<std::string> multi_hdriver_path;  // nested level, one series per cell
  std::vector<std::string> multi_vdriver_path;  // nested level and velocity
  std::string tidal_cellstring_path;
  bool tidal_cellstring_given = false;
  bool tidal_constituents_given = false;
  TidalConstituents tides;  // as read: degrees, degrees per hour; `corrections` from its card
  std::vector<TidalGate> gates;
  // The schedule card may come before the gate card; its values are resolved after the pass.
  int gate_scheme = 0;                  // GateScheme as read
  std::vector<double> schedule_values;  // the values after the scheme number
  quenlo::Location schedule_where;
};

// The start state before the card pass.
void BC_DEFAULTS(BoundaryCards& cards);

// Claims the boundary cards; false for any other keyword. The constituent block reads the lines
// that follow its first card.
bool BC_CARDS(Card& card, BoundaryCards& cards);

// Reads the constituent lines after TIDAL_CONSTITUENTS_BEGIN, up to 37, a fresh block replacing
// the last. A line's name is its first word from the 19th character on ("TIDAL_CONSTITUENT_M2").
void READ_TIDAL_CONSTITUENTS_BLOCK(quenlo::TextReader& reader, TidalConstituents& tides);

// The gates' opening times from the schedule card, once the gate count is known.
void resolve_gate_schedule(BoundaryCards& cards);

}  // namespace quenlo2d
