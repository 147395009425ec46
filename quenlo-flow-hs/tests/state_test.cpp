/*
 * 36000 steps of 0.1 s add 1 h to the 2 h start, and both times include that start.
 */
#include <gtest/gtest.h>

#include "state/model.hpp"

namespace flowhs {
namespace {

TEST(Clock, ComputesTimesFromTheStepCount) {
  Clock clock;
  clock.hydro_dt = 0.1;
  clock.start_hours = 2.0;
  clock.set_step(36000);
  EXPECT_DOUBLE_EQ(clock.sim_time_hours, 3.0);
  EXPECT_DOUBLE_EQ(clock.sim_time_seconds, 10800.0);
}

}  // namespace
}  // namespace flowhs
