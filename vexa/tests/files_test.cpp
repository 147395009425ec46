// Files, groups, properties and the calendar through the interface routines.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "hdf5_probe.hpp"
#include "vexa/vexa.hpp"

namespace {

// Gives a path in a folder shared by this file's tests, with no file at it. An earlier run's file
// is removed, so a create that refuses to overwrite still succeeds. Two tests using the same name
// at once would delete each other's file.
std::string scratch(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / "vexa_tests";
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  std::filesystem::remove(path);
  return path.string();
}

TEST(Files, CreateOpenAndRefuseForeignFiles) {
  const std::string name = scratch("files.h5");
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE(name, false, file.reset()), 0);
  // The file is still open and on disk here, and the second argument is false. With true,
  // VX_CREATE_FILE replaces what is there, even a plain text file, and RefusalsSayTheirCause
  // relies on that.
  int again = 0;
  EXPECT_LT(VX_CREATE_FILE(name, false, again), 0) << "an existing file is not overwritten";
  float version = 0;
  EXPECT_EQ(VX_GET_LIBRARY_VERSION_FILE(file.id(), version), 0);
  EXPECT_FLOAT_EQ(version, 1.6f);
  EXPECT_EQ(file.close(), 0);

  ASSERT_GT(VX_OPEN_FILE(name, true, file.reset()), 0);
  EXPECT_EQ(file.close(), 0);

  int other = 0;
  // The scratch call also deletes a leftover, so the path surely names nothing. An absent file and
  // a text file give the same status; only VX_FILE_REFUSAL tells them apart.
  EXPECT_EQ(VX_OPEN_FILE(scratch("missing.h5"), true, other), VX_ERR_NOT_HDF5);
  const std::string text = scratch("text.h5");
  // The temporary stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before the open below looks at it.
  std::ofstream(text) << "not a model-data file\n";
  EXPECT_EQ(VX_OPEN_FILE(text, false, other), VX_ERR_NOT_HDF5);
  EXPECT_EQ(VX_CLOSE_FILE(other), -1) << "the handle of a failed open may be passed on";
}

// The root's "File Type" and a group's "Grouptype" read alike in every form other writers give
// a text: fixed-length with any padding, or variable-length, scalar or of one element.
TEST(Files, TextsOfEveryStringFormRead) {
  using vexa_probe::TextForm;
  for (const TextForm form : {TextForm::fixed_nul_padded, TextForm::fixed_space_padded,
                              TextForm::variable_utf8, TextForm::variable_ascii_list}) {
    // A failure inside the loop prints the number of the form, since the assertions themselves do
    // not name it.
    SCOPED_TRACE(static_cast<int>(form));
    const std::string name = scratch("forms.h5");
    {
      // The inner scope closes the group and then the file, in reverse order of declaration,
      // before the probe rewrites the file by its name.
      VxScopedFile file;
      ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
      VxScopedGroup grid;
      ASSERT_GT(VX_CREATE_GROUP_FOR_GRID(file.id(), "Bay", grid.reset()), 0);
    }
    // The last argument chooses between a dataset (false) and an attribute (true): the root
    // carries "File Type" as a dataset, the group carries "Grouptype" as an attribute.
    ASSERT_TRUE(vexa_probe::write_text(name, "/", "File Type", "Vexa", form, false));
    ASSERT_TRUE(vexa_probe::write_text(name, "/Bay", "Grouptype", "GRID", form, true));
    EXPECT_EQ(VX_FILE_REFUSAL(name), "");
    VxScopedFile file;
    ASSERT_GT(VX_OPEN_FILE(name, true, file.reset()), 0);
    int count = 0, longest = 0;
    // The return value 1 is a status; the number of grids comes back in count.
    EXPECT_EQ(VX_GRP_PTHS_SZ_FOR_GRIDS(file.id(), count, longest), 1);
    EXPECT_EQ(count, 1) << "the grid group keeps its type";
    VxScopedGroup again;
    // Opening an existing group as a grid works only if its type is read as GRID. The Groups test
    // shows the other outcome: a generic group asked for as a grid gives -1.
    EXPECT_GT(VX_CREATE_GROUP_FOR_GRID(file.id(), "Bay", again.reset()), 0);
  }
}

