#pragma once
// Small stand-alone routines that both programs use: text, sorting, day counts and a few
// numerical helpers. They keep no state.

#include <span>
#include <string>
#include <string_view>

#include "common/array.hpp"

namespace quenlo {

// The position of the last non-blank character among the first n (0 when all are blank).
int TRIMMED_LENGTH(std::string_view text, int n);
// The letters a–z made upper case; other characters unchanged.
std::string UPPER_CASE(std::string_view text);
// Ascending selection sort in place; the first of equal minima wins, so it is not stable.
void SORT_ASCENDING(std::span<float> a);

// Days since 30 December 1899 in the proleptic Gregorian calendar (Fliegel and Van Flandern,
// Comm. ACM 11, 1968), with integer division truncating toward zero.
int JULIAN_DAY(int year, int month, int day);
void CALENDAR_FROM_JULIAN(int day_count, int& year, int& month, int& day);

// A two-digit year as written on the start-date cards: 00 to 30 are 2000 to 2030, 31 to 99 are
// 1931 to 1999. Larger years are kept.
int widen_two_digit_year(int year);

// The start-date conversion of the card readers. `year` comes in with two digits and goes out
// widened; `day` comes in as the day of the year and goes out as the day of the month (a day of
// 0 or less leaves month and day as they were). `month_end_days` receives the year's cumulative
// month ends (leap years are those divisible by 4), and `julian_date` the library's Julian date
// of the start.
void DAYS_BEFORE_MONTH(int& year, int& month, int& day, int hour, int month_end_days[12],
                       double& julian_date);

// Kinematic viscosity of fresh water at T °C, m²/s.
float WATER_VISCOSITY(float temperature);

// The exponential integral Ei(x): a power series up to 40, an asymptotic series above. It is
// −1e25 at 0 and NaN for negative x, where it is not defined.
float EXP_INTEGRAL(float x);

// Replaces the water level term p and the velocities of every column of an ni × nj grid by the
// column averages of its active cells, and sets the speed. `file_cell` maps the grid-file cell
// (r − 1)·ni + c to its computational cell, 0 for an inactive one. Acts only when make_flow_1d
// is 1.
void FLOW_1D_AVERAGE(int make_flow_1d, int ni, int nj, const Array<int>& file_cell, Array<float>& p,
                     Array<float>& u, Array<float>& v, Array<float>& uv);

}  // namespace quenlo
