/*
 * Turns the cards of the control file into settings. HYDRO_CARDS looks a card up in one table of
 * keywords, and the handler found there reads the card's words in order and writes them through
 * the references in HydroCardTarget, straight into the caller's objects. FLOW_DEFAULTS must run
 * before the first card, because it overwrites whatever the cards have set. Several keywords share
 * a setting, and the card read last then decides. Values that would break the run stop it through
 * the card's fail call, while the start date is converted again whenever its date or its hour
 * arrives.
 */
#include "run/hydro_cards.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "common/log.hpp"
#include "common/paths.hpp"
#include "common/utility.hpp"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace quenlo2d {

namespace {

using Target = HydroCardTarget;

// A build without OpenMP runs on one thread, so it reports 1.
int runtime_max_threads() {
#ifdef _OPENMP
  return omp_get_max_threads();
#else
  return 1;
#endif
}

// Type and source are set together, so the last friction card decides both: a dataset card after a
// constant card clears the constant flag, and BUILD_GRID then reads the dataset.
void set_friction(Target& t, int type, bool constant_given) {
  t.hydro.friction_input_type = type;
  t.hydro.friction_constant_given = constant_given;
}

// The file word of a dataset card, kept so that a word that names another file than the grid
// file can be reported once the grid file is known.
void file_word(Card& c, Target& t) {
  t.hydro.dataset_file_words.push_back({c.keyword(), c.text(), c.where().text()});
}

// Words are taken from the card in sequence: file_word must come first to consume the file name,
// so that the next text is the dataset path.
void friction_dataset(Card& c, Target& t, int type) {
  file_word(c, t);  // the dataset lies in the grid file
  t.hydro.friction_dataset_path = c.text();
  set_friction(t, type, false);
}

void friction_constant(Card& c, Target& t, int type) {
  // These cards carry a word ahead of the number, which is passed over; MANNINGS_N_CONSTANT has no
  // such word and so does not use this function.
  c.skip();
  t.hydro.friction_constant = c.real_float();
  set_friction(t, type, true);
}

template <std::size_t N>
void set_option(Card& c, const std::string_view (&names)[N], int first, int& setting) {
  // The number stored is the name's place in the list counted from `first`: MANNING_COEF, second
  // in a list from 1, gives 2. A name that is not in the list leaves the setting as it was.
  if (auto index = option_index(names, c.text(), first)) setting = *index;
}

void set_threads(Card& c, Target& t) {
  const int value = c.integer();
  // The runtime's limit is taken here, before HYDRO_INIT applies the requested count, since the
  // runtime would afterwards answer with that lower count. The request is capped by it: 32 threads
  // asked for with 8 available gives 8. A request of 0 or less passes through and is not applied
  // later.
  t.hydro.max_threads = runtime_max_threads();
  t.hydro.num_threads = std::min(value, t.hydro.max_threads);
}

void start_date_card(Card& c, Target& t) {
  const std::string& text = c.text();
  // The first two characters are the year and the next three the day of the year. The length test
  // matters because substr throws when its start lies beyond the end of the text; a short text
  // ends in the card's own error instead.
  const auto year = quenlo::parse_integer(text.substr(0, 2));
  const auto day = text.size() > 2 ? quenlo::parse_integer(text.substr(2, 3)) : std::nullopt;
  if (!year || !day) c.fail("STARTING_JDATE needs a date of five digits, found \"" + text + "\"");
  t.date.year_as_read = static_cast<int>(*year);
  t.date.day_of_year = static_cast<int>(*day);
  t.date.date_given = true;
  // The hour card may have come earlier or may still follow, so both cards trigger the conversion.
  convert_start_date(t.date);
}

void timestep_card(Card& c, Target& t) {
  const double dt = c.real();
  // The base step keeps double precision; the working step starts from the same value as a float.
  t.clock.dt_base = dt;
  t.clock.dt = static_cast<float>(dt);
  t.hydro.timestep_given = true;
}

// Keywords and their handlers. An entry with an empty body still claims its card, so the keyword
// is recognised although its value has no effect. A new setting needs an entry here and, if its
// value can be out of range, a check in the handler.
const CardEntry<Target> hydro_cards[] = {
    {"QUENLO_VERSION", [](Card& c, Target& t) { t.hydro.input_version = c.real_float(); }},
    {"GRID_FILE", [](Card& c, Target& t) { t.files.grid_file = relative_to_case(t.files, c.text()); }},
    {"PARAMS_FILE",
     [](Card& c, Target& t) { t.files.params_file = relative_to_case(t.files, c.text()); }},
    {"TELESCOPING",
     [](Card& c, Target& t) {
       t.files.tel_file = relative_to_case(t.files, c.text());
       // Naming the file is what selects the telescoping branch in BUILD_GRID.
       t.hydro.telescoping = true;
     }},
    {"BATHYMETRY_DATASET",
     [](Card& c, Target& t) {
       file_word(c, t);
       t.hydro.bathymetry_path = c.text();
     }},
    {"GRID_CELL_TYPES", [](Card& c, Target& t) { t.hydro.cell_types_path = c.text(); }},
    {"SIMULATION_LABEL",
     [](Card& c, Target& t) { t.hydro.simulation_label = c.text().substr(0, 100); }},
    {"2D_MODE", [](Card&, Target&) {}},
    {"WATER_DENSITY", [](Card& c, Target& t) { t.hydro.water_density = c.real_float(); }},
    {"WATER_TEMPERATURE", [](Card&, Target&) {}},
    {"ADAPTIVE_TIMESTEP", [](Card& c, Target& t) { t.hydro.adaptive_timestep = c.is_on(); }},
    {"DRYING_DEPTH", [](Card& c, Target& t) { t.hydro.drying_depth = c.real_float(); }},
    {"WATER_PONDING", [](Card& c, Target& t) { t.hydro.water_ponding = c.is_on(); }},
    {"ONE_CELL_WIDE_CHANNELS",
     [](Card& c, Target& t) { t.hydro.one_cell_wide_channels = c.is_on(); }},
    {"GRID_ANGLE", [](Card& c, Target& t) { t.hydro.grid_angle = 360.0f - c.real_float(); }},
    {"GRID_ORIGIN_X", [](Card& c, Target& t) { t.hydro.grid_origin_x = c.real_float(); }},
    {"GRID_ORIGIN_Y", [](Card& c, Target& t) { t.hydro.grid_origin_y = c.real_float(); }},
    {"CELL_LATITUDES",
     [](Card& c, Target& t) {
       c.skip();
       t.hydro.cell_latitudes_path = c.text();
     }},
    {"AVERAGE_LATITUDE", [](Card& c, Target& t) { t.hydro.average_latitude = c.real_float(); }},
    {"HYDRO_TIMESTEP", timestep_card},
    {"STARTING_JDATE", start_date_card},
    {"STARTING_JDATE_HOUR",
     [](Card& c, Target& t) {
       t.date.hour_as_read = c.real_float();
       // The start is counted in whole hours from the day count's origin in an int; a billion
       // hours (over a hundred thousand years) keeps that count within it.
       if (!(std::fabs(t.date.hour_as_read) < 1e9f))
         c.fail(fmt::format("STARTING_JDATE_HOUR must lie within a billion hours, found {}",
                            t.date.hour_as_read));
       // Without a date this only leaves the hour stored; the date card then completes the
       // conversion.
       convert_start_date(t.date);
     }},
    {"DURATION_RUN",
     [](Card& c, Target& t) {
       t.clock.duration_run = c.real();
       // The length of the run: a negative one has no steps to make.
       if (t.clock.duration_run < 0.0)
         c.fail(fmt::format("DURATION_RUN must not be negative, found {}", t.clock.duration_run));
       // The card gives hours and the end time is in seconds: 24 hours become 86400 s.
       t.clock.end_time = t.clock.duration_run * 3600.0;
     }},
    {"DURATION_RAMP",
     [](Card& c, Target& t) {
       // The card gives days and the ramp is kept in hours: half a day becomes 12. The card's
       // place is kept as text next to it for use after reading.
       t.clock.ramp_duration = c.real() * 24.0;
       t.hydro.ramp_card_where = c.where().text();
     }},
    {"SPIN_UP_ITERATIONS", [](Card& c, Target& t) { t.clock.spinup_steps = c.integer(); }},
    {"USE_WALL_FRICTION_TERMS", [](Card& c, Target& t) { t.hydro.wall_friction_on = c.is_on(); }},
    {"MANNINGS_N_DATASET", [](Card& c, Target& t) { friction_dataset(c, t, 2); }},
    {"MANNINGS_N_CONSTANT",
     [](Card& c, Target& t) {
       t.hydro.friction_constant = c.real_float();
       set_friction(t, 2, true);
     }},
    {"BOTTOM_FRICTION_COEF_DATASET", [](Card& c, Target& t) { friction_dataset(c, t, 1); }},
    {"BOTTOM_FRICTION_COEF_CONSTANT", [](Card& c, Target& t) { friction_constant(c, t, 1); }},
    {"BOTTOM_FRICTION_DATASET", [](Card& c, Target& t) { friction_dataset(c, t, 1); }},
    {"BOTTOM_FRICTION_CONSTANT", [](Card& c, Target& t) { friction_constant(c, t, 1); }},
    {"ROUGHNESS_HEIGHT_DATASET", [](Card& c, Target& t) { friction_dataset(c, t, 3); }},
    {"ROUGHNESS_DATASET", [](Card& c, Target& t) { friction_dataset(c, t, 3); }},
    {"ROUGHNESS_HEIGHT_CONSTANT", [](Card& c, Target& t) { friction_constant(c, t, 3); }},
    {"ROUGHNESS_CONSTANT", [](Card& c, Target& t) { friction_constant(c, t, 3); }},
    {"BED_FRICTION_COEF",
     [](Card& c, Target& t) {
       // Only the type changes here; the value has to come from another card, or BUILD_GRID falls
       // back to Manning's n.
       const int type = c.integer();
       if (type < 1 || type > 3) c.fail("BED_FRICTION_COEF must lie between 1 and 3");
       t.hydro.friction_input_type = type;
     }},
    {"BOTTOM_FRICTION_INPUT",
     [](Card& c, Target& t) { set_option(c, friction_input_names, 1, t.hydro.friction_input_type); }},
    {"BED_SLOPE_FRICTION_FACTOR", [](Card& c, Target& t) { t.hydro.bed_slope_friction = c.is_on(); }},
    {"USE_ADVECTION_TERMS",
     [](Card& c, Target& t) {
       // Only OFF has an effect; another word leaves the chosen scheme in place.
       if (c.begins_with("OFF")) t.hydro.advection_scheme = 0;
     }},
    {"ADVECTION_SCHEME",
     [](Card& c, Target& t) {
       const std::string& name = c.text();
       // HYBRID gives 1 and HLPA 3; every other name gives 2.
       t.hydro.advection_scheme = name == "HYBRID" ? 1 : name == "HLPA" ? 3 : 2;
     }},
    {"USE_MIXING_TERMS",
     [](Card& c, Target& t) {
       if (c.begins_with("OFF")) t.hydro.turbulence_model = 0;
     }},
    {"TURBULENCE_MODEL",
     [](Card& c, Target& t) { set_option(c, turbulence_model_names, 0, t.hydro.turbulence_model); }},
    {"VISCOSITY_COEF_WAVE_BREAKING",
     [](Card& c, Target& t) {
       // Two numbers in fixed order, wave part first and breaking part second.
       t.hydro.eddy_visc_wave = c.real_float();
       t.hydro.eddy_visc_breaking = c.real_float();
     }},
    {"EDDY_VISCOSITY_RADIATION",
     [](Card& c, Target& t) {
       t.hydro.eddy_visc_wave = c.real_float();
       t.hydro.eddy_visc_breaking = c.real_float();
     }},
    {"EDDY_VISCOSITY_CONSTANT", [](Card& c, Target& t) { t.hydro.eddy_visc_constant = c.real_float(); }},
    {"EDDY_VISCOSITY_BOTTOM", [](Card& c, Target& t) { t.hydro.cvisbot = c.real_float(); }},
    {"EDDY_VISCOSITY_HORIZ", [](Card& c, Target& t) { t.hydro.cvishor = c.real_float(); }},
    {"EDDY_VISCOSITY_HORIZONTAL", [](Card& c, Target& t) { t.hydro.cvishor = c.real_float(); }},
    {"EDDY_VISCOSITY_WAVE", [](Card& c, Target& t) { t.hydro.eddy_visc_wave = c.real_float(); }},
    {"EDDY_VISCOSITY_BREAKING", [](Card& c, Target& t) { t.hydro.eddy_visc_breaking = c.real_float(); }},
    {"WAVE_BOTTOM_FRICTION_COEF",
     [](Card& c, Target& t) { t.hydro.wave_bottom_friction_coef = c.real_float(); }},
    {"WAVE_BOTTOM_FRICTION_COEFFICIENT",
     [](Card& c, Target& t) { t.hydro.wave_bottom_friction_coef = c.real_float(); }},
    {"WAVE-CURRENT_MEAN_STRESS",
     [](Card& c, Target& t) {
       set_option(c, wave_current_stress_names, 1, t.hydro.wave_current_stress_model);
     }},
    {"SOLUTION_SCHEME",
     [](Card& c, Target&) {
       // An explicit scheme is answered with a warning only; no setting changes and the run goes
       // on implicitly.
       if (c.begins_with("EXP")) {
         quenlo::log::console(" WARNING: Invalid solution scheme");
         quenlo::log::console("     Inline code is only implicit");
       }
     }},
    {"HYDRO_MAX_ITER", [](Card& c, Target& t) { t.hydro.max_iterations = c.integer(); }},
    {"HYDRO_MAX_ITERATIONS", [](Card& c, Target& t) { t.hydro.max_iterations = c.integer(); }},
    {"MATRIX_SOLVER",
     [](Card& c, Target& t) { set_option(c, linear_solver_names, 1, t.hydro.matrix_solver); }},
    {"SOLVER_TYPE",
     [](Card& c, Target& t) { set_option(c, linear_solver_names, 1, t.hydro.matrix_solver); }},
    {"RELAX_COEF",
     [](Card& c, Target& t) {
       // A factor of 0 or less would freeze or reverse the update of its equation.
       for (const int equation : {2, 3, 8}) {
         // Three numbers are read in this order into slots 2, 3 and 8. The negated comparison also
         // rejects a value that is not a number, which a plain test for 0 or less would let
         // through.
         const float factor = c.real_float();
         if (!(factor > 0.0f)) c.fail(fmt::format("RELAX_COEF must be above 0, found {}", factor));
         t.hydro.relax_factors[equation] = factor;
       }
     }},
    {"SOLVER_MAX_ITER", [](Card& c, Target& t) { t.hydro.max_iterations = c.integer(); }},
    {"OPENMP_THREADS", set_threads},
    {"NUM_THREADS", set_threads},
    {"MAKE_FLOW_1D", [](Card& c, Target& t) { t.hydro.flow_1d_mode = c.integer(); }},
};

}  // namespace

