/*
 * Reads a second card file whose settings are laid over those already in `settings`. READ_ADVANCED
 * lets through only keywords of its own table, gives each card to the handler the main file uses,
 * and then calls after_main for the differences and the console line. Cards act in the order of
 * the file, so a later one can undo what an earlier one set.
 */
#include "cards/advanced_file.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "cards/card_file.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "common/records.hpp"

namespace flowhs {

namespace {

// Longer keywords are cut to this length before the lookup, so a longer entry in the table could
// never match.
constexpr std::size_t keyword_length = 30;

// An entry here is not enough by itself: find_card must know the keyword too, or the card is
// reported as not found. The size has to grow with the list.
constexpr std::array<std::string_view, 61> keywords = {
    "USE_AVALANCHING",
    "REPOSE_ANGLE",
    "USE_FRIC_AMUT_FILES",
    "QUENLO_DEVELOPER",
    "USE_WAVE_BULK_FILES",
    "WRITE_PREVIOUS_FORMAT",
    "WRITE_RAM_OUTPUT",
    "OUTPUT_WAVEINFO",
    "WIND_DRAG_COEFFICIENT",
    "WRITE_SCATTER_SOLUTION",
    "INCLUDE_VEGETATION",
    "VEGETATION_STEM_DENSITY",
    "VEGETATION_DIAMETER",
    "VEGETATION_HEIGHT",
    "EDDY_VISCOSITY_CONSTANT",
    "EDDY_VISCOSITY_BOTTOM",
    "EDDY_VISCOSITY_HORIZ",
    "EDDY_VISCOSITY_HORIZONTAL",
    "EDDY_VISCOSITY_WAVE",
    "EDDY_VISCOSITY_BREAKING",
    "WATER_DENSITY",
    "WATER_TEMPERATURE",
    "OPENMP_THREADS",
    "OPENMP_PROCESSORS",
    "SED_TRAN_FORMULATION",
    "NETOVERRIDE",
    "SED_TRAN_CALC_INTERVAL",
    "MORPH_UPDATE_INTERVAL",
    "SEDIMENT_DENSITY",
    "SEDIMENT_POROSITY",
    "SEDIMENT_FALL_VELOCITY",
    "SLOPE_COEFFICIENT",
    "BED_LOAD_SCALE_FACTOR",
    "SUSP_LOAD_SCALE_FACTOR",
    "MORPH_ACCEL_FACTOR",
    "GLBL_CONCENTRATION_OUTPUT",
    "GLBL_CONC_CAPAC_OUTPUT",
    "ADAPTATION_COEFF_SUSPENDED",
    "ADAPTATION_LENGTH_BED",
    "ADAPTATION_LENGTH_TOTAL",
    "NET_ADVECTION_SCHEME",
    "NET_BEDSLOPE_SCHEME",
    "NET_DIFFUSION_SCHEME",
    "NET_AVALANCHING_METHOD",
    "NET_TRANSPORT_CAPACITY",
    "COHESIVE_E",
    "COHESIVE_TCRIT_EROSION",
    "COHESIVE_TCRIT_DEPOSITION",
    "COHESIVE_WS_MAX",
    "COHESIVE_CONC_MAX",
    "COHESIVE_CONC_PEAK",
    "GLBL_COHES_CONC_OUTPUT",
    "GLBL_COHES_TBMAX_OUTPUT",
    "COHES_FLOW_BC_INPUT",
    "CALC_SALINITY",
    "SALINITY_IC",
    "SALINITY_CALC_INTERVAL",
    "GLBL_SALT_CONC_OUTPUT",
    "SAL_OUT_TIMES_LIST",
    "NONCONFORMING_GRID",
    "VECTOR_OUTPUT_AT_CENTERS",
};

// The first value of a card as written, read again by the caller's record (words and numbers are
// read by the main handler; the echo shows what it read).
std::string first_word(const quenlo::Record& card) {
  // Field 0 is the keyword. A card without a value gives an empty word, which the comparisons in
  // after_main can take.
  return card.size() >= 2 ? card.fields()[1] : std::string();
}

// Where this file differs from the main file, applied after the main file's handler; and the
// line that tells what the card did, or empty for none.
std::string after_main(std::string_view keyword, const std::string& word, Settings& s) {
  // Padding to three characters makes "ON" into "ON ", which is what the tests compare with;
  // "ONLY" becomes "ONL" and does not match. Case counts, so "on" does not match either.
  const std::string word3 = (word + "   ").substr(0, 3);
  TransportSettings& t = s.transport;
  HydroSettings& h = s.hydro;
  if (keyword == "USE_AVALANCHING") return word3 == "OFF" ? "-- AVALANCHING IS \"OFF\"" : "";
  // Shows the value held in the settings after the handler ran, not the text of the card.
  if (keyword == "REPOSE_ANGLE") return fmt::format("-- REPOSE ANGLE SET TO \"{}", t.repose_tan);
  if (keyword == "USE_FRIC_AMUT_FILES") return word3 == "ON " ? "-- FRICTION OUTPUT IS \"ON\"" : "";
  if (keyword == "QUENLO_DEVELOPER") return "-- DEVLOPER ACCESS IS GRANTED";
  if (keyword == "USE_WAVE_BULK_FILES")
    return "-- WAVE BULK FILES WILL NOT BE USED\"" + word3 + "\"";
  if (keyword == "WRITE_PREVIOUS_FORMAT") return "-- ASCII OUTPUT OF SOME DATA WILL BE GENERATED";
  if (keyword == "WRITE_RAM_OUTPUT") return "-- RAM OUTPUT WILL BE GENERATED";
  if (keyword == "OUTPUT_WAVEINFO") return "-- WAVE DATASET INFORMATION WILL BE GENERATED";
  if (keyword == "WIND_DRAG_COEFFICIENT")
    return fmt::format("-- WIND DRAG COEFFICIENT SET TO {}", s.forcing.wind_drag_coefficient);
  if (keyword == "WRITE_SCATTER_SOLUTION")
    return "-- SOLUTION WILL ALSO BE WRITTEN AS ASCII IN SCATTER FORMAT";
  // Each thread card here also withdraws the other.
  if (keyword == "OPENMP_THREADS") s.run.openmp_processors = -1;
  // If the file holds both thread cards, the later one stands.
  if (keyword == "OPENMP_PROCESSORS") s.run.openmp_threads = -1;
  // NET chosen here also switches transport on, with a larger horizontal mixing coefficient.
  if (keyword == "SED_TRAN_FORMULATION" && word.substr(0, 12) == "NET") {
    // These assignments come after the handler and overwrite a horizontal mixing value set by an
    // earlier card. Only the exact word "NET" leads here; a longer word starting with it does not.
    t.calc_sediment_transport = 1;
    h.eddy_viscosity_horiz = 0.6;
  }
  // The override here also sets the wave and breaking mixing coefficients.
  if (keyword == "NETOVERRIDE" && word3 == "ON ") {
    h.eddy_viscosity_wave = 0.5;
    h.eddy_viscosity_breaking = 2.5;
  }
  return {};
}

}  // namespace

// Trailing blanks go first, then the last 8 characters, whatever they are: "bay.QLCARDS" becomes
// "bay-NEW.QLCARDS". A name of 8 characters or fewer leaves just "-NEW.QLCARDS".
std::filesystem::path advanced_file_name(const std::string& card_file) {
  std::string name = card_file.substr(0, card_file.find_last_not_of(' ') + 1);
  name.resize(name.size() > 8 ? name.size() - 8 : 0);
  return quenlo::to_path(name + "-NEW.QLCARDS");
}

// The span points into the constant table, so it stays valid for the whole run.
std::span<const std::string_view> advanced_keywords() { return keywords; }

void READ_ADVANCED(const std::filesystem::path& path, Settings& settings) {
  quenlo::TextReader file(path);
  bool header = false;
  std::string line;
  while (file.next_line(line)) {
    std::vector<std::string> fields = quenlo::split_fields(line);
    // Blank lines and lines whose first field starts with '!' are passed over without a warning.
    if (fields.empty() || fields[0].empty() || fields[0][0] == '!') continue;
    const std::string keyword = fields[0].substr(0, keyword_length);
    // The table is asked first, so a card the main file accepts is still refused here when it is
    // not listed.
    const Card* card = std::find(keywords.begin(), keywords.end(), keyword) != keywords.end()
                           ? find_card(keyword)
                           : nullptr;
    if (card == nullptr) {
      quenlo::log::console(" WARNING: ADVANCED CARD NOT FOUND - " + keyword);
      continue;
    }
    // `fields` is moved away here; `keyword` is a copy of its own and stays usable.
    quenlo::Record record(std::move(fields), file.location(), keyword);
    record.skip();
    CardInput input{record, file, true};
    card->handle(input, settings);
    // Must follow the handler, because after_main overrides some of what it stored and prints
    // values it has just read.
    const std::string echo = after_main(keyword, first_word(record), settings);
    // No echo does not mean no effect, as the card has already been applied. The heading below
    // waits for the first echo, so a file of silent cards prints none.
    if (echo.empty()) continue;
    if (!header) quenlo::log::console(" ADVANCED OPTIONS FILE WILL BE USED");
    header = true;
    quenlo::log::console(" " + echo);
  }
  quenlo::log::console("");
}

}  // namespace flowhs
