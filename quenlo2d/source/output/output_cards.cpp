/*
 * Turns the output cards of the control file into OutputSettings: time lists, the list each output
 * group follows, switches and observation cells. OUTPUT_CARDS looks the keyword up in one table,
 * whose handlers read the values from the card and store them. Most cards take their values from
 * the card itself, but an observation block also pulls the following records from the card's
 * reader. List and group numbers count from 1 on the cards and from 0 in the arrays.
 */
#include "output/output_cards.hpp"

#include <string_view>
#include <utility>

#include "common/log.hpp"

namespace quenlo2d {

namespace {

// Width to which the keyword is padded in the "not found" message.
constexpr int kKeywordField = 34;
// A block holds at most this many cells; the line after the last goes back to the card reader.
constexpr std::size_t kMaxObservationCells = 1000;

// The name and file variables of one observation group. The array has four places for every group,
// and variable_count tells how many of them are real.
struct ObservationKind {
  std::string_view name;
  std::array<std::string_view, 4> variables;
  int variable_count;
};

// The order is fixed on both levels: the row is the index into the observation settings, and the
// place in a row is the variable number that WRITE_TIMESERIES uses. A new variable must therefore
// go at the end of its row and be sampled there under the same number.
constexpr std::array<ObservationKind, observation_group_count> kObservationKinds{{
    {"Time_Series", {"u", "v", "eta", ""}, 3},
    {"Flow_Rate", {"Qx", "Qy", "", ""}, 2},
    {"Transport", {"Csus", "qtx", "qty", "sal"}, 4},
    {"Bed_Composition", {"bed", "", "", ""}, 1},
}};

// Only the word ON switches on and only a word beginning with OFF switches off; anything else
// leaves the switch as it was.
void on_off(Card& card, bool& value) {
  const std::string& word = card.text();
  card.check_switch_word(word, false, "the switch keeps its setting");
  if (word == "ON") value = true;
  if (word.starts_with("OFF")) value = false;
}

// Stores only the number of the list, not its times, so a group may name a list whose own card
// comes later.
void list_number(Card& card, OutputSettings& s, OutputGroupId id) {
  const int n = card.integer();
  if (n < 0 || n > time_list_count)
    card.fail(card.keyword() + " must name a time list from 0 (none) to 4, found " +
              std::to_string(n));
  s.schedule.group(id).list_number = n;
}

// TIME_SERIES_n: a count and that many times in card order.
void read_time_series(Card& card, int n, OutputSettings& s) {
  const int count = card.integer();
  // The card replaces the list, so a second card with the same number discards the earlier times.
  // A count of zero leaves the list empty.
  std::vector<double>& list = s.schedule.lists[static_cast<std::size_t>(n - 1)];
  list.clear();
  for (int k = 0; k < count; ++k) list.push_back(card.real());
}

using Entry = CardEntry<OutputSettings>;

// The handlers capture nothing, so the group id, or the field in the next macro, has to be pasted
// into each lambda.
#define QUENLO_LIST(KEY, ID)                                                      \
  {                                                                               \
    KEY, [](Card& c, OutputSettings& s) { list_number(c, s, OutputGroupId::ID); } \
  }
#define QUENLO_SWITCH(KEY, FIELD)                               \
  {                                                             \
    KEY, [](Card& c, OutputSettings& s) { on_off(c, s.FIELD); } \
  }
// Gives a keyword a handler that reads no values, so the card is recognised and changes no
// setting.
#define QUENLO_IGNORED(KEY)            \
  {                                    \
    KEY, [](Card&, OutputSettings&) {} \
  }

// Several keywords may set the same thing, as the three for eddy do, and then the last card read
// wins. The END cards are listed because one can reach this table when its block stopped before
// reading it, at a zero or at the cell limit.
constexpr Entry kOutputCards[] = {
    {"TIME_SERIES_1", [](Card& c, OutputSettings& s) { read_time_series(c, 1, s); }},
    {"TIME_SERIES_2", [](Card& c, OutputSettings& s) { read_time_series(c, 2, s); }},
    {"TIME_SERIES_3", [](Card& c, OutputSettings& s) { read_time_series(c, 3, s); }},
    {"TIME_SERIES_4", [](Card& c, OutputSettings& s) { read_time_series(c, 4, s); }},
    {"TIME_LIST_1", [](Card& c, OutputSettings& s) { READ_TIMES_LIST(c, 1, s); }},
    {"TIME_LIST_2", [](Card& c, OutputSettings& s) { READ_TIMES_LIST(c, 2, s); }},
    {"TIME_LIST_3", [](Card& c, OutputSettings& s) { READ_TIMES_LIST(c, 3, s); }},
    {"TIME_LIST_4", [](Card& c, OutputSettings& s) { READ_TIMES_LIST(c, 4, s); }},
    QUENLO_LIST("WSE_OUT_TIMES_LIST", wse),
    QUENLO_LIST("VEL_OUT_TIMES_LIST", vel),
    QUENLO_LIST("EDDY_OUT_TIMES_LIST", eddy),
    QUENLO_LIST("VISC_OUT_TIMES_LIST", eddy),
    QUENLO_LIST("EDDY_VISCOSITY_OUT_TIMES_LIST", eddy),
    QUENLO_LIST("WAVE_OUT_TIMES_LIST", wave),
    QUENLO_LIST("WAVES_OUT_TIMES_LIST", wave),
    QUENLO_LIST("WAVE_DETAILS_OUT_TIMES_LIST", wavead),
    QUENLO_LIST("STRESS_OUT_TIMES_LIST", shear),
    QUENLO_LIST("BED_SHEAR_STRESS_OUT_TIMES_LIST", shear),
    {"TIME_SERIES_INCREMENT",
     [](Card& c, OutputSettings& s) { s.observation[0].increment = c.real(); }},
    {"FLOW_RATE_INCREMENT",
     [](Card& c, OutputSettings& s) { s.observation[1].increment = c.real(); }},
    {"Q_TRANS_RATE_INCREMENT",
     [](Card& c, OutputSettings& s) { s.observation[2].increment = c.real(); }},
    {"BED_COMPOSITION_INCREMENT",
     [](Card& c, OutputSettings& s) { s.observation[3].increment = c.real(); }},
    {"ELEV_OBS_CELLS_BEGIN", [](Card& c, OutputSettings& s) { OBS_CELLS_READ(c, 1, s); }},
    {"FLOW_OBS_CELLS_BEGIN", [](Card& c, OutputSettings& s) { OBS_CELLS_READ(c, 2, s); }},
    {"Q_TRANS_OBS_CELLS_BEGIN", [](Card& c, OutputSettings& s) { OBS_CELLS_READ(c, 3, s); }},
    {"BED_OBS_CELLS_BEGIN", [](Card& c, OutputSettings& s) { OBS_CELLS_READ(c, 4, s); }},
    QUENLO_IGNORED("ELEV_OBS_CELLS_END"),
    QUENLO_IGNORED("FLOW_OBS_CELLS_END"),
    QUENLO_IGNORED("Q_TRANS_OBS_CELLS_END"),
    QUENLO_IGNORED("BED_OBS_CELLS_END"),
    QUENLO_SWITCH("VEXA_COMPRESSION", vexa_compression),
    QUENLO_SWITCH("GLOBAL_TECPLOT_FILES", tecplot_on),
    QUENLO_SWITCH("GLOBAL_SUPER_FILES", super_files_on),
    QUENLO_SWITCH("WRITE_ASCII_INPUT_FILES", write_ascii_input),
    QUENLO_SWITCH("OUTPUT_WAVE_DETAILS", wave_details_on),
    QUENLO_SWITCH("DEBUG_MODE", debug_mode),
    // Older cards, accepted without effect.
    QUENLO_IGNORED("GLOBAL_VELOCITY_OUTPUT"),
    QUENLO_IGNORED("GLOBAL_WATER_LEVEL_OUTPUT"),
    QUENLO_IGNORED("GLOBAL_MORPHOLOGY_OUTPUT"),
    QUENLO_IGNORED("GLOBAL_TRANS_RATE_OUTPUT"),
    QUENLO_IGNORED("GLBL_CONC_CAPAC_OUTPUT"),
    QUENLO_IGNORED("GLBL_CONCENTRATION_OUTPUT"),
    QUENLO_IGNORED("U_TIME_SERIES_OUTPUT"),
    QUENLO_IGNORED("V_TIME_SERIES_OUTPUT"),
    QUENLO_IGNORED("ETA_TIME_SERIES_OUTPUT"),
    QUENLO_IGNORED("X_FLOW_RATE_OUTPUT"),
    QUENLO_IGNORED("Y_FLOW_RATE_OUTPUT"),
    QUENLO_IGNORED("QX_TRANS_RATE_OUTPUT"),
    QUENLO_IGNORED("QY_TRANS_RATE_OUTPUT"),
};

#undef QUENLO_LIST
#undef QUENLO_SWITCH
#undef QUENLO_IGNORED

}  // namespace

// Must run before the cards are read, since it would undo their switches. It leaves
// vexa_compression, the time lists and the observation groups as they are.
void OUTPUT_DEFAULTS(OutputSettings& s) {
  s.obs_cells_on = false;
  s.super_files_on = false;
  s.write_ascii_input = false;
  s.tecplot_on = false;
  s.wave_details_on = false;
  s.debug_mode = false;
}

bool OUTPUT_CARDS(Card& card, OutputSettings& settings) {
  return apply_card<OutputSettings>(kOutputCards, card, settings);
}

// The card holds a count and then start, end and increment for each interval, so a count of 2
// takes seven numbers in all. The intervals are collected first and expanded together, because the
// limit applies to the whole list.
void READ_TIMES_LIST(Card& card, int n, OutputSettings& s) {
  const int m = card.integer();
  std::vector<TimeInterval> intervals;
  for (int i = 0; i < m; ++i) {
    TimeInterval t;
    t.start = card.real();
    t.end = card.real();
    t.increment = card.real();
    intervals.push_back(t);
  }
  auto times = expand_time_list(intervals);
  // No value comes back when the list would be too long. The move below needs one, so it relies on
  // card.fail not returning.
  if (!times) {
    card.fail(card.keyword() + " gives more than " + std::to_string(max_list_times) +
              " output times");
  }
  s.schedule.lists[static_cast<std::size_t>(n - 1)] = std::move(*times);
}

// Reads one cell id per record, from the first field, until something ends the block. Ids are
// taken as they stand, negative or repeated ones included; TIMESERIES_OUTPUT_INIT later rejects
// those that are not active cells.
void OBS_CELLS_READ(Card& card, int g, OutputSettings& s) {
  const ObservationKind& kind = kObservationKinds[static_cast<std::size_t>(g - 1)];
  ObservationGroup& group = s.observation[static_cast<std::size_t>(g - 1)];
  group.name = std::string(kind.name);
  group.active = true;
  // Assigned rather than appended, so a second block does not double the variables. The unused
  // empty names are left out, as each name kept here becomes a file.
  group.variables.assign(kind.variables.begin(), kind.variables.begin() + kind.variable_count);
  // A further block for the same group adds its cells after those of the earlier ones.
  quenlo::TextReader* reader = card.reader();
  // The limit counts the cells of the whole group: after 990 from an earlier block, this one can
  // add 10. The size is tested before the next record is taken, so a full group leaves that record
  // unread.
  while (reader != nullptr && group.cells.size() < kMaxObservationCells) {
    auto record = reader->next_nonblank_record();
    if (!record) break;  // the end of the file ends the block
    const auto id = quenlo::parse_integer(record->fields().front());
    // The record that fails to parse has already been taken from the reader, so an END card here
    // does not come back as a card of its own.
    if (!id) break;  // normally the block's END card
    if (*id == 0) {
      // A zero ends the block and is then a card that nobody claims.
      std::string field = "0";
      field.resize(kKeywordField, ' ');
      quenlo::log::message(" " + field + " not found");
      break;
    }
    group.cells.push_back(static_cast<int>(*id));
  }
  // Only ever raised here, so an empty block does not clear what another group has set.
  if (!group.cells.empty()) s.obs_cells_on = true;
}

}  // namespace quenlo2d
