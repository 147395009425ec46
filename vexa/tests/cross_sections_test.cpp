// Cross-sections: one table writes a different value into every property and reads it back; the
// group and property names are checked in the file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hdf5_probe.hpp"
#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::ScratchFolder;

// Three tables tie a path in the file to the routines that write and read the property stored
// there. The first test walks them twice in the same order, once to write and once to read. A row
// number that runs on from table to table makes the values of each row distinct, so a routine that
// used another row's property would be noticed. Between the two walks a probe looks every path up
// directly, so a setter and a getter that agree on a wrong name still fail. The second test covers
// the counts that make the numbered groups, and the calls that must be refused.
constexpr int kSection = 1;  // sections and enumerations count from 0

// The lambdas in the tables capture nothing, so they convert to these plain function pointers.
// kSection can be used inside them because it is a constant at namespace scope.
struct IntRow {
  // Starts at the file root. "X" is the group the test creates, so the path must change together
  // with that name.
  const char* path;
  int (*set)(int, std::span<const int>);
  // The int& receives the stored count and the span receives the values. A negative result means
  // failure.
  int (*get)(int, int&, std::span<int>);
};
// Same shape as IntRow. The element type is part of the function pointer's type, so reals need a
// row type and a table of their own.
struct RealRow {
  const char* path;
  int (*set)(int, std::span<const double>);
  int (*get)(int, int&, std::span<double>);
};
// Texts need a third routine: a reader has to learn the count and the stored width before it can
// size the buffer for get.
struct TextRow {
  const char* path;
  int (*set)(int, std::string_view);  // two texts of kWidth characters
  // The arguments are count, buffer, length, in that order. Routines with exactly this signature
  // stand in the table without a lambda.
  int (*get)(int, int&, std::span<char>, int&);
  int (*lengths)(int, int&, int&);
};
// Width of one text as passed to the setters, without a terminator. The width read back is one
// more, 7.
constexpr int kWidth = 6;

