/*
 * Turns the sediment cards of the card file into fields of SedimentSettings. SED_CARDS hands a
 * card to a table that pairs each keyword with a handler, and the handler reads the card's words
 * in order and stores them in the target. Many handlers also set a method or switch that goes with
 * the value, so where two cards touch the same field the later one wins, and some checks depend on
 * what earlier cards have set. SED_DEFAULTS resets the settings apart from a few carried over, and
 * the two class functions at the end convert between grain diameters and the limits that separate
 * the classes.
 */
#include "sediment/sediment_cards.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <span>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "common/utility.hpp"

namespace quenlo2d {

namespace {

using Target = SedCardTarget;
namespace log = quenlo::log;

// The message lines of a refused card on the console and in the diagnostic file; the run
// then waits for <RETURN> and stops.
[[noreturn]] void refuse(std::initializer_list<std::string_view> lines, bool prompt) {
  for (std::string_view line : lines) log::message(std::string(line));
  // The prompt goes to the console alone, so the diagnostic file holds just the message lines.
  if (prompt) log::console("Press <RETURN> to continue");
  quenlo::wait_for_return(std::cin);
  // The first line doubles as the stop reason, so `lines` must not be empty.
  quenlo::stop_run(*lines.begin());
}

// A refused card whose one line goes to the console alone, without the prompt.
[[noreturn]] void refuse_on_console(std::string_view line) {
  log::console(line);
  quenlo::wait_for_return(std::cin);
  quenlo::stop_run(line);
}

// A settling velocity of a card: zero or less would keep every grain from settling out, or
// lift it, and divides the adaptation coefficient by zero.
float checked_fall_velocity(const Card& c, float ws) {
  // Written as a negated comparison so that a NaN is refused as well; `ws <= 0` would let it
  // through.
  if (!(ws > 0.0f)) c.fail(fmt::format("{} must be above 0 m/s, found {}", c.keyword(), ws));
  return ws;
}

// A switch that turns on for the word ON itself and off for a word beginning with OFF.
void exact_switch(Card& c, bool& setting) {
  const std::string& word = c.text();
  c.check_switch_word(word, false, "the switch keeps its setting");
  // The comparison is exact for ON but by prefix for OFF. Any other word leaves the setting as it
  // was.
  if (word == "ON") setting = true;
  if (word.starts_with("OFF")) setting = false;
}

// A switch that turns on for a word beginning with ON and off for one beginning with OFF.
void prefix_switch(Card& c, bool& setting) {
  const std::string& word = c.text();
  c.check_switch_word(word, true, "the switch keeps its setting");
  if (word.starts_with("ON")) setting = true;
  if (word.starts_with("OFF")) setting = false;
}

// The index of the first name whose first `count` characters equal those of `word`.
template <std::size_t N>
int prefix_index(const std::string_view (&names)[N], const std::string& word, std::size_t count) {
  // The result counts from 1 so that it can be cast to the matching enum, with 0 for no match. A
  // word shorter than `count` never matches, and of two names with the same beginning the earlier
  // one wins.
  for (std::size_t i = 0; i < N; ++i) {
    if (word.size() >= count && word.compare(0, count, names[i].substr(0, count)) == 0) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

// The index of the name equal to `word`, counted from `first`, among entries first..last.
template <std::size_t N>
int whole_index(const std::string_view (&names)[N], const std::string& word, int first = 1,
                int from = 1, int to = static_cast<int>(N)) {
  // `first` is the number of names[0], while `from` and `to` limit which numbers may be chosen.
  // `from` must not be below `first`, or the index would turn negative.
  for (int i = from; i <= to; ++i) {
    if (names[i - first] == word) return i;
  }
  return 0;
}

void model_card(Card& c, Target& t) {
  const int k = prefix_index(sed_model_names, c.text(), 3);
  // An unknown word leaves model and formula as they are.
  if (k == 0) return;
  if (k == 2) refuse({"ERROR: A-D model is currently not supported in the inline model"}, true);
  // Names 3, 4 and 5 all select model 3: min(5, 3) = 3. The last two differ only in the capacity
  // formula they bring along, which replaces one set by an earlier card and can itself be replaced
  // by a later one.
  t.sed.sed_model = static_cast<SedModel>(std::min(k, 3));
  if (k == 4) t.sed.sed_formula = SedFormula::watanabe;
  if (k == 5) {
    t.sed.sed_formula = SedFormula::van_rijn;
    log::message(
        "WARNING: SED_TRAN_FORMULATION LUND_VARNOK selects the VAN_RIJN capacity; use "
        "TRANSPORT_FORMULA to choose the formula");
  }
}

void formula_card(Card& c, Target& t) {
  // Two characters decide, so names added to the table need distinct first pairs. The position in
  // the table is cast directly, which ties the order of the names to the enum.
  if (const int k = prefix_index(sed_formula_names, c.text(), 2)) {
    t.sed.sed_formula = static_cast<SedFormula>(k);
  }
}

void profile_card(Card& c, Target& t) {
  const int k = whole_index(profile_names, c.text());
  // Names 2 and 4 mean Rouse; every other word, an unknown one included, gives the exponential
  // profile. The card also replaces a constant factor chosen earlier.
  t.sed.tlcf_method =
      (k == 2 || k == 4) ? TotalLoadCorrection::rouse : TotalLoadCorrection::exponential;
}

void fall_velocity_card(Card& c, Target& t) {
  // The test sees the class number known so far, so it catches a multi-class bed only if its cards
  // came before this one.
  if (t.sed.nsed > 1)
    refuse_on_console("ERROR: Use SEDIMENT_FALL_VELOCITIES for multiple sediment sizes");
  t.sed.fall_velocity.resize(1);
  t.sed.fall_velocity(1) = checked_fall_velocity(c, c.real_float());
}

// A count n and then n numbers, continued over lines as needed.
quenlo::Array<float> counted_values(Card& c, int& n) {
  // The count decides how many further numbers are taken from the card. Zero gives an empty array;
  // a negative count is refused before it can size one.
  n = c.integer();
  if (n < 0) c.fail("needs a count of zero or more, found " + std::to_string(n));
  quenlo::Array<float> values(n);
  for (int i = 1; i <= n; ++i) values(i) = c.real_float();
  return values;
}

void fall_velocities_card(Card& c, Target& t) {
  int n = 0;
  t.sed.fall_velocity = counted_values(c, n);
  for (const float ws : t.sed.fall_velocity.span()) checked_fall_velocity(c, ws);
  // The number of velocities becomes the number of classes.
  t.sed.nsed = n;
}

void inflow_card(Card& c, Target& t) {
  const std::string& word = c.text();
  if (word == "CLEAR_WATER") {
    // Clear water is the capacity mode with a loading factor of 0. A later
    // SEDIMENT_INFLOW_LOADING_FACTOR card replaces that 0.
    t.sed.inflow_bc_mode = InflowMode::capacity;
    t.sed.inflow_loading = 0.0f;
  } else if (word == "INFLOW_RATE") {
    t.sed.inflow_bc_mode = InflowMode::inflow_rate;
  } else if (word == "CAPACITY") {
    t.sed.inflow_bc_mode = InflowMode::capacity;
  }
}

void adapt_length_total_card(Card& c, Target& t) {
  const float length = c.real_float();
  t.sed.adapt_length_total = length;
  t.sed.adapt_length_total_where = c.where();
  // The values -1 and -2 are codes for the two combined methods, not lengths. The tolerance of 0.1
  // accepts them however they were rounded: -1.02 gives |-1.02 + 1| = 0.02 and selects the first.
  if (std::abs(length + 1.0f) < 0.1f) {
    t.sed.adapt_method_total = AdaptTotal::max_bed_susp_length;
  } else if (std::abs(length + 2.0f) < 0.1f) {
    t.sed.adapt_method_total = AdaptTotal::wght_avg_bed_susp_length;
  } else {
    t.sed.adapt_method_total = AdaptTotal::constant_length;
  }
}

void adapt_length_bed_card(Card& c, Target& t) {
  const float length = c.real_float();
  t.sed.adapt_length_bed = length;
  t.sed.adapt_length_bed_where = c.where();
  // A negative number, or any number once the depth_dependant method is set, is taken as a depth
  // factor by its magnitude, at least 0.1: -0.05 gives 0.1 and -5 gives 5. The outcome therefore
  // depends on whether the method card came first.
  if (length < 0.0f || t.sed.adapt_method_bed == AdaptBed::depth_dependant) {
    t.sed.adapt_depth_factor_bed = std::max(std::abs(length), 0.1f);
  } else {
    t.sed.adapt_method_bed = AdaptBed::constant_length;
  }
}

void adapt_susp_method_number(Card& c, Target& t) {
  const int value = c.integer();
  // Only the numbers 1 and 2 select a method here; others change nothing.
  if (value == 2) t.sed.adapt_method_susp = AdaptSuspended::armanini_disilvio;
  if (value == 1) t.sed.adapt_method_susp = AdaptSuspended::lin;
}

template <class Method, std::size_t N>
void adapt_method_card(Card& c, const std::string_view (&names)[N], Method& method) {
  // An unknown name keeps the current method. The names must stand in the order of the enum,
  // counted from 1.
  if (const int k = whole_index(names, c.text())) method = static_cast<Method>(k);
}

// Makes the bed single-size and clears what a class card set before, so the last of the two kinds
// of card decides. The diameter is converted from millimetres at once: 0.2 becomes 0.0002 m. The
// class cards store their numbers as given.
void single_size(Card& c, Target& t) {
  t.sed.nsed = 1;
  t.sed.grain_diameter.resize(1);
  t.sed.grain_diameter(1) = c.real_float() / 1000.0f;
  t.sed.single_size_bed = true;
  t.sed.variable_d50_on = false;
  t.sed.class_card_given = false;
}

void multiple_grain_sizes(Card& c, Target& t) {
  int n = 0;
  t.sed.grain_diameter = counted_values(c, n);
  t.sed.nsed = n;
  // The limits are formed from neighbouring diameters, so the sort has to come before they are
  // computed.
  quenlo::SORT_ASCENDING(t.sed.grain_diameter.span());
  t.sed.single_size_bed = false;
  t.sed.class_card_given = true;
  CLASS_LIMITS_FROM_DIAMETERS(t.sed.grain_diameter, t.sed.class_limits);
}

// The cards whose count may not fall below the class number of an earlier card.
int checked_count(Card& c, Target& t, quenlo::Array<float>& values) {
  int n = 0;
  values = counted_values(c, n);
  // A count may raise the class number but not lower it: after 5 classes a card with 3 values
  // stops the run, while one with 6 sets nsed to 6.
  if (n < t.sed.nsed) {
    refuse({" Number of sediment classes is defined incorrectly",
            " Check card: SEDIMENT_SIZE_CLASS_DIAMETER"},
           false);
  }
  t.sed.nsed = n;
  return n;
}

void class_diameters(Card& c, Target& t) {
  // The diameters stay in the order of the card, which keeps them matched by position to other
  // per-class values. They need to be listed in ascending order for the limits to come out
  // ascending.
  checked_count(c, t, t.sed.grain_diameter);
  t.sed.single_size_bed = false;
  t.sed.class_card_given = true;
  CLASS_LIMITS_FROM_DIAMETERS(t.sed.grain_diameter, t.sed.class_limits);
}

void class_limits_card(Card& c, Target& t) {
  int m = 0;
  t.sed.class_limits = counted_values(c, m);
  // Neighbouring limits enclose one class, so 4 limits make 3 classes.
  t.sed.nsed = m - 1;
  t.sed.single_size_bed = false;
  t.sed.class_card_given = true;
  CLASS_DIAMETERS_FROM_LIMITS(t.sed.class_limits, t.sed.grain_diameter);
}

void percentile(Card& c, Target& t, SedDataset& d) {
  // Only the path is read from the card; the file is always the grid file.
  d.path = c.text();
  d.file = t.grid_file;
}

// A dataset file's name as the run opens it: beside the card file unless it names a folder.
// An empty name stays empty: the set-up then reads the grid file.
std::string dataset_file(Card& c, const Target& t) {
  const std::string& name = c.text();
  return name.empty() ? name : quenlo::resolve_in(t.case_path, name).string();
}

void custom_dataset(Card& c, Target& t) {
  // The file word stands before the path on the card, so these two reads must keep their order.
  const std::string file = dataset_file(c, t);
  const std::string path = c.text();
  // The last two characters of the path tell which percentile is meant: a path ending in D90 fills
  // d90. A path shorter than two characters is taken whole, since size() - 2 would wrap round and
  // substr would throw.
  const std::string ending = path.size() >= 2 ? path.substr(path.size() - 2) : path;
  SedDataset* d = ending == "16"   ? &t.sed.d16
                  : ending == "35" ? &t.sed.d35
                  : ending == "84" ? &t.sed.d84
                  : ending == "90" ? &t.sed.d90
                                   : nullptr;
  // A path with another ending changes no dataset.
  if (d != nullptr) *d = {file, path};
}

void dataset_pair(Card& c, const Target& t, SedDataset& d) {
  d.file = dataset_file(c, t);
  d.path = c.text();
}

void hard_bottom_card(Card& c, Target& t) {
  c.skip();  // the file word: the hard bottom always lies in the grid file
  t.sed.hard_bottom_path = c.text();
  // A path beginning with NONE switches the hard bottom off, also when an earlier card had
  // switched it on.
  t.sed.hard_bottom_on = !t.sed.hard_bottom_path.starts_with("NONE");
}

void layer_input_card(Card& c, Target& t) {
  // This table is numbered from 0 and only entries 1 to 3 may be chosen, so the word of entry 0 is
  // treated like an unknown one.
  if (const int k = whole_index(layer_input_names, c.text(), 0, 1, 3)) {
    t.sed.layer_thick_input = static_cast<LayerInput>(k);
  }
  // Any use of the card makes the bed graded, even when its word is unknown.
  t.sed.single_size_bed = false;
}

void bed_composition_card(Card& c, Target& t) {
  // Only the first four names can be chosen by word.
  if (const int k = whole_index(bed_comp_names, c.text(), 1, 1, 4)) {
    t.sed.bed_comp_input = static_cast<BedComposition>(k);
  }
  t.sed.single_size_bed = false;
}

// Each card adds one path, and the count follows the list, so the two cannot drift apart. There is
// one file name for all strings of a kind and the latest card sets it, so cards of one kind should
// name the same file.
void cell_string(Card& c, std::string& file, std::vector<std::string>& paths, int& count) {
  file = c.text();
  paths.push_back(c.text());
  count = static_cast<int>(paths.size());
}

// Any one of the height, period and direction cards turns the constant waves on; the others then
// keep the values they had.
void constant_wave(Card& c, Target& t, float& value) {
  value = c.real_float();
  t.sed.constant_waves_on = true;
}

// The table is the single place where keywords are known, so a new card needs only a row here.
// Several keywords are alternative spellings and must keep the same handler body, or the two
// spellings would drift apart.
const CardEntry<Target> sediment_cards[] = {
    {"CALC_SEDIMENT_TRANSPORT",
     [](Card& c, Target& t) {
       const std::string& word = c.text();
       c.check_switch_word(word, true, "the switch keeps its setting");
       if (word.starts_with("ON")) t.sed.sediment_on = true;
     }},
    {"SED_TRAN_FORMULATION", model_card},
    {"SED_TRAN_CALC_INTERVAL", [](Card&, Target&) {}},  // the step runs with every flow step
    {"MORPH_UPDATE_INTERVAL", [](Card&, Target&) {}},
    {"HARDBOTTOM_DATASET", hard_bottom_card},
    {"SED_OUT_TIMES_LIST", [](Card& c, Target& t) { t.sed.sed_out_list = c.integer(); }},
    {"MORPH_OUT_TIMES_LIST", [](Card& c, Target& t) { t.sed.morph_out_list = c.integer(); }},
    {"TRANS_OUT_TIMES_LIST", [](Card& c, Target& t) { t.sed.trans_out_list = c.integer(); }},
    {"BED_OUT_TIMES_LIST", [](Card& c, Target& t) { t.sed.bed_out_list = c.integer(); }},
    {"SEDMIX_OUT_TIMES_LIST", [](Card& c, Target& t) { t.sed.sedmix_out_list = c.integer(); }},
    {"BED_LOAD_SCALE_FACTOR", [](Card& c, Target& t) { t.sed.bed_load_scale = c.real_float(); }},
    {"SUSP_LOAD_SCALE_FACTOR", [](Card& c, Target& t) { t.sed.susp_load_scale = c.real_float(); }},
    {"MORPH_ACCEL_FACTOR", [](Card& c, Target& t) { t.sed.morph_accel = c.real_float(); }},
    {"NET_TRANSPORT_CAPACITY", formula_card},
    {"TRANSPORT_FORMULA", formula_card},
    {"SEDIMENT_DENSITY", [](Card& c, Target& t) { t.sed.sed_density = c.real_float(); }},
    {"SEDIMENT_POROSITY", [](Card& c, Target& t) { t.sed.sed_porosity = c.real_float(); }},
    {"SEDIMENT_COREY_SHAPE_FACTOR",
     [](Card& c, Target& t) { t.sed.corey_shape_factor = c.real_float(); }},
    {"TOTAL_LOAD_CORR_FACTOR_CONSTANT",
     [](Card& c, Target& t) {
       // Giving a factor also selects the constant method. Between this card and
       // CONCENTRATION_PROFILE the later one decides.
       t.sed.tlcf_constant = c.real_float();
       t.sed.tlcf_method = TotalLoadCorrection::constant;
     }},
    {"CONCENTRATION_PROFILE", profile_card},
    {"USE_AVALANCHING", [](Card& c, Target& t) { exact_switch(c, t.sed.avalanching_on); }},
    {"REPOSE_ANGLE", [](Card& c, Target& t) { t.sed.repose_angle = c.real_float(); }},
    {"AVALANCHE_MAXIMUM_ITERATIONS",
     [](Card& c, Target& t) { t.sed.avalanche_max_iter = c.integer(); }},
    {"AVALANCHE_MAX_ITERATIONS", [](Card& c, Target& t) { t.sed.avalanche_max_iter = c.integer(); }},
    {"SLOPE_COEFFICIENT",
     [](Card& c, Target& t) {
       t.sed.slope_coef = c.real_float();
       // A coefficient below 0.0001 switches the slope term off. A larger one does not switch it
       // on again; that takes USE_BEDSLOPE.
       if (t.sed.slope_coef < 1.0e-4f) t.sed.bedslope_on = false;
     }},
    {"USE_BEDSLOPE", [](Card& c, Target& t) { exact_switch(c, t.sed.bedslope_on); }},
    {"SEDIMENT_FALL_VEL_FORM",
     [](Card& c, Target& t) {
       const std::string& word = c.text();
       // Soulsby is recognised by its first two letters, whereas WU must match exactly.
       if (word.starts_with("SO")) t.sed.fall_vel_form = FallVelocityForm::soulsby;
       if (word == "WU") t.sed.fall_vel_form = FallVelocityForm::wu;
     }},
    {"SEDIMENT_FALL_VELOCITY", fall_velocity_card},
    {"SEDIMENT_FALL_VELOCITIES", fall_velocities_card},
    {"SCHMIDT_NUMBER",
     [](Card& c, Target& t) {
       t.sed.schmidt_number = c.real_float();
       // The Schmidt number and the constant mixing coefficient exclude each other through this
       // flag, so the later card wins.
       t.sed.constant_mix_on = false;
     }},
    {"SEDIMENT_CONSTANT_MIX_COEFF",
     [](Card& c, Target& t) {
       t.sed.constant_mix_coef = c.real_float();
       t.sed.constant_mix_on = true;
     }},
    {"A_COEFFICIENT_WATANABE", [](Card& c, Target& t) { t.sed.watanabe_a = c.real_float(); }},
    {"SEDIMENT_INFLOW_BC", inflow_card},
    {"SEDIMENT_INFLOW_TRANSPORT_RATE",
     [](Card& c, Target& t) { t.sed.inflow_rate = c.real_float(); }},
    {"SEDIMENT_INFLOW_LOADING_FACTOR",
     [](Card& c, Target& t) { t.sed.inflow_loading = c.real_float(); }},
    {"WAVE_INDUCED_SED_TRANS", [](Card& c, Target& t) { exact_switch(c, t.sed.wave_sed_on); }},
    {"WAVE-INDUCED_SED_TRANS", [](Card& c, Target& t) { exact_switch(c, t.sed.wave_sed_on); }},
    {"ONSHORE_SED_TRANS_SCALE_FACTOR",
     [](Card& c, Target& t) { t.sed.onshore_scale = c.real_float(); }},
    {"OFFSHORE_SED_TRANS_SCALE_FACTOR",
     [](Card& c, Target& t) { t.sed.offshore_scale = c.real_float(); }},
    {"ROLLER_SED_TRANS_SCALE_FACTOR",
     [](Card& c, Target& t) { t.sed.roller_scale = c.real_float(); }},
    {"UNDERTOW_SED_TRANS_SCALE_FACTOR",
     [](Card& c, Target& t) { t.sed.undertow_scale = c.real_float(); }},
    {"WAVE_ASYM_SED_TRANS_SCALE_FACTOR",
     [](Card& c, Target& t) { t.sed.asym_scale = c.real_float(); }},
    {"CALC_MORPH_DURING_RAMP",
     [](Card& c, Target& t) { prefix_switch(c, t.sed.morph_during_ramp); }},
    {"GLOBAL_SEDIMENT_BUDGET", [](Card& c, Target& t) { prefix_switch(c, t.sed.sed_balance_on); }},
    {"GLOBAL_SEDIMENT_BALANCE", [](Card& c, Target& t) { prefix_switch(c, t.sed.sed_balance_on); }},
    {"TRACER_BED_FRACTION",
     [](Card& c, Target& t) {
       // Naming the dataset is enough to turn the tracer on.
       dataset_pair(c, t, t.sed.tracer);
       t.sed.tracer_on = true;
     }},
    {"HIDING_EXPOSURE_COEFFICIENT",
     [](Card& c, Target& t) { t.sed.hiding_exposure_coef = c.real_float(); }},
    {"HIDING_EXPOSURE_COEFF",
     [](Card& c, Target& t) { t.sed.hiding_exposure_coef = c.real_float(); }},
    {"CONSTANT_GRAIN_SIZE",
     [](Card& c, Target& t) {
       single_size(c, t);
       t.sed.constant_grain_given = true;
       t.sed.d50_from_dataset = false;
     }},
    {"SEDIMENT_GRAIN_SIZE", single_size},
    {"TRANSPORT_GRAIN_SIZE",
     [](Card& c, Target& t) {
       // This call has to come first: single_size clears variable_d50_on, which the lines after it
       // set. In the other order the variable D50 would be lost.
       single_size(c, t);
       t.sed.transport_grain_given = true;
       t.sed.variable_d50_on = true;
       t.sed.d50_from_dataset = false;
     }},
    {"BED_COMPOSITION_INPUT", bed_composition_card},
    {"BED_FRACTIONAL_COMPOSITION_DATASET",
     [](Card& c, Target& t) {
       dataset_pair(c, t, t.sed.fraction_dataset);
       // Naming the dataset also selects it as the source of the bed composition, so no separate
       // BED_COMPOSITION_INPUT card is needed. A later one with a known word overrides this
       // choice.
       t.sed.bed_comp_input = BedComposition::fraction_dataset;
       t.sed.single_size_bed = false;
     }},
    {"D16_DATASET", [](Card& c, Target& t) { percentile(c, t, t.sed.d16); }},
    {"D35_DATASET", [](Card& c, Target& t) { percentile(c, t, t.sed.d35); }},
    {"D50_DATASET", [](Card& c, Target& t) { percentile(c, t, t.sed.d50); }},
    {"D84_DATASET", [](Card& c, Target& t) { percentile(c, t, t.sed.d84); }},
    {"D90_DATASET", [](Card& c, Target& t) { percentile(c, t, t.sed.d90); }},
    {"SEDIMENT_STANDARD_DEVIATION",
     [](Card& c, Target& t) { t.sed.sed_std_dev = std::clamp(c.real_float(), 1.1f, 10.0f); }},
    {"SEDIMENT_SIZE_CLASS_NUMBER",
     [](Card& c, Target& t) {
       const int n = c.integer();
       // Anything below 2, negative numbers included, means one class.
       t.sed.nsed = n < 2 ? 1 : n;
     }},
    {"MULTIPLE_GRAIN_SIZES", multiple_grain_sizes},
    {"SEDIMENT_SIZE_CLASS_DIAMETERS", class_diameters},
    {"SEDIMENT_SIZE_CLASS_LIMITS", class_limits_card},
    {"SEDIMENT_SIZE_CLASS_FRACTIONS",
     [](Card& c, Target& t) { checked_count(c, t, t.sed.class_fractions); }},
    {"BED_LAYER_THICKNESS_INPUT", layer_input_card},
    {"BED_LAYER_THICKNESS_DATASET",
     [](Card& c, Target& t) {
       dataset_pair(c, t, t.sed.layer_dataset);
       t.sed.layer_thick_input = LayerInput::layer_dataset;
       t.sed.single_size_bed = false;
     }},
    {"BED_LAYERS_MAX_NUMBER", [](Card& c, Target& t) { t.sed.nlayers = c.integer(); }},
    {"BED_LAYERS_CONSTANT_THICKNESS",
     [](Card& c, Target& t) {
       // nlayer_thick counts the thicknesses given, not the layers of the bed; that number is
       // nlayers, from its own card.
       t.sed.nlayer_thick = 1;
       t.sed.layer_thickness.resize(1);
       t.sed.layer_thickness(1) = c.real_float();
     }},
    {"BED_LAYERS_THICKNESS_CONSTANT",
     [](Card& c, Target& t) {
       t.sed.nlayer_thick = 1;
       t.sed.layer_thickness.resize(1);
       t.sed.layer_thickness(1) = c.real_float();
     }},
    {"BED_LAYERS_THICKNESS",
     [](Card& c, Target& t) { t.sed.layer_thickness = counted_values(c, t.sed.nlayer_thick); }},
    {"MIXING_LAYER_CONSTANT_THICKNESS",
     [](Card& c, Target& t) {
       t.sed.mixing_thickness = c.real_float();
       // Giving a thickness fixes the mixing layer at it; the minimum thickness card sets no such
       // switch.
       t.sed.mixing_constant_on = true;
     }},
    {"MIXING_LAYER_MIN_THICKNESS",
     [](Card& c, Target& t) { t.sed.mixing_min_thickness = c.real_float(); }},
    {"ADAPTATION_METHOD_TOTAL",
     [](Card& c, Target& t) { adapt_method_card(c, adapt_names_total, t.sed.adapt_method_total); }},
    {"ADAPTATION_METHOD_SUSPENDED",
     [](Card& c, Target& t) { adapt_method_card(c, adapt_names_susp, t.sed.adapt_method_susp); }},
    {"ADAPTATION_COEFF_SUSPENDED",
     [](Card& c, Target& t) {
       // A negative coefficient is raised to 0.
       t.sed.adapt_coef_susp = std::max(c.real_float(), 0.0f);
       t.sed.adapt_coef_susp_where = c.where();
     }},
    {"ADAPTATION_COEFF_METHOD_SUSP", adapt_susp_method_number},
    {"ADAPTATION_METHOD_BED",
     [](Card& c, Target& t) { adapt_method_card(c, adapt_names_bed, t.sed.adapt_method_bed); }},
    {"ADAPTATION_LENGTH_TOTAL", adapt_length_total_card},
    {"ADAPTATION_LENGTH_BED", adapt_length_bed_card},
    {"ADAPTATION_DEPTH_FACTOR_BED",
     [](Card& c, Target& t) {
       // The sign is dropped and the factor is kept at 0.1 or more: -0.3 gives 0.3 and 0.02 gives
       // 0.1. Unlike a length card, this one always selects the depth-dependent method.
       t.sed.adapt_depth_factor_bed = std::max(std::abs(c.real_float()), 0.1f);
       t.sed.adapt_method_bed = AdaptBed::depth_dependant;
     }},
    {"ADAPTATION_LENGTH_SUSPENDED",
     [](Card& c, Target& t) { t.sed.adapt_length_susp = c.real_float(); }},
    {"ADAPTATION_LENGTH_DATASET",
     [](Card& c, Target& t) { dataset_pair(c, t, t.sed.adapt_length_dataset); }},
    {"ADAPTATION_EROS_LENGTH_TOTAL",
     [](Card& c, Target& t) {
       // The erosion and deposition lengths are stored without choosing a method;
       // ADAPTATION_METHOD_TOTAL has to select the one that uses them.
       t.sed.adapt_eros_total = c.real_float();
       t.sed.adapt_eros_total_where = c.where();
     }},
    {"ADAPTATION_EROS_LENGTH_BED", [](Card& c, Target& t) { t.sed.adapt_eros_bed = c.real_float(); }},
    {"ADAPTATION_EROS_LENGTH_SUSPENDED",
     [](Card& c, Target& t) { t.sed.adapt_eros_susp = c.real_float(); }},
    {"ADAPTATION_DEPO_LENGTH_TOTAL",
     [](Card& c, Target& t) {
       t.sed.adapt_depo_total = c.real_float();
       t.sed.adapt_depo_total_where = c.where();
     }},
    {"ADAPTATION_DEPO_LENGTH_BED", [](Card& c, Target& t) { t.sed.adapt_depo_bed = c.real_float(); }},
    {"ADAPTATION_DEPO_LENGTH_SUSPENDED",
     [](Card& c, Target& t) { t.sed.adapt_depo_susp = c.real_float(); }},
    {"ADAPTATION_TIME_TOTAL",
     [](Card& c, Target& t) {
       t.sed.adapt_time_total = c.real_float();
       t.sed.adapt_time_total_where = c.where();
       // The total-load time selects its method by itself, while the bed and suspended times below
       // only store their value.
       t.sed.adapt_method_total = AdaptTotal::constant_time;
     }},
    {"ADAPTATION_TIME_BED", [](Card& c, Target& t) { t.sed.adapt_time_bed = c.real_float(); }},
    {"ADAPTATION_TIME_SUSPENDED",
     [](Card& c, Target& t) { t.sed.adapt_time_susp = c.real_float(); }},
    {"SEDIMENT_MAX_ITER", [](Card& c, Target& t) { t.sed.sed_max_iter = c.integer(); }},
    {"SEDIMENT_MAX_ITERATIONS", [](Card& c, Target& t) { t.sed.sed_max_iter = c.integer(); }},
    {"SEDIMENT_COUPLING", [](Card& c, Target& t) { exact_switch(c, t.sed.sed_coupling); }},
    {"CONSTANT_WAVE_HEIGHT",
     [](Card& c, Target& t) { constant_wave(c, t, t.sed.const_wave_height); }},
    {"CONSTANT_WAVE_PERIOD",
     [](Card& c, Target& t) { constant_wave(c, t, t.sed.const_wave_period); }},
    {"CONSTANT_WAVE_DIRECTION", [](Card& c, Target& t) { constant_wave(c, t, t.sed.const_wave_dir); }},
    {"SEDIMENT_SOURCE_CELLSTRING",
     [](Card& c, Target& t) {
       cell_string(c, t.sed.sed_source_file, t.sed.sed_source_paths, t.sed.sed_source_count);
     }},
    {"SEDIMENT_FLUX_CELLSTRING",
     [](Card& c, Target& t) {
       cell_string(c, t.sed.sed_flux_file, t.sed.sed_flux_paths, t.sed.sed_inflow_count);
     }},
    {"CUSTOM_DATASET", custom_dataset},
};

}  // namespace

void SED_DEFAULTS(SedimentSettings& sed) {
  // Starting from a new object gives every field its default, and only those named below are
  // carried over. A field added to the settings is therefore reset unless it is listed here too.
  SedimentSettings fresh;
  // What no default touches keeps its value.
  fresh.tracer_on = sed.tracer_on;
  fresh.constant_mix_coef = sed.constant_mix_coef;
  fresh.adapt_depth_factor_bed = sed.adapt_depth_factor_bed;
  fresh.inflow_rate = sed.inflow_rate;
  // The arrays are moved, which leaves `sed` partly emptied until the final assignment replaces it
  // as a whole.
  fresh.grain_diameter = std::move(sed.grain_diameter);
  fresh.class_card_given = sed.class_card_given;
  fresh.class_limits = std::move(sed.class_limits);
  fresh.class_fractions = std::move(sed.class_fractions);
  fresh.fall_velocity = std::move(sed.fall_velocity);
  fresh.layer_thickness = std::move(sed.layer_thickness);
  sed = std::move(fresh);
}

bool SED_CARDS(Card& card, SedCardTarget& target) {
  return apply_card<Target>(sediment_cards, card, target);
}

void CLASS_LIMITS_FROM_DIAMETERS(const quenlo::Array<float>& d, quenlo::Array<float>& limits) {
  const int n = d.size();
  limits.resize(n + 1);
  // With fewer than two diameters there is no neighbour to form a limit from; the array has its
  // size but no computed values.
  if (n < 2) return;  // the set-up refuses a multi-class bed of fewer than two classes
  // An inner limit is the geometric mean of its two diameters. Diameters 0.1, 0.2 and 0.4 give
  // limits(2) = sqrt(0.02) = 0.141 and limits(3) = sqrt(0.08) = 0.283.
  for (int k = 2; k <= n; ++k) limits(k) = std::sqrt(d(k - 1) * d(k));
  // The outer limits mirror their inner neighbours about the end diameters in the logarithm.
  const float L_2 = limits(2), L_n = limits(n);
  // In the same example limits(1) = 0.01 / 0.141 = 0.071 and limits(4) = 0.16 / 0.283 = 0.566, so
  // the end diameters are again the geometric means of their limits. The diameters must be above
  // zero, or this divides by zero.
  const float L_1 = d(1) * d(1) / L_2;
  limits(1) = L_1;
  limits(n + 1) = d(n) * d(n) / L_n;
}

void CLASS_DIAMETERS_FROM_LIMITS(const quenlo::Array<float>& limits, quenlo::Array<float>& d) {
  const int n = limits.size() - 1;
  // An empty list of limits gives n = -1, which is raised to 0 so that the result is empty too.
  d.resize(std::max(n, 0));
  // This does not exactly undo the function above: diameters 0.1, 0.2 and 0.8 give inner limits
  // 0.141 and 0.4, and from these the middle class comes back as sqrt(0.0566) = 0.238, not 0.2.
  // Only diameters in a constant ratio survive the round trip.
  for (int k = 1; k <= n; ++k) d(k) = std::sqrt(limits(k) * limits(k + 1));
}

}  // namespace quenlo2d
