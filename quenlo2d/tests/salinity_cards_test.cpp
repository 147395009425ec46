// The salinity cards and the boundary series.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.hpp"
#include "salinity/salinity_boundary.hpp"
#include "salinity/salinity_cards.hpp"

namespace quenlo2d {
namespace {

// Offers each line as one card; true when every card was a salinity card.
bool read(SalinitySettings& s, const std::vector<std::string>& lines) {
  // Starts true, so an empty list of lines also reads as success.
  bool all = true;
  int number = 0;
  for (const std::string& line : lines) {
    // The number is raised before use, so the first line is card 1 of bay.qlcards.
    Card card(quenlo::Record(quenlo::split_fields(line), {"bay.qlcards", ++number}), nullptr);
    // SAL_CARDS stands left of && so that it still runs after an earlier card was refused; with
    // the operands swapped, the later lines would be skipped.
    all = SAL_CARDS(card, s) && all;
  }
  return all;
}

TEST(SalinityCards, DefaultsStartAConstant30WithSalinityOff) {
  SalinitySettings s;
  // Values unlike the defaults go in first, so the checks below show that SAL_DEFAULTS writes
  // these fields itself.
  s.salinity_on = true;
  s.salinity_max_iter = 3;
  SAL_DEFAULTS(s);
  EXPECT_FALSE(s.salinity_on);
  EXPECT_EQ(s.salinity_ic_type, SalinityStart::constant);
  EXPECT_EQ(s.salinity_ic_value, 30.0f);
  EXPECT_EQ(s.salinity_max_iter, 30);
  EXPECT_EQ(s.salinity_tolerance, 1e-6f);
  // A card that is not a salinity card gives false here, not an exception.
  EXPECT_FALSE(read(s, {"SALINITY_TOLERANCE 1e-3"}));
}

TEST(SalinityCards, EachCardSetsItsValueAndTheLastStartCardWins) {
  struct Case {
    std::vector<std::string> cards;
    bool on;
    SalinityStart start;
    float value;
    int iterations;
  };
  // The switch is case-sensitive but takes ONWARD as ON. A later start card changes the type and
  // leaves the earlier constant alone: after 12 and then a dataset, the type is dataset and the
  // value is still 12. Zero iterations are accepted.
  const Case cases[] = {
      {{"CALC_SALINITY ON"}, true, SalinityStart::constant, 30.0f, 30},
      {{"CALC_SALINITY ONWARD"}, true, SalinityStart::constant, 30.0f, 30},
      {{"CALC_SALINITY on"}, false, SalinityStart::constant, 30.0f, 30},
      {{"CALC_SALINITY ON", "CALC_SALINITY OFF"}, false, SalinityStart::constant, 30.0f, 30},
      {{"SALINITY_IC_DATASET \"Bay/Salt\"", "SALINITY_IC 25"},
       false,
       SalinityStart::constant,
       25.0f,
       30},
      {{"SALINITY_IC_CONSTANT 12", "SALINITY_IC_DATASET Bay/Salt"},
       false,
       SalinityStart::dataset,
       12.0f,
       30},
      {{"SALINITY_IC_SCATTERSET pts.xys", "SALINITY_MAX_ITERATIONS 7"},
       false,
       SalinityStart::scatter_set,
       30.0f,
       7},
      {{"SALINITY_IC_ASCII pts.xys", "SALINITY_MAX_ITER 0", "SALINITY_CELLSTRING bay_mp.h5"},
       false,
       SalinityStart::scatter_set,
       30.0f,
       0},
  };
  for (const Case& c : cases) {
    // SAL_DEFAULTS is not called here, so the rows' 30.0 and 30 also rely on the initial values of
    // a new SalinitySettings.
    SalinitySettings s;
    ASSERT_TRUE(read(s, c.cards)) << c.cards[0];
    EXPECT_EQ(s.salinity_on, c.on) << c.cards[0];
    EXPECT_EQ(s.salinity_ic_type, c.start) << c.cards[0];
    EXPECT_EQ(s.salinity_ic_value, c.value) << c.cards[0];
    EXPECT_EQ(s.salinity_max_iter, c.iterations) << c.cards[0];
  }
  SalinitySettings s;
  ASSERT_TRUE(read(s, {"SALINITY_IC_DATASET \"Bay/Salt\"", "SALINITY_IC_ASCII pts.xys",
                       "SALT_OUT_TIMES_LIST 3"}));
  // Each start card fills a field of its own, so the dataset path survives the file card that
  // follows it.
  EXPECT_EQ(s.salinity_ic_dataset, "Bay/Salt");
  EXPECT_EQ(s.salinity_ic_file, "pts.xys");
  EXPECT_EQ(s.salt_out_list, 3);
}

TEST(SalinityCards, RefusesAListOutOfRangeAndAValueThatIsNoNumber) {
  // The third line ends in the letter O, not a zero, and the last has no value at all.
  for (const char* line : {"SALT_OUT_TIMES_LIST 5", "SALT_OUT_TIMES_LIST -1", "SALINITY_IC 3O",
                           "SALINITY_MAX_ITER -2", "SALINITY_IC"}) {
    SalinitySettings s;
    EXPECT_THROW(read(s, {line}), quenlo::FatalError) << line;
  }
}

// The series is linear in time, an exact sample time gives that sample, the first interval
// extends back before the start, the last sample holds after the end, and one sample is a
// constant. A string without a series keeps its value.
TEST(SalinityBoundary, ValuesFollowTheSeries) {
  SalinityState s;
  s.boundaries.resize(3);
  s.boundaries[0].series.times = {1.0, 2.0, 4.0};
  s.boundaries[0].series.values = {10.0, 20.0, 30.0};
  s.boundaries[1].series.times = {0.0};
  s.boundaries[1].series.values = {17.0};
  // No series here yields -1, so the third string, which has no samples, must still show it after
  // every call.
  s.boundary_values.assign(3, -1.0f);
  struct Case {
    double hours;
    float expected;
  };
  // At 3.0 the time is halfway from 2 to 4, giving 20 + 0.5 * 10 = 25; at 0.5 the first slope of
  // 10 per hour runs back to 10 - 5 = 5. That time comes after 9.0, so the lookup must also work
  // when time steps backwards.
  for (const Case& c : {Case{1.5, 15.0f}, Case{2.0, 20.0f}, Case{3.0, 25.0f}, Case{4.0, 30.0f},
                        Case{9.0, 30.0f}, Case{0.5, 5.0f}}) {
    SAL_BOUNDARY_VALUES(c.hours, s);
    EXPECT_FLOAT_EQ(s.boundary_values[0], c.expected) << c.hours;
    EXPECT_FLOAT_EQ(s.boundary_values[1], 17.0f);
    EXPECT_FLOAT_EQ(s.boundary_values[2], -1.0f);
  }
}

}  // namespace
}  // namespace quenlo2d
