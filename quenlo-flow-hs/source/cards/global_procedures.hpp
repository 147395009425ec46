#pragma once
// Small procedures that the whole explicit program shares: the pause before a stop, rounding to
// decimals, upper case for card values, and the run's reference time from its start date.

#include <initializer_list>
#include <iostream>
#include <span>
#include <string>
#include <string_view>

namespace flowhs {

// A blank line, the message, " Press <RETURN> to continue..." on the console, then a wait for one
// line of input (it returns at once at the end of input). The caller ends the run afterwards.
void PRESSRETURN(std::string_view message, std::istream& in = std::cin);

// A fatal stop whose message is shown on the console only: PRESSRETURN, then the lines
// `diagnostic_after` in the diagnostic file, then the run ends with status 1. Lines that belong
// before the pause the caller writes first.
[[noreturn]] void stop_after_pressreturn(
    std::string_view message, std::initializer_list<std::string_view> diagnostic_after = {});

// x rounded to n decimals (0 ≤ n ≤ 9), halves away from zero.
double RROUND8(double x, int n);
float RROUND(float x, int n);

// The letters a–z upper-cased, in a text cut or blank-padded to 200 characters.
std::string UPCASE(std::string_view text);

// Smooths a series in place. passes > 0: that many running means of three neighbours, the
// first and last values held; passes < 0: every value becomes the mean; 0: nothing.
void SMOOTH(std::span<double> series, int passes);

// Counts the trailing blanks of a text and does nothing with them.
void TRIMSPACE(std::string_view text);

// The start date of the cards to the reference time (Julian date) of the run. The two-digit year
// (00–30 are 20xx, 31–99 19xx) is widened in place and the day of the year becomes month and day
// of the month; a day of 0 or less leaves month and day as they were.
void COMPUTE_REFTIME(int& year, int& month, int& day, int hour, double& julian);

}  // namespace flowhs
