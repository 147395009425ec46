// Dataset groups written, appended to and read back through the interface routines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>
#include <cmath>

#include <sys/wait.h>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "vexa/detail/core.hpp"
#include "vexa/vexa.hpp"

namespace {

// These tests write datasets step by step, reopen the files to append, and read the values, times
// and extremes back. Where the layout on disk matters they also compare the text printed by
// h5dump, which needs that tool on the path. Each test takes its own file name in one shared
// temporary folder, and a file left by an earlier run is removed first. One test forks a process
// that holds a lock, and one adds a dataset through the HDF5 library itself. The read portion size
// set there outlives the file handles, so that test puts it back at its end.
std::string scratch(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / "vexa_tests";
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  // A missing file is no error for remove, so the first run passes here too.
  std::filesystem::remove(path);
  return path.string();
}

// The -p option makes h5dump print storage properties such as chunking and filters, which the
// tests search for. The output goes through a file beside the input, and error messages are sent
// to the same place.
std::string dump(const std::string& file) {
  const std::string out = file + ".dump";
  const std::string command = "h5dump -p " + file + " > " + out + " 2>&1";
  // The text returned on failure contains none of the strings the tests look for.
  if (std::system(command.c_str()) != 0) return "h5dump failed";
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compares representations and not values: 0 and -0 differ, and equal NaN patterns match. The
// sizes are compared first, so memcmp runs only over spans of the same length.
bool bits_equal(std::span<const float> a, std::span<const float> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

// A solution group as the programs write it: reference time, "nullvalue" −999, locations.
void write_solution(int file, int compression, int& scalar, int& vector) {
  // ASSERT macros return from the function they stand in, which is why this helper is void and
  // hands its handles back through references.
  ASSERT_GT(VX_CREATE_SCALAR_DATASET(file, "Sim/WSE", "m", "Hours", compression, scalar), 0);
  ASSERT_GT(VX_CREATE_VECTOR_DATASET(file, "Sim/VEL", "m/s", "Hours", compression, vector), 0);
  for (int dataset : {scalar, vector}) {
    EXPECT_GE(VX_DATASET_REFTIME(dataset, 2455228.75), 0);
    // A new scoped group in each pass, so the property group of the first dataset is released
    // before the second one is made.
    VxScopedGroup props;
    ASSERT_GT(VX_CREATE_PROPERTY_GROUP(dataset, props.reset()), 0);
    // A named variable because the span passed below needs an address; it covers exactly this one
    // float.
    const float null = -999;
    EXPECT_GE(VX_WRITE_PROPERTY_FLOAT(props.id(), "nullvalue", 1, {&null, 1}, -1), 0);
  }
  EXPECT_GE(VX_SCALAR_DATA_LOCATION(scalar, 0), 0);
  EXPECT_GE(VX_VECTORS_IN_LOCAL_COORDS(vector), 0);
  EXPECT_GE(VX_VECTOR_2D_DATA_LOCS(vector, 0, 0), 0);
}

// The parameter is the compression level given to both datasets; everything else in the test is
// the same for each level.
class Solution : public testing::TestWithParam<int> {};

TEST_P(Solution, WriteReopenAppendAndReadBack) {
  const int compression = GetParam();
  const std::string name = scratch("solution" + std::to_string(compression) + ".h5");
  // The null value comes first so that an extreme that wrongly included it would show: the minimum
  // must be 1, not -999.
  const std::vector<float> scalars = {-999, 3, 1};
  // Two items of two components: (3, 4) with magnitude 5, and one that is entirely null.
  const std::vector<float> vectors = {3, 4, -999, -999};
  // 0.1f and 1e-30f have no short exact form, so a detour through text or another type is likely
  // to change bits that the comparison checks.
  const std::vector<float> later = {0.1f, 1e-30f, -2.5e7f};
  const std::vector<float> later_vectors = {0.3f, -0.7f, 1.5f, 2};
  {
    VxScopedFile file;
    ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
    int scalar = 0, vector = 0;
    write_solution(file.id(), compression, scalar, vector);
    EXPECT_GE(VX_WRITE_SCALAR_TIMESTEP(scalar, 0.0, 3, scalars), 0);
    EXPECT_GE(VX_WRITE_VECTOR_TIMESTEP(vector, 0.0, 2, 2, vectors), 0);
    // The handles in scalar and vector are plain ints that were not closed one by one; closing the
    // file drops its groups, as the Setup test checks.
    EXPECT_EQ(file.close(), 0);
  }
  {
    VxScopedFile file;
    ASSERT_GT(VX_OPEN_FILE(name, false, file.reset()), 0);
    VxScopedGroup scalar, vector;
    ASSERT_GT(VX_OPEN_GROUP(file.id(), "Sim/WSE", scalar.reset()), 0);
    ASSERT_GT(VX_OPEN_GROUP(file.id(), "Sim/VEL", vector.reset()), 0);
    EXPECT_LT(VX_DATASET_REFTIME(scalar.id(), 2455228.75), 0) << "a reference time is kept";
    // Lands behind the step written before the file was closed, so the next free row has to be
    // found from what is stored.
    EXPECT_GE(VX_WRITE_SCALAR_TIMESTEP(scalar.id(), 0.5, 3, later), 0);
    EXPECT_GE(VX_WRITE_VECTOR_TIMESTEP(vector.id(), 0.5, 2, 2, later_vectors), 0);
    EXPECT_EQ(file.close(), 0);
  }
  VxScopedFile file;
  ASSERT_GT(VX_OPEN_FILE(name, true, file.reset()), 0);
  VxScopedGroup scalar, vector;
  ASSERT_GT(VX_OPEN_GROUP(file.id(), "Sim/WSE", scalar.reset()), 0);
  ASSERT_GT(VX_OPEN_GROUP(file.id(), "Sim/VEL", vector.reset()), 0);
  int steps = 0, n = 0, c = 0;
  EXPECT_EQ(VX_GET_DATASET_NUM_TIMES(scalar.id(), steps), 1);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(VX_GET_DATASET_NUMVALS(scalar.id(), n), 1);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(VX_GET_DATASET_NUMCOMPONENTS(vector.id(), c), 1);
  EXPECT_EQ(c, 2);
  std::vector<float> mins(2), maxs(2), values(3), vector_values(4);
  std::vector<double> times(2);
  EXPECT_GE(VX_GET_DATASET_TIMES(scalar.id(), 2, times), 0);
  EXPECT_EQ(times, (std::vector<double>{0.0, 0.5}));
  EXPECT_GE(VX_GET_DATASET_MINS(scalar.id(), 2, mins), 0);
  EXPECT_GE(VX_GET_DATASET_MAXS(scalar.id(), 2, maxs), 0);
  // Arrays of extremes are indexed from 0, while the read routines below number the steps from 1.
  EXPECT_EQ(mins[0], 1);
  EXPECT_EQ(maxs[0], 3);
  EXPECT_EQ(mins[1], -2.5e7f);
  EXPECT_GE(VX_GET_DATASET_MINS(vector.id(), 2, mins), 0);
  EXPECT_GE(VX_GET_DATASET_MAXS(vector.id(), 2, maxs), 0);
  EXPECT_EQ(mins[0], 0) << "an all-null vector counts with magnitude 0";
  // The square root of 9 + 16; the null item contributes 0 and does not affect the maximum.
  EXPECT_EQ(maxs[0], 5);
  EXPECT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(scalar.id(), 1, 3, values), 0);
  EXPECT_TRUE(bits_equal(values, scalars));
  EXPECT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(scalar.id(), 2, 3, values), 0);
  EXPECT_TRUE(bits_equal(values, later));
  EXPECT_GE(VX_READ_VECTOR_VALUES_TIMESTEP(vector.id(), 1, 2, 2, vector_values), 0);
  EXPECT_TRUE(bits_equal(vector_values, vectors));
  EXPECT_GE(VX_READ_VECTOR_VALUES_TIMESTEP(vector.id(), 2, 2, 2, vector_values), 0);
  EXPECT_TRUE(bits_equal(vector_values, later_vectors));
  std::string units;
  EXPECT_EQ(VX_GET_DATASET_TIME_UNITS(scalar.id(), units), 1);
  EXPECT_EQ(units, "Hours");
  std::vector<float> item(2);
  // Reads one item across time: item 3, starting at step 1, for 2 steps. That is the last value of
  // each scalar row, 1 and then -2.5e7.
  EXPECT_GE(VX_READ_SCALAR_VALUES_AT_INDEX(scalar.id(), 3, 1, 2, item), 0);
  EXPECT_EQ(item, (std::vector<float>{1, -2.5e7f}));
  int count = 0, longest = 0;
  EXPECT_EQ(VX_GET_SCALAR_DATASETS_INFO(file.id(), count, longest), 1);
  // The file also holds a vector dataset, which is not counted here.
  EXPECT_EQ(count, 1);

  const std::string text = dump(name);
  // Sizes read as steps, items, components: 2 steps of 3 scalars give ( 2, 3 ), and 2 steps of 2
  // vectors with 2 components give ( 2, 2, 2 ). Only the step dimension is unlimited, and one
  // chunk holds one step.
  for (const char* expected :
       {"DATASET \"File Type\"", "\"Vexa\"", "\"DATASET SCALAR\"", "\"DATASET VECTOR\"",
        "DATASET \"Values\"", "( 2, 3 ) / ( H5S_UNLIMITED, 3 )",
        "( 2, 2, 2 ) / ( H5S_UNLIMITED, 2, 2 )", "CHUNKED ( 1, 3 )", "CHUNKED ( 1, 2, 2 )",
        "CHUNKED ( 10 )", "ATTRIBUTE \"Reftime\"", "ATTRIBUTE \"DatasetCompression\"",
        "ATTRIBUTE \"TimeUnits\"", "ATTRIBUTE \"Data Type\"", "ATTRIBUTE \"LocalCoords\"",
        "ATTRIBUTE \"DatasetLocationJ\"", "DATASET \"nullvalue\""}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  // Comparing the two conditions tests both directions: the filter must appear at level 1 and must
  // not appear at level -1.
  EXPECT_EQ(text.find("DEFLATE") != std::string::npos, compression > 0);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutCompression, Solution, testing::Values(-1, 1));

// Lowers the number of steps, writes on from there, and then checks that refused writes leave the
// file as it was.
TEST(Timesteps, TruncationAndRefusedSteps) {
  const std::string name = scratch("truncate.h5");
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
  VxScopedGroup scalar;
  ASSERT_GT(VX_CREATE_SCALAR_DATASET(file.id(), "S", "m", "Hours", -1, scalar.reset()), 0);
  std::vector<float> row(4);
  for (int k = 1; k <= 5; ++k) {
    // Every row is filled with its own step number, so a value read later tells which row it came
    // from.
    std::fill(row.begin(), row.end(), static_cast<float>(k));
    ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(scalar.id(), k, 4, row), 0);
  }
  // Only five steps exist, and the count cannot be raised past them.
  EXPECT_EQ(VX_SET_DATASET_NUM_TIMES(scalar.id(), 6), -1);
  EXPECT_GE(VX_SET_DATASET_NUM_TIMES(scalar.id(), 3), 0);
  std::fill(row.begin(), row.end(), 40.f);
  // With the count lowered to 3, this becomes step 4 and replaces the row that held 4s.
  ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(scalar.id(), 3.5, 4, row), 0);
  int steps = 0;
  EXPECT_EQ(VX_GET_DATASET_NUM_TIMES(scalar.id(), steps), 1);
  EXPECT_EQ(steps, 4);
  std::vector<double> times(5);
  // Five times are asked for and four are counted; the call is refused and not cut short.
  EXPECT_EQ(VX_GET_DATASET_TIMES(scalar.id(), 5, times), VX_ERR_BAD_DATASET);
  EXPECT_GE(VX_GET_DATASET_TIMES(scalar.id(), 4, times), 0);
  EXPECT_EQ(times[3], 3.5);
  EXPECT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(scalar.id(), 5, 4, row), 0) << "row 5 is still stored";
  // Lowering the count hides rows without removing them, so row 5 still holds what the loop wrote.
  EXPECT_EQ(row[0], 5);

  EXPECT_EQ(file.close(), 0);
  // Taken after the close, so that everything written is in the file h5dump reads.
  const std::string before = dump(name);
  ASSERT_GT(VX_OPEN_FILE(name, false, file.reset()), 0);
  ASSERT_GT(VX_OPEN_GROUP(file.id(), "S", scalar.reset()), 0);
  const std::vector<float> wide(5, 1.f);
  // Five values do not fit the stored width of 4. Zero values, in the next call, give a different
  // error.
  EXPECT_EQ(VX_WRITE_SCALAR_TIMESTEP(scalar.id(), 9, 5, wide), VX_ERR_BAD_DATASET);
  EXPECT_EQ(VX_WRITE_SCALAR_TIMESTEP(scalar.id(), 9, 0, wide), VX_ERR_TOO_FEW_VALUES);
  scalar.close();
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(dump(name), before) << "a refused step changes nothing";
  // The values still span five rows although only four steps are counted.
  EXPECT_NE(before.find("( 5, 4 ) / ( H5S_UNLIMITED, 4 )"), std::string::npos);
}