// Fills rows 1 to 14, so the values run from {101, 102} to {1401, 1402}. Where a routine takes
// kSection, the path carries the same number, as in "LineProperties1"; changing the constant means
// changing those paths too.
const IntRow kIntRows[] = {
    {"X/XSECS/CS ID", [](int g, std::span<const int> v) { return VX_SET_CS_ID(g, 2, v, -1); },
     [](int g, int& n, std::span<int> v) { return VX_GET_CS_ID(g, n, v); }},
    {"X/XSECS/Type", [](int g, std::span<const int> v) { return VX_SET_TYPE(g, 2, v, -1); },
     [](int g, int& n, std::span<int> v) { return VX_GET_TYPE(g, n, v); }},
    {"X/XSECS/pType", [](int g, std::span<const int> v) { return VX_SET_PTYPE(g, 2, v, -1); },
     [](int g, int& n, std::span<int> v) { return VX_GET_PTYPE(g, n, v); }},
    {"X/XSECS/CSDBlink",
     [](int g, std::span<const int> v) { return VX_SET_P_CS_DB_LINK(g, 2, v, -1); },
     [](int g, int& n, std::span<int> v) { return VX_GET_P_CS_DB_LINK(g, n, v); }},
    {"X/LineProperties/LineProperties1/Line Prop. Type",
     [](int g, std::span<const int> v) { return VX_SET_XSECT_LINE_TYPE(g, kSection, 2, v, -1); },
     [](int g, int& n, std::span<int> v) { return VX_GET_XSECT_LINE_TYPE(g, kSection, n, v); }},
    {"X/LineProperties/LineProperties1/Line Prop. I-Value",
     [](int g, std::span<const int> v) { return VX_SET_XSECT_LINE_IVALUE(g, kSection, 2, v, -1); },
     [](int g, int& n, std::span<int> v) { return VX_GET_XSECT_LINE_IVALUE(g, kSection, n, v); }},
    {"X/LineProperties/Line Prop. ID",
     [](int g, std::span<const int> v) { return VX_SET_XSECT_LINE_ID(g, 2, v, -1); },
     [](int g, int& n, std::span<int> v) { return VX_GET_XSECT_LINE_ID(g, n, v); }},
    {"X/LineProperties/Line Prop. Category",
     [](int g, std::span<const int> v) { return VX_SET_XSECT_LINE_CATEGORY(g, 2, v, -1); },
     [](int g, int& n, std::span<int> v) { return VX_GET_XSECT_LINE_CATEGORY(g, n, v); }},
    {"X/LineProperties/Line Prop. Exclusive",
     [](int g, std::span<const int> v) { return VX_SET_XSECT_LINE_EXCLUSIVE(g, 2, v, -1); },
     [](int g, int& n, std::span<int> v) { return VX_GET_XSECT_LINE_EXCLUSIVE(g, n, v); }},
    {"X/LineProperties/Material Enums1/Line Prop. ID",
     [](int g, std::span<const int> v) { return VX_SET_XSECT_LINE_ENUM_ID(g, kSection, 2, v, -1); },
     [](int g, int& n, std::span<int> v) { return VX_GET_XSECT_LINE_ENUM_ID(g, kSection, n, v); }},
    {"X/LineProperties/Material Enums1/Line Prop. Enum",
     [](int g, std::span<const int> v) {
       // The routine speaks of a material ID while the stored name is "Line Prop. Enum"; the path
       // above is what pins the two together.
       return VX_SET_XSECT_LINE_ENUM_MAT_ID(g, kSection, 2, v, -1);
     },
     [](int g, int& n, std::span<int> v) {
       return VX_GET_XSECT_LINE_ENUM_MAT_ID(g, kSection, n, v);
     }},
    {"X/PointProperties/PointProperties1/Point Prop. Type",
     [](int g, std::span<const int> v) { return VX_SET_XSECT_POINT_TYPE(g, kSection, 2, v, -1); },
     [](int g, int& n, std::span<int> v) { return VX_GET_XSECT_POINT_TYPE(g, kSection, n, v); }},
    {"X/PointProperties/Point Prop. ID",
     [](int g, std::span<const int> v) { return VX_SET_XSECT_POINT_ID(g, 2, v, -1); },
     [](int g, int& n, std::span<int> v) { return VX_GET_XSECT_POINT_ID(g, n, v); }},
    {"X/PointProperties/Point Prop. Exclusive",
     [](int g, std::span<const int> v) { return VX_SET_XSECT_POINT_EXCLUSIVE(g, 2, v, -1); },
     [](int g, int& n, std::span<int> v) { return VX_GET_XSECT_POINT_EXCLUSIVE(g, n, v); }},
};

