/*
 * Computes directly from its arguments, returning results by value or writing them through the
 * caller's references. The day-count pair are inverses on the same day zero, while
 * DAYS_BEFORE_MONTH widens the year before it picks a month table and leaves the Julian date to
 * the vexa library.
 */
#include "common/utility.hpp"

#include <cmath>
#include <limits>

#include "vexa/vexa.hpp"

namespace quenlo {

int TRIMMED_LENGTH(std::string_view text, int n) {
  int k = std::min<int>(n, static_cast<int>(text.size()));
  while (k > 0 && text[static_cast<std::size_t>(k - 1)] == ' ') --k;
  return k;
}

// The result holds at most the first 100 characters; longer text is cut.
std::string UPPER_CASE(std::string_view text) {
  std::string out(text.substr(0, std::min<std::size_t>(text.size(), 100)));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

void SORT_ASCENDING(std::span<float> a) {
  const std::size_t n = a.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    std::size_t k = i;
    // NaN never compares smaller, so finite values move ahead of any NaN.
    float smallest = std::numeric_limits<float>::infinity();
    for (std::size_t j = i; j < n; ++j) {
      if (a[j] < smallest) {
        smallest = a[j];
        k = j;
      }
    }
    if (k != i) std::swap(a[i], a[k]);
  }
}

int JULIAN_DAY(int year, int month, int day) {
  // Truncation makes c -1 for January and February and 0 otherwise, which counts those two as the
  // last months of the year before. 30 December 1899 gives 0 and 1 January 2000 gives 36526.
  const int c = (month - 14) / 12;
  return day + 1461 * (year + 4800 + c) / 4 + 367 * (month - 2 - 12 * c) / 12 -
         3 * ((year + 4900 + c) / 100) / 4 - 2447094;
}

void CALENDAR_FROM_JULIAN(int day_count, int& year, int& month, int& day) {
  // Day 36526 gives n = 68, i = 99, j = 11 and k = 1, hence 1 January 2000.
  int l = day_count + 2483588;
  const int n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  const int i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const int j = 80 * l / 2447;
  day = l - 2447 * j / 80;
  const int k = j / 11;
  month = j + 2 - 12 * k;
  year = 100 * (n - 49) + i + k;
}

int widen_two_digit_year(int year) {
  if (year < 0 || year > 99) return year;
  return year <= 30 ? year + 2000 : year + 1900;
}

void DAYS_BEFORE_MONTH(int& year, int& month, int& day, int hour, int month_end_days[12],
                       double& julian_date) {
  static constexpr int common_year[12] = {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  static constexpr int leap_year[12] = {31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
  year = widen_two_digit_year(year);
  const int* ends = year % 4 == 0 ? leap_year : common_year;
  for (int m = 0; m < 12; ++m) month_end_days[m] = ends[m];
  // Day 60 becomes 29 February in 2024 but 1 March in 2023. The search stops at 12, so a day past
  // the year's end stays in December with a number above 31.
  if (day > 0) {
    int m = 1;
    while (m <= 11 && day > ends[m - 1]) ++m;
    if (m >= 2) day -= ends[m - 2];
    month = m;
  }
  // The status is not needed: the conversion computes through any month and day.
  (void)VX_CALENDAR_TO_JULIAN(true, year, month, day, hour, 0, 0, julian_date);
}

float WATER_VISCOSITY(float t) {
  return ((0.00116f - 1.02e-5f * t) * t * t + (1.785f - 0.0584f * t)) * 1e-6f;
}

float EXP_INTEGRAL(float x) {
  constexpr float euler = 0.5772157f;
  if (x < 0.0f) return std::numeric_limits<float>::quiet_NaN();
  if (x == 0.0f) return -1.0e25f;
  if (x <= 40.0f) {
    float r = 1.0f;
    float s = 1.0f;
    for (int k = 1; k <= 100; ++k) {
      const float kf = static_cast<float>(k);
      // After step k, r is x^k / ((k+1)·(k+1)!), built from the previous term so that no factorial
      // is formed.
      r = r * x * kf / ((kf + 1.0f) * (kf + 1.0f));
      s += r;
      if (std::fabs(static_cast<double>(r) / static_cast<double>(s)) <= 1e-15) break;
    }
    return x * s + euler + std::log(x);
  }
  float b = 1.0f;
  float s = 1.0f;
  for (int i = 1; i <= 20; ++i) {
    // Above 40 the factor i/x stays below 1, so all twenty terms shrink. The exponential overflows
    // to infinity from about x = 88.7.
    b = b * static_cast<float>(i) / x;
    s += b;
  }
  return std::exp(x) / x * s;
}

void FLOW_1D_AVERAGE(int make_flow_1d, int ni, int nj, const Array<int>& file_cell, Array<float>& p,
                     Array<float>& u, Array<float>& v, Array<float>& uv) {
  if (make_flow_1d != 1) return;
  for (int c = 1; c <= ni; ++c) {
    float sp = 0.0f, su = 0.0f, sv = 0.0f;
    int active = 0;
    for (int r = 1; r <= nj; ++r) {
      const int cell = file_cell((r - 1) * ni + c);
      if (cell <= 0) continue;
      sp += p(cell);
      su += u(cell);
      sv += v(cell);
      ++active;
    }
    // A column without active cells is left alone, which also avoids dividing by zero.
    if (active == 0) continue;
    const float n = static_cast<float>(active);
    const float pm = sp / n, um = su / n, vm = sv / n;
    // This is the speed of the mean velocity, not the mean speed: u of 1 and -1 with v = 0 gives
    // 0.
    const float speed = std::sqrt(um * um + vm * vm);
    for (int r = 1; r <= nj; ++r) {
      const int cell = file_cell((r - 1) * ni + c);
      if (cell <= 0) continue;
      p(cell) = pm;
      u(cell) = um;
      v(cell) = vm;
      uv(cell) = speed;
    }
  }
}

}  // namespace quenlo
