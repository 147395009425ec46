/*
 * Fills the shared Settings from two optional keyword card files, one for salinity and one for
 * cohesive sediment. Each reader returns false and changes nothing when its file cannot be opened;
 * otherwise it sets defaults first and lets the cards overwrite them. The salinity reader takes
 * the first word of a record as keyword, while the cohesive reader searches through the words. The
 * sediment switch and the NET override must be settled before the cohesive reader runs.
 */
#include "cards/side_card_files.hpp"

#include <fmt/format.h>

#include "cards/global_procedures.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/records.hpp"
#include "common/utility.hpp"

namespace flowhs {

// Salinity that is already on wins: the file is not opened and earlier values stand. A file
// without cards still switches salinity on, at 32.
bool READ_SALINITY_CARD_FILE(const std::filesystem::path& file, Settings& settings) {
  TransportSettings& t = settings.transport;
  if (t.calc_salinity) return false;
  auto reader = quenlo::TextReader::try_open(file);
  if (!reader) return false;
  t.salinity_ic = 32.0f;
  t.calc_salinity = true;
  while (auto card = reader->next_record()) {
    if (!card->has_more()) continue;
    const std::string keyword = quenlo::UPPER_CASE(card->text());
    if (keyword.empty() || keyword[0] == '!') continue;
    quenlo::log::console(" " + keyword);
    if (keyword == "SALINITY_IC") {
      t.salinity_ic = card->real_float();
      quenlo::log::console(fmt::format(" Salt IC = {}", t.salinity_ic));
    } else if (keyword == "GLOBAL_SALT_CONC_OUTPUT") {
      settings.output.salt_conc_path = card->text();
    } else if (keyword == "SALT_FLOW_BC_INPUT") {
      t.salt_flow_bc_file = card->text();
      t.salt_flow_bc_on = true;
    } else if (keyword == "SALT_WSE_BC_INPUT") {
      t.salt_wse_bc_file = card->text();
      t.salt_wse_bc_on = true;
    } else if (keyword == "SALT_TIMESTEP") {
      t.salinity_interval = static_cast<double>(card->real_float());
      t.salinity_interval_from_sediment.clear();
    } else if (keyword != "END_PARAMETERS") {
      // END_PARAMETERS escapes this warning but does not end the loop, so cards below it still
      // count.
      quenlo::log::console(" WARNING: " + file.string() + ", line " +
                           std::to_string(reader->line_number()) + ": unknown card " + keyword +
                           " is skipped");
    }
  }
  quenlo::log::diagnostic("found and read in salinity input file");
  return true;
}

bool READ_COHESIVE_CARD_FILE(const std::filesystem::path& file, Settings& settings) {
  auto reader = quenlo::TextReader::try_open(file);
  if (!reader) return false;
  TransportSettings& t = settings.transport;
  // The file selects the cohesive formulation, unless the override holds NET.
  t.sed_tran_formulation = t.net_override ? 4 : 5;
  // Without sediment transport the formulation becomes 0, yet reading goes on: the values are
  // stored and the two checks at the end can still stop the run.
  if (t.calc_sediment_transport != 1) {
    quenlo::log::diagnostic("sedtrans is not activated but cohesive cards available");
    quenlo::log::diagnostic("cohesive transport will not be simulated");
    t.sed_tran_formulation = 0;
  }
  // These defaults replace earlier values as soon as the file exists, even if it names none of
  // them.
  t.cohesive_e = 1.0f;
  t.cohesive_tcrit_erosion = 1.2f;
  t.cohesive_tcrit_deposition = 0.8f;
  t.cohesive_ws_max = 1.0f;
  t.cohesive_conc_max = 1.0e6f;
  t.cohesive_conc_peak = 300.0f;
  using Setter = void (*)(quenlo::Record&, Settings&);
  // Names are compared whole, so the order of entries is free. The lambdas must capture nothing,
  // or they would not convert to the plain function pointer.
  const std::pair<const char*, Setter> cards[] = {
      {"COHESIVE_E",
       [](quenlo::Record& r, Settings& s) { s.transport.cohesive_e = r.real_float(); }},
      {"COHESIVE_TCRIT_EROSION",
       [](quenlo::Record& r, Settings& s) { s.transport.cohesive_tcrit_erosion = r.real_float(); }},
      {"COHESIVE_TCRIT_DEPOSITION",
       [](quenlo::Record& r, Settings& s) {
         s.transport.cohesive_tcrit_deposition = r.real_float();
       }},
      {"COHESIVE_WS_MAX",
       [](quenlo::Record& r, Settings& s) { s.transport.cohesive_ws_max = r.real_float(); }},
      {"COHESIVE_CONC_MAX",
       [](quenlo::Record& r, Settings& s) { s.transport.cohesive_conc_max = r.real_float(); }},
      {"COHESIVE_CONC_PEAK",
       [](quenlo::Record& r, Settings& s) { s.transport.cohesive_conc_peak = r.real_float(); }},
      {"GLOBAL_COHES_CONC_OUTPUT",
       [](quenlo::Record& r, Settings& s) { s.output.cohes_conc_path = r.text(); }},
      {"GLOBAL_COHES_TBMAX_OUTPUT",
       [](quenlo::Record& r, Settings& s) { s.output.cohes_tbmax_path = r.text(); }},
      {"COHES_FLOW_BC_INPUT",
       [](quenlo::Record& r, Settings& s) {
         s.transport.cohes_bc_file = r.text();
         s.transport.cohes_flow_bc_on = true;
       }},
  };
  // Words are scanned in turn; a keyword takes its value from the rest of its record, even
  // after a comment word.
  bool done = false;
  while (!done) {
    auto record = reader->next_record();
    if (!record) break;
    while (record->has_more()) {
      const std::string word = quenlo::UPPER_CASE(record->text());
      // A prefix is enough to end the reading. The flag is needed because the break leaves only
      // the inner loop.
      if (word.rfind("END_PARAMETERS", 0) == 0) {
        done = true;
        break;
      }
      bool matched = false;
      for (const auto& [name, set] : cards) {
        if (word != name) continue;
        set(*record, settings);
        matched = true;
        break;
      }
      // The rest of the record is dropped, so of two cards on one record only the first is read.
      if (matched) break;
    }
  }
  // Checked after the last card because cards come in any order, and defaults take part:
  // COHESIVE_CONC_MAX 200 alone stops the run, as the default peak is 300. Equal values pass.
  if (t.cohesive_conc_peak > t.cohesive_conc_max) {
    stop_after_pressreturn("ERROR: See QUENLO_DIAG.txt",
                           {"COHESIVE ERROR: c_peak cannot be greater than c_max"});
  }
  // Likewise COHESIVE_TCRIT_EROSION 0.5 alone fails against the default deposition stress of 0.8.
  if (t.cohesive_tcrit_deposition > t.cohesive_tcrit_erosion) {
    stop_after_pressreturn("ERROR: See QUENLO_DIAG.txt",
                           {"COHESIVE ERROR: tcrit for deposition cannot be greater than",
                            "                the tcrit for erosion"});
  }
  quenlo::log::diagnostic("found and read in cohesive input file");
  return true;
}

}  // namespace flowhs