// Uses the case folder held in `files`, so case_path must be set before the first card that names
// a file.
std::string relative_to_case(const RunFiles& files, const std::string& name) {
  return quenlo::resolve_in(files.case_path, name).string();
}

void convert_start_date(StartDate& date) {
  // The hour card can arrive first; until a date is known there is nothing to convert.
  if (!date.date_given) return;
  // The cast drops the fraction: 6.75 becomes 6. The fields are refilled from the values as read,
  // so a repeated call does not build on an earlier conversion.
  date.start_hour = static_cast<int>(date.hour_as_read);
  date.start_year = date.year_as_read;
  date.start_day = date.day_of_year;
  // The day of the year is entered as a day of January, so day 32 goes into DAYS_BEFORE_MONTH as
  // month 1, day 32.
  date.start_month = 1;
  quenlo::DAYS_BEFORE_MONTH(date.start_year, date.start_month, date.start_day, date.start_hour,
                            date.month_end_days, date.ref_julian_date);
  // Whole hours on the Julian day scale: day number N at hour 6 gives 24 N + 6. The start of the
  // year is counted the same way, so the two can be subtracted to give hours into the year.
  date.start_hours_jd =
      quenlo::JULIAN_DAY(date.start_year, date.start_month, date.start_day) * 24 + date.start_hour;
  date.year_start_hours_jd = quenlo::JULIAN_DAY(date.start_year, 1, 1) * 24;
}

void FLOW_DEFAULTS(HydroSettings& hydro, Clock& clock, StartDate& date) {
  // Assigning fresh objects resets each field at once, including lists such as dataset_file_words
  // that handlers append to.
  hydro = HydroSettings{};
  clock = Clock{};
  date = StartDate{};
}

// Returns false for an unknown keyword, which lets the caller offer the card to another handler.
bool HYDRO_CARDS(Card& card, HydroCardTarget& target) {
  return apply_card<HydroCardTarget>(hydro_cards, card, target);
}

}  // namespace quenlo2d
