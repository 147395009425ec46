// Rubble-mound cells in the bed change of the equilibrium formulations.
#include <gtest/gtest.h>

#include "transport/equilibrium.hpp"

namespace flowhs {
namespace {

// The bed change of a mound cell fills its pores; other cells keep theirs.
TEST(RubbleMound, BedChangeFillsOnlyThePores) {
  EquilibriumState st;
  st.bed_change = quenlo::Array<double>(3);
  st.bed_change(1) = 0.01;
  st.bed_change(2) = 0.01;
  st.bed_change(3) = -0.02;
  ST_rubble_mound_bed({2, 3}, {0.2f, 0.5f}, st);
  EXPECT_DOUBLE_EQ(st.bed_change(1), 0.01);
  EXPECT_NEAR(st.bed_change(2), 0.0125, 1e-9);
  EXPECT_NEAR(st.bed_change(3), -0.04, 1e-9);
}

}  // namespace
}  // namespace flowhs
