#pragma once
// The wind and pressure cards: their defaults, their handler and the forcing summary.
#include <string>

#include "state/card.hpp"
#include "state/settings.hpp"
#include "weather/weather_state.hpp"
#include "weather/wind_settings.hpp"

namespace quenlo2d {

struct WindCardTarget {
  WindSettings& wind;
  ForcingSwitches& switches;
};

// Settings that the defaults restore; file names and the gridded-file parameters keep their
// values from the start of the program.
void WIND_DEFAULTS(WindSettings& wind, ForcingSwitches& switches);

// True when the card is one of the wind and pressure cards; its values are stored.
bool WIND_CARDS(Card& card, WindCardTarget target);

enum class MetFileKind { wind, pressure };

// A gridded wind or pressure file that does not exist: its message and name on the console, a
// wait for a line, and the end of the run.
void stop_if_met_file_missing(const std::string& file, MetFileKind kind);

// The forcing summary on the console and in the diagnostic file; stops the run when a named
// gridded file does not exist.
void WIND_PRINT(const WindSettings& wind, const ForcingSwitches& switches,
                const WeatherState& weather);

}  // namespace quenlo2d