// Continues with rows 15 to 24. Row 15 holds {7.5, -3.75}: multiples of a half and a quarter are
// exact in binary, so the values can be compared with == after reading.
const RealRow kRealRows[] = {
    {"X/XSECS/Station",
     [](int g, std::span<const double> v) { return VX_SET_STATION(g, 2, v, -1); },
     [](int g, int& n, std::span<double> v) { return VX_GET_STATION(g, n, v); }},
    {"X/CrossSectionGeometry/CrossSectionGeometry1/Geometry X",
     [](int g, std::span<const double> v) { return VX_SET_XSECT_GEOM_X(g, kSection, 2, v, -1); },
     [](int g, int& n, std::span<double> v) { return VX_GET_XSECT_GEOM_X(g, kSection, n, v); }},
    {"X/CrossSectionGeometry/CrossSectionGeometry1/Geometry Y",
     [](int g, std::span<const double> v) { return VX_SET_XSECT_GEOM_Y(g, kSection, 2, v, -1); },
     [](int g, int& n, std::span<double> v) { return VX_GET_XSECT_GEOM_Y(g, kSection, n, v); }},
    {"X/CrossSectionGeometry/CrossSectionGeometry1/Geometry D",
     [](int g, std::span<const double> v) { return VX_SET_XSECT_GEOM_D(g, kSection, 2, v, -1); },
     [](int g, int& n, std::span<double> v) { return VX_GET_XSECT_GEOM_D(g, kSection, n, v); }},
    {"X/CrossSectionGeometry/CrossSectionGeometry1/Geometry Z",
     [](int g, std::span<const double> v) { return VX_SET_XSECT_GEOM_Z(g, kSection, 2, v, -1); },
     [](int g, int& n, std::span<double> v) { return VX_GET_XSECT_GEOM_Z(g, kSection, n, v); }},
    {"X/LineProperties/LineProperties1/Line Prop. From",
     [](int g, std::span<const double> v) { return VX_SET_XSECT_LINE_FROM(g, kSection, 2, v, -1); },
     [](int g, int& n, std::span<double> v) { return VX_GET_XSECT_LINE_FROM(g, kSection, n, v); }},
    {"X/LineProperties/LineProperties1/Line Prop. To",
     [](int g, std::span<const double> v) { return VX_SET_XSECT_LINE_TO(g, kSection, 2, v, -1); },
     [](int g, int& n, std::span<double> v) { return VX_GET_XSECT_LINE_TO(g, kSection, n, v); }},
    {"X/LineProperties/LineProperties1/Line Prop. F-Value",
     [](int g, std::span<const double> v) {
       return VX_SET_XSECT_LINE_FVALUE(g, kSection, 2, v, -1);
     },
     [](int g, int& n, std::span<double> v) {
       return VX_GET_XSECT_LINE_FVALUE(g, kSection, n, v);
     }},
    {"X/LineProperties/Line Prop. F-Default",
     [](int g, std::span<const double> v) { return VX_SET_XSECT_LINE_DEFAULT(g, 2, v, -1); },
     [](int g, int& n, std::span<double> v) { return VX_GET_XSECT_LINE_DEFAULT(g, n, v); }},
    {"X/PointProperties/PointProperties1/Point Prop. Measure",
     [](int g, std::span<const double> v) {
       return VX_SET_XSECT_POINT_MEASURE(g, kSection, 2, v, -1);
     },
     [](int g, int& n, std::span<double> v) {
       return VX_GET_XSECT_POINT_MEASURE(g, kSection, n, v);
     }},
};

// Rows 25 to 35. A getter that needs a section number, or takes its arguments in another order, is
// wrapped in a lambda; the others are named directly.
const TextRow kTextRows[] = {
    {"X/XSECS/CS Name", [](int g, std::string_view t) { return VX_SET_CS_NAME(g, 2, t, kWidth); },
     VX_GET_CS_NAME, VX_GET_CS_NAME_LEN},
    {"X/XSECS/Reach Name",
     [](int g, std::string_view t) { return VX_SET_REACH_NAME(g, 2, t, kWidth); },
     VX_GET_REACH_NAME, VX_GET_REACH_NAME_LEN},
    {"X/XSECS/Topo ID", [](int g, std::string_view t) { return VX_SET_TOPO_ID(g, 2, t, kWidth); },
     [](int g, int& count, std::span<char> text, int& length) {
       // This routine takes the length before the buffer, the reverse of the other text getters,
       // so the lambda swaps the two.
       return VX_GET_TOPO_ID(g, count, length, text);
     },
     VX_GET_TOPO_ID_LEN},
    {"X/XSECS/Note", [](int g, std::string_view t) { return VX_SET_NOTE(g, 2, t, kWidth); },
     VX_GET_NOTE, VX_GET_NOTE_LEN},
    {"X/LineProperties/Line Prop. Name",
     [](int g, std::string_view t) { return VX_SET_XSECT_LINE_NAME(g, 2, t, kWidth); },
     VX_GET_XSECT_LINE_NAME, VX_GET_XSECT_LINE_NAME_LEN},
    {"X/LineProperties/Line Prop. Description",
     [](int g, std::string_view t) { return VX_SET_XSECT_LINE_DESC(g, 2, t, kWidth); },
     VX_GET_XSECT_LINE_DESC, VX_GET_XSECT_LINE_DESC_LEN},
    {"X/LineProperties/Material Enums1/Line Prop. Name",
     [](int g, std::string_view t) {
       return VX_SET_XSECT_LINE_ENUM_NAME(g, kSection, 2, t, kWidth);
     },
     [](int g, int& count, std::span<char> text, int& length) {
       // The section number is bound here because TextRow::get has no place for it.
       return VX_GET_XSECT_LINE_ENUM_NAME(g, kSection, count, text, length);
     },
     [](int g, int& count, int& length) {
       return VX_GET_XSECT_LINE_ENUM_NAME_LEN(g, kSection, count, length);
     }},
    {"X/PointProperties/Point Prop. Name",
     [](int g, std::string_view t) { return VX_SET_XSECT_POINT_NAME(g, 2, t, kWidth); },
     VX_GET_XSECT_POINT_NAME, VX_GET_XSECT_POINT_NAME_LEN},
    {"X/PointProperties/Point Prop. Desc",
     [](int g, std::string_view t) { return VX_SET_XSECT_POINT_DESC(g, 2, t, kWidth); },
     VX_GET_XSECT_POINT_DESC, VX_GET_XSECT_POINT_DESC_LEN},
    {"X/Profiles/Topo Name",
     [](int g, std::string_view t) { return VX_SET_XSECT_TOPO_NAME(g, 2, t, kWidth); },
     VX_GET_XSECT_TOPO_NAME, VX_GET_XSECT_TOPO_NAME_LEN},
    {"X/Profiles/Topo Desc",
     [](int g, std::string_view t) { return VX_SET_XSECT_TOPO_DESC(g, 2, t, kWidth); },
     VX_GET_XSECT_TOPO_DESC, VX_GET_XSECT_TOPO_DESC_LEN},
};

