// Nodal corrections against the tabulated years, and the conversion of the constituent slots.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "boundary/tidal_constituents.hpp"

namespace quenlo2d {
namespace {

constexpr double rad = std::numbers::pi / 180.0;

// One reference year; the columns of f and v follow the same order, and v is V0+u in degrees.
struct YearRow {
  int year;
  float f[6];  // M2, S2, N2, K1, O1, K2
  float v[6];
};

// Published rows for orientation; f within 0.002 and V0+u within 0.05°.
TEST(NodalCorrections, MatchTheTabulatedYears) {
  // Constituent numbers count from 1, hence the - 1 wherever they index an array.
  const int index[6] = {1, 2, 3, 4, 6, 35};
  const YearRow rows[] = {
      {1991,
       {0.982f, 1, 0.982f, 1.066f, 1.107f, 1.161f},
       {0.336f, 0, 336.529f, 17.317f, 340.007f, 215.206f}},
      {2000,
       {1.022f, 1, 1.022f, 0.944f, 0.908f, 0.855f},
       {134.705f, 0, 6.267f, 2.06f, 136.61f, 184.777f}},
      {2010,
       {0.986f, 1, 0.986f, 1.054f, 1.088f, 1.125f},
       {352.854f, 0, 17.997f, 18.294f, 331.254f, 217.112f}},
      {2030,
       {1.004f, 1, 1.004f, 1.004f, 1.007f, 0.99f},
       {86.141f, 0, 71.512f, 19.581f, 62.508f, 219.234f}},
  };
  for (const YearRow& r : rows) {
    const auto y = year_corrections(r.year);
    ASSERT_TRUE(y);
    for (int c = 0; c < 6; ++c) {
      const auto at = static_cast<std::size_t>(index[c] - 1);
      EXPECT_NEAR(y->factor[at], r.f[c], 0.002) << r.year << " " << index[c];
      double dv = y->argument[at] - r.v[c];
      // Brings the difference into -180° to 180°, so that angles on either side of north compare
      // as close: 359.98 against 0 becomes -0.02.
      dv -= 360.0 * std::round(dv / 360.0);
      EXPECT_NEAR(dv, 0.0, 0.05) << r.year << " " << index[c];
    }
  }
  // Solar constituents carry no nodal modulation; S1 stands at 180° at midnight.
  const auto y = *year_corrections(2017);
  for (const char* name : {"S2", "S4", "S6", "S1", "P1", "SA", "SSA", "T2", "R2"}) {
    EXPECT_EQ(y.factor[static_cast<std::size_t>(*find_constituent(name) - 1)], 1.0f) << name;
  }
  EXPECT_EQ(y.argument[static_cast<std::size_t>(*find_constituent("S1") - 1)], 180.0f);
  // Every constituent, not just the six tabulated ones, needs a positive factor and an argument
  // from 0 up to but not including 360.
  for (int i = 0; i < constituent_count; ++i) {
    EXPECT_GT(y.factor[static_cast<std::size_t>(i)], 0.0f);
    EXPECT_GE(y.argument[static_cast<std::size_t>(i)], 0.0f);
    EXPECT_LT(y.argument[static_cast<std::size_t>(i)], 360.0f);
  }
  // The years just outside the range give an empty result instead of an extrapolated one.
  EXPECT_FALSE(year_corrections(1990));
  EXPECT_FALSE(year_corrections(2031));
}

// The conversion works in place, so the copies are taken before the first call. With corrections
// on, a slot's phase becomes V0+u less the entered phase plus speed times the start hour, in
// radians.
TEST(NodalCorrections, ConvertTheSlots) {
  TidalConstituents on;
  add_constituent(on, *find_constituent("M2"), 1.0f, 0.0);
  add_constituent(on, *find_constituent("M2"), 1.0f, 30.0);
  TidalConstituents off = on;
  off.corrections = false;
  TidalConstituents late = on;
  TIDE_NODAL_CORRECTIONS(2010, 0.0, on);
  EXPECT_NEAR(on.amplitude[0], 0.986f, 1e-3);
  EXPECT_NEAR(on.speed[0], 28.984104 * rad, 1e-7);
  EXPECT_NEAR(on.phase[0], 352.854 * rad, 0.05 * rad);
  EXPECT_NEAR(on.phase[1], (352.854 - 30.0) * rad, 0.05 * rad);
  TIDE_NODAL_CORRECTIONS(2010, 12.0, late);
  // The phase is not wrapped: 12 h add 347.81°, giving about 700.66°. The speed is a float literal
  // because rounding it differently could shift the result by up to 2e-7, far above the tolerance.
  EXPECT_NEAR(late.phase[0] - on.phase[0], 12.0 * 28.984104f * rad, 1e-9);
  TIDE_NODAL_CORRECTIONS(2010, 0.0, off);
  EXPECT_EQ(off.amplitude[1], 1.0f);
  // Without corrections the entered 30° is only turned into radians and keeps its sign.
  EXPECT_NEAR(off.phase[1], std::numbers::pi / 6.0, 1e-12);
  TidalConstituents outside;
  add_constituent(outside, 1, 0.5f, 30.0);
  TIDE_NODAL_CORRECTIONS(1990, 5.0, outside);  // f = 1, V0+u = 0, with a warning
  EXPECT_EQ(outside.amplitude[0], 0.5f);
  EXPECT_NEAR(outside.phase[0], -30.0 * rad + 5.0 * 28.984104f * rad, 1e-9);
  // Two unit amplitudes with phases 0 and 30° add up to 1 + 0.866 at time zero.
  EXPECT_NEAR(tidal_level(off, 0.0), 1.0 + std::cos(std::numbers::pi / 6.0), 1e-9);
}

// The match is case-sensitive, and an unknown name gives an empty result. The numbers are fixed
// positions: the test above passes 1 for M2 directly.
TEST(Constituents, AreFoundByExactName) {
  EXPECT_EQ(find_constituent("M2"), 1);
  EXPECT_EQ(find_constituent("MS4"), 37);
  EXPECT_EQ(find_constituent("2MK3"), 34);
  EXPECT_FALSE(find_constituent("m2"));
  EXPECT_FALSE(find_constituent("X9"));
}

}  // namespace
}  // namespace quenlo2d