// The extreme of a vector is its sum of squares raised to 1/c, as stored files have it: for three
// components the cube root, not the magnitude.
TEST(Timesteps, ExtremeOfThreeComponents) {
  const std::string name = scratch("three.h5");
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
  VxScopedGroup vector;
  ASSERT_GT(VX_CREATE_VECTOR_DATASET(file.id(), "V", "m", "Hours", -1, vector.reset()), 0);
  // The squares add up to 9. The cube root is about 2.08, whereas the magnitude would be 3, so the
  // two rules cannot be confused.
  const std::vector<float> values = {2, 2, 1};
  ASSERT_GE(VX_WRITE_VECTOR_TIMESTEP(vector.id(), 0, 1, 3, values), 0);
  std::vector<float> max(1);
  EXPECT_GE(VX_GET_DATASET_MAXS(vector.id(), 1, max), 0);
  // Computed in double and rounded to float at the end, to match the stored value exactly.
  EXPECT_EQ(max[0], static_cast<float>(std::pow(9.0, 1.0 / 3.0)));
}

TEST(Files, AppendWhileAnotherProcessHoldsASharedLock) {
  const std::string name = scratch("locked.h5");
  {
    // Created and released before the fork, so the child process does not inherit an open handle
    // to this file.
    VxScopedFile file;
    ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
    VxScopedGroup scalar;
    ASSERT_GT(VX_CREATE_SCALAR_DATASET(file.id(), "S", "m", "Hours", -1, scalar.reset()), 0);
  }
  // The pipe orders the two processes: the child writes a byte once it has taken the lock, and the
  // parent waits for that byte before it opens the file.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t viewer = fork();
  if (viewer == 0) {
    const int fd = open(name.c_str(), O_RDONLY);
    flock(fd, LOCK_SH);
    char byte = 1;
    // _exit is used throughout the child so that exit handlers and buffers copied from the parent
    // are not run or flushed a second time.
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    // Keeps the lock during the parent's work, yet lets the child end by itself if the parent
    // stops early.
    sleep(30);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  VxScopedFile file;
  EXPECT_GT(VX_OPEN_FILE(name, false, file.reset()), 0);
  VxScopedGroup scalar;
  EXPECT_GT(VX_OPEN_GROUP(file.id(), "S", scalar.reset()), 0);
  const std::vector<float> values = {1, 2};
  EXPECT_GE(VX_WRITE_SCALAR_TIMESTEP(scalar.id(), 1, 2, values), 0);
  scalar.close();
  EXPECT_EQ(file.close(), 0);
  // Ends the sleep at once; the waitpid that follows collects the child so that no zombie process
  // remains.
  kill(viewer, SIGKILL);
  waitpid(viewer, nullptr, 0);
}

TEST(Setup, LeavesForeignFilesAloneAndChecksTheGuid) {
  const std::string text = scratch("foreign.h5");
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the next call looks at it.
  std::ofstream(text) << "a text file, not ours\n";
  int file = 0, group = 0;
  EXPECT_LT(VX_SETUP_TO_WRITE_DATASETS(text, "Datasets", "", "guid-1", 0, file, group), 0);
  std::ifstream in(text);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "a text file, not ours");
  // 21 characters and the newline. Together with the line read above this shows that nothing was
  // overwritten or appended.
  EXPECT_EQ(std::filesystem::file_size(text), 22u);

  const std::string name = scratch("setup.h5");
  // The file does not exist yet, so this call creates it and stores the guid that the later calls
  // are compared with.
  ASSERT_EQ(VX_SETUP_TO_WRITE_DATASETS(name, "Datasets", "Run", "guid-1", 0, file, group), 1);
  EXPECT_GE(VX_CLOSE_GROUP(group), 0);
  EXPECT_GE(VX_CLOSE_FILE(file), 0);
  EXPECT_EQ(VX_SETUP_TO_WRITE_DATASETS(name, "Datasets", "Run", "guid-2", 0, file, group), -1);
  // The original guid is still accepted after the refusal, so the failed attempt has not replaced
  // it.
  ASSERT_EQ(VX_SETUP_TO_WRITE_DATASETS(name, "Datasets", "Run", "guid-1", 0, file, group), 1);
  std::string guid;
  int multi = 0;
  ASSERT_GT(VX_OPEN_GROUP(file, "Datasets", multi), 0);
  EXPECT_GE(VX_GET_DATASETS_SDO_GUID(multi, guid), 0);
  EXPECT_EQ(guid, "guid-1");
  EXPECT_GE(VX_CLOSE_FILE(file), 0);
  EXPECT_LT(VX_CLOSE_GROUP(multi), 0) << "closing the file dropped its groups";
}

