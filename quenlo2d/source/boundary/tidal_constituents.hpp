#pragma once
// Tidal constituents: the built-in table of 37 constituents with their speeds, their nodal
// factors f and equilibrium arguments V0+u for the years 1991–2030, the lookup by name, and the
// conversion of the constituent slots into the form the boundary update sums every step:
//   level(t) = Σ A·cos(speed·t + phase),  t in hours since the start of the run.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlo2d {

inline constexpr int constituent_count = 37;
inline constexpr int first_table_year = 1991, last_table_year = 2030;

struct ConstituentInfo {
  std::string_view name;
  float speed;  // degrees per hour
};

// The table in its fixed order; the position (from 1) is the constituent's index.
const std::array<ConstituentInfo, constituent_count>& constituent_table();

// The index (from 1) of the constituent whose name matches exactly, case and all.
std::optional<int> find_constituent(std::string_view name);

// The nodal factors and equilibrium arguments (degrees, 0 ≤ V0+u < 360) of one year, at 0 h on
// 1 January, by constituent index − 1, rounded to three decimals as tabulated.
struct YearCorrections {
  std::array<float, constituent_count> factor{};
  std::array<float, constituent_count> argument{};
};

// The corrections of `year` (four digits) when it lies in the table.
std::optional<YearCorrections> year_corrections(int year);

// The constituents of the tidal string as read (degrees) and, after TIDE_NODAL_CORRECTIONS, as
// summed (radians).
struct TidalConstituents {
  std::vector<std::string> name;
  std::vector<float> amplitude;             // m
  std::vector<double> phase;                // degrees as read, radians once converted
  std::vector<double> speed;                // degrees per hour as read, radians per hour after
  std::vector<float> nodal_factor;          // f of the start year
  std::vector<float> equilibrium_argument;  // V0+u of the start year, degrees
  bool corrections = true;                  // TIDAL_CORRECTIONS
  int count() const { return static_cast<int>(name.size()); }
};

// Appends a constituent from the table (index from 1) with the given amplitude and phase.
void add_constituent(TidalConstituents& tides, int index, float amplitude, double phase_degrees);

// Once per run: into radians, and with corrections on, f·A and the phase (V0+u − g) + ω·H
// (the arguments formed in double, so that a start late in the year keeps its accuracy),
// H being the whole hours from 0 h on 1 January of the start year to the start of the run.
// With corrections on and a start year outside the table, prints a WARNING and uses f = 1 and
// V0+u = 0.
void TIDE_NODAL_CORRECTIONS(int start_year, double hours_into_year, TidalConstituents& tides);

// The tidal level at `time_hours` (double, hours since the start), unramped, m.
double tidal_level(const TidalConstituents& tides, double time_hours);

}  // namespace quenlo2d
