/*
 * Checks rounding, upper-casing and start-date conversion, plus the banner's layout. The
 * conversion rewrites its date arguments in place, so each table row is copied into locals before
 * the call.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cards/global_procedures.hpp"
#include "run/banner.hpp"

namespace flowhs {
namespace {

TEST(GlobalProcedures, RoundingAndUpperCase) {
  // Halves round away from zero: 0.75 to one place scales to 7.5, giving 0.8, and the negative
  // mirrors it.
  EXPECT_DOUBLE_EQ(RROUND8(0.75, 1), 0.8);
  EXPECT_DOUBLE_EQ(RROUND8(-0.75, 1), -0.8);
  EXPECT_DOUBLE_EQ(RROUND8(2.5, 0), 3.0);
  EXPECT_FLOAT_EQ(RROUND(1.23456f, 2), 1.23f);
  // The result is padded to 200 characters; the text has nine, so the tenth one compared is
  // already a padding blank.
  const std::string up = UPCASE("abc_Def 1");
  EXPECT_EQ(up.size(), 200u);
  EXPECT_EQ(up.substr(0, 10), "ABC_DEF 1 ");
  std::istringstream empty;
  PRESSRETURN("ERROR: test", empty);  // returns at the end of input
}

TEST(GlobalProcedures, ReferenceTimeFromTheStartDate) {
  struct Case {
    int year, day, hour;
    int full_year, month, day_of_month;
    double julian;
  };
  const Case cases[] = {
      {8, 60, 0, 2008, 2, 29, 2454525.5},  // a leap year
      {99, 1, 0, 1999, 1, 1, 2451179.5},
      {25, 365, 12, 2025, 12, 31, 2461041.0},  // two-digit years up to 30 are this century
      {30, 60, 6, 2030, 3, 1, 2462561.75},
      {31, 1, 0, 1931, 1, 1, 2426342.5},
  };
  for (const Case& c : cases) {
    int year = c.year, month = 0, day = c.day;
    double julian = 0.0;
    // The day goes in as a day of the year and comes back as a day of the month: day 60 is 29
    // February in 2008 but 1 March in 2030.
    COMPUTE_REFTIME(year, month, day, c.hour, julian);
    EXPECT_EQ(year, c.full_year);
    EXPECT_EQ(month, c.month) << c.year << " " << c.day;
    EXPECT_EQ(day, c.day_of_month) << c.year << " " << c.day;
    EXPECT_DOUBLE_EQ(julian, c.julian) << c.year << " " << c.day;
  }
}

TEST(GlobalProcedures, TrimSpaceLeavesItsTextAlone) {
  const std::string text = "GRID   ";
  TRIMSPACE(text);
  EXPECT_EQ(text, "GRID   ");
}

TEST(Banner, LinesAndWidths) {
  const auto lines = banner_lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1].size(), 56u);
  EXPECT_EQ(lines[1], lines[5]);
  EXPECT_EQ(lines[3], "         QUENLO-Flow-HS, Version 3.75.03 RELEASE");
  EXPECT_EQ(lines[4].size(), 40u);
  EXPECT_TRUE(lines[0].empty());
}

}  // namespace
}  // namespace flowhs
