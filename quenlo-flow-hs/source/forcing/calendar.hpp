#pragma once
// The day number of snapshot times: whole days since 30 December 1899.

#include "common/utility.hpp"

namespace flowhs {

inline int JD(int year, int month, int day) { return quenlo::JULIAN_DAY(year, month, day); }

}  // namespace flowhs
