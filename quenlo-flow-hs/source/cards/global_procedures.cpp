/*
 * Pauses the console before a fatal stop, and rounds, smooths and upper-cases values for its
 * callers. The stop builds on the pause, the two rounding functions share one template, and
 * nothing here keeps state between calls.
 */
#include "cards/global_procedures.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/utility.hpp"

namespace flowhs {

void PRESSRETURN(std::string_view message, std::istream& in) {
  quenlo::log::console(" ");
  quenlo::log::console(" " + std::string(message));
  quenlo::log::console(" Press <RETURN> to continue...");
  quenlo::log::flush();
  quenlo::wait_for_return(in);
}

void stop_after_pressreturn(std::string_view message,
                            std::initializer_list<std::string_view> diagnostic_after) {
  PRESSRETURN(message);
  // Written only once the wait is over, so a run left at the prompt has not logged these lines
  // yet.
  for (std::string_view line : diagnostic_after) quenlo::log::diagnostic(line);
  quenlo::stop_run(message);
}

namespace {
template <class Real>
Real round_to_decimals(Real x, int n) {
  const Real p = std::pow(Real(10), Real(n));
  // Only the fraction is scaled and passed through an int, so a large x does not overflow it; with
  // n up to 9 the scaled fraction stays near 1e9 at most. For x = -1.75 and n = 1, whole is -1, v
  // is -7.5, k is -8 and the result -1.8.
  const Real whole = std::trunc(x);
  const Real v = (x - whole) * p;
  const int k = static_cast<int>(v >= Real(0) ? v + Real(0.5) : v - Real(0.5));
  return whole + static_cast<Real>(k) / p;
}
}  // namespace

double RROUND8(double x, int n) { return round_to_decimals(x, n); }
float RROUND(float x, int n) { return round_to_decimals(x, n); }

std::string UPCASE(std::string_view text) {
  std::string result(text.substr(0, 200));
  result.resize(200, ' ');
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return result;
}

void SMOOTH(std::span<double> series, int passes) {
  const std::size_t n = series.size();
  if (passes < 0) {
    if (n < 1) return;
    const double mean = std::accumulate(series.begin(), series.end(), 0.0) / static_cast<double>(n);
    std::fill(series.begin(), series.end(), mean);
    return;
  }
  if (n < 3) return;
  std::vector<double> copy(n);
  for (int pass = 0; pass < passes; ++pass) {
    std::copy(series.begin(), series.end(), copy.begin());
    // Reads from the copy so that each mean uses the values of the previous pass: 3, 0, 0, 3
    // becomes 3, 1, 1, 3.
    for (std::size_t j = 1; j + 1 < n; ++j) series[j] = (copy[j - 1] + copy[j] + copy[j + 1]) / 3.0;
  }
}

void TRIMSPACE(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
}

}  // namespace flowhs
