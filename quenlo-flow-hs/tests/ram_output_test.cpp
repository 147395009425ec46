// Series smoothing and the plain-text velocity and depth output.
#include "output/ram_output.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "cards/global_procedures.hpp"
#include "flow_case.hpp"

namespace flowhs {
namespace {

using namespace flowhs::testing;

TEST(Smooth, RunningMeansAndTheMean) {
  struct Case {
    std::vector<double> series;
    int passes;
    std::vector<double> expected;
  };
  // One pass replaces each inner value by the mean of itself and its two neighbours, read from the
  // values before the pass: (1+2+9)/3 = 4 and (2+9+4)/3 = 5, with both ends kept. The second pass
  // starts from 1, 4, 5, 4. A negative count gives the mean of the whole series, 16/4 = 4. Two
  // values have no inner point, so passes leave them alone.
  const Case cases[] = {
      {{1, 2, 9, 4}, 1, {1, 4, 5, 4}},
      {{1, 2, 9, 4}, 2, {1, 10.0 / 3.0, 13.0 / 3.0, 4}},
      {{1, 2, 9, 4}, -1, {4, 4, 4, 4}},
      {{1, 2, 9, 4}, 0, {1, 2, 9, 4}},
      {{1, 2}, 3, {1, 2}},
      {{1, 2}, -1, {1.5, 1.5}},
      {{}, -1, {}},
  };
  for (const Case& c : cases) {
    std::vector<double> s = c.series;
    SMOOTH(s, c.passes);
    // A size mismatch must end the test here, before the loop indexes past the shorter vector.
    ASSERT_EQ(s.size(), c.expected.size());
    for (std::size_t k = 0; k < s.size(); ++k)
      EXPECT_DOUBLE_EQ(s[k], c.expected[k]) << "passes " << c.passes << ", value " << k + 1;
  }
}

TEST(RamOutput, NumberField) {
  EXPECT_EQ(field_e16_8e3(1.5), " 0.15000000E+001");
  EXPECT_EQ(field_e16_8e3(-999.0), "-0.99900000E+003");
  EXPECT_EQ(field_e16_8e3(0.0), " 0.00000000E+000");
  EXPECT_EQ(field_e16_8e3(0.000123456789), " 0.12345679E-003");
  // Rounding to eight digits carries into a new leading digit, so the exponent goes up from 1 to
  // 2.
  EXPECT_EQ(field_e16_8e3(9.999999999), " 0.10000000E+002");
}

TEST(RamOutput, BlocksAtTheListTimesOfTheStep) {
  Model m =
      make_model(case_settings(60.0, 1.0), rectangle(2, 1, 100.0, 2.0f, 0.025f), [](Model&) {});
  for (int c = 1; c <= m.cells.ncells_total; ++c) {
    m.flow.u(c) = 0.5f;
    m.flow.v(c) = 0.25f;
  }
  // 2 m of depth less 1.99 m leaves 0.01 m of water, which prints as -999 in both velocity
  // columns.
  m.flow.eta(2) = -1.99;  // dry
  OutputList velocity{.on = true, .times = {1.0}, .next = 1};
  OutputList bed{.on = true, .times = {1.0 + 60.0 / 3600.0}, .next = 1};
  Clock clock;
  clock.hydro_dt = 60.0;
  clock.sim_time_hours = 1.0;
  std::ostringstream v, d;
  WRITE_RAM_OUTPUT(m.cells, m.flow, velocity, bed, clock, {.on = true}, v, d);
  EXPECT_EQ(v.str(),
            "TIME:          1.00000\n"
            "        50.00000        50.00000  0.50000000E+000  0.25000000E+000\n"
            "       150.00000        50.00000 -0.99900000E+003 -0.99900000E+003\n");
  EXPECT_EQ(d.str(), "");  // one step later is not this step's
  EXPECT_EQ(velocity.next, 1);

  // The list entry is still current at this clock time, so only the switch keeps the output empty.
  std::ostringstream off_v, off_d;
  WRITE_RAM_OUTPUT(m.cells, m.flow, velocity, bed, clock, {.on = false}, off_v, off_d);
  EXPECT_TRUE(off_v.str().empty());

  clock.sim_time_hours = 1.0 + 30.0 / 3600.0;
  std::ostringstream v2, d2;
  WRITE_RAM_OUTPUT(m.cells, m.flow, velocity, bed, clock, {.on = true}, v2, d2);
  EXPECT_TRUE(v2.str().empty());
  // The header shows the list time, not the clock's 1.00833 h, and the dry cell keeps its full 2 m
  // because the level is not added.
  EXPECT_EQ(d2.str(),
            "TIME:          1.01667\n"
            "        50.00000        50.00000  0.20000000E+001\n"
            "       150.00000        50.00000  0.20000000E+001\n");
}

}  // namespace
}  // namespace flowhs
