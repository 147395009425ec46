// The output time lists: which kinds are on, where each starts, and the stop when a list that is
// on has no time left at the start.
#include "output/output_lists.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/error.hpp"

namespace flowhs {
namespace {

OutputSettings lists_with_series_2() {
  OutputSettings cards;
  cards.time_series[1] = {0.0, 1.0, 2.0, 3.0};
  return cards;
}

TEST(OutputLists, StartAtTheFirstTimeNotBeforeTheStart) {
  struct Case {
    double start_hours;
    int next;
  };
  const Case cases[] = {{0.0, 1}, {1.5, 3}, {2.0, 3}, {3.0, 4}};
  for (const Case& c : cases) {
    OutputSettings cards = lists_with_series_2();
    cards.wse_out_times_list = 2;
    cards.vel_out_times_list = 2;
    const OutputLists lists = INITIALIZE_OUTPUT_LISTS(cards, false, c.start_hours, 60.0, false);
    EXPECT_TRUE(lists.wse.on);
    EXPECT_EQ(lists.wse.next, c.next) << "start " << c.start_hours << " h";
    EXPECT_EQ(lists.vel.next, c.next) << "start " << c.start_hours << " h";
  }
}

TEST(OutputLists, KindsStayOffWithoutTimesOrSediment) {
  OutputSettings cards = lists_with_series_2();
  cards.vel_out_times_list = 3;  // an empty list
  cards.trans_out_times_list = 2;
  cards.morph_out_times_list = 2;
  cards.visc_out_times_list = 0;
  const OutputLists off = INITIALIZE_OUTPUT_LISTS(cards, false, 0.0, 60.0, false);
  EXPECT_FALSE(off.wse.on);
  EXPECT_FALSE(off.vel.on);
  EXPECT_FALSE(off.trans.on);
  EXPECT_FALSE(off.morph.on);
  EXPECT_FALSE(off.eddy.on);
  // With sediment on, both sediment kinds take their own copy of the same list.
  const OutputLists on = INITIALIZE_OUTPUT_LISTS(cards, true, 0.0, 60.0, false);
  EXPECT_TRUE(on.trans.on);
  EXPECT_TRUE(on.morph.on);
  EXPECT_EQ(on.morph.times, cards.time_series[1]);
}

TEST(OutputLists, EveryKindStopsWhenAllItsTimesLieBeforeTheStart) {
  struct Case {
    int OutputSettings::*selector;
    const char* kind;
  };
  const Case cases[] = {{&OutputSettings::wse_out_times_list, "WSE"},
                        {&OutputSettings::vel_out_times_list, "VEL"},
                        {&OutputSettings::trans_out_times_list, "TRANS"},
                        {&OutputSettings::visc_out_times_list, "EDDY"},
                        {&OutputSettings::morph_out_times_list, "MORPH"}};
  for (const Case& c : cases) {
    OutputSettings cards = lists_with_series_2();
    cards.*c.selector = 2;
    testing::internal::CaptureStdout();
    EXPECT_THROW(INITIALIZE_OUTPUT_LISTS(cards, true, 3.5, 60.0, false), quenlo::FatalError);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(std::string("Error: Attempt to read past end of global ") + c.kind +
                       " output.\n       Make sure enough output times are selected."),
              std::string::npos)
        << out;
    // A run continued from a record after its last output has nothing more to write.
    const OutputLists done = INITIALIZE_OUTPUT_LISTS(cards, true, 3.5, 60.0, true);
    EXPECT_EQ(done.wse.next + done.vel.next + done.trans.next + done.eddy.next + done.morph.next,
              5 + 4);
  }
}

}  // namespace
}  // namespace flowhs
