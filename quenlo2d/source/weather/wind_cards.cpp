/*
 * Stores the wind and pressure cards in the settings and switches, and prints the resulting
 * forcing. WIND_CARDS looks a card up in one table, whose handlers read the card's fields strictly
 * in order. Several cards set the shared file format or the same file name, so the later card in
 * the input decides. WIND_DEFAULTS belongs before the cards, since it would clear what they have
 * set.
 */
#include "weather/wind_cards.hpp"

#include <array>
#include <filesystem>
#include <iostream>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/format.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

using Entry = CardEntry<WindCardTarget>;
using T = WindCardTarget;

void oceanweather(T& t) { t.wind.met_file_format = static_cast<int>(MetFileFormat::oceanweather); }
// One file carries both wind and pressure, so both fields are switched on together.
void single_file(T& t) {
  t.wind.met_file_format = static_cast<int>(MetFileFormat::single_file);
  t.switches.wind_field_on = t.switches.pressure_field_on = true;
}
void single_file_name(Card& c, T& t) {
  t.wind.wind_file = c.text();
  single_file(t);
}
// Leaves the format alone, and OCEANWEATHER_XY_FILE adds its own.
void coordinates_file(Card& c, T& t) {
  t.wind.wind_xy_file = c.text();
  t.wind.wind_xy_given = true;
}

// The array size must grow with the table, because surplus entries do not compile and missing ones
// leave empty entries.
const std::array<Entry, 15> kWindCards{{
    {"WIND_OUT_TIMES_LIST",
     [](Card& c, T& t) {
       const int n = c.integer();
       if (n < 0 || n > 4) {
         c.fail("WIND_OUT_TIMES_LIST must name a time list from 0 (none) to 4, found " +
                std::to_string(n));
       }
       t.wind.wind_out_times_list = n;
     }},
    {"WIND_DRAG_COEFFICIENT", [](Card& c, T& t) { t.wind.wind_drag_coef = c.real_float(); }},
    {"ANEMOMETER_HEIGHT", [](Card& c, T& t) { t.wind.anemometer_height = c.real_float(); }},
    {"AMBIENT_ATM_PRESSURE", [](Card& c, T& t) { t.wind.ambient_pressure = c.real_float(); }},
    {"WIND_INPUT_CURVE",
     [](Card& c, T& t) {
       // The first field is passed over, and the path is the second.
       c.skip();
       t.wind.wind_curve_path = c.text();
       t.switches.wind_curve_on = true;
     }},
    {"ATM_PRESSURE_INPUT_CURVE",
     [](Card& c, T& t) {
       c.skip();
       // The curve shares pressure_file with OCEANWEATHER_PRES_FILE, so the name is that of
       // whichever card came last.
       t.wind.pressure_file = c.text();
       t.switches.pressure_curve_on = true;
     }},
    {"OCEANWEATHER_WIND_FILE",
     [](Card& c, T& t) {
       t.wind.wind_file = c.text();
       t.switches.wind_field_on = true;
       oceanweather(t);
     }},
    {"OCEANWEATHER_PRES_FILE",
     [](Card& c, T& t) {
       t.wind.pressure_file = c.text();
       t.switches.pressure_field_on = true;
       oceanweather(t);
     }},
    {"OCEANWEATHER_XY_FILE",
     [](Card& c, T& t) {
       coordinates_file(c, t);
       oceanweather(t);
     }},
    {"WIND_PRESSURE_SINGLE_FILE", single_file_name},
    {"WIND_PRESSURE_FLEET_FILE", single_file_name},
    {"WIND_PRESSURE_COORDINATES_FILE", coordinates_file},
    {"WIND_PRESSURE_XY_FILE", coordinates_file},
    {"WIND_PRESSURE_GRID_PARAM",
     [](Card& c, T& t) {
       t.wind.wind_grid_ni = c.integer();
       t.wind.wind_grid_nj = c.integer();
       // Fills the four parameters in the order WIND_GRID_FROM_PARAM takes them: first y, first x,
       // row spacing, column spacing.
       for (float& p : t.wind.wind_grid_params) p = c.real_float();
       single_file(t);
     }},
    {"WIND_PRESSURE_TIME_INCREMENT",
     [](Card& c, T& t) {
       // The card gives seconds and the setting holds hours: 1800 becomes 0.5.
       t.wind.met_time_increment = c.real() / 3600.0;
       single_file(t);
     }},
}};

