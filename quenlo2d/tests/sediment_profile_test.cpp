/*
 * Checks the profile tables against sampled rows and general bounds, then the lookup that
 * interpolates in them, and last the total load correction that draws on that lookup. Each table
 * is built by SED_PROFILE_TABLES_INIT for one correction method, and the correction is called with
 * the table and the same method together. Rows follow relative roughness and columns the profile
 * parameter, both counted from 1.
 */
#include <gtest/gtest.h>

#include "sediment/profile_tables.hpp"

namespace quenlo2d {
namespace {

struct TellingRow {
  int row;          // relative roughness 0.0001 * row
  float values[7];  // at the columns below
};
// Entry c here names the table column that values[c] of a row is compared with, so the two arrays
// must keep the same order and length.
constexpr int telling_columns[7] = {1, 2, 5, 10, 20, 50, 100};

// Published rows of the two tables, to three decimals.
constexpr TellingRow exponential_rows[] = {
    {1, {0.999f, 0.966f, 0.873f, 0.777f, 0.683f, 0.567f, 0.492f}},
    {2, {1.000f, 0.967f, 0.869f, 0.771f, 0.680f, 0.575f, 0.512f}},
    {10, {1.000f, 0.980f, 0.878f, 0.783f, 0.706f, 0.635f, 0.601f}},
    {30, {1.000f, 1.000f, 0.924f, 0.843f, 0.784f, 0.738f, 0.720f}},
    {60, {1.000f, 1.000f, 0.991f, 0.924f, 0.879f, 0.846f, 0.835f}},
    {120, {1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 0.999f}}};
constexpr TellingRow rouse_rows[] = {
    {1, {0.998f, 0.987f, 0.950f, 0.863f, 0.629f, 0.422f, 0.414f}},
    {2, {1.000f, 0.990f, 0.953f, 0.877f, 0.693f, 0.474f, 0.454f}},
    {10, {1.000f, 1.000f, 0.973f, 0.916f, 0.809f, 0.646f, 0.594f}},
    {30, {1.000f, 1.000f, 1.000f, 0.971f, 0.900f, 0.791f, 0.741f}},
    {60, {1.000f, 1.000f, 1.000f, 1.000f, 0.983f, 0.905f, 0.863f}},
    {120, {1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f, 1.000f}}};

// Compares only the sampled columns; the entries between them are covered by the bounds test.
void expect_rows(const ProfileTable& table, std::span<const TellingRow> rows) {
  for (const TellingRow& r : rows) {
    for (int c = 0; c < 7; ++c) {
      EXPECT_FLOAT_EQ(table.beta(r.row, telling_columns[c]), r.values[c])
          << "row " << r.row << ", column " << telling_columns[c];
    }
  }
}

TEST(ProfileTables, GiveThePublishedRows) {
  expect_rows(SED_PROFILE_TABLES_INIT(TotalLoadCorrection::exponential), exponential_rows);
  expect_rows(SED_PROFILE_TABLES_INIT(TotalLoadCorrection::rouse), rouse_rows);
}

TEST(ProfileTables, StayWithinBoundsAndFallAlongTheParameter) {
  for (auto method : {TotalLoadCorrection::exponential, TotalLoadCorrection::rouse}) {
    const ProfileTable t = SED_PROFILE_TABLES_INIT(method);
    for (int i = 1; i <= profile_roughness_points; ++i) {
      for (int j = 1; j <= profile_parameter_points; ++j) {
        // The bound sits just under the smallest sampled value, 0.414 in the first rouse row.
        EXPECT_GE(t.beta(i, j), 0.41f);
        EXPECT_LE(t.beta(i, j), 1.0f);
        // Column 1 has no left neighbour. Equal neighbours are allowed because entries stay level
        // at 1.0 over several columns in the rougher rows.
        if (j > 1) {
          EXPECT_LE(t.beta(i, j), t.beta(i, j - 1));
        }
      }
    }
  }
}

TEST(ProfileTables, LookupHitsPointsAndHoldsTheEnds) {
  const ProfileTable t = SED_PROFILE_TABLES_INIT(TotalLoadCorrection::exponential);
  // A roughness of 0.0005 is 0.0001 * 5, so the lookup lands on row 5 and needs no interpolation.
  EXPECT_NEAR(profile_lookup(t, 0.0005, 4.05), t.beta(5, 5), 1e-6);
  // Row 120 stands for 0.012, so 0.5 lies past the table's end; both arguments are held at the
  // last point, and in the next check at the first.
  EXPECT_NEAR(profile_lookup(t, 0.5, 1.0e30), t.beta(120, 100), 1e-6);
  EXPECT_NEAR(profile_lookup(t, 0.0, -5.0), t.beta(1, 1), 1e-6);
  // 0.00015 is halfway between rows 1 and 2, so linear interpolation must give their mean.
  const float mid = profile_lookup(t, 0.00015, 4.05);
  EXPECT_NEAR(mid, 0.5f * (t.beta(1, 5) + t.beta(2, 5)), 1e-6);
}

TEST(TotalLoadCorrection, Resting_grains_take_the_floor_and_suspended_load_takes_the_table) {
  const ProfileTable e = SED_PROFILE_TABLES_INIT(TotalLoadCorrection::exponential);
  const ProfileTable r = SED_PROFILE_TABLES_INIT(TotalLoadCorrection::rouse);
  // The bed stress of 1.0e-4 is far below the critical 0.2, which leaves the grains at rest.
  LoadCorrectionInputs in{.h = 2.0f,
                          .speed = 1.0f,
                          .taub = 1.0e-4f,
                          .ustar = 0.05f,
                          .eddy_viscosity = 0.01f,
                          .roughness_length = 0.0002f,
                          .friction_value = 0.025f,
                          .d50 = 2.0e-4f,
                          .suspended_fraction = 0.5f,
                          .diameter = 2.0e-4f,
                          .fall_velocity = 0.02f,
                          .tau_cr = 0.2f};
  // Half the load is marked as suspended, yet the result is the method's floor: 0.3 for
  // exponential, 0.2 for rouse.
  EXPECT_FLOAT_EQ(
      total_load_correction(e, TotalLoadCorrection::exponential, in, 1.0f, 1.585f, 9.81f), 0.3f);
  EXPECT_FLOAT_EQ(total_load_correction(r, TotalLoadCorrection::rouse, in, 1.0f, 1.585f, 9.81f),
                  0.2f);
  // With the whole load suspended, the result is the table value alone. The lookup arguments come
  // from the inputs: roughness 0.0002 / 2.0 = 1.0e-4, and parameter 0.02 * 2.0 / 0.01 = 4.
  in.suspended_fraction = 1.0f;
  const float b = 0.02f * 2.0f / 0.01f;
  EXPECT_NEAR(total_load_correction(e, TotalLoadCorrection::exponential, in, 1.0f, 1.585f, 9.81f),
              profile_lookup(e, 1.0e-4, b), 1e-6);
  // Still water gives the floor again, even with the suspended fraction at 1.
  in.speed = 0.0f;
  EXPECT_FLOAT_EQ(total_load_correction(r, TotalLoadCorrection::rouse, in, 1.0f, 1.585f, 9.81f),
                  0.2f);
}

}  // namespace
}  // namespace quenlo2d
