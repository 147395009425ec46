// Geometric paths and the metadata text.
#include <gtest/gtest.h>

#include <vector>

#include "hdf5_probe.hpp"
#include "scratch.hpp"
#include "vexa/detail/core.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::ScratchFolder;

// No coordinate made by positions comes near this value, so a null in a result can only be a
// filled gap.
constexpr double kNull = -999.0;

// Positions of n paths at one step: path p at (p, 10·step, −p).
std::vector<double> positions(int n, int step) {
  std::vector<double> values;
  // Paths count from 1 and each adds its three coordinates together, so positions(2, 1) is 1, 10,
  // −1, 2, 10, −2.
  for (int p = 1; p <= n; ++p) values.insert(values.end(), {1.0 * p, 10.0 * step, -1.0 * p});
  return values;
}

TEST(GeometricPaths, ARefusedStepChangesNothing) {
  ScratchFolder folder;
  const std::string name = (folder / "paths.h5").string();
  VxScopedFile file;
  VxScopedGroup paths;
  ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
  ASSERT_GT(
      VX_CREATE_GEOMETRIC_PATH_GROUP(file.id(), "Particles", "guid-1", -1, paths.reset(), kNull),
      0);
  const int g = paths.id();
  EXPECT_GE(VX_WRITE_PARTICLE_TIMESTEP(g, 3, 0.5, 4, positions(4, 1)), 0);
  // The number of paths may grow between steps. Going from 4 to 6 leaves paths 5 and 6 without a
  // position at the first step, which the reads below see as nulls.
  EXPECT_GE(VX_WRITE_PARTICLE_TIMESTEP(g, 3, 1.5, 6, positions(6, 2)), 0);
  // Five paths after six would shrink the set, so the step is refused.
  EXPECT_EQ(VX_WRITE_PARTICLE_TIMESTEP(g, 3, 2.5, 5, positions(5, 3)), -1);
  EXPECT_EQ(VX_WRITE_PARTICLE_TIMESTEP(g, 2, 2.5, 6, positions(6, 3)), -1) << "only 3 coordinates";
  // A valid step after two refusals shows that the group can still be extended. It becomes step 3,
  // although its y values are 40 because positions was given 4.
  EXPECT_GE(VX_WRITE_PARTICLE_TIMESTEP(g, 3, 3.5, 6, positions(6, 4)), 0);
  std::vector<std::string> messages;
  int count = 0;
  vxGetNumErrorMessages(count);
  vxGetErrorMessages(count, messages);
  // The messages are searched for, not compared by position, so other entries in the list do not
  // matter.
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Error-Can't reduce the number of Geometric Paths"),
            messages.end());
  EXPECT_NE(
      std::find(messages.begin(), messages.end(), "Error-Can't get Geometric Paths data info"),
      messages.end());

  int steps = 0, num_paths = 0, dimensionality = 0;
  EXPECT_GE(VX_GET_NUMBER_OF_TIMES(g, steps), 0);
  EXPECT_GE(VX_GET_NUMBER_OF_PATHS(g, num_paths), 0);
  EXPECT_GE(VX_GET_PATH_DIMENSIONALITY(g, dimensionality), 0);
  // Five writes were tried and two refused, which leaves 3 steps. The path count is the largest
  // reached, 6.
  EXPECT_EQ((std::vector<int>{steps, num_paths, dimensionality}), (std::vector<int>{3, 6, 3}));
  std::vector<double> times(3);
  EXPECT_GE(VX_GET_PATH_TIMES_ARRAY(g, 3, times), 0);
  // The refused time 2.5 must not appear between 1.5 and 3.5.
  EXPECT_EQ(times, (std::vector<double>{0.5, 1.5, 3.5}));
  std::vector<double> two(2);
  EXPECT_EQ(VX_GET_PATH_TIMES_ARRAY(g, 2, two), VX_ERR_BAD_DATASET);
  double null_value = 0;
  EXPECT_GE(VX_GET_PATH_NULL_VAL(g, null_value), 0);
  EXPECT_EQ(null_value, kNull);

  std::vector<double> step1(6 * 3);
  EXPECT_GE(VX_READ_PATH_LOCATIONS_AT_TIME(g, 1, 1, 6, step1), 0);
  // The four written paths give 12 values; the resize adds the 6 nulls for the two later paths,
  // making 18.
  std::vector<double> expected = positions(4, 1);
  expected.resize(6 * 3, kNull);  // paths 5 and 6 did not exist yet
  EXPECT_EQ(step1, expected);
  std::vector<double> path6(3 * 3);
  // Paths and steps are numbered from 1. The result runs through the steps for path 6: nulls at
  // step 1, then y = 20 and y = 40.
  EXPECT_GE(VX_READ_PATH_LOCS_FOR_PART(g, 6, 1, 3, path6), 0);
  EXPECT_EQ(path6, (std::vector<double>{kNull, kNull, kNull, 6, 20, -6, 6, 40, -6}));
  // Listed 3, 1, 3 over steps 2 and 3: the dataset's order, path 3 once.
  std::vector<double> parts(2 * 2 * 3);
  // The buffer holds 2 steps × 2 distinct paths × 3 coordinates = 12 values, so the repeated 3 in
  // the list takes no room.
  const std::vector<int> listed = {3, 1, 3};
  EXPECT_GE(VX_READ_PATH_LOCS_FOR_PARTS(g, 3, listed, 2, 2, parts), 0);
  // Steps vary slowest: paths 1 and 3 at step 2 with y = 20, then the same two at step 3 with y =
  // 40.
  EXPECT_EQ(parts, (std::vector<double>{1, 20, -1, 3, 20, -3, 1, 40, -1, 3, 40, -3}));
  // Only steps 1 to 3 exist.
  EXPECT_EQ(VX_READ_PATH_LOCATIONS_AT_TIME(g, 4, 1, 1, step1), VX_ERR_OUT_OF_RANGE);
  paths.close();
  file.close();

  // The dimensions are step, path and coordinate. The first step was written with 4 paths but now
  // spans 6.
  EXPECT_EQ(vexa_probe::layout_of(name, "Particles/Locations").dims,
            (std::vector<hsize_t>{3, 6, 3}));
  EXPECT_EQ(vexa_probe::layout_of(name, "Particles/Times").dims, (std::vector<hsize_t>{3}));
  // Null values take part in the ranges.
  const hid_t h5 = H5Fopen(name.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  double mins[3] = {}, maxs[3] = {};
  const hid_t group = H5Gopen2(h5, "Particles", H5P_DEFAULT);
  const hid_t min_attribute = H5Aopen(group, "GeompathMins", H5P_DEFAULT);
  const hid_t max_attribute = H5Aopen(group, "GeompathMaxs", H5P_DEFAULT);
  H5Aread(min_attribute, H5T_NATIVE_DOUBLE, mins);
  H5Aread(max_attribute, H5T_NATIVE_DOUBLE, maxs);
  H5Aclose(min_attribute);
  H5Aclose(max_attribute);
  H5Gclose(group);
  H5Fclose(h5);
  // Each array holds one value per coordinate: x runs from 1 to 6, y from 10 to 40 and z from −6
  // to −1.
  EXPECT_EQ((std::vector<double>(mins, mins + 3)), (std::vector<double>{1, 10, -6}));
  EXPECT_EQ((std::vector<double>(maxs, maxs + 3)), (std::vector<double>{6, 40, -1}));
}

