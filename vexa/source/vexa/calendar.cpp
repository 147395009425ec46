// Calendar dates and Julian dates (days from noon), Gregorian from 15 October 1582 and Julian
// before it (Meeus, Astronomical Algorithms, 2nd ed., ch. 7).
#include <cmath>

#include "vexa/detail/core.hpp"

namespace {

constexpr double kGregorianStart = 588829;      // D + 31·(M + 12·y) of 15 October 1582
constexpr double kFirstGregorianDay = 2299161;  // Julian day number of 15 October 1582
constexpr double kRoundingSteps = 100000;       // Julian dates are kept to 1e-5 day

struct Date {
  int year, month, day;  // astronomical year
};

// The calendar date of the day whose noon has Julian day number z.
Date date_of_day(double z) {
  double a = z;
  if (z >= kFirstGregorianDay) {
    const double alpha = std::floor((z - 1867216 - 0.25) / 36524.25);
    a = z + 1 + alpha - std::floor(0.25 * alpha);
  }
  const double b = a + 1524;
  const double c = std::floor(6680 + (b - 2439870 - 122.1) / 365.25);
  const double d = std::floor(365.25 * c);
  const double e = std::floor((b - d) / 30.6001);
  Date date;
  date.day = static_cast<int>(std::floor((b - d) - std::floor(30.6001 * e)));
  date.month = static_cast<int>(e) - 1;
  if (date.month > 12) date.month -= 12;
  date.year = static_cast<int>(c) - 4715;
  if (date.month > 2) date.year -= 1;
  return date;
}

}  // namespace

int vxCalendarToJulian(bool era, int year, int month, int day, int hour, int minute, int second,
                       double& julian) {
  if (year == 0) return -1;
  if (era && year == 1582 && month == 10 && day >= 5 && day <= 14) return -1;
  const double y = era ? year : 1 - year;
  const double y1 = month < 3 ? y - 1 : y;
  const double m1 = month < 3 ? month + 13 : month + 1;
  double jd = std::floor(std::floor(365.25 * y1) + std::floor(30.6001 * m1) + day + 1720995);
  if (day + 31 * (month + 12 * y) >= kGregorianStart) {
    const double a = std::floor(0.01 * y1);
    jd += 2 - a + std::floor(0.25 * a);
  }
  double fraction = hour / 24.0 - 0.5;
  if (fraction < 0) {
    jd -= 1;
    fraction += 1;
  }
  const double j = jd + fraction + (minute + second / 60.0) / 60.0 / 24.0;
  const double v = j * kRoundingSteps;
  const double t = std::floor(v);
  julian = v - t > 0.5 ? (t + 1) / kRoundingSteps : t / kRoundingSteps;
  return 1;
}

int vxJulianToCalendar(bool& era, int& year, int& month, int& day, int& hour, int& minute,
                       int& second, double julian) {
  // A day number beyond some million years has no calendar date in int fields.
  if (!(std::fabs(julian) < 1e9)) return -1;
  const double z = std::floor(julian + 0.5);
  const double f = julian + 0.5 - z;
  hour = static_cast<int>(std::floor(24 * f));
  minute = static_cast<int>(std::floor((24 * f - hour) * 60));
  const double s = ((24 * f - hour) * 60 - minute) * 60;
  second = static_cast<int>(std::floor(s)) + (s - std::floor(s) > 0.5 ? 1 : 0);
  if (second >= 60) {
    second -= 60;
    ++minute;
  }
  if (minute >= 60) {
    minute -= 60;
    ++hour;
  }
  // A time that rounds to 24:00:00 is midnight at the start of the next day.
  const bool next_day = hour >= 24;
  if (next_day) hour -= 24;
  Date date = date_of_day(next_day ? z + 1 : z);
  if (date.year <= 0) date.year -= 1;
  era = date.year > 0;
  year = date.year > 0 ? date.year : -date.year;
  month = date.month;
  day = date.day;
  return 1;
}
