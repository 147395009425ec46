/*
 * Fixes the exact results of the shared helpers for fixed-width number fields, file names, dates,
 * small numeric routines and file replacement. Most tests compare single calls with literal
 * values. The day count is also checked by a round trip through its inverse, and file replacement
 * by a sequence of write, close and rename.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/files.hpp"
#include "common/format.hpp"
#include "common/paths.hpp"
#include "common/utility.hpp"
#include "scratch.hpp"

namespace quenlo {
namespace {

TEST(Fields, WidthsAndOverflow) {
  EXPECT_EQ(field_integer(42, 5), "   42");
  // A number too wide for its field fills it with asterisks, as in Fortran, instead of widening it
  // and shifting the columns.
  EXPECT_EQ(field_integer(123456, 5), "*****");
  EXPECT_EQ(field_fixed(3.14159, 8, 3), "   3.142");
  // The zero before the point is dropped when space is short: -0.50 needs five characters and the
  // field has four.
  EXPECT_EQ(field_fixed(-0.5, 4, 2), "-.50");
  EXPECT_EQ(field_fixed(12345.0, 6, 2), "******");
  EXPECT_EQ(field_scientific(1234.5, 12, 5), " 1.23450E+03");
  EXPECT_EQ(field_scientific(-1e-120, 13, 3), "  -1.000E-120");
  // Here the mantissa lies below one, so 1234.5 becomes 0.123E+04, where the scientific form above
  // gives 1.23450E+03.
  EXPECT_EQ(field_exponent(1234.5, 10, 3), " 0.123E+04");
  EXPECT_EQ(field_exponent(0.0, 10, 3), " 0.000E+00");
  EXPECT_EQ(field_exponent(-0.000999, 11, 3), " -0.999E-03");
  EXPECT_EQ(field_fixed(std::numeric_limits<double>::quiet_NaN(), 6, 2), "   NaN");
}

TEST(Paths, EitherSeparatorSplits) {
  SplitName s = SPLIT_FILE_NAME("C:\\runs\\bay\\case.qlcards");
  EXPECT_EQ(s.path, "C:\\runs\\bay\\");
  EXPECT_EQ(s.base, "case");
  EXPECT_EQ(s.extension, "qlcards");
  s = SPLIT_FILE_NAME("runs/bay/case.sim");
  EXPECT_EQ(s.path, "runs/bay/");
  EXPECT_EQ(s.base, "case");
  s = SPLIT_FILE_NAME("case");
  EXPECT_FALSE(s.has_extension);
  EXPECT_EQ(s.extension, "");
  // A dot in a folder name counts as well, so everything behind it becomes the extension and the
  // base is empty.
  s = SPLIT_FILE_NAME("C:\\run.2\\case");
  EXPECT_EQ(s.extension, "2\\case");
  EXPECT_EQ(s.base, "");
  EXPECT_EQ(to_path("a\\b/c.txt"), std::filesystem::path("a/b/c.txt"));
  // Only a bare name is placed in the folder; a name with a separator of its own keeps its path.
  EXPECT_EQ(resolve_in("/x", "in.h5"), std::filesystem::path("/x/in.h5"));
  EXPECT_EQ(resolve_in("/x", "d\\in.h5"), std::filesystem::path("d/in.h5"));
}

TEST(DayCounts, KnownDatesAndInverse) {
  EXPECT_EQ(JULIAN_DAY(2000, 1, 1), 36526);
  // Day 2 is 1 January 1900. The 36524 days from there to 2000 are 100·365 + 24, so 1900 is not a
  // leap year.
  EXPECT_EQ(JULIAN_DAY(1900, 1, 1), 2);
  EXPECT_EQ(JULIAN_DAY(2000, 3, 1) - JULIAN_DAY(2000, 2, 28), 2);
  // The round trip covers roughly the years 1626 to 2447, including counts below zero.
  for (int n = -100000; n <= 200000; n += 7) {
    int y = 0, m = 0, d = 0;
    CALENDAR_FROM_JULIAN(n, y, m, d);
    ASSERT_EQ(JULIAN_DAY(y, m, d), n);
  }
  EXPECT_EQ(widen_two_digit_year(26), 2026);
  // The century turns here: 30 is the last year put in the 2000s, and 31 falls in the 1900s.
  EXPECT_EQ(widen_two_digit_year(30), 2030);
  EXPECT_EQ(widen_two_digit_year(31), 1931);
  EXPECT_EQ(widen_two_digit_year(99), 1999);
}

TEST(Utility, SortCaseAndSeries) {
  float a[] = {3, 1, 2, 1};
  SORT_ASCENDING(a);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[3], 3);
  EXPECT_EQ(UPPER_CASE("default"), "DEFAULT");
  EXPECT_NEAR(EXP_INTEGRAL(1.0f), 1.895f, 1e-3f);
  // Dividing by the expected value makes the tolerance relative, since an absolute 1e-3 means
  // nothing for floats near 1e20.
  EXPECT_NEAR(EXP_INTEGRAL(50.0f) / 1.0585e20f, 1.0f, 1e-3f);  // Ei(50) = 1.0585e20
  // Ei falls to minus infinity at zero, and a large finite negative number stands in for it.
  EXPECT_EQ(EXP_INTEGRAL(0.0f), -1.0e25f);
  EXPECT_TRUE(std::isnan(EXP_INTEGRAL(-1.0f)));
  EXPECT_NEAR(WATER_VISCOSITY(20.0f), 1.0e-6f, 3e-9f);  // tables give 1.002e-6
}

TEST(Files, ReplaceByRenameKeepsTheOldFileUntilTheNewIsWhole) {
  testing::ScratchFolder folder;
  const auto file = folder.write("restart.h5", "old");
  const auto partial = temporary_name(file);
  {
    OutputFile out(partial);
    out.write("new");
    // The new file must be closed before the rename, so that its contents are complete when it
    // takes the old name.
    out.close();
  }
  EXPECT_EQ(folder.read("restart.h5"), "old");
  replace_by_rename(partial, file);
  EXPECT_EQ(folder.read("restart.h5"), "new");
  EXPECT_FALSE(std::filesystem::exists(partial));
}

}  // namespace
}  // namespace quenlo

namespace quenlo {
namespace {

TEST(StartDate, WidensTheYearAndFindsTheMonth) {
  struct Case {
    int year, day, hour;
    int widened, month, day_of_month;
    double julian;
  };
  // The day goes in as a day of the year: 60 is 29 February in 2008 but 1 March in 1999. Julian
  // dates start at noon, so midnight ends in .5 and 6 hours add .25. A julian of 0.0 skips that
  // check.
  const Case cases[] = {{10, 32, 6, 2010, 2, 1, 2455228.75},
                        {26, 1, 0, 2026, 1, 1, 2461041.5},
                        {8, 60, 0, 2008, 2, 29, 0.0},
                        {99, 60, 0, 1999, 3, 1, 0.0},
                        {8, 366, 0, 2008, 12, 31, 0.0}};
  for (const Case& c : cases) {
    int year = c.year, month = 0, day = c.day, ends[12];
    double julian = 0.0;
    // Year, month and day are overwritten in place, hence the fresh copies for each case.
    DAYS_BEFORE_MONTH(year, month, day, c.hour, ends, julian);
    EXPECT_EQ(year, c.widened);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day_of_month);
    if (c.julian > 0.0) {
      EXPECT_DOUBLE_EQ(julian, c.julian);
    }
  }
  int year = 21, month = 7, day = 0, ends[12];
  double julian = 0.0;
  DAYS_BEFORE_MONTH(year, month, day, 0, ends, julian);
  EXPECT_EQ(year, 2021);
  EXPECT_EQ(month, 7);  // a day of 0 leaves the month alone
}

}  // namespace
}  // namespace quenlo
