/*
 * Turns a card file into Settings: a line's keyword is looked up in one table, whose entry reads
 * the values and stores them. CardInput feeds those handlers and draws further lines from the file
 * when a card's values run on, so a handler also moves the main loop forward. Cards act in file
 * order, so of two that set the same value the later one counts. FINISH_CARDS belongs after the
 * last card, because it applies the NET override, checks for missing cards and settles file names
 * that a single handler cannot know yet.
 */
#include "cards/card_file.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "cards/global_procedures.hpp"
#include "cards/positional_cards.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "common/utility.hpp"

namespace flowhs {

using quenlo::Record;
using quenlo::TextReader;

namespace {

// Keywords are cut to this length before they are compared, in the card lookup and at the end of a
// block alike. The longest name in the table, BOUND_ADVECTION_EXTRAP_COEFFIC, has exactly 30
// characters, so BOUND_ADVECTION_EXTRAP_COEFFICIENT finds it too. A longer table entry could not
// be found.
constexpr std::size_t keyword_length = 30;
constexpr const char* default_card_file = "quenlo2d.qlcards";

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // Text of blanks and tabs alone has no first character to start from; without this return,
  // substr would throw.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Blanks around the word and its case do not count, so " none " is NONE. An empty name is not,
// which is why FINISH_CARDS tests for that separately.
bool is_none(std::string_view name) { return quenlo::UPPER_CASE(trimmed(name)) == "NONE"; }

}  // namespace

// Gives the card's next value, however many lines the card runs over. The loop goes on past lines
// that add no field, until a value turns up or the file ends. The result refers to text held by
// the record, which a later read may rebuild, so copy it before reading on.
const std::string& CardInput::text() {
  while (!card.has_more()) {
    std::string line;
    if (!file.next_line(line)) card.fail(card.subject() + " needs more values than the file holds");
    std::vector<std::string> fields = card.fields();
    for (std::string& f : quenlo::split_fields(line)) fields.push_back(std::move(f));
    // The record is rebuilt from the old fields and the new ones, and then set back to the old
    // position. With three fields used up and two on the new line, the next value is the fourth of
    // five; without the rewind, reading would not go on from there. The new record carries the
    // location of the line just read.
    const int position = card.position();
    card = Record(std::move(fields), file.location(), card.subject());
    card.rewind(position);
  }
  return card.text();
}

// text() is called for its side effect of fetching a continuation line. It also steps past the
// value, so skip(-1) goes back and the record reads the same field again as a number.
double CardInput::real() {
  text();
  card.skip(-1);
  return card.real();
}

// Fetches and steps back in the same way as real(), so a list of cells may run over several lines.
int CardInput::integer() {
  text();
  card.skip(-1);
  return card.integer();
}

namespace {

// Cuts or pads to exactly three characters: ON becomes "ON " and has to be compared with its
// blank. Longer words match by their start, so OFFSHORE reads as OFF.
std::string first_three(std::string_view word) {
  std::string w(word.substr(0, 3));
  w.resize(3, ' ');
  return w;
}

}  // namespace

// Unlike switch_word, this neither checks the word nor warns; the caller decides what an unlisted
// word means.
std::string CardInput::word3() { return first_three(name()); }

// An unlisted word causes a warning but is still returned in its three-character form, so the
// caller's test decides its effect. A handler that tests for "ON " leaves its setting alone, while
// one that tests for anything but "OFF" switches it on. `reading` tells the user which of these
// happens and must agree with the handler.
std::string CardInput::switch_word(std::initializer_list<std::string_view> words,
                                   std::string_view reading) {
  const std::string written = text();
  std::string w = first_three(name_of(written));
  for (const std::string_view word : words)
    if (first_three(word) == w) return w;
  // The warning quotes the word as it stands in the file, not its three-character form.
  warn_word(written, {words.begin(), words.size()}, reading);
  return w;
}

void CardInput::warn_word(std::string_view found, std::span<const std::string_view> words,
                          std::string_view reading) const {
  // Builds the list with commas and a final "or": two words give "ON or OFF", five give "WATANABE,
  // LUND_VARNOK, A-D, NET or COHES". The test for the first word comes before the test for the
  // last, so a single word gets no "or".
  std::string listed;
  for (auto word = words.begin(); word != words.end(); ++word)
    listed += (word == words.begin()     ? ""
               : word + 1 == words.end() ? " or "
                                         : ", ") +
              std::string(*word);
  quenlo::log::warning("WARNING: " + card.where().text() + ": " + card.subject() + " takes " +
                       listed + ", found \"" + std::string(found) + "\"; " + std::string(reading));
}

std::string CardInput::name() { return name_of(text()); }

// With exact_words set the case counts: "off" stays "off" and does not match OFF. Otherwise the
// word is raised to upper case before it is compared.
std::string CardInput::name_of(const std::string& written) const {
  return exact_words ? written : quenlo::UPPER_CASE(written);
}

// Collects the lines up to the one whose first field is `end`. That line is used up but not
// returned, so the main loop goes on after it. The end word must match in case. Lines without
// fields are passed over, and each of the others becomes a record with its own location, so that
// an error in it can be traced to its line.
std::vector<Record> CardInput::block(std::string_view end) {
  std::vector<Record> lines;
  std::string line;
  while (true) {
    // The end of the file inside a block is an error: without its end word the block would have
    // taken in all the cards that follow as data.
    if (!file.next_line(line)) card.fail(std::string("the block has no ") + std::string(end));
    std::vector<std::string> fields = quenlo::split_fields(line);
    if (!fields.empty() && fields[0].substr(0, keyword_length) == end) return lines;
    if (fields.empty()) continue;
    lines.emplace_back(std::move(fields), file.location(), card.subject());
  }
}

// Returns what follows the last separator: "Datasets/Simulation/concentration" with '/' gives
// "concentration". A path without a separator comes back whole, and one that ends in a separator
// gives an empty name.
std::string last_component(std::string_view path, char separator) {
  const std::string t = trimmed(path);
  const auto slash = t.find_last_of(separator);
  return slash == std::string::npos ? t : t.substr(slash + 1);
}

namespace {

// ---- Value forms shared by many cards ----

void switch_on_off(CardInput& in, int& code) {
  // A word that is neither ON nor OFF leaves `code` as it was, so an earlier card or the default
  // still holds.
  const std::string w = in.switch_word();
  if (w == "ON ") code = 1;
  if (w == "OFF") code = 0;
}

// The file of a dataset card is always the grid file (or, for the latitudes, the parameter
// file), named once all cards are read (`resolve_card_files`), wherever GRID_FILE stands.
void dataset_path(CardInput& in, std::string& path) {
  // The first value is read only to get past it; the second overwrites nothing but `path`.
  in.text();
  path = in.text();
}

// A wave dataset: the wave file becomes the grid file, or "NONE" when the path is "NONE".
void wave_dataset(CardInput& in, Settings& s, std::string& path) {
  // The wave cards share wave_file, so the last one decides whether it is "NONE". The grid name
  // stored here is provisional, since GRID_FILE may still follow; resolve_card_files puts in the
  // final one.
  dataset_path(in, path);
  s.forcing.wave_file = is_none(path) ? "NONE" : s.run.grid_file;
}

// Appends to the list, so a card given twice adds a second string and does not replace the first.
// The file stands before the group on the card, and the two reads must keep that order.
void string_card(CardInput& in, std::vector<StringSource>& list) {
  StringSource source;
  source.file = in.text();
  source.group = in.text();
  list.push_back(std::move(source));
}

// solution_file is one field for all the cards read through here, so the last of them names the
// file; only the path is kept per card.
void global_output(CardInput& in, Settings& s, std::string& path) {
  s.output.solution_file = in.text();
  path = in.text();
}

// An observation file is written beside the run: only the file's own name is kept, whichever
// separator its folders were given with.
void observation_file(CardInput& in, std::string& name) {
  name = quenlo::to_path(in.text()).filename().string();
  in.text();  // the path is not used
}

// Takes the first value of each line as a cell number and ignores the rest. The size is checked
// before the cell is added, so 1000 cells are accepted and the 1001st line fails. An empty block
// gives an empty list.
std::vector<int> observation_block(CardInput& in, std::string_view end) {
  std::vector<int> cells;
  for (Record& line : in.block(end)) {
    if (cells.size() >= 1000) line.fail("an observation block holds at most 1000 cells");
    cells.push_back(line.integer());
  }
  return cells;
}

// Reads a count and then that many times, over several lines if need be: "3 0 6 12" gives 0, 6 and
// 12. The list is cleared first, so a repeated card replaces it and a count of 0 empties it.
void time_list(CardInput& in, std::vector<double>& list) {
  const int n = in.integer();
  if (n < 0) in.card.fail(in.card.subject() + " needs a count of 0 or more");
  list.clear();
  for (int k = 0; k < n; ++k) list.push_back(in.real());
}

// A selector that names none of the four lists leaves that output off, as 0 does.
void times_list_number(CardInput& in, int& list) {
  // Stored before it is checked, so that the warning can show the number given: 7 is reported as 7
  // and only then becomes 0.
  list = in.integer();
  if (list >= 0 && list <= 4) return;
  quenlo::log::message(
      fmt::format("WARNING: {}: {} {} names no time list (1 to 4); this output is not written",
                  in.card.where().text(), in.card.subject(), list));
  list = 0;
}

// What naming NET sets beside the formulation. These values stay when a later card names
// another formulation.
void net_defaults(Settings& s) {
  // Code 4 is NET's place in formulation_names. All of these overwrite what earlier cards set, so
  // a card for an eddy viscosity or a concentration path has its effect only when it stands after
  // the one that brings in NET.
  s.transport.sed_tran_formulation = 4;
  s.hydro.eddy_viscosity_constant = 1.0e-6;
  s.hydro.eddy_viscosity_bottom = 0.2;
  s.hydro.eddy_viscosity_horiz = 0.4;
  s.hydro.eddy_viscosity_horiz_given = true;
  s.output.concentration_path = "Datasets/Simulation/concentration";
  s.output.conc_capacity_path = "Datasets/Simulation/conc_capacity";
}

void grain_size(CardInput& in, Settings& s) {
  // The card's number is a thousand times the stored one: 0.2 is kept as 0.0002.
  s.transport.sediment_grain_size = in.real() / 1000.0;
  s.transport.constant_grain_size = true;
}

void structure_values(CardInput& in, std::vector<float>& list) {
  // One value fills the whole list, whose length comes from STRUCT_RM or STRUCT_CUL. Those cards
  // also write the defaults anew, so a card read through here must stand after them to keep its
  // value.
  const float value = static_cast<float>(in.real());
  std::fill(list.begin(), list.end(), value);
}

using quenlo::log::console;

// The formulations in the order of their codes, 1 to 5.
constexpr std::array<std::string_view, 5> formulation_names = {"WATANABE", "LUND_VARNOK", "A-D",
                                                               "NET", "COHES"};

// How a switch that any word but OFF turns on reads a word that is neither of its own.
constexpr std::string_view switched_on = "it is read as ON";

// clang-format off
constexpr Card cards[] = {
  // Run control and grid
  {"GRID_FILE", [](CardInput& in, Settings& s) { s.run.grid_file = in.text(); }},
  {"PARAMS_FILE", [](CardInput& in, Settings& s) { s.run.params_file = in.text(); }},
  {"BATHYMETRY_DATASET", [](CardInput& in, Settings& s) { dataset_path(in, s.run.bathymetry_path); }},
  {"GRID_CELL_TYPES", [](CardInput& in, Settings& s) { s.run.cell_types_path = in.text(); }},
  {"GRID_ANGLE", [](CardInput& in, Settings& s) { s.run.grid_angle = in.real(); }},
  {"GRID_ORIGIN_X", [](CardInput& in, Settings& s) { s.run.grid_origin_x = in.real(); }},
  {"GRID_ORIGIN_Y", [](CardInput& in, Settings& s) { s.run.grid_origin_y = in.real(); }},
  {"CELL_LATITUDES", [](CardInput& in, Settings& s) {
     dataset_path(in, s.run.latitude_path);
     // This card and AVERAGE_LATITUDE displace each other: here the average becomes -1.0, there
     // the path becomes "NONE". The later of the two decides.
     s.run.average_latitude = -1.0; }},
  {"AVERAGE_LATITUDE", [](CardInput& in, Settings& s) {
     s.run.average_latitude = in.real();
     s.run.latitude_path = "NONE"; }},
  {"NONCONFORMING_GRID", [](CardInput& in, Settings&) { in.text(); }},
  {"SIMULATION_LABEL", [](CardInput& in, Settings& s) { s.run.simulation_label = in.text().substr(0, 25); }},
  {"HYDRO_TIMESTEP", [](CardInput& in, Settings& s) {
     s.run.hydro_dt = in.real();
     s.run.hydro_dt_given = true; }},
  {"STARTING_JDATE", [](CardInput& in, Settings& s) {
     const std::string date = in.text();
     // The first two characters are the year and the next three the day, so "04123" gives year 4
     // and day 123; what follows is ignored. The length test keeps substr from throwing on a
     // one-character date and leaves the day empty instead.
     const auto year = quenlo::parse_integer(date.substr(0, 2));
     const auto day = quenlo::parse_integer(date.size() > 2 ? date.substr(2, 3) : "");
     if (!year || !day) in.card.fail("STARTING_JDATE needs the date as yyddd, found \"" + date + "\"");
     s.run.start_year = static_cast<int>(*year);
     s.run.start_day_of_year = static_cast<int>(*day); }},
  {"STARTING_JDATE_HOUR", [](CardInput& in, Settings& s) { s.run.start_hour = in.real(); }},
  {"DURATION_RUN", [](CardInput& in, Settings& s) {
     s.run.duration_run = in.real();
     // The length of the run: a negative one has no steps to make.
     if (s.run.duration_run < 0.0)
       in.card.fail(fmt::format("DURATION_RUN must not be negative, found {}", s.run.duration_run));
     s.run.duration_given = true; }},
  {"DURATION_RAMP", [](CardInput& in, Settings& s) {
     // The ramp is stored at 24 times the card's number: 0.5 becomes 12.0. Code that compares it
     // with other times has to use the stored scale.
     s.run.duration_ramp = in.real() * 24.0;
     // The card's place is saved as text because the record exists only while its handler runs.
     s.run.duration_ramp_where = in.card.where().text(); }},
  {"INITIAL_STARTUP_FILE", [](CardInput& in, Settings& s) {
     const std::string name = in.text();
     const std::string upper = quenlo::UPPER_CASE(trimmed(name));
     // DEFAULT and NONE, in either case, both mean a cold start and are stored as "NONE". Any
     // other name is kept as written, and a later card with a file name takes the cold start back.
     s.run.cold_start = upper == "DEFAULT" || upper == "NONE";
     s.run.initial_startup_file = s.run.cold_start ? "NONE" : name; }},
  {"HOT_START_OUTPUT_FILE", [](CardInput& in, Settings& s) { s.run.hot_start_output_file = in.text(); }},
  {"HOT_START_TIME", [](CardInput& in, Settings& s) { s.run.hot_start_time = in.real(); }},
  {"AUTO_HOT_START_INTERVAL", [](CardInput& in, Settings& s) { s.run.auto_hot_start_interval = in.real(); }},
  {"ELAPSED_TIME", [](CardInput& in, Settings& s) { s.run.elapsed_time = in.real(); }},
  {"STEERING_FILE", [](CardInput& in, Settings& s) {
     s.run.steering_file = in.text();
     s.run.steering_switch = 1; }},
  {"STEERING_TIME", [](CardInput& in, Settings& s) {
     // Writes the same field as ELAPSED_TIME, so the later of the two cards sets the time; this
     // one switches steering on as well.
     s.run.elapsed_time = in.real();
     s.run.steering_switch = 1; }},
  {"SOLUTION_SCHEME", [](CardInput& in, Settings&) {
     // IMPLICIT stops the run, in either case of letters. Any other scheme is accepted without a
     // word and changes no setting.
     if (quenlo::UPPER_CASE(in.text()).substr(0, 12) == "IMPLICIT") {
       quenlo::log::diagnostic("ERROR: IMPLICIT IS NO LONGER SUPPORTED");
       quenlo::log::diagnostic("RESTART USING QUENLO-FLOW v3.50");
       stop_after_pressreturn("ERROR: IMPLICIT IS NO LONGER SUPPORTED");
     } }},
  {"OPENMP_THREADS", [](CardInput& in, Settings& s) { s.run.openmp_threads = in.integer(); }},
  {"OPENMP_PROCESSORS", [](CardInput& in, Settings& s) { s.run.openmp_processors = in.integer(); }},

  // Hydrodynamics
  {"USE_ADVECTION_TERMS", [](CardInput& in, Settings& s) { if (in.switch_word() == "OFF") s.hydro.use_advection_terms = 0; }},
  {"USE_MIXING_TERMS", [](CardInput& in, Settings& s) { if (in.switch_word() == "OFF") s.hydro.use_mixing_terms = 0; }},
  {"USE_WALL_FRICTION_TERMS", [](CardInput& in, Settings& s) { if (in.switch_word() == "OFF") s.hydro.use_wall_friction_terms = 0; }},
  {"BOUND_ADVECTION_EXTRAP_COEFFIC", [](CardInput& in, Settings& s) { s.hydro.bound_advection_extrap_coeffic = in.real(); }},
  {"DRYING_DEPTH", [](CardInput& in, Settings& s) { s.hydro.drying_depth = in.real(); }},
  {"WSEL_SMOOTHING_ITERATIONS", [](CardInput& in, Settings& s) { s.hydro.wsel_smoothing_iterations = in.integer(); }},
  {"MANNINGS_N_DATASET", [](CardInput& in, Settings& s) { dataset_path(in, s.run.manning_path); }},
  {"USE_FRIC_AMUT_FILES", [](CardInput& in, Settings& s) { if (in.switch_word() == "ON ") s.hydro.use_fric_amut_files = true; }},
  {"EDDY_VISC_FACTOR", [](CardInput& in, Settings& s) { s.hydro.eddy_visc_factor = static_cast<float>(in.real()); }},
  {"EDDY_VISCOSITY_CONSTANT", [](CardInput& in, Settings& s) { s.hydro.eddy_viscosity_constant = in.real(); }},
  {"EDDY_VISCOSITY_BOTTOM", [](CardInput& in, Settings& s) { s.hydro.eddy_viscosity_bottom = in.real(); }},
  {"EDDY_VISCOSITY_HORIZ", [](CardInput& in, Settings& s) {
     // EDDY_VISCOSITY_HORIZ and EDDY_VISCOSITY_HORIZONTAL are two spellings of one card. The flag
     // tells a value that was set from the default, and net_defaults raises it too.
     s.hydro.eddy_viscosity_horiz = in.real();
     s.hydro.eddy_viscosity_horiz_given = true; }},
  {"EDDY_VISCOSITY_HORIZONTAL", [](CardInput& in, Settings& s) {
     s.hydro.eddy_viscosity_horiz = in.real();
     s.hydro.eddy_viscosity_horiz_given = true; }},
  {"EDDY_VISCOSITY_WAVE", [](CardInput& in, Settings& s) { s.hydro.eddy_viscosity_wave = in.real(); }},
  {"EDDY_VISCOSITY_BREAKING", [](CardInput& in, Settings& s) { s.hydro.eddy_viscosity_breaking = in.real(); }},
  {"INCLUDE_VEGETATION", [](CardInput& in, Settings& s) { if (in.switch_word() == "ON ") s.hydro.include_vegetation = true; }},
  {"VEGETATION_STEM_DENSITY", [](CardInput& in, Settings& s) {
     s.hydro.stem_density_file = in.text();
     s.hydro.stem_density_path = in.text(); }},
  {"VEGETATION_DIAMETER", [](CardInput& in, Settings& s) { s.hydro.vegetation_diameter = in.real(); }},
  {"VEGETATION_HEIGHT", [](CardInput& in, Settings& s) { s.hydro.vegetation_height = in.real(); }},

  // Structures
  {"STRUCT_RM", [](CardInput& in, Settings& s) {
     StructureSettings& st = s.structures;
     const int n = in.integer();
     // Checked before the count is used as a size: cast to std::size_t, a negative number would
     // become a huge one.
     if (n < 0) in.card.fail("STRUCT_RM needs a count of 0 or more");
     st.structures_on = st.rubble_mound_on = true;
     // Cleared so that a second STRUCT_RM card replaces the cells of the first.
     st.rm_cells.clear();
     for (int k = 0; k < n; ++k) st.rm_cells.push_back(in.integer());
     // The three lists run parallel to rm_cells, with one entry per cell, and start with defaults
     // that STRUCT_RM_POR and STRUCT_RM_HC may replace later.
     st.rm_porosity.assign(static_cast<std::size_t>(n), 0.2f);
     st.rm_value.assign(static_cast<std::size_t>(n), -1.0f);
     st.rm_hc.assign(static_cast<std::size_t>(n), 2000.0f);
     console("Rubble Mound Structures (RM) Invoked");
     console("number of RM cells = " + std::to_string(n)); }},
  {"STRUCT_RM_POR", [](CardInput& in, Settings& s) { structure_values(in, s.structures.rm_porosity); }},
  {"STRUCT_RM_BASE", [](CardInput& in, Settings& s) { s.structures.rm_base = static_cast<float>(in.real()); }},
  {"STRUCT_RM_HC", [](CardInput& in, Settings& s) { structure_values(in, s.structures.rm_hc); }},
  {"STRUCT_CUL", [](CardInput& in, Settings& s) {
     StructureSettings& st = s.structures;
     const int n = in.integer();
     if (n < 0) in.card.fail("STRUCT_CUL needs a count of 0 or more");
     st.structures_on = st.culverts_on = true;
     st.culvert_cells.clear();
     // The inner braces fix the order of the two reads from left to right, which function
     // arguments would not. "2 10 11 20 21" gives the pairs 10, 11 and 20, 21.
     for (int k = 0; k < n; ++k) st.culvert_cells.push_back({in.integer(), in.integer()});
     const auto count = static_cast<std::size_t>(n);
     // One entry per culvert pair, in the order of culvert_cells; n counts pairs, not cells.
     st.culvert_invert.assign(count, 1.0f);
     st.culvert_diameter.assign(count, 0.67f);
     st.culvert_friction.assign(count, 0.025f);
     st.culvert_length.assign(count, 5.0f);
     console(" " + std::to_string(n) + " T");
     for (const auto& pair : st.culvert_cells)
       console("cul pair = " + std::to_string(pair[0]) + " " + std::to_string(pair[1])); }},
  {"STRUCT_CUL_INVERT", [](CardInput& in, Settings& s) { structure_values(in, s.structures.culvert_invert); }},
  {"STRUCT_CUL_DIA", [](CardInput& in, Settings& s) { structure_values(in, s.structures.culvert_diameter); }},
  {"STRUCT_CUL_FRIC", [](CardInput& in, Settings& s) { structure_values(in, s.structures.culvert_friction); }},
  {"STRUCT_CUL_LEN", [](CardInput& in, Settings& s) { structure_values(in, s.structures.culvert_length); }},

  // Boundaries
  {"HDRIVER_CELLSTRING", [](CardInput& in, Settings& s) { string_card(in, s.boundaries.h_strings); }},
  {"QDRIVER_CELLSTRING", [](CardInput& in, Settings& s) { string_card(in, s.boundaries.q_strings); }},
  {"MULTI_HDRIVER_CELLSTRING", [](CardInput& in, Settings& s) { string_card(in, s.boundaries.multi_h_strings); }},
  {"MULTI_VDRIVER_CELLSTRING", [](CardInput& in, Settings& s) { string_card(in, s.boundaries.multi_v_strings); }},
  {"TIDAL_CELLSTRING", [](CardInput& in, Settings& s) {
     in.text();  // the cells are read from the parameter file
     // Only the group comes from the card. The file is filled in by resolve_card_files, once
     // PARAMS_FILE is certain to have been read.
     s.boundaries.tidal_string.group = in.text();
     s.boundaries.tidal_string_given = true; }},
  {"TIDAL_CONSTITUENTS_BEGIN", [](CardInput& in, Settings& s) {
     BoundarySettings& b = s.boundaries;
     // Starts again at zero, so a second block overwrites the first from its first line on.
     b.tidal_constituent_count = 0;
     for (Record& line : in.block("TIDAL_CONSTITUENTS_END")) {
       // Tested before the count goes up, so `k` runs from 0 to 7 and a ninth line fails before it
       // can be stored.
       if (b.tidal_constituent_count == 8) line.fail("a tidal constituent block holds at most 8 lines");
       const auto k = static_cast<std::size_t>(b.tidal_constituent_count++);
       line.text();  // the name; the line's place decides the constituent
       b.tidal_amplitudes[k] = line.real();
       b.tidal_phases[k] = line.real();
     }
     // Set once the block has been read, even if it held no lines; the count tells how many
     // entries are filled.
     b.tidal_constituents_given = true; }},
  {"TIDAL_INPUT_FILE", [](CardInput& in, Settings& s) { s.boundaries.tidal_input_file = in.text(); }},
  {"MODIFY_BC_CONSTANT", [](CardInput& in, Settings& s) {
     const float offset = static_cast<float>(in.real());
     s.boundaries.bc_adjust_on = true;
     // A constant offset is stored as a series of two points with the same value, from time 0 to
     // 1.0e8, so it has the same form as the list from MODIFY_BC_VARIABLE. Both cards write the
     // same lists, and the later one replaces the earlier.
     s.boundaries.bc_adjust_times = {0.0f, 1.0e8f};
     s.boundaries.bc_adjust_offsets = {offset, offset}; }},
  {"MODIFY_BC_VARIABLE", [](CardInput& in, Settings& s) {
     const std::string name = in.text();
     auto file = TextReader::try_open(quenlo::to_path(name));
     // A file that cannot be opened is no reason to stop. The handler returns before it touches
     // any setting, so an earlier MODIFY_BC_CONSTANT stays in force.
     if (!file) {
       quenlo::log::message("WARNING: MODIFY_BC_VARIABLE file " + name + " not found; no offset");
       return;
     }
     s.boundaries.bc_adjust_on = true;
     s.boundaries.bc_adjust_times.clear();
     s.boundaries.bc_adjust_offsets.clear();
     // Each line that is not blank gives one time and one offset, in that order, so the two lists
     // keep the same length.
     while (auto record = file->next_nonblank_record("MODIFY_BC_VARIABLE")) {
       s.boundaries.bc_adjust_times.push_back(static_cast<float>(record->real()));
       s.boundaries.bc_adjust_offsets.push_back(static_cast<float>(record->real()));
     } }},

  // Wind and pressure
  {"WIND_INPUT_CURVE", [](CardInput& in, Settings& s) {
     s.forcing.wind_curve_file = in.text();
     s.forcing.wind_curve_group = in.text();
     // Only the names are stored here; READ_CARD_DATASETS opens the file later and reads the
     // curve.
     s.forcing.wind_curve_given = true; }},
  {"WIND_DRAG_COEFFICIENT", [](CardInput& in, Settings& s) { s.forcing.wind_drag_coefficient = static_cast<float>(in.real()); }},
  {"ANEMOMETER_HEIGHT", [](CardInput& in, Settings& s) { s.forcing.anemometer_height = in.real(); }},
  {"WIND_SPATIAL", [](CardInput& in, Settings& s) {
     // Does the work of OCEANWEATHER_WIND_FILE and OCEANWEATHER_XY_FILE in one card, with the wind
     // file first. All three write the same fields.
     s.forcing.wind_file_name = in.text();
     s.forcing.wind_xy_file_name = in.text();
     s.forcing.spatial_wind_on = true; }},
  {"OCEANWEATHER_WIND_FILE", [](CardInput& in, Settings& s) {
     s.forcing.wind_file_name = in.text();
     s.forcing.spatial_wind_on = true; }},
  {"OCEANWEATHER_XY_FILE", [](CardInput& in, Settings& s) {
     s.forcing.wind_xy_file_name = in.text();
     s.forcing.spatial_wind_on = true; }},
  {"PRESSURE", [](CardInput& in, Settings& s) {
     s.forcing.pressure_file_name = in.text();
     s.forcing.spatial_pressure_on = true; }},
  {"OCEANWEATHER_PRES_FILE", [](CardInput& in, Settings& s) {
     s.forcing.pressure_file_name = in.text();
     s.forcing.spatial_pressure_on = true; }},
  {"AMBIENT_ATM_PRESSURE", [](CardInput& in, Settings& s) { s.forcing.ambient_atm_pressure = in.real(); }},
  {"SYNOPTIC_PRES_INPUT_FILE", [](CardInput& in, Settings& s) { s.forcing.synoptic_pres_input_file = in.text(); }},
  {"SYNOPTIC_WSE_INPUT_FILE", [](CardInput& in, Settings& s) { s.forcing.synoptic_wse_input_file = in.text(); }},

  // Waves
  {"WAVE_RSTRESS_DATASET", [](CardInput& in, Settings& s) {
     dataset_path(in, s.forcing.wave_rstress_path);
     // The type follows the path just read: "NONE" gives 0, any other path 1. A later card can
     // therefore switch the forcing off again.
     s.forcing.wave_forcing_type = is_none(s.forcing.wave_rstress_path) ? 0 : 1; }},
  {"WAVE_HEIGHT_DATASET", [](CardInput& in, Settings& s) {
     wave_dataset(in, s, s.forcing.wave_height_path);
     s.forcing.wave_datasets_on = true; }},
  {"WAVE_PERIOD_DATASET", [](CardInput& in, Settings& s) { wave_dataset(in, s, s.forcing.wave_period_path); }},
  {"WAVE_DIRECTION_DATASET", [](CardInput& in, Settings& s) { wave_dataset(in, s, s.forcing.wave_direction_path); }},
  {"WAVE_DISS_DATASET", [](CardInput& in, Settings& s) { wave_dataset(in, s, s.forcing.wave_diss_path); }},
  {"USE_WAVE_STRESSES", [](CardInput& in, Settings&) { in.text(); }},
  {"USE_WAVE_BULK_FILES", [](CardInput& in, Settings& s) {
     // Only OFF has an effect; ON does not undo an earlier OFF.
     if (in.switch_word() == "OFF") {
       s.forcing.use_wave_bulk_files = false;
       s.forcing.use_wave_bulk_files_off = true;
     } }},
  {"WAVE_BOTTOM_FRICTION_COEF", [](CardInput& in, Settings& s) { s.forcing.wave_bottom_friction_coef = static_cast<float>(in.real()); }},
  {"OUTPUT_WAVEINFO", [](CardInput& in, Settings& s) { if (in.switch_word({"YES", "NO"}) == "YES") s.forcing.output_waveinfo = true; }},
  {"END_PARAMETERS", [](CardInput&, Settings& s) {
     // The switch takes effect here and not at USE_WAVE_BULK_FILES, so a wave dataset card between
     // the two cannot bring the file back. Reading does not end at this card, and a wave card
     // after it sets the file again.
     if (s.forcing.use_wave_bulk_files_off) s.forcing.wave_file = "NONE"; }},

  // Sediment
  {"CALC_SEDIMENT_TRANSPORT", [](CardInput& in, Settings& s) { switch_on_off(in, s.transport.calc_sediment_transport); }},
  {"SED_TRAN_FORMULATION", [](CardInput& in, Settings& s) {
     const std::string written = in.text();
     // Cut to 12 characters, enough for the longest name, LUND_VARNOK, with its 11.
     const std::string w = in.name_of(written).substr(0, 12);
     const auto named = std::find(formulation_names.begin(), formulation_names.end(), w);
     if (named == formulation_names.end())
       in.warn_word(written, formulation_names, "the formulation stays as it was");
     else
       s.transport.sed_tran_formulation = static_cast<int>(named - formulation_names.begin()) + 1;
     if (w == "NET") net_defaults(s); }},
  {"CONCENTRATION_PROFILE", [](CardInput& in, Settings& s) {
     // Always compared in upper case, whatever exact_words says. The spelling LUND-VARNOK has a
     // hyphen here, while the formulation name has an underscore.
     const std::string w = quenlo::UPPER_CASE(in.text()).substr(0, 12);
     if (w == "EXPONENTIAL") s.transport.concentration_profile = 1;
     else if (w == "VAN_RIJN") s.transport.concentration_profile = 2;
     else if (w == "LUND-VARNOK") s.transport.concentration_profile = 3;
     else s.transport.card_error = true; }},
  {"SED_TRAN_CALC_INTERVAL", [](CardInput& in, Settings& s) {
     s.transport.sed_tran_interval = in.real();
     // This card sets the salinity interval along with its own, and the place kept below shows
     // where that came from. SALINITY_CALC_INTERVAL clears the place when it follows; when it
     // stands before, its interval is overwritten here. SED_TRAN_CALC_TIMESTEP leaves salinity
     // alone.
     s.transport.salinity_interval = s.transport.sed_tran_interval;
     s.transport.salinity_interval_from_sediment = in.card.where().text(); }},
  {"SED_TRAN_CALC_TIMESTEP", [](CardInput& in, Settings& s) { s.transport.sed_tran_interval = in.real(); }},
  {"MORPH_UPDATE_INTERVAL", [](CardInput& in, Settings& s) { s.transport.morph_update_interval = in.real(); }},
  {"SED_TRAN_MORPH_UPDATE", [](CardInput& in, Settings& s) { s.transport.morph_update_interval = in.real() * 3600.0; }},
  {"SEDIMENT_GRAIN_SIZE", [](CardInput& in, Settings& s) { grain_size(in, s); }},
  {"CONSTANT_GRAIN_SIZE", [](CardInput& in, Settings& s) {
     grain_size(in, s);
     // CONSTANT_GRAIN_SIZE turns the variable bed size off, while TRANSPORT_GRAIN_SIZE and
     // D50_DATASET turn it on, so the last of these cards decides. SEDIMENT_GRAIN_SIZE leaves the
     // flag as it is.
     s.transport.variable_grain_size = false; }},
  {"TRANSPORT_GRAIN_SIZE", [](CardInput& in, Settings& s) {
     grain_size(in, s);
     s.transport.variable_grain_size = true;
     console("Using variable bed D50 and ");
     console("constant transport grain size"); }},
  {"D50_DATASET", [](CardInput& in, Settings& s) {
     dataset_path(in, s.transport.d50_path);
     s.transport.variable_grain_size = true; }},
  {"SEDIMENT_DENSITY", [](CardInput& in, Settings& s) { s.transport.sediment_density = in.real(); }},
  {"WATER_DENSITY", [](CardInput& in, Settings& s) { s.transport.water_density = in.real(); }},
  {"SEDIMENT_POROSITY", [](CardInput& in, Settings& s) { s.transport.porosity_factor = 1.0 / (1.0 - in.real()); }},
  {"SLOPE_COEFFICIENT", [](CardInput& in, Settings& s) { s.transport.slope_coefficient = in.real(); }},
  {"A_COEFFICIENT_WATANABE", [](CardInput& in, Settings& s) { s.transport.a_coefficient_watanabe = in.real(); }},
  {"THETA_CRITICAL", [](CardInput& in, Settings& s) { s.transport.theta_critical = in.real(); }},
  {"WATER_TEMPERATURE", [](CardInput& in, Settings& s) { s.transport.water_temperature = in.real(); }},
  {"RIPPLE_CALCULATIONS", [](CardInput& in, Settings& s) { switch_on_off(in, s.transport.ripple_calculations); }},
  {"BED_LOAD_SCALE_FACTOR", [](CardInput& in, Settings& s) { s.transport.bed_load_scale_factor = in.real(); }},
  {"SUSP_LOAD_SCALE_FACTOR", [](CardInput& in, Settings& s) { s.transport.susp_load_scale_factor = in.real(); }},
  {"MORPH_ACCEL_FACTOR", [](CardInput& in, Settings& s) { s.transport.morph_accel_factor = in.real(); }},
  {"HARDBOTTOM_DATASET", [](CardInput& in, Settings& s) { dataset_path(in, s.transport.hard_bottom_path); }},
  {"USE_AVALANCHING", [](CardInput& in, Settings& s) { if (in.switch_word() == "OFF") s.transport.use_avalanching = false; }},
  {"REPOSE_ANGLE", [](CardInput& in, Settings& s) { s.transport.repose_tan = std::tan(in.real() * std::numbers::pi / 180.0); }},
  {"SEDIMENT_FALL_VELOCITY", [](CardInput& in, Settings& s) { s.transport.sediment_fall_velocity = in.real(); }},

  // Non-equilibrium transport
  {"NETOVERRIDE", [](CardInput& in, Settings& s) {
     // Only ON acts. The formulation is set at once, and net_override makes FINISH_CARDS set it
     // again, so a later SED_TRAN_FORMULATION or COHESIVE_E card cannot change it for good.
     if (in.switch_word() == "ON ") {
       net_defaults(s);
       s.transport.calc_sediment_transport = 1;
       s.transport.net_override = true;
     } }},
  {"NET_TRANSPORT_CAPACITY", [](CardInput& in, Settings& s) {
     const std::string w = in.name();
     // A name that is not listed gets 1 without a warning. Code 2, WATANABE, makes FINISH_CARDS
     // ask for A_COEFFICIENT_WATANABE as well.
     s.transport.net_transport_capacity =
         w == "RELEASE" ? 0 : w == "WATANABE" ? 2 : w == "VAN_RIJN" ? 3 : w == "WU" ? 4 : 1; }},
  {"NET_ADVECTION_SCHEME", [](CardInput& in, Settings& s) {
     const std::string w = in.word3();
     // HLP gives 2, OFF gives 0, and any other word gives 1 without a warning.
     s.transport.net_advection_scheme = w == "HLP" ? 2 : w == "OFF" ? 0 : 1; }},
  {"NET_BEDSLOPE_SCHEME", [](CardInput& in, Settings& s) {
     const std::string w = in.word3();
     // Differs from the advection scheme in one more word: CEN, also as the start of a longer
     // word, gives 3.
     s.transport.net_bedslope_scheme = w == "HLP" ? 2 : w == "OFF" ? 0 : w == "CEN" ? 3 : 1; }},
  {"NET_DIFFUSION_SCHEME", [](CardInput& in, Settings& s) { s.transport.net_diffusion_scheme = in.word3() == "OFF" ? 0 : 1; }},
  {"NET_AVALANCHING_METHOD", [](CardInput& in, Settings& s) { s.transport.net_avalanching_method = in.integer(); }},
  {"NET_INFLOW_BC_CONC", [](CardInput& in, Settings& s) {
     s.transport.net_inflow_bc_conc = quenlo::UPPER_CASE(in.text()) == "EQUILIBRIUM" ? 1 : 0; }},
  {"NET_LOADING_FACTOR", [](CardInput& in, Settings& s) { s.transport.net_loading_factor = in.real(); }},
  {"HIDING_EXPOSURE_COEFFICIENT", [](CardInput& in, Settings& s) { s.transport.hiding_exposure_coefficient = in.real(); }},
  {"ADAPTATION_COEFF_SUSPENDED", [](CardInput& in, Settings& s) {
     const double x = in.real();
     s.transport.adaptation_coeff_suspended = x;
     // The value also picks the mode: within 0.1 of 1.0 it is 1, otherwise 2. So 1.05 gives mode 1
     // and 0.5 gives mode 2.
     s.transport.adaptation_coeff_suspended_mode = std::abs(x - 1.0) < 0.1 ? 1 : 2; }},
  {"ADAPTATION_LENGTH_BED", [](CardInput& in, Settings& s) {
     const double x = in.real();
     s.transport.adaptation_length_bed = x;
     // The sign picks the mode: 0 and above give 1, a negative number gives 2.
     s.transport.adaptation_length_bed_mode = x >= 0.0 ? 1 : 2; }},
  {"ADAPTATION_LENGTH_TOTAL", [](CardInput& in, Settings& s) {
     const double x = in.real();
     s.transport.adaptation_length_total = x;
     // A positive length gives mode 0, a number within 0.1 of -1 gives 1, and the rest, 0
     // included, gives 2. So 50 gives 0, -1 gives 1 and -2 gives 2. The tolerance spares an exact
     // comparison of floating-point numbers.
     s.transport.adaptation_length_total_mode = x > 0.0 ? 0 : std::abs(1.0 + x) < 0.1 ? 1 : 2; }},

  // Cohesive sediment and salinity
  {"COHESIVE_E", [](CardInput& in, Settings& s) {
     s.transport.cohesive_e = static_cast<float>(in.real());
     // Giving this value also chooses formulation 5, COHES, with no SED_TRAN_FORMULATION card
     // needed. If both cards are present, the later one decides.
     s.transport.sed_tran_formulation = 5; }},
  {"COHESIVE_TCRIT_EROSION", [](CardInput& in, Settings& s) { s.transport.cohesive_tcrit_erosion = static_cast<float>(in.real()); }},
  {"COHESIVE_TCRIT_DEPOSITION", [](CardInput& in, Settings& s) { s.transport.cohesive_tcrit_deposition = static_cast<float>(in.real()); }},
  {"COHESIVE_WS_MAX", [](CardInput& in, Settings& s) { s.transport.cohesive_ws_max = static_cast<float>(in.real()); }},
  {"COHESIVE_CONC_MAX", [](CardInput& in, Settings& s) { s.transport.cohesive_conc_max = static_cast<float>(in.real()); }},
  {"COHESIVE_CONC_PEAK", [](CardInput& in, Settings& s) { s.transport.cohesive_conc_peak = static_cast<float>(in.real()); }},
  {"COHES_FLOW_BC_INPUT", [](CardInput& in, Settings& s) {
     s.transport.cohes_bc_file = in.text();
     s.transport.cohes_flow_bc_on = true; }},
  {"CALC_SALINITY", [](CardInput& in, Settings& s) { s.transport.calc_salinity = in.switch_word({"ON", "OFF"}, switched_on) != "OFF"; }},
  {"SALINITY_DENSITY", [](CardInput& in, Settings& s) { s.transport.salinity_density = in.switch_word({"ON", "OFF"}, switched_on) != "OFF"; }},
  {"SALINITY_IC", [](CardInput& in, Settings& s) { s.transport.salinity_ic = static_cast<float>(in.real()); }},
  {"SALINITY_CALC_INTERVAL", [](CardInput& in, Settings& s) {
     s.transport.salinity_interval = in.real();
     // An empty place marks the salinity interval as its own and no longer taken over from the
     // sediment card.
     s.transport.salinity_interval_from_sediment.clear(); }},

  // Observation cells and their files
  {"FLOW_OBS_CELLS_BEGIN", [](CardInput& in, Settings& s) {
     // The block replaces the cells of an earlier one; it does not add to them.
     s.output.flow_obs_cells = observation_block(in, "FLOW_OBS_CELLS_END");
     s.output.flow_obs_on = true; }},
  {"ELEV_OBS_CELLS_BEGIN", [](CardInput& in, Settings& s) {
     s.output.elev_obs_cells = observation_block(in, "ELEV_OBS_CELLS_END");
     s.output.elev_obs_on = true;
     // The count starts again from the elevation cells, and a Q_TRANS_OBS_CELLS block after this
     // one adds its own: 5 elevation cells and 3 more make 8.
     s.output.q_trans_obs_count = static_cast<int>(s.output.elev_obs_cells.size()); }},
  {"Q_TRANS_OBS_CELLS_BEGIN", [](CardInput& in, Settings& s) {
     // Only the number of cells is used here; the cells themselves are dropped once the block is
     // read.
     s.output.q_trans_obs_count += static_cast<int>(observation_block(in, "Q_TRANS_OBS_CELLS_END").size()); }},
  {"TIME_SERIES_INCREMENT", [](CardInput& in, Settings& s) { s.output.time_series_increment = in.integer(); }},
  {"U_TIME_SERIES_OUTPUT", [](CardInput& in, Settings& s) { observation_file(in, s.output.u_time_series_output); }},
  {"V_TIME_SERIES_OUTPUT", [](CardInput& in, Settings& s) { observation_file(in, s.output.v_time_series_output); }},
  {"ETA_TIME_SERIES_OUTPUT", [](CardInput& in, Settings& s) { observation_file(in, s.output.eta_time_series_output); }},
  {"FLOW_RATE_INCREMENT", [](CardInput& in, Settings& s) {
     s.output.flow_rate_increment = in.integer();
     // The transport increment follows the flow increment until a Q_TRANS_RATE_INCREMENT card
     // after this one sets it apart.
     s.output.q_trans_rate_increment = s.output.flow_rate_increment; }},
  {"X_FLOW_RATE_OUTPUT", [](CardInput& in, Settings& s) { observation_file(in, s.output.x_flow_rate_output); }},
  {"Y_FLOW_RATE_OUTPUT", [](CardInput& in, Settings& s) { observation_file(in, s.output.y_flow_rate_output); }},
  {"Q_TRANS_RATE_INCREMENT", [](CardInput& in, Settings& s) { s.output.q_trans_rate_increment = in.integer(); }},
  {"QX_TRANS_RATE_OUTPUT", [](CardInput& in, Settings&) { in.text(); in.text(); }},
  {"QY_TRANS_RATE_OUTPUT", [](CardInput& in, Settings&) { in.text(); in.text(); }},

  // Global solution datasets
  {"GLOBAL_VELOCITY_OUTPUT", [](CardInput& in, Settings& s) {
     global_output(in, s, s.output.velocity_path);
     // The dataset's name is the last part of its path and is derived anew each time the card is
     // read, so the two always agree here.
     s.output.velocity_name = last_component(s.output.velocity_path, '/'); }},
  {"GLOBAL_WATER_LEVEL_OUTPUT", [](CardInput& in, Settings& s) {
     global_output(in, s, s.output.water_level_path);
     s.output.water_level_name = last_component(s.output.water_level_path, '/'); }},
  {"GLOBAL_MORPHOLOGY_OUTPUT", [](CardInput& in, Settings& s) {
     global_output(in, s, s.output.morphology_path);
     // The name is cut to 80 characters after it is split off, so a long path does not shorten it.
     s.output.morphology_name = last_component(s.output.morphology_path, '/').substr(0, 80); }},
  {"GLOBAL_TRANS_RATE_OUTPUT", [](CardInput& in, Settings& s) { global_output(in, s, s.output.trans_rate_path); }},
  {"GLBL_EDDY_VISCOSITY_OUTPUT", [](CardInput& in, Settings& s) { global_output(in, s, s.output.eddy_viscosity_path); }},
  {"GLBL_CONCENTRATION_OUTPUT", [](CardInput& in, Settings& s) { s.output.concentration_path = in.text(); }},
  {"GLBL_CONC_CAPAC_OUTPUT", [](CardInput& in, Settings& s) { s.output.conc_capacity_path = in.text(); }},
  {"GLBL_COHES_CONC_OUTPUT", [](CardInput& in, Settings& s) { s.output.cohes_conc_path = in.text(); }},
  {"GLBL_COHES_TBMAX_OUTPUT", [](CardInput& in, Settings& s) { s.output.cohes_tbmax_path = in.text(); }},
  {"GLBL_SALT_CONC_OUTPUT", [](CardInput& in, Settings& s) { s.output.salt_conc_path = in.text(); }},
  {"GLOBAL_OUTPUT_TYPE", [](CardInput& in, Settings& s) { s.output.global_output_type = in.text(); }},

  // Time lists, statistics and flags
  {"TIME_SERIES_1", [](CardInput& in, Settings& s) { time_list(in, s.output.time_series[0]); }},
  {"TIME_SERIES_2", [](CardInput& in, Settings& s) { time_list(in, s.output.time_series[1]); }},
  {"TIME_SERIES_3", [](CardInput& in, Settings& s) { time_list(in, s.output.time_series[2]); }},
  {"TIME_SERIES_4", [](CardInput& in, Settings& s) { time_list(in, s.output.time_series[3]); }},
  {"WSE_OUT_TIMES_LIST", [](CardInput& in, Settings& s) { times_list_number(in, s.output.wse_out_times_list); }},
  {"VEL_OUT_TIMES_LIST", [](CardInput& in, Settings& s) { times_list_number(in, s.output.vel_out_times_list); }},
  {"MORPH_OUT_TIMES_LIST", [](CardInput& in, Settings& s) { times_list_number(in, s.output.morph_out_times_list); }},
  {"TRANS_OUT_TIMES_LIST", [](CardInput& in, Settings& s) { times_list_number(in, s.output.trans_out_times_list); }},
  {"VISC_OUT_TIMES_LIST", [](CardInput& in, Settings& s) { times_list_number(in, s.output.visc_out_times_list); }},
  {"EDDY_OUT_TIMES_LIST", [](CardInput& in, Settings& s) { times_list_number(in, s.output.visc_out_times_list); }},
  {"WAVE_OUT_TIMES_LIST", [](CardInput& in, Settings&) { in.integer(); }},
  {"SAL_OUT_TIMES_LIST", [](CardInput& in, Settings&) { in.integer(); }},
  {"GLOBAL_STATISTICS", [](CardInput& in, Settings& s) {
     OutputSettings& o = s.output;
     // Start, end and interval are taken in this order from the card. An interval below about
     // 0.001, zero and negative ones included, leaves statistics off.
     o.statistics_start = in.real();
     o.statistics_end = in.real();
     o.statistics_interval = in.real();
     constexpr double small = static_cast<double>(0.001f);
     o.statistics_on = !(o.statistics_interval < small || o.statistics_end == small); }},
  {"WRITE_SCATTER_SOLUTION", [](CardInput& in, Settings& s) {
     s.output.scatter_file = in.text();
     // Puts the name given between two fixed parts: Run1 becomes "2DScatterModule/Run1/Datasets".
     // The whole path is cut to 200 characters, so a very long name loses the end of the path.
     s.output.scatter_path = ("2DScatterModule/" + trimmed(in.text()) + "/Datasets").substr(0, 200);
     s.output.scatter_output = true; }},
  {"VECTOR_OUTPUT_AT_CENTERS", [](CardInput&, Settings& s) { s.output.vector_output_at_centers = true; }},
  {"WRITE_PREVIOUS_FORMAT", [](CardInput&, Settings& s) { s.output.write_previous_format = true; }},
  {"WRITE_RAM_OUTPUT", [](CardInput&, Settings& s) { s.output.write_ram_output = s.output.write_previous_format = true; }},
  {"QUENLO_DEVELOPER", [](CardInput&, Settings& s) { s.output.quenlo_developer = true; }},
};
// clang-format on

void warn_unknown(const std::string& keyword) {
  quenlo::log::console(" WARNING: UNRECOGNIZED CARD: " + keyword);
}

}  // namespace

// The table is constant and lasts as long as the program, so the span may be kept.
std::span<const Card> card_table() { return cards; }

// Searches from the top and returns the first entry with the same name, or a null pointer when
// there is none; callers must check for that. Case counts, so "grid_file" does not find GRID_FILE.
const Card* find_card(std::string_view keyword) {
  const std::string_view key = keyword.substr(0, keyword_length);
  for (const Card& c : cards)
    if (c.keyword == key) return &c;
  return nullptr;
}

// Runs the cards from the reader's present position to the end of the file, each as soon as it is
// read. `unknown` is called for a keyword outside the table and must be a valid function, because
// it is not tested for null.
void read_keyword_cards(TextReader& file, Settings& settings,
                        void (*unknown)(const std::string& keyword)) {
  std::string line;
  while (file.next_line(line)) {
    std::vector<std::string> fields = quenlo::split_fields(line);
    // Lines without fields and those whose first field starts with '!' or '#' are skipped. This
    // holds between cards only: a handler that fetches more values or reads a block takes such
    // lines as they come.
    if (fields.empty() || fields[0].empty() || fields[0][0] == '!' || fields[0][0] == '#') continue;
    const std::string keyword = fields[0].substr(0, keyword_length);
    const Card* card = find_card(keyword);
    if (card == nullptr) {
      unknown(keyword);
      // Only this one line is passed over. If the unknown card had further lines, each is looked
      // up as a keyword in turn.
      continue;
    }
    Record record(std::move(fields), file.location(), keyword);
    // Steps past the keyword, so the handler's first read gives the first value.
    record.skip();
    // The handler shares `file` with this loop. Whatever continuation or block lines it reads are
    // gone when the loop asks for the next line, so they are not mistaken for cards.
    CardInput input{record, file};
    card->handle(input, settings);
  }
}

namespace {

// missing_value marks a setting that no card has filled, and the exact comparison is meant for
// that mark alone. `failed` is only ever raised, never lowered, so a run of calls reports every
// missing card before FINISH_CARDS stops.
void check_missing(const char* keyword, double value, bool also_diagnostic, bool& failed) {
  if (value != missing_value) return;
  const std::string line = std::string("ERROR: MISSING CARD - ") + keyword;
  if (also_diagnostic)
    quenlo::log::message(line);
  else
    quenlo::log::console(line);
  failed = true;
}

}  // namespace

// Call this once all card files have been read, since a later card could still supply a missing
// value or change a file name. Checks of the sediment cards apply only to keyword files with
// transport switched on.
void FINISH_CARDS(Settings& s) {
  TransportSettings& t = s.transport;
  // The last formulation card decides, unless the override holds NET.
  if (t.net_override) t.sed_tran_formulation = 4;
  bool failed = t.card_error;
  if (t.calc_sediment_transport == 1 && !is_positional(s.run)) {
    switch (t.sed_tran_formulation) {
      case 1:
        check_missing("A_COEFFICIENT_WATANABE", t.a_coefficient_watanabe, false, failed);
        check_missing("THETA_CRITICAL", t.theta_critical, false, failed);
        break;
      case 3:
        if (t.concentration_profile == -1) {
          quenlo::log::console("ERROR: MISSING CARD - CONCENTRATION_PROFILE");
          failed = true;
        }
        // Formulation 3 needs a concentration profile and, beyond that, the same three cards as
        // formulation 2.
        [[fallthrough]];
      case 2:
        check_missing("WATER_TEMPERATURE", t.water_temperature, false, failed);
        check_missing("BED_LOAD_SCALE_FACTOR", t.bed_load_scale_factor, false, failed);
        check_missing("SUSP_LOAD_SCALE_FACTOR", t.susp_load_scale_factor, false, failed);
        break;
      case 4:
        check_missing("BED_LOAD_SCALE_FACTOR", t.bed_load_scale_factor, true, failed);
        check_missing("SUSP_LOAD_SCALE_FACTOR", t.susp_load_scale_factor, true, failed);
        // With the WATANABE capacity, NET needs that formula's coefficient too, but not
        // THETA_CRITICAL.
        if (t.net_transport_capacity == 2)
          check_missing("A_COEFFICIENT_WATANABE", t.a_coefficient_watanabe, true, failed);
        break;
      // Formulation 5 has no card that must be given. The empty case keeps it out of the default
      // branch, which would report a wrong formulation.
      case 5: break;
      default:
        quenlo::log::console("ERROR: WRONG OR MISSING CARD - SED_TRAN_FORMULATION");
        failed = true;
    }
  }
  // Stops only here, after all the checks, so that one run lists all the errors. A bad
  // CONCENTRATION_PROFILE does not stop a run without sediment transport.
  if (failed && t.calc_sediment_transport == 1 && !is_positional(s.run)) {
    quenlo::log::message("ERROR READING IN CONTROL FILE");
    quenlo::log::message("CORRECT ALL \"ERROR:\" STATEMENTS BEFORE RESTARTING");
    stop_after_pressreturn("ERROR: See QUENLO_DIAG.TXT");
  }

  // Has to come before the NONE handling below, because it assigns the wave stress file afresh and
  // would undo it.
  if (!is_positional(s.run)) resolve_card_files(s);
  // Brings the spellings of NONE, such as " none ", to one form, so that code after this can
  // compare with "NONE" directly.
  for (std::string* name : {&s.forcing.wind_curve_file, &s.forcing.wave_file,
                            &s.forcing.wave_rstress_file, &s.run.hot_start_output_file})
    if (is_none(*name)) *name = "NONE";
  // Without a dataset path there is nothing to read, so the grid file that was just filled in is
  // taken out again.
  if (s.forcing.wave_rstress_path.empty() || is_none(s.forcing.wave_rstress_path))
    s.forcing.wave_rstress_file = "NONE";
}

// Fills in the files that the dataset cards leave open: the parameter file for latitudes and tidal
// cells, the grid file for hard bottom and waves. It overwrites earlier names, so it can be called
// again after GRID_FILE or PARAMS_FILE has changed.
void resolve_card_files(Settings& s) {
  s.run.latitude_file = s.run.params_file;
  s.boundaries.tidal_string.file = s.run.params_file;
  s.transport.hard_bottom_file = s.run.grid_file;
  s.forcing.wave_rstress_file = s.run.grid_file;
  // A keyword file's wave file is "NONE" or the grid file, as its last wave card left it.
  if (!is_none(s.forcing.wave_file)) s.forcing.wave_file = s.run.grid_file;
}

// Uses the first argument if such a file exists and the default name otherwise, and returns the
// name it read. It does not call FINISH_CARDS, so the settings are not yet checked or complete on
// return.
std::filesystem::path READ_CARD_FILE(const std::vector<std::string>& arguments,
                                     Settings& settings) {
  std::filesystem::path name = default_card_file;
  if (arguments.empty()) {
    quenlo::log::console(std::string("No arguments passed, using default name \"") +
                         default_card_file + "\"");
  } else if (std::filesystem::exists(quenlo::to_path(arguments[0]))) {
    name = quenlo::to_path(arguments[0]);
  } else {
    quenlo::log::console("\"" + arguments[0] + "\" not found, using default");
  }
  // True only when the default is missing as well, since a name taken from the arguments was found
  // just above.
  if (!std::filesystem::exists(name)) {
    stop_after_pressreturn("ERROR: PARAMETER FILE NOT FOUND, CHECK QUENLO-DIAG.TXT",
                           {"Default parameter file not found - Stopping"});
  }
  // Records the file really used, which may be the default and not the argument.
  settings.run.card_file = name.string();
  TextReader file(name);
  // The first record names the format version: from 3.5 on the file is one of keywords, below
  // it the older positional layout.
  const Record first = file.read_values(2, "the first record (title and format version)");
  settings.run.card_format_version = first.real_at(2);
  // The version decides which reader takes over, so it must be stored first. Both readers go on
  // with the same `file`, after the first record.
  if (is_positional(settings.run)) {
    READ_POSITIONAL_CARDS(file, settings);
    return name;
  }
  read_keyword_cards(file, settings, warn_unknown);
  return name;
}

}  // namespace flowhs
