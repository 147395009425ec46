#include <gtest/gtest.h>

#include <sstream>

#include "cards/global_procedures.hpp"
#include "run/banner.hpp"

namespace flowhs {
namespace {

TEST(GlobalProcedures, RoundingAndUpperCase) {
  EXPECT_DOUBLE_EQ(RROUND8(0.75, 1), 0.8);
  EXPECT_DOUBLE_EQ(RROUND8(-0.75, 1), -0.8);
  EXPECT_DOUBLE_EQ(RROUND8(2.5, 0), 3.0);
  EXPECT_FLOAT_EQ(RROUND(1.23456f, 2), 1.23f);
  const std::string up = UPCASE("abc_Def 1");
  EXPECT_EQ(up.size(), 200u);
  EXPECT_EQ(up.substr(0, 10), "ABC_DEF 1 ");
  std::istringstream empty;
  PRESSRETURN("ERROR: test", empty);  // returns at the end of input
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
