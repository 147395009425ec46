// Boundary series with their end policies, and output time lists and groups.
#include <gtest/gtest.h>

#include <cmath>

#include "numerics/time_series.hpp"
#include "output/time_lists.hpp"

namespace quenlo2d {
namespace {

TEST(TimeSeries, InterpolatesHoldsAndExtrapolates) {
  TimeSeries card{{0.0, 10.0, 20.0}, {1.0, 2.0, 4.0}};
  EXPECT_DOUBLE_EQ(card.at(5.0), 1.5);
  EXPECT_DOUBLE_EQ(card.at(15.0), 3.0);
  EXPECT_EQ(card.interval, 2);
  EXPECT_DOUBLE_EQ(card.at(25.0), 4.0);  // the last value is held
  // A repeated, earlier step moves the saved interval back instead of extrapolating.
  EXPECT_DOUBLE_EQ(card.at(5.0), 1.5);
  EXPECT_EQ(card.interval, 1);
  EXPECT_NEAR(card.at(-1.0), 0.9, 1e-12);  // the card route extrapolates before the start
  TimeSeries older = card;
  older.before = BeforeStart::hold;
  EXPECT_DOUBLE_EQ(older.at(-1.0), 1.0);
  TimeSeries one{{3.0}, {0.7}};
  EXPECT_DOUBLE_EQ(one.at(-5.0), 0.7);
  EXPECT_DOUBLE_EQ(one.at(50.0), 0.7);
  TimeSeries jump{{0.0, 5.0, 5.0, 10.0}, {0.0, 1.0, 3.0, 3.0}};
  EXPECT_DOUBLE_EQ(jump.at(5.0), 3.0);  // a zero-length interval gives its later value
}

struct ListCase {
  std::vector<TimeInterval> intervals;
  std::vector<double> expected;
};

TEST(TimeLists, ExpandAndMerge) {
  std::vector<double> to_24{0, 6, 12, 18, 24};
  std::vector<double> merged;
  for (int t = 0; t <= 10; ++t) merged.push_back(t);
  for (int t = 12; t <= 20; t += 2) merged.push_back(t);
  const ListCase cases[] = {
      {{{0, 24, 6}}, to_24},
      {{{0, 25, 6}}, to_24},
      {{{3, 9, 0}}, {3}},
      {{{9, 3, 1}}, {9}},  // an interval that ends before it starts gives its start
      {{{0, 10, 1}, {10, 20, 2}}, merged},
      {{{0, 1, 1}, {1.0005, 2, 5}}, {0, 1}},
      {{{0, 1, 1}, {1.002, 2, 5}}, {0, 1, 1.002}},
      {{}, {}},
  };
  for (const ListCase& c : cases) EXPECT_EQ(expand_time_list(c.intervals), c.expected);
  EXPECT_EQ(expand_time_list({{0, 2.4, 0.1}})->size(), 25u);  // no time lost to rounding
  // Counts that no list can hold: the quotient beyond any integer, and one past the bound,
  // alone or as the sum of two intervals.
  EXPECT_FALSE(expand_time_list({{0, 1.444e54, 1}}));
  EXPECT_FALSE(expand_time_list({{0, 1e10, 0.001}}));
  EXPECT_FALSE(expand_time_list({{-1e308, 1e308, 1e-308}}));
  EXPECT_EQ(expand_time_list({{0, max_list_times - 1.0, 1}})->size(), 10'000'000u);
  EXPECT_FALSE(expand_time_list({{0, max_list_times - 1.0, 1}, {1e9, 1e9, 0}}));
}

TEST(OutputGroups, FollowTheirListsAndConditions) {
  OutputSchedule s;
  s.lists[0] = {0, 6, 12, 18};
  s.lists[1] = {1, 2};
  s.group(OutputGroupId::wse).list_number = 1;
  s.group(OutputGroupId::vel).list_number = 4;  // an empty list
  s.group(OutputGroupId::morph).list_number = 1;
  s.group(OutputGroupId::trans).list_number = 2;
  s.group(OutputGroupId::wave).list_number = 1;
  OutputConditions c;
  c.sediment_on = true;
  OUTPUT_TIMES_INIT(c, 12.0, s);
  const OutputGroup& wse = s.group(OutputGroupId::wse);
  EXPECT_TRUE(wse.active);
  EXPECT_EQ(wse.next_index, 3);  // 12 h is still due
  EXPECT_FALSE(s.group(OutputGroupId::vel).active);
  EXPECT_TRUE(s.group(OutputGroupId::sed).active);  // borrowed from TRANS
  EXPECT_EQ(s.group(OutputGroupId::sed).times, s.lists[1]);
  EXPECT_EQ(s.group(OutputGroupId::sed).name, "SED");
  EXPECT_FALSE(s.group(OutputGroupId::salt).active);
  EXPECT_FALSE(s.group(OutputGroupId::wave).active);  // no wave model
  EXPECT_FALSE(s.group(OutputGroupId::wavead).active);

  OutputGroup& g = s.group(OutputGroupId::wse);
  EXPECT_TRUE(IS_OUTPUT_TIME(g, 12.0));
  EXPECT_FALSE(IS_OUTPUT_TIME(g, 12.0));  // written once
  EXPECT_FALSE(IS_OUTPUT_TIME(g, 15.0));
  EXPECT_TRUE(IS_OUTPUT_TIME(g, 18.0 + 5e-5));
  EXPECT_FALSE(IS_OUTPUT_TIME(g, 24.0));  // exhausted
}

// A 7.2 s step over 24 h, on the double clock derived from the step count, lands on every hour.
TEST(OutputGroups, LandOnEveryHourOfALongRunWithAnOddStep) {
  OutputSchedule s;
  s.lists[0] = *expand_time_list({{0, 24, 1}});
  s.group(OutputGroupId::wse).list_number = 1;
  OUTPUT_TIMES_INIT({}, 0.0, s);
  int written = 0;
  for (long step = 0; step <= 12000; ++step) {
    const double hours = static_cast<double>(step) * 7.2 / 3600.0;
    if (IS_OUTPUT_TIME(s.group(OutputGroupId::wse), hours)) {
      EXPECT_NEAR(hours, std::round(hours), 1e-9);
      ++written;
    }
  }
  EXPECT_EQ(written, 25);
}

}  // namespace
}  // namespace quenlo2d