// Two texts of kWidth characters that differ from row to row.
std::string texts_of(int row) {
  // Row 25 gives "A25" and "bb25", which differ in length before they are padded, so the padding
  // of each is tested separately.
  std::string first = "A" + std::to_string(row), second = "bb" + std::to_string(row);
  // resize pads with blanks but would also cut a longer text. Two-digit row numbers need at most
  // four of the six characters.
  first.resize(kWidth, ' ');
  second.resize(kWidth, ' ');
  // No separator stands between the texts; the setter finds the second one only through the width
  // it is given. Row 25 yields "A25   bb25  ".
  return first + second;
}

// Runs in three phases that depend on each other: write everything, look up the names with the
// probe, then reopen the file and read the values.
TEST(CrossSections, EveryPropertyReadsBackUnderItsName) {
  ScratchFolder folder;
  const std::string name = (folder / "xsec.h5").string();
  {
    VxScopedFile file;
    // Declared after the file, so it is destroyed before it when the block ends. The block itself
    // ends the writing handles before the probe and the second opening touch the file.
    VxScopedGroup xsec;
    ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
    ASSERT_GT(VX_CREATE_GROUP_FOR_XSEC(file.id(), "X", xsec.reset()), 0);
    const int g = xsec.id();
    // Has to precede the rows: the groups numbered by section do not exist until the count is set,
    // and writing into them fails before that.
    ASSERT_GE(VX_SET_NUM_OF_XSECTS(g, 3, -1), 0);
    // Makes the enumeration groups, among them the one numbered kSection that the "Material
    // Enums1" rows write into.
    ASSERT_GE(VX_SET_XSECT_LINE_ENUM_GROUP(g, 2, -1), 0);
    ASSERT_GE(VX_SET_XSECT_LINE_ENUM(g, kSection, 2, -1), 0);
    // Never reset between the three tables. The reading phase repeats the count from 0, so both
    // phases must walk the tables in the same order.
    int row = 0;
    for (const IntRow& r : kIntRows) {
      // Elements of a braced list are evaluated from left to right, so the increment is done
      // before the second element is computed: the first row gives 101 and 102.
      const std::vector<int> values = {100 * ++row + 1, 100 * row + 2};
      EXPECT_GE(r.set(g, values), 0) << r.path;
      // The same values are sent again, so the refusal comes from the property being there already
      // and not from a difference in content.
      EXPECT_LT(r.set(g, values), 0) << r.path << " is written once";
    }
    for (const RealRow& r : kRealRows) {
      // Relies on the same left-to-right order: the second element already sees the increased row.
      const std::vector<double> values = {0.5 * ++row, -0.25 * row};
      EXPECT_GE(r.set(g, values), 0) << r.path;
    }
    for (const TextRow& r : kTextRows) EXPECT_GE(r.set(g, texts_of(++row)), 0) << r.path;
  }
  // The lookup does not go through the getters, so it tests the stored names by themselves.
  for (const IntRow& r : kIntRows) EXPECT_TRUE(vexa_probe::layout_of(name, r.path).found) << r.path;
  for (const RealRow& r : kRealRows) {
    EXPECT_TRUE(vexa_probe::layout_of(name, r.path).found) << r.path;
  }
  for (const TextRow& r : kTextRows) {
    EXPECT_TRUE(vexa_probe::layout_of(name, r.path).found) << r.path;
  }
  // Counts that have no row in the tables, so their names are checked separately.
  for (const char* path : {"X/XSECS/XSECS", "X/LineProperties/Line Prop. Number",
                           "X/LineProperties/Material Enums1/Number of Enums"}) {
    EXPECT_TRUE(vexa_probe::layout_of(name, path).found) << path;
  }

  VxScopedFile file;
  VxScopedGroup xsec;
  ASSERT_GT(VX_OPEN_FILE(name, true, file.reset()), 0);
  ASSERT_GT(VX_OPEN_GROUP(file.id(), "X", xsec.reset()), 0);
  const int g = xsec.id();
  int number = 0;
  EXPECT_GE(VX_GET_NUM_OF_XSECTS(g, number), 0);
  EXPECT_EQ(number, 3);
  EXPECT_GE(VX_GET_XSECT_LINE_ENUM_GROUP(g, number), 0);
  EXPECT_EQ(number, 2);
  EXPECT_GE(VX_GET_XSECT_LINE_ENUM(g, kSection, number), 0);
  EXPECT_EQ(number, 2);
  // Starts again from 0 to recompute the values the writing phase produced, instead of keeping
  // them.
  int row = 0;
  for (const IntRow& r : kIntRows) {
    std::vector<int> values(2);
    int n = 0;
    EXPECT_GE(r.get(g, n, values), 0) << r.path;
    // Advanced once for each table entry, as in the writing phase; skipping an entry here would
    // shift every later expectation.
    ++row;
    EXPECT_EQ(n, 2) << r.path;
    EXPECT_EQ(values, (std::vector<int>{100 * row + 1, 100 * row + 2})) << r.path;
  }
  for (const RealRow& r : kRealRows) {
    std::vector<double> values(2);
    int n = 0;
    EXPECT_GE(r.get(g, n, values), 0) << r.path;
    ++row;
    EXPECT_EQ(values, (std::vector<double>{0.5 * row, -0.25 * row})) << r.path;
  }
  for (const TextRow& r : kTextRows) {
    int count = 0, length = 0;
    EXPECT_GE(r.lengths(g, count, length), 0) << r.path;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(length, kWidth + 1) << "the stored width holds the NUL";
    // Room for two texts of 7 characters, 14 in all. The '?' filling makes a missing terminator
    // show up as extra characters in the comparison below.
    std::vector<char> text(2 * (kWidth + 1), '?');
    EXPECT_GE(r.get(g, count, text, length), 0) << r.path;
    // The only increment of row in this loop; both comparisons below use the same expected text.
    const std::string expected = texts_of(++row);
    EXPECT_EQ(std::string(text.data()), expected.substr(0, kWidth)) << r.path;
    // The second text starts at offset 7, behind the terminator of the first. The comparison
    // includes the trailing blanks, so they must survive storage.
    EXPECT_EQ(std::string(text.data() + kWidth + 1), expected.substr(kWidth)) << r.path;
  }
}