std::string named(const std::string& label, const std::string& file) {
  // Names are cut to 60 characters for display only.
  return label + " " + file.substr(0, 60);
}

void wind_options(const WindSettings& w) {
  log::message("Wind Options");
  log::message("  Anemometer Height: " + quenlo::field_fixed(w.anemometer_height, 10, 3) + " m");
  log::message("  Drag Coefficient: " + quenlo::field_fixed(w.wind_drag_coef, 10, 3));
}

}  // namespace

// Returns at once when the path exists. Otherwise the wait keeps the message readable until a line
// is entered.
void stop_if_met_file_missing(const std::string& file, MetFileKind kind) {
  if (std::filesystem::exists(quenlo::to_path(file))) return;
  log::message(kind == MetFileKind::wind ? "ERROR: Could not find wind file:"
                                         : "ERROR: Could not find pressure file:");
  log::message(file);
  quenlo::wait_for_return(std::cin);
  quenlo::stop_run("missing meteorological file " + file);
}

// The file format, time increment and output time list are not reset. wind_xy_file also keeps its
// name, so wind_xy_given tells whether a coordinates card has been read since.
void WIND_DEFAULTS(WindSettings& w, ForcingSwitches& s) {
  s.wind_curve_on = s.wind_field_on = s.pressure_curve_on = s.pressure_field_on = false;
  s.wind_ascii_on = false;
  w.wind_curve_path.clear();
  w.wind_xy_given = false;
  w.wind_drag_coef = 0.4f;
  w.air_water_density_ratio = 0.0012f;
  w.anemometer_height = 10.0f;
  w.ambient_pressure = 1010.0f;
  w.wind_grid_ni = w.wind_grid_nj = 0;
}

// The target is copied, but its members are references, so the values reach the caller's settings.
bool WIND_CARDS(Card& card, WindCardTarget target) {
  return apply_card<WindCardTarget>(kWindCards, card, target);
}

// A wind curve takes precedence over a gridded wind in the summary. The pressure parts are tested
// separately and may follow either.
void WIND_PRINT(const WindSettings& w, const ForcingSwitches& s, const WeatherState& weather) {
  log::message("");
  if (s.wind_curve_on) {
    log::message("Wind Forcing:           ON");
    log::message(named("Wind Curve:,", w.wind_curve_path));
    wind_options(w);
    log::console("  Length of Wind Data: " + quenlo::field_integer(weather.wind_curve.count(), 8));
  } else if (s.wind_field_on) {
    log::message("");
    log::message("Wind Forcing:           ON");
    // The name as opened includes its folder. Before opening it is empty, and the card's name
    // stands in.
    const std::string& file = weather.wind_file.empty() ? w.wind_file : weather.wind_file;
    log::message(named("Wind Field:           ", file));
    // The name is printed first, so it is on record if the check ends the run.
    stop_if_met_file_missing(file, MetFileKind::wind);
    wind_options(w);
  } else {
    log::message("Wind Forcing:           OFF");
  }
  // Limited to Oceanweather because the single file holds its pressure in wind_file, not in
  // pressure_file.
  if (s.pressure_field_on && w.met_file_format == static_cast<int>(MetFileFormat::oceanweather)) {
    const std::string& file =
        weather.pressure_file.empty() ? w.pressure_file : weather.pressure_file;
    stop_if_met_file_missing(file, MetFileKind::pressure);
    log::message("");
    log::message("Atm Pressure Forcing:   ON");
    log::message(named("Pressure Field:       ", file));
    log::message("");
  }
  if (s.pressure_curve_on) {
    log::message("");
    log::message("Atm Pressure Forcing:   ON");
    log::message(named("Pressure Curve:        ", w.pressure_file));
  }
}

}  // namespace quenlo2d