// Widening an extendible dataset, changing stored values and the activity flags.
TEST(Timesteps, WideningChangingAndActivity) {
  const std::string name = scratch("widen.h5");
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
  VxScopedGroup wide, fixed;
  // Here the fill value is given at creation; it is what fills the new columns when the dataset is
  // widened below.
  ASSERT_EQ(VX_CREATE_SCALAR_DSET_EXTNDBL(file.id(), "W", "m", "Hours", -999, -1, wide.reset()), 1);
  ASSERT_GT(VX_CREATE_SCALAR_DATASET(file.id(), "F", "m", "Hours", -1, fixed.reset()), 0);
  const std::vector<float> five = {1, 2, 3, 4, 5}, eight(8, 7.f);
  // Both datasets get the same two steps, so the later differences come from how they were
  // created.
  for (double t : {0.0, 1.0}) {
    ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(wide.id(), t, 5, five), 0);
    ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(fixed.id(), t, 5, five), 0);
  }
  EXPECT_GE(VX_EXTEND_SCALAR_DATASET(wide.id(), 8), 0);
  EXPECT_GE(VX_WRITE_SCALAR_TIMESTEP(wide.id(), 2, 8, eight), 0);
  // Once the dataset is 8 wide, a step of the former width 5 is refused like any other mismatch.
  EXPECT_EQ(VX_WRITE_SCALAR_TIMESTEP(wide.id(), 3, 5, five), VX_ERR_BAD_DATASET);
  std::vector<float> row(8);
  EXPECT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(wide.id(), 2, 8, row), 0);
  EXPECT_EQ(row, (std::vector<float>{1, 2, 3, 4, 5, -999, -999, -999})) << "widened by the fill";
  EXPECT_LT(VX_EXTEND_SCALAR_DATASET(fixed.id(), 8), 0) << "a fixed width stays";

  {
    // The null value has to be stored before the change below, because the recomputed extremes
    // leave it out.
    VxScopedGroup props;
    ASSERT_GT(VX_CREATE_PROPERTY_GROUP(fixed.id(), props.reset()), 0);
    const float null = -999;
    ASSERT_GE(VX_WRITE_PROPERTY_FLOAT(props.id(), "nullvalue", 1, {&null, 1}, -1), 0);
  }
  // Items are numbered from 1, so these are the first and the last of the five values in step 2.
  const std::vector<int> indices = {1, 5};
  const std::vector<float> changed = {-999, 9};
  EXPECT_GE(VX_CHANGE_SCALAR_VALUES_TIMESTEP_FLOAT(fixed.id(), 2, 2, indices, changed), 0);
  EXPECT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(fixed.id(), 2, 5, row), 0);
  // The buffer keeps its 8 elements from the wider dataset; only the first 5 belong to this read.
  EXPECT_EQ(std::vector<float>(row.begin(), row.begin() + 5),
            (std::vector<float>{-999, 2, 3, 4, 9}));
  std::vector<float> mins(2), maxs(2);
  EXPECT_GE(VX_GET_DATASET_MINS(fixed.id(), 2, mins), 0);
  EXPECT_GE(VX_GET_DATASET_MAXS(fixed.id(), 2, maxs), 0);
  // Step 2 now holds -999, 2, 3, 4, 9, so its extremes become 2 and 9, while step 1 keeps 1 and 5.
  EXPECT_EQ(mins, (std::vector<float>{1, 2})) << "the null value is left out";
  EXPECT_EQ(maxs, (std::vector<float>{5, 9}));

  // The 7 is there on purpose: any nonzero flag reads back as 1.
  const std::vector<unsigned char> flags = {7, 0, 1, 1, 0};
  for (int k = 0; k < 2; ++k) EXPECT_GE(VX_WRITE_ACTIVITY_TIMESTEP(fixed.id(), 5, flags), 0);
  std::vector<int> active(5);
  EXPECT_GE(VX_READ_ACTIVITY_TIMESTEP(fixed.id(), 2, 5, active), 0);
  EXPECT_EQ(active, (std::vector<int>{1, 0, 1, 1, 0}));

  // Zero is allowed and makes the next write start again at the first row.
  EXPECT_GE(VX_SET_DATASET_NUM_TIMES(fixed.id(), 0), 0);
  EXPECT_GE(VX_WRITE_SCALAR_TIMESTEP(fixed.id(), 8.5, 5, five), 0);
  int steps = 0;
  EXPECT_EQ(VX_GET_DATASET_NUM_TIMES(fixed.id(), steps), 1);
  EXPECT_EQ(steps, 1);
  std::vector<double> times(1);
  EXPECT_GE(VX_GET_DATASET_TIMES(fixed.id(), 1, times), 0);
  EXPECT_EQ(times[0], 8.5) << "the new first step overwrote row 0";
}