// The order of calls matters throughout: each refusal depends on what the calls before it have
// stored.
TEST(CrossSections, CountsGroupsAndRefusals) {
  ScratchFolder folder;
  const std::string name = (folder / "counts.h5").string();
  VxScopedFile file;
  VxScopedGroup xsec, xsecs;
  ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
  ASSERT_GT(VX_CREATE_GROUP_FOR_XSEC(file.id(), "X", xsec.reset()), 0);
  const int g = xsec.id();
  const std::vector<double> two = {1.0, 2.0};
  // Fails for index 0 as well, so it is the absence of the groups that counts and not a too large
  // index.
  EXPECT_LT(VX_SET_XSECT_GEOM_X(g, 0, 2, two, -1), 0) << "no section groups yet";
  ASSERT_GE(VX_SET_NUM_OF_XSECTS(g, 3, -1), 0);
  EXPECT_GE(VX_SET_NUM_OF_XSECTS(g, 3, -1), 0) << "a repeat of the stored count succeeds";
  EXPECT_LT(VX_SET_NUM_OF_XSECTS(g, 4, -1), 0) << "the stored 3 cannot become 4 unnoticed";
  int number = 0;
  EXPECT_GE(VX_GET_NUM_OF_XSECTS(g, number), 0);
  EXPECT_EQ(number, 3);
  EXPECT_GE(VX_SET_XSECT_GEOM_X(g, 3, 2, two, -1), 0) << "the groups of section 3 exist";
  // Index 5 lies beyond both the stored count of 3 and the refused 4.
  EXPECT_LT(VX_SET_XSECT_GEOM_X(g, 5, 2, two, -1), 0);
  // The enumeration count is written once: a repeat fails, even with the same count, but the
  // groups of a larger count are still made.
  ASSERT_GE(VX_SET_XSECT_LINE_ENUM_GROUP(g, 2, -1), 0);
  EXPECT_LT(VX_SET_XSECT_LINE_ENUM_GROUP(g, 2, -1), 0);
  EXPECT_LT(VX_SET_XSECT_LINE_ENUM_GROUP(g, 3, -1), 0);
  EXPECT_GE(VX_GET_XSECT_LINE_ENUM_GROUP(g, number), 0);
  // The refused 3 has not replaced the stored 2.
  EXPECT_EQ(number, 2);
  EXPECT_GE(VX_SET_XSECT_LINE_ENUM(g, 2, 4, -1), 0) << "enumeration group 2 exists";

  // Not stored: success, outputs untouched.
  std::vector<double> values = {-9.0};
  // Marker values that no successful read here would produce, so an untouched output can be told
  // from a written one.
  int n = -5;
  EXPECT_GE(VX_GET_STATION(g, n, values), 0);
  EXPECT_EQ(n, -5);
  EXPECT_EQ(values, std::vector<double>{-9.0});
  // A buffer too small for what is stored.
  EXPECT_EQ(VX_GET_XSECT_GEOM_X(g, 3, n, values), VX_ERR_BAD_DATASET);
  // Two values are stored and there is room for one: the call fails as a whole and does not copy
  // the part that would fit.
  EXPECT_EQ(values, std::vector<double>{-9.0});
  // One name of 6 characters needs 7 with its terminator, so 5 are too few.
  std::vector<char> small(5);
  int count = 0, length = 0;
  ASSERT_GE(VX_SET_CS_NAME(g, 1, "abcdef", 6), 0);
  EXPECT_EQ(VX_GET_CS_NAME(g, count, small, length), VX_ERR_BAD_DATASET);
  // A read that fails is reported: "Station" stored as text.
  ASSERT_GT(VX_OPEN_GROUP(g, "XSECS", xsecs.reset()), 0);
  // "Station" was absent until now, as the successful read without output above shows, so this
  // text is the first thing stored under that name.
  ASSERT_GE(VX_WRITE_PROPERTY_STRING(xsecs.id(), "Station", "text"), 0);
  EXPECT_LT(VX_GET_STATION(g, n, values), 0);
  EXPECT_EQ(values, std::vector<double>{-9.0});
  // The inner group goes first, then its parent, then the file, so that the probe below opens a
  // file this test no longer holds.
  xsecs.close();
  xsec.close();
  file.close();
  EXPECT_TRUE(
      vexa_probe::layout_of(name, "X/CrossSectionGeometry/CrossSectionGeometry3/Geometry X").found);
  EXPECT_TRUE(vexa_probe::layout_of(name, "X/XSECS/XSECS").found);
}

}  // namespace