// Writes a string array into a group by the core, as a front end would.
void write_strings(int group, const char* name, const std::vector<std::string>& texts, int width) {
  // The core takes one block of equal slots. With width 8, "tide" becomes 4 letters and 5 NULs,
  // and two texts make 18 characters.
  std::string slots;
  for (const std::string& text : texts) {
    std::string slot = text;
    // The extra character keeps a NUL at the end of each slot, provided no text is longer than
    // width; callers pass the length of their longest text.
    slot.resize(static_cast<std::size_t>(width) + 1, '\0');
    slots += slot;
  }
  // A fatal failure here returns from this helper only, and the calling test carries on.
  ASSERT_GE(vxWritePropertyString(vexa::detail::location_of(group), name,
                                  static_cast<int>(texts.size()), width, slots.data()),
            0);
}

TEST(Metadata, TextsWrittenOutByHand) {
  ScratchFolder folder;
  VxScopedFile file;
  VxScopedGroup full, meta, profile, source, spatial, bare, bare_meta;
  // Each group is created inside one opened before it: Metadata under Full, then Profile, Source
  // and Spatial under Metadata.
  ASSERT_GT(VX_CREATE_FILE((folder / "meta.h5").string(), true, file.reset()), 0);
  ASSERT_GT(VX_CREATE_GENERIC_GROUP(file.id(), "Full", full.reset()), 0);
  ASSERT_GT(VX_CREATE_GENERIC_GROUP(full.id(), "Metadata", meta.reset()), 0);
  ASSERT_GT(VX_CREATE_GENERIC_GROUP(meta.id(), "Profile", profile.reset()), 0);
  ASSERT_GT(VX_CREATE_GENERIC_GROUP(meta.id(), "Source", source.reset()), 0);
  ASSERT_GT(VX_CREATE_GENERIC_GROUP(meta.id(), "Spatial", spatial.reset()), 0);
  VX_WRITE_PROPERTY_STRING(meta.id(), "Title", "Inlet survey");
  // The tags in this text come out unchanged in the expected result, so the writer copies text
  // without escaping it.
  VX_WRITE_PROPERTY_STRING(meta.id(), "Abstract", "Tides <b>and</b> sand");
  VX_WRITE_PROPERTY_STRING(meta.id(), "Purpose", "Design");
  // The date is a Julian day number. It is printed as month, day and year, with one-digit months
  // and days padded by a blank: " 1/ 1/2000".
  const std::vector<double> start = {2451545.0};  // noon, 1 January 2000
  VX_WRITE_PROPERTY_DOUBLE(meta.id(), "Start Date", 1, start, -1);
  write_strings(meta.id(), "Generic Topics", {"tide", "sediment"}, 8);
  write_strings(meta.id(), "Generic Comments", {"first run"}, 9);
  // Only three of the profile's entries are written. The others, such as email and fax, must still
  // appear as empty elements.
  VX_WRITE_PROPERTY_STRING(profile.id(), "Address", "1 Quay Road");
  VX_WRITE_PROPERTY_STRING(profile.id(), "Contact Person", "R. Dean");
  VX_WRITE_PROPERTY_STRING(profile.id(), "Phone", "555-0100");
  write_strings(source.id(), "KORVAL Generated", {"grid", "bathymetry"}, 10);
  VX_WRITE_PROPERTY_STRING(source.id(), "User Defined", "none");
  // Four different values, so that a bound printed under the wrong name would be noticed. They
  // appear with six decimals.
  for (const auto& [bound, value] : {std::pair{"Bottom Bound", 1.0}, std::pair{"Left Bound", 2.0},
                                     std::pair{"Right Bound", 3.0}, std::pair{"Top Bound", 4.0}}) {
    VX_WRITE_PROPERTY_DOUBLE(spatial.id(), bound, 1, std::vector<double>{value}, -1);
  }
  std::string text;
  // This call takes the parent of the Metadata group, while the spatial call below takes the
  // Metadata group itself.
  EXPECT_GE(vxGetMetadataXml(full.id(), text), 0);
  EXPECT_EQ(text,
            "<metadata><title>Inlet survey</title><abstract>Tides <b>and</b> sand</abstract>"
            "<purpose>Design</purpose><startdate> 1/ 1/2000</startdate>"
            "<generictopic>tide</generictopic><generictopic>sediment</generictopic>"
            "<genericcomment>first run</genericcomment>"
            "<profile><address>1 Quay Road</address><addresstype></addresstype>"
            "<contactperson>R. Dean</contactperson><contactposition></contactposition>"
            "<email></email><fax></fax><organization></organization><phone>555-0100</phone>"
            "</profile>"
            "<source><korvalgenerated>grid</korvalgenerated>"
            "<korvalgenerated>bathymetry</korvalgenerated><userdefined>none</userdefined>"
            "</source>"
            "<spatial><bottombound>1.000000</bottombound><leftbound>2.000000</leftbound>"
            "<rightbound>3.000000</rightbound><topbound>4.000000</topbound></spatial>"
            "</metadata>");
  std::string block;
  EXPECT_GE(vxGetMetadataSpatialXml(meta.id(), block), 0);
  EXPECT_EQ(block,
            "<spatial><bottombound>1.000000</bottombound><leftbound>2.000000</leftbound>"
            "<rightbound>3.000000</rightbound><topbound>4.000000</topbound></spatial>");

  // A second tree with nothing but a title. Abstract and purpose turn into empty elements, but
  // topics, comments and the three sub-blocks are left out altogether.
  ASSERT_GT(VX_CREATE_GENERIC_GROUP(file.id(), "Bare", bare.reset()), 0);
  ASSERT_GT(VX_CREATE_GENERIC_GROUP(bare.id(), "Metadata", bare_meta.reset()), 0);
  VX_WRITE_PROPERTY_STRING(bare_meta.id(), "Title", "Only a title");
  EXPECT_GE(vxGetMetadataXml(bare.id(), text), 0);
  // With no start date stored, the text shows 1/1/4713, the day on which Julian day 0 falls; the
  // era is not printed.
  EXPECT_EQ(text,
            "<metadata><title>Only a title</title><abstract></abstract><purpose></purpose>"
            "<startdate> 1/ 1/4713</startdate></metadata>");
  // The marker shows that a failed call leaves the caller's string alone; here it fails because
  // there is no Profile group.
  block = "unchanged";
  EXPECT_LT(vxGetMetadataProfileXml(bare_meta.id(), block), 0);
  EXPECT_EQ(block, "unchanged");
  EXPECT_LT(vxGetMetadataXml(meta.id(), text), 0) << "no Metadata group below it";
}

}  // namespace