// A dataset stored sparsely: column j of "Values" holds the item named in column j of "Indices",
// and −1 names none. Read whole or in portions of two columns, it gives the same values.
TEST(Reading, SparseValuesThroughIndices) {
  const std::string name = scratch("sparse.h5");
  {
    VxScopedFile file;
    ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
    VxScopedGroup sparse;
    ASSERT_GT(VX_CREATE_SCALAR_DATASET(file.id(), "S", "m", "Hours", -1, sparse.reset()), 0);
    // Written as an ordinary full row; the dataset becomes sparse only when "Indices" is added
    // below.
    ASSERT_GE(VX_WRITE_SCALAR_TIMESTEP(sparse.id(), 0, 5, std::vector<float>{10, 20, 30, 40, 50}),
              0);
    ASSERT_EQ(file.close(), 0);
  }
  {
    // The HDF5 library is called directly here to put "Indices" beside the existing "Values".
    const hid_t file = H5Fopen(name.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    // One step by five columns, the same shape as "Values", since the two are matched column by
    // column.
    const hsize_t dims[2] = {1, 5};
    const hid_t space = H5Screate_simple(2, dims, nullptr);
    const hid_t indices =
        H5Dcreate2(file, "S/Indices", H5T_NATIVE_INT, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    // Column by column, 10 goes to item 5, 20 to none, 30 to item 2, 40 to item 7 and 50 to item
    // 1.
    const int items[5] = {5, -1, 2, 7, 1};  // 7 lies beyond the five items read
    EXPECT_GE(H5Dwrite(indices, H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, items), 0);
    // Each identifier is closed by hand. With the library's default settings, an object left open
    // keeps the file open even after H5Fclose.
    H5Dclose(indices);
    H5Sclose(space);
    H5Fclose(file);
  }
  // The large portion takes all five columns in one read. With 2 they arrive as two, two and one,
  // so a column's position must be carried from one portion to the next.
  for (const std::int64_t portion : {std::int64_t{2000000}, std::int64_t{2}}) {
    vxpSetReadPortionSize(portion);
    VxScopedFile file;
    ASSERT_GT(VX_OPEN_FILE(name, true, file.reset()), 0);
    VxScopedGroup sparse;
    ASSERT_GT(VX_OPEN_GROUP(file.id(), "S", sparse.reset()), 0);
    int n = 0;
    EXPECT_EQ(VX_GET_DATASET_NUMVALS(sparse.id(), n), 1);
    // Columns that name an item are counted: 5, 2, 7 and 1. The -1 is left out, while 7 counts
    // although it lies beyond the items read.
    EXPECT_EQ(n, 4) << "portion " << portion;
    std::vector<float> values(5, -1);
    EXPECT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(sparse.id(), 1, 5, values), 0);
    // Items 3 and 4 are named by no column and come out as -1, the value the buffer was filled
    // with.
    EXPECT_EQ(values, (std::vector<float>{50, 30, -1, -1, 10})) << "portion " << portion;
    std::vector<float> item(1);
    // Item 2 is found through its entry in the third column, where the value is 30.
    EXPECT_GE(VX_READ_SCALAR_VALUES_AT_INDEX(sparse.id(), 2, 1, 1, item), 0);
    EXPECT_EQ(item[0], 30);
    EXPECT_LT(VX_READ_SCALAR_VALUES_AT_INDEX(sparse.id(), 3, 1, 1, item), 0) << "not listed";
  }
  // The loop leaves the portion at 2; the large value is set again for whatever runs afterwards in
  // this process.
  vxpSetReadPortionSize(2000000);
}

}  // namespace