// A refused file says why, in words a modeller can act on.
TEST(Files, RefusalsSayTheirCause) {
  using vexa_probe::TextForm;
  // The cases share this path. Each one removes, truncates or recreates the file itself, so none
  // depends on what the case before it left behind.
  const std::string name = scratch("refused.h5");
  // A model-data file whose "File Type" is replaced by what `put` writes (nothing, say).
  const auto model_file_with = [&](const std::function<void(hid_t)>& put) {
    {
      // This handle must be gone before the file is opened again below through plain HDF5 calls.
      VxScopedFile file;
      EXPECT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
    }
    const hid_t f = H5Fopen(name.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    H5Ldelete(f, "File Type", H5P_DEFAULT);
    // put runs after the old link is deleted, so it can create "File Type" anew without a name
    // clash, and while f is still open.
    put(f);
    H5Fclose(f);
  };
  const auto text_as = [&](const char* text, bool attribute) {
    // text and attribute are copied because the returned function runs after text_as has returned;
    // name outlives it and can be held by reference. The file handle is ignored, as the probe
    // works by name.
    return [=, &name](hid_t) {
      vexa_probe::write_text(name, "/", "File Type", text, TextForm::variable_utf8, attribute);
    };
  };
  // make brings the file into the refused state, cause is a piece of the expected message, and
  // what labels a failure.
  const struct {
    const char* what;
    std::function<void()> make;
    const char* cause;
  } cases[] = {
      {"missing", [&] { std::filesystem::remove(name); }, "there is no such file"},
      {"text", [&] { std::ofstream(name) << "depths\n"; }, "it is not an HDF5 file"},
      {"no File Type", [&] { model_file_with([](hid_t) {}); },
       "its root has no text dataset \"File Type\""},
      {"as an attribute", [&] { model_file_with(text_as("Vexa", true)); },
       "holds \"File Type\" as an attribute"},
      {"a number",
       [&] {
         model_file_with([](hid_t f) {
           // A scalar integer under the right name: the dataset exists, so the refusal has to come
           // from its type and not from its absence.
           const hid_t space = H5Screate(H5S_SCALAR);
           const int value = 5;
           const hid_t d = H5Dcreate2(f, "File Type", H5T_NATIVE_INT, space, H5P_DEFAULT,
                                      H5P_DEFAULT, H5P_DEFAULT);
           H5Dwrite(d, H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, &value);
           // With HDF5's default close behaviour a file stays open as long as an object in it is
           // open, so the dataset is closed before model_file_with closes f.
           H5Dclose(d);
           H5Sclose(space);
         });
       },
       "its \"File Type\" is not a text"},
      {"another type", [&] { model_file_with(text_as("Mesh", false)); },
       "its \"File Type\" is \"Mesh\", not \"Vexa\""},
  };
  for (const auto& c : cases) {
    c.make();
    int file = 0;
    EXPECT_LT(VX_OPEN_FILE(name, true, file), 0) << c.what;
    // Only a part of the message is matched, so the words around the cause, such as the path, may
    // change freely.
    EXPECT_NE(VX_FILE_REFUSAL(name).find(c.cause), std::string::npos)
        << c.what << ": " << VX_FILE_REFUSAL(name);
  }
}

TEST(Groups, TypedCreationSearchAndStaleHandles) {
  const std::string name = scratch("groups.h5");
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
  int c = 0, again = 0, grid = 0;
  // The parents A and A/B are made on the way, and the trailing blanks do not become part of the
  // name: the next call reaches the same group without them.
  ASSERT_GT(VX_CREATE_GENERIC_GROUP(file.id(), "A/B/C   ", c), 0);
  EXPECT_GT(VX_CREATE_GENERIC_GROUP(file.id(), "A/B/C", again), 0) << "an existing group opens";
  EXPECT_EQ(VX_CREATE_GROUP_FOR_GRID(file.id(), "A/B/C", grid), -1);
  int size = 0;
  // "A/B/C" has 5 characters and the size counts one more, hence 6. The path carries no leading
  // slash.
  EXPECT_EQ(VX_GET_GROUP_ABSOLUTE_PATH_SIZE(c, size), 6);
  std::string path;
  EXPECT_EQ(VX_GET_GROUP_ABSOLUTE_PATH(c, size, path), 0);
  EXPECT_EQ(path, "A/B/C");

  int g1 = 0, g2 = 0, mesh = 0, inner = 0;
  // Paths are relative to the handle given: "G1" under c becomes A/B/C/G1, while "A/G2" starts at
  // the file's root.
  ASSERT_GT(VX_CREATE_GROUP_FOR_GRID(c, "G1", g1), 0);
  ASSERT_GT(VX_CREATE_GROUP_FOR_GRID(file.id(), "A/G2", g2), 0);
  ASSERT_GT(VX_CREATE_GROUP_FOR_MESH(file.id(), "M", mesh), 0);
  ASSERT_GT(VX_CREATE_GROUP_FOR_GRID(mesh, "Hidden", inner), 0);
  int count = 0, longest = 0;
  EXPECT_EQ(VX_GRP_PTHS_SZ_FOR_GRIDS(file.id(), count, longest), 1);
  EXPECT_EQ(count, 2) << "grids inside a mesh are not found";
  // The longest path has 8 characters, so longest is 9, with the same extra one as in the size
  // above.
  EXPECT_EQ(longest, static_cast<int>(std::string("A/B/C/G1").size()) + 1);
  std::vector<std::string> paths;
  EXPECT_EQ(VX_GET_GROUP_PATHS_FOR_GRIDS(file.id(), count, longest, paths), 1);
  // The order is checked too: B is followed down to its end before its sibling G2 is listed.
  EXPECT_EQ(paths, (std::vector<std::string>{"A/B/C/G1", "A/G2"}));
  int a = 0;
  ASSERT_GT(VX_OPEN_GROUP(file.id(), "A", a), 0);
  paths.clear();
  // A holds two grids but there is room for one. The call still succeeds and gives the first, with
  // a path relative to A and not to the root.
  EXPECT_EQ(VX_GET_GROUP_PATHS_FOR_GRIDS(a, 1, longest, paths), 1) << "a full buffer still gives 1";
  EXPECT_EQ(paths.front(), "B/C/G1");
  EXPECT_EQ(VX_GRP_PTHS_SZ_FOR_GRIDS(9999, count, longest), -1);

  int open_count = 0;
  // The eight are the file, c, again, g1, g2, mesh, inner and a. Opening A/B/C twice counts twice,
  // and the refused grid left nothing open.
  EXPECT_EQ(VX_GET_NUM_OPEN_IDENTIFIERS(file.id(), open_count), 8);
  // The groups are held in plain ints, so nothing closes them before the file does; the copy is
  // then a handle whose file has gone.
  const int stale = c;
  EXPECT_EQ(file.close(), 0);
  int child = 0;
  EXPECT_LT(VX_CREATE_GENERIC_GROUP(stale, "D", child), 0) << "handles die with their file";
  EXPECT_LT(VX_CLOSE_GROUP(stale), 0);
}

TEST(Properties, StorageRulesAndQueries) {
  const std::string name = scratch("properties.h5");
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
  VxScopedGroup props;
  ASSERT_GT(VX_CREATE_PROPERTY_GROUP(file.id(), props.reset()), 0);
  std::vector<float> values(5000);
  // Multiples of 0.25 up to 1249.75 are exact in float, so the values can be compared for equality
  // after being read as double.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0.25f * static_cast<float>(i);
  // The vector holds 5000 values, but the count argument decides how many are stored, here 49.
  EXPECT_GE(VX_WRITE_PROPERTY_FLOAT(props.id(), "few", 49, values, 5), 0);
  EXPECT_GE(VX_WRITE_PROPERTY_FLOAT(props.id(), "many", 5000, values, 5), 0);
  EXPECT_LT(VX_WRITE_PROPERTY_FLOAT(props.id(), "many", 5000, values, 5), 0) << "written once";
  EXPECT_LT(VX_WRITE_PROPERTY_FLOAT(props.id(), "level0", 3, values, 0), 0);
  EXPECT_GE(VX_WRITE_PROPERTY_STRING(props.id(), "name", "abc   "), 0);

  int n = 0, type = 0, count = 0, length = 0;
  EXPECT_EQ(VX_GET_PROPERTY_NUMBER(props.id(), "many", n), 1);
  EXPECT_EQ(n, 5000);
  EXPECT_EQ(VX_GET_PROPERTY_TYPE(props.id(), "many", type), 1);
  EXPECT_EQ(type, VX_TYPE_FLOAT);
  std::vector<double> back(5000);
  EXPECT_GE(VX_READ_PROPERTY_DOUBLE(props.id(), "many", 5000, back), 0);
  EXPECT_EQ(back[4999], 0.25 * 4999);
  std::vector<int> ints(5000);
  // Floats may be read as double but not as int; the refusal is by type class, so whole numbers
  // among the values make no difference.
  EXPECT_EQ(VX_READ_PROPERTY_INT(props.id(), "many", 5000, ints), VX_ERR_WRONG_TYPE_CLASS);
  // The count must equal the stored one. Asking for one less is refused, although the buffer is
  // large enough.
  EXPECT_EQ(VX_READ_PROPERTY_DOUBLE(props.id(), "many", 4999, back), VX_ERR_BAD_DATASET);
  EXPECT_EQ(VX_GET_PROPERTY_STRING_LENGTH(props.id(), "name", count, length), 1);
  EXPECT_EQ(count, 1);
  // The trailing blanks are not counted: 3 characters plus one make 4. A read with length 3 is
  // therefore refused below, and one with 4 gives "abc".
  EXPECT_EQ(length, 4);
  std::vector<std::string> strings;
  EXPECT_EQ(VX_READ_PROPERTY_STRING(props.id(), "name", 1, 3, strings), VX_ERR_BAD_DATASET);
  EXPECT_GE(VX_READ_PROPERTY_STRING(props.id(), "name", 1, 4, strings), 0);
  EXPECT_EQ(strings, std::vector<std::string>{"abc"});

  // The refused calls above may have left messages of their own, so the count is compared with the
  // one before the probe and not with zero.
  int messages = 0;
  vxGetNumErrorMessages(messages);
  // Starting from true shows that the call really sets the answer. Its return value 1 means the
  // question could be answered, not that the property exists.
  bool exists = true;
  EXPECT_EQ(VX_DOES_PROP_W_NAME_EXIST(props.id(), "absent", exists), 1);
  EXPECT_FALSE(exists);
  int after = 0;
  EXPECT_EQ(vxGetNumErrorMessages(after), messages) << "a probe leaves no messages";
}

TEST(Coordinates, CodesAndReferenceTime) {
  const std::string name = scratch("coordinates.h5");
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
  VxScopedGroup coords;
  EXPECT_EQ(VX_CREATE_COORDINATE_GROUP(file.id(), coords.reset()), 1);
  EXPECT_GE(VX_SET_UTM_ZONE(coords.id(), 17), 0);
  EXPECT_GE(VX_SET_UTM_ZONE(coords.id(), 18), 0) << "integer codes are overwritten";
  EXPECT_GE(VX_SET_CPP_LAT(coords.id(), 30.5), 0);
  EXPECT_LT(VX_SET_CPP_LAT(coords.id(), 31.5), 0) << "double attributes are written once";
  int zone = 0, lat = 0;
  EXPECT_GE(VX_GET_UTM_ZONE(coords.id(), zone), 0);
  EXPECT_EQ(zone, 18);
  // The latitude was stored as a double, and the integer getter reports the wrong type class
  // instead of cutting 30.5 to 30.
  EXPECT_EQ(VX_GET_LAT(coords.id(), lat), VX_ERR_WRONG_TYPE_CLASS);
  int failed = 0;
  EXPECT_LT(VX_CREATE_COORDINATE_GROUP(12345, failed), 0);
  VxScopedGroup again;
  // Asking again for a group that exists, and is still open as coords, succeeds with the same 1 as
  // creating it.
  EXPECT_EQ(VX_CREATE_COORDINATE_GROUP(file.id(), again.reset()), 1);
}

// Every midnight of the Gregorian calendar from its first day to the end of 2200.
TEST(Calendar, MidnightsAgreeWithTheCivilCalendar) {
  using namespace std::chrono;
  // Julian days begin at noon, so a midnight ends in .5; this is the one of 1 January 1970, from
  // which sys_days counts. For 15 October 1582 the count is -141427, which gives 2299160.5.
  constexpr double kJulianOfUnixEpoch = 2440587.5;
  const sys_days first = year{1582} / October / 15;
  const sys_days last = year{2200} / December / 31;
  for (sys_days day = first; day <= last; day += days{1}) {
    const year_month_day date{day};
    double julian = 0;
    // ASSERT stops at the first wrong day; a plain EXPECT could report over two hundred thousand.
    ASSERT_EQ(VX_CALENDAR_TO_JULIAN(true, int(date.year()), int(unsigned(date.month())),
                                    int(unsigned(date.day())), 0, 0, 0, julian),
              1);
    // Exact equality is sound here, because a double holds half days of this size without
    // rounding.
    ASSERT_EQ(julian, kJulianOfUnixEpoch + day.time_since_epoch().count())
        << int(date.year()) << "-" << unsigned(date.month()) << "-" << unsigned(date.day());
    // The start values are wrong on purpose: false and -1 can only turn into true and 0 if the
    // call writes them.
    bool era = false;
    int y = 0, m = 0, d = 0, h = -1, mi = -1, s = -1;
    ASSERT_EQ(VX_JULIAN_TO_CALENDAR(era, y, m, d, h, mi, s, julian), 1);
    ASSERT_TRUE(era && y == int(date.year()) && m == int(unsigned(date.month())) &&
                d == int(unsigned(date.day())) && h == 0 && mi == 0 && s == 0)
        << julian << " came back as " << y << "-" << m << "-" << d << " " << h;
  }
}

TEST(Calendar, KnownDatesAndEdges) {
  double julian = 0;
  // Six in the morning is a quarter day after the midnight 2455228.5. Noon on 1 January 2000,
  // below, is a whole number.
  EXPECT_EQ(VX_CALENDAR_TO_JULIAN(true, 2010, 2, 1, 6, 0, 0, julian), 1);
  EXPECT_EQ(julian, 2455228.75);
  EXPECT_EQ(VX_CALENDAR_TO_JULIAN(true, 2000, 1, 1, 12, 0, 0, julian), 1);
  EXPECT_EQ(julian, 2451545.0);
  EXPECT_EQ(VX_CALENDAR_TO_JULIAN(true, 1582, 10, 4, 0, 0, 0, julian), 1);
  EXPECT_EQ(julian, 2299159.5) << "the day before the switch is Julian";
  const double untouched = julian;
  // The switch went from 4 to 15 October 1582, so the 10th never existed. Year 0 is refused as
  // well, since 1 BCE is followed by 1 CE. Both refusals leave julian as it was.
  EXPECT_EQ(VX_CALENDAR_TO_JULIAN(true, 1582, 10, 10, 0, 0, 0, julian), -1);
  EXPECT_EQ(VX_CALENDAR_TO_JULIAN(true, 0, 1, 1, 0, 0, 0, julian), -1);
  EXPECT_EQ(julian, untouched);
  // With false the year counts before the Common Era, where the gap of 1582 does not apply.
  EXPECT_EQ(VX_CALENDAR_TO_JULIAN(false, 1582, 10, 10, 0, 0, 0, julian), 1);

  bool era = true;
  int y, m, d, h, mi, s;
  // The morning of 1 March 1900 is no 29 February.
  VX_CALENDAR_TO_JULIAN(true, 1900, 3, 1, 6, 0, 0, julian);
  VX_JULIAN_TO_CALENDAR(era, y, m, d, h, mi, s, julian);
  EXPECT_TRUE(y == 1900 && m == 3 && d == 1 && h == 6) << y << "-" << m << "-" << d << " " << h;
  // Half a second before midnight on 31 December rounds to the next year.
  VX_JULIAN_TO_CALENDAR(era, y, m, d, h, mi, s, 2451544.5 - 0.4 / 86400);
  // 2451544.5 is the midnight that begins 2000, and the argument lies 0.4 s before it. Rounding to
  // whole seconds has to carry through minute, hour, day, month and year; rounding the seconds
  // field alone would give 60.
  EXPECT_TRUE(y == 2000 && m == 1 && d == 1 && h == 0 && mi == 0 && s == 0)
      << y << "-" << m << "-" << d << " " << h << ":" << mi << ":" << s;
  // Year 1 before the Common Era.
  VX_CALENDAR_TO_JULIAN(false, 1, 6, 1, 0, 0, 0, julian);
  VX_JULIAN_TO_CALENDAR(era, y, m, d, h, mi, s, julian);
  // Years before the Common Era come back as positive numbers with era false, so this is year 1
  // and not 0 or -1.
  EXPECT_TRUE(!era && y == 1 && m == 6 && d == 1);
  // A day number of no calendar that int fields can hold (a reference time of a damaged file).
  EXPECT_EQ(VX_JULIAN_TO_CALENDAR(era, y, m, d, h, mi, s, 1e300), -1);
  // The year, some 27 million back, would fit an int; the day number itself is already beyond a
  // 32-bit one.
  EXPECT_EQ(VX_JULIAN_TO_CALENDAR(era, y, m, d, h, mi, s, -1e10), -1);
}

}  // namespace
