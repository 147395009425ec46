// Rectangular portions of one-, two- and three-dimensional datasets. One block reader, one block
// writer and one row appender serve every named routine; the time-aware ones take the first
// dimension of a dataset-group member as limited by "NumTimes".
#include <cstdio>

#include "vexa/detail/datasets.hpp"

using namespace vexa::detail;

namespace {

// Attribute of a dataset group with its number of time steps. vxtIncrementNumTimes raises it, and
// the time-aware lookup uses it to limit the first dimension.
constexpr const char* kNumTimes = "NumTimes";

// Where a block read stopped, for the readers that print their failures.
enum class Stage {
  none,
  open,
  type,
  type_class,
  space,
  simple,
  rank,
  select,
  // The selection was made but lies outside the dataset, as opposed to `select`, where the HDF5
  // call itself failed.
  extent,
  memory,
  read
};

// Filled in as the read advances: `type_class`, `rank` and `points` hold what was found up to the
// stage of the failure and stay 0 if that point wasn't reached. A stage of none means success.
struct ReadReport {
  Stage stage = Stage::none;
  int status = 0;
  int rank = 0;
  int type_class = 0;
  hssize_t points = 0;
};

// H5T_NO_CLASS works as a wildcard for numbers: it accepts integer and floating-point datasets,
// which HDF5 converts to the memory type. Any other request must match exactly.
bool class_matches(H5T_class_t required, H5T_class_t found) {
  if (required == H5T_NO_CLASS) return found == H5T_INTEGER || found == H5T_FLOAT;
  return found == required;
}

// The one block reader (start, count per dimension), straight into the caller's buffer.
int read_block(hid_t location, const char* name, int rank, H5T_class_t type_class,
               hid_t memory_type, const hsize_t* start, const hsize_t* count, void* values,
               ReadReport& report) {
  // Records where and why the read stopped and returns the same status, so report and result can't
  // disagree.
  auto fail = [&report](Stage stage, int status) {
    report.stage = stage;
    report.status = status;
    return status;
  };
  OwnedDataset dataset;
  {
    // Only the open is covered by QuietErrors; the later calls run after its scope has ended.
    QuietErrors quiet;
    dataset.reset(H5Dopen2(location, name, H5P_DEFAULT));
  }
  if (!dataset.ok()) return fail(Stage::open, VX_ERR_BAD_DATASET);
  OwnedType type(H5Dget_type(dataset.get()));
  if (!type.ok()) return fail(Stage::type, status_of(type.get()));
  const H5T_class_t found = H5Tget_class(type.get());
  // Stored before the check, since the message about a wrong class prints the class that was
  // found.
  report.type_class = static_cast<int>(found);
  if (!class_matches(type_class, found)) return fail(Stage::type_class, VX_ERR_BAD_DATASET);
  OwnedSpace space(H5Dget_space(dataset.get()));
  if (!space.ok()) return fail(Stage::space, VX_ERR_BAD_DATASET);
  if (H5Sis_simple(space.get()) <= 0) return fail(Stage::simple, VX_ERR_BAD_DATASET);
  report.rank = H5Sget_simple_extent_ndims(space.get());
  if (report.rank != rank) return fail(Stage::rank, VX_ERR_BAD_DATASET);
  // The null stride and block mean steps and blocks of one element, so the selection is a solid
  // rectangle.
  const herr_t selected =
      H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, start, nullptr, count, nullptr);
  if (selected < 0) return fail(Stage::select, status_of(selected));
  // HDF5 lets a hyperslab reach past the extent when it is selected. Start 8 and count 4 on a
  // dimension of 10 gets this far, and this test turns it into an out-of-range status before the
  // read.
  if (H5Sselect_valid(space.get()) <= 0) return fail(Stage::extent, VX_ERR_OUT_OF_RANGE);
  const hsize_t points = static_cast<hsize_t>(H5Sget_select_npoints(space.get()));
  report.points = static_cast<hssize_t>(points);
  // The memory side is a flat array of as many elements as were selected, so the caller's buffer
  // is filled without gaps in row-major order: a count of {2, 3} fills six consecutive values.
  OwnedSpace memory(H5Screate_simple(1, &points, nullptr));
  if (!memory.ok()) return fail(Stage::memory, status_of(memory.get()));
  const herr_t read =
      H5Dread(dataset.get(), memory_type, memory.get(), space.get(), H5P_DEFAULT, values);
  if (read < 0) return fail(Stage::read, status_of(read));
  return status_of(read);
}

// For callers that need the status alone; the report is dropped.
int read_block_quietly(hid_t location, const char* name, int rank, H5T_class_t type_class,
                       hid_t memory_type, const hsize_t* start, const hsize_t* count,
                       void* values) {
  ReadReport report;
  return read_block(location, name, rank, type_class, memory_type, start, count, values, report);
}

H5T_class_t class_of(hid_t memory_type) { return H5Tget_class(memory_type); }

}  // namespace

// Entry to the block reader for the named routines that print nothing. `start` and `count` need
// `rank` entries each, and `values` room for the product of the counts.
int vxpReadDsetBlock(hid_t location, const char* name, int rank, H5T_class_t type_class,
                     hid_t memory_type, const hsize_t* start, const hsize_t* count, void* values) {
  return read_block_quietly(location, name, rank, type_class, memory_type, start, count, values);
}

namespace {}  // namespace

// The one block writer: grows the first `grown` dimensions as far as the block needs, then writes
// from the caller's buffer. Every failure is −4304.
int vxpWriteDsetBlock(hid_t location, const char* name, int rank, int grown, hid_t memory_type,
                      const hsize_t* start, const hsize_t* count, const void* values) {
  OwnedDataset dataset(H5Dopen2(location, name, H5P_DEFAULT));
  if (!dataset.ok()) return VX_ERR_BAD_DATASET;
  OwnedSpace space(H5Dget_space(dataset.get()));
  if (!space.ok() || H5Sis_simple(space.get()) <= 0) return VX_ERR_BAD_DATASET;
  int stored_rank = 0;
  std::vector<hsize_t> dims, maxdims;
  // The loop below indexes the stored sizes by `rank`, so a dataset of another rank has to be
  // turned away first.
  if (vxpGetDataspaceInfo(space.get(), stored_rank, dims, maxdims) != rank) {
    return VX_ERR_BAD_DATASET;
  }
  // Starting from the stored sizes means that the dataset is never shrunk by a block that ends
  // inside it.
  std::vector<hsize_t> needed = dims;
  bool grows = false;
  for (int i = 0; i < rank; ++i) {
    const auto d = static_cast<std::size_t>(i);
    // One past the last index written in this dimension.
    const hsize_t end = start[d] + count[d];
    if (i < grown) {
      // Stored {5, 8} with start {5, 0} and count {1, 8} needs {6, 8}: one new row, same width.
      needed[d] = std::max(dims[d], end);
      // The limit is checked here, before anything is altered, so a block that doesn't fit leaves
      // the dataset at its old size.
      if (maxdims[d] != H5S_UNLIMITED && needed[d] > maxdims[d]) return VX_ERR_BAD_DATASET;
      grows = grows || needed[d] > dims[d];
    } else if (end > dims[d]) {
      return VX_ERR_BAD_DATASET;
    }
  }
  OwnedType type(H5Dget_type(dataset.get()));
  // Only the class has to agree. Doubles may go into a dataset of floats, as HDF5 converts them,
  // but integers may not.
  if (!type.ok() || H5Tget_class(type.get()) != class_of(memory_type)) return VX_ERR_BAD_DATASET;
  if (grows) {
    // Extending waits until the shape and type tests have passed.
    if (H5Dset_extent(dataset.get(), needed.data()) < 0) return VX_ERR_BAD_DATASET;
    // The dataspace obtained earlier is a copy with the old sizes; selecting the new rows in it
    // would put them out of range.
    space.reset(H5Dget_space(dataset.get()));
    if (!space.ok()) return VX_ERR_BAD_DATASET;
  }
  if (H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, start, nullptr, count, nullptr) < 0) {
    return VX_ERR_BAD_DATASET;
  }
  // Here the memory side has the shape of the block itself, so `values` is a packed array in
  // row-major order.
  OwnedSpace memory(H5Screate_simple(rank, count, nullptr));
  if (!memory.ok()) return VX_ERR_BAD_DATASET;
  if (H5Dwrite(dataset.get(), memory_type, memory.get(), space.get(), H5P_DEFAULT, values) < 0) {
    return VX_ERR_BAD_DATASET;
  }
  return 0;
}

namespace {

// Chooses the status for a refused extension: the general bad-dataset code, or the one from HDF5.
// The named routines differ in this, and their callers see the difference.
enum class AppendFailure { bad_dataset, hdf5 };

// The one row appender: rows R … R+a−1 after the rows that "NumTimes" − 1 leaves valid. Without
// values it only extends. `width` holds the sizes of the dimensions after the first.
int append_rows(hid_t group, const char* name, int rank, H5T_class_t type_class, hid_t memory_type,
                hsize_t rows, std::span<const hsize_t> width, const void* values,
                AppendFailure refused_extension) {
  // Unlike the block writer, a failed open or space query gives the status derived from HDF5.
  OwnedDataset dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dataset.ok()) return status_of(dataset.get());
  OwnedSpace space(H5Dget_space(dataset.get()));
  if (!space.ok()) return status_of(space.get());
  if (H5Sis_simple(space.get()) <= 0) return VX_ERR_BAD_DATASET;
  int stored_rank = 0;
  std::vector<hsize_t> dims, maxdims;
  // Asking as a writer gives a first dimension of "NumTimes" − 1, the index of the current step.
  // The counter must therefore be raised before the step's rows are appended.
  if (vxtGetSimpleDataspaceInfoFromName(group, name, true, stored_rank, dims, maxdims) < 0 ||
      stored_rank != rank) {
    return VX_ERR_BAD_DATASET;
  }
  for (std::size_t d = 1; d < dims.size(); ++d) {
    // The sizes after the first must match exactly, as rows of another width can't be stored. The
    // length test also keeps the index inside `width`.
    if (d - 1 >= width.size() || dims[d] != width[d - 1]) return VX_ERR_BAD_DATASET;
  }
  // With "NumTimes" 5 and 4 or 5 rows stored, `first` is 4 either way, so appending one row again
  // for the same step rewrites row 4 instead of adding a sixth.
  const hsize_t first = dims[0];
  if (maxdims[0] != H5S_UNLIMITED && maxdims[0] < first + rows) return VX_ERR_BAD_DATASET;
  OwnedType type(H5Dget_type(dataset.get()));
  if (!type.ok() || H5Tget_class(type.get()) != type_class) return VX_ERR_BAD_DATASET;
  std::vector<hsize_t> needed = dims;
  needed[0] = first + rows;
  // The limit, the sizes and the type class have been checked by now, so a refusal on those
  // grounds leaves the dataset untouched.
  const herr_t extended = vxpGrowDataset(dataset.get(), needed);
  if (extended < 0) {
    return refused_extension == AppendFailure::bad_dataset ? VX_ERR_BAD_DATASET
                                                           : status_of(extended);
  }
  // Extending alone makes room for rows whose values are written later in portions.
  if (values == nullptr) return 0;
  // When vxpSuppressWrites() answers true, a 1-D dataset still gets its new length but no values.
  // Datasets of higher rank don't ask.
  if (rank == 1 && vxpSuppressWrites()) return 0;
  // Fetched again because the space opened at the start still has the sizes from before the
  // extension.
  space.reset(H5Dget_space(dataset.get()));
  // Copying `dims` makes the block span the full width of the other dimensions; only the row
  // entries are then replaced.
  std::vector<hsize_t> start(static_cast<std::size_t>(rank), 0), count = dims;
  start[0] = first;
  count[0] = rows;
  if (!space.ok() || H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, start.data(), nullptr,
                                         count.data(), nullptr) < 0) {
    return VX_ERR_BAD_DATASET;
  }
  OwnedSpace memory(H5Screate_simple(rank, count.data(), nullptr));
  return status_of(
      H5Dwrite(dataset.get(), memory_type, memory.get(), space.get(), H5P_DEFAULT, values));
}

}  // namespace

// ---- Plain portion readers ---------------------------------------------------------------------

int vxpReadDset1DIntPortion(hid_t location, const char* name, hsize_t start, hsize_t count,
                            int* values) {
  return vxpReadDsetBlock(location, name, 1, H5T_INTEGER, H5T_NATIVE_INT, &start, &count, values);
}

// Calls the block reader directly instead of going through vxpReadDsetBlock, because it needs the
// report to tell a wrong type class from the other failures.
int vxpReadDset1DDoublePortion(hid_t location, const char* name, hsize_t start, hsize_t count,
                               double* values) {
  ReadReport report;
  const int status =
      read_block(location, name, 1, H5T_FLOAT, H5T_NATIVE_DOUBLE, &start, &count, values, report);
  // This failure alone is printed; the rest are visible in the status only.
  if (report.stage == Stage::type_class) {
    std::printf("%s:%d: ERROR: dataset must be H5T_FLOAT\n", __FILE__, __LINE__);
  }
  return status;
}

// Accepts floating-point datasets of either precision, but not integer ones.
int vxpReadDset2DFloatPortion(hid_t location, const char* name, const hsize_t start[2],
                              const hsize_t count[2], float* values) {
  return vxpReadDsetBlock(location, name, 2, H5T_FLOAT, H5T_NATIVE_FLOAT, start, count, values);
}

int vxpReadDset2DIntPortion(hid_t location, const char* name, const hsize_t start[2],
                            const hsize_t count[2], int* values) {
  return vxpReadDsetBlock(location, name, 2, H5T_INTEGER, H5T_NATIVE_INT, start, count, values);
}

// The same read as the float version, with most failures also printed to standard output in a form
// that depends on the stage.
int vxpReadDset2DDoublePortion(hid_t location, const char* name, const hsize_t start[2],
                               const hsize_t count[2], double* values) {
  ReadReport report;
  const int status =
      read_block(location, name, 2, H5T_FLOAT, H5T_NATIVE_DOUBLE, start, count, values, report);
  constexpr const char* routine = "vxpReadDset2DDoublePortion";
  switch (report.stage) {
    case Stage::none:
    // A portion outside the dataset prints nothing; the caller learns of it from
    // VX_ERR_OUT_OF_RANGE.
    case Stage::extent: break;
    case Stage::open:
      std::printf("%s:%d: ERROR in %s: %d %d %s\n", __FILE__, __LINE__, routine, status,
                  static_cast<int>(location), name);
      break;
    case Stage::type:
    case Stage::space:
    case Stage::select:
    case Stage::read:
      std::printf("%s:%d: ERROR in %s: %d\n", __FILE__, __LINE__, routine, status);
      break;
    case Stage::type_class:
      // Prints the class found, taken from the report since the status is the same for several
      // stages.
      std::printf("%s:%d: ERROR in %s: Classtype %d != H5T_FLOAT\n", __FILE__, __LINE__, routine,
                  report.type_class);
      break;
    case Stage::simple:
      std::printf("%s:%d: ERROR in %s: NOT H5Sis_simple!\n", __FILE__, __LINE__, routine);
      break;
    case Stage::rank:
      std::printf("%s:%d: ERROR in %s: %d %d\n", __FILE__, __LINE__, routine, status, report.rank);
      break;
    case Stage::memory:
      std::printf("%s:%d: ERROR in %s: %d %d\n", __FILE__, __LINE__, routine, status,
                  static_cast<int>(report.points));
      break;
  }
  return status;
}

// Bytes count as integers in HDF5, so the stored type must be of the integer class, of whatever
// width.
int vxpReadDset2DUcharPortion(hid_t location, const char* name, const hsize_t start[2],
                              const hsize_t count[2], unsigned char* values) {
  return vxpReadDsetBlock(location, name, 2, H5T_INTEGER, H5T_NATIVE_UCHAR, start, count, values);
}

// Selects the union of `m` rectangles, the i-th given by entry i of the four arrays. The result is
// the selection left in `space`; the caller keeps ownership of it.
int vxtSelect2DHyperslabs(hid_t space, int m, const hsize_t* start0, const hsize_t* count0,
                          const hsize_t* start1, const hsize_t* count1) {
  if (H5Sget_simple_extent_ndims(space) != 2) return VX_ERR_BAD_DATASET;
  // A new dataspace has everything selected, and adding rectangles to that would still be
  // everything, so the selection is cleared first.
  if (H5Sselect_none(space) < 0) return -1;
  for (int i = 0; i < m; ++i) {
    const hsize_t start[2] = {start0[i], start1[i]};
    const hsize_t count[2] = {count0[i], count1[i]};
    // Joining by OR counts shared elements once. Rows 0–1 by columns 0–2 together with rows 1–2 by
    // columns 2–3 make 6 + 4 − 1 = 9 elements.
    const herr_t status = H5Sselect_hyperslab(space, H5S_SELECT_OR, start, nullptr, count, nullptr);
    if (status < 0) return status;
  }
  // One test at the end covers the whole union, since a rectangle past the extent doesn't make the
  // selecting call fail.
  if (H5Sselect_valid(space) <= 0) return VX_ERR_OUT_OF_RANGE;
  return 0;
}

namespace {

// Reading and writing share every step but the transfer. `values` is non-const for the sake of the
// read; a write only takes data from it.
int access_hyperslabs(hid_t location, const char* name, int m, const hsize_t* start0,
                      const hsize_t* count0, const hsize_t* start1, const hsize_t* count1,
                      float* values, bool write) {
  OwnedDataset dataset(H5Dopen2(location, name, H5P_DEFAULT));
  if (!dataset.ok()) return VX_ERR_BAD_DATASET;
  OwnedType type(H5Dget_type(dataset.get()));
  if (!type.ok() || H5Tget_class(type.get()) != H5T_FLOAT) return VX_ERR_BAD_DATASET;
  OwnedSpace space(H5Dget_space(dataset.get()));
  if (!space.ok() || H5Sis_simple(space.get()) <= 0) return VX_ERR_BAD_DATASET;
  const int selected = vxtSelect2DHyperslabs(space.get(), m, start0, count0, start1, count1);
  if (selected < 0) return selected;
  // The buffer holds the union in the row-major order of the dataset, not rectangle after
  // rectangle. Two rectangles side by side in the same rows alternate row by row, and overlapping
  // elements take one place.
  const hsize_t points = static_cast<hsize_t>(H5Sget_select_npoints(space.get()));
  OwnedSpace memory(H5Screate_simple(1, &points, nullptr));
  if (!memory.ok()) return status_of(memory.get());
  const herr_t status = write ? H5Dwrite(dataset.get(), H5T_NATIVE_FLOAT, memory.get(), space.get(),
                                         H5P_DEFAULT, values)
                              : H5Dread(dataset.get(), H5T_NATIVE_FLOAT, memory.get(), space.get(),
                                        H5P_DEFAULT, values);
  return status_of(status);
}

}  // namespace

int vxpReadDset2DFloatHyperslabs(hid_t location, const char* name, int m, const hsize_t* start0,
                                 const hsize_t* count0, const hsize_t* start1,
                                 const hsize_t* count1, float* values) {
  return access_hyperslabs(location, name, m, start0, count0, start1, count1, values, false);
}

// The same access with the direction left to the caller: true writes the buffer, false fills it.
int vxtAccessDset2DFloatHyperslabs(hid_t group, const char* name, int m, const hsize_t* start0,
                                   const hsize_t* count0, const hsize_t* start1,
                                   const hsize_t* count1, float* values, bool write) {
  return access_hyperslabs(group, name, m, start0, count0, start1, count1, values, write);
}

// ---- Plain portion writers ---------------------------------------------------------------------

int vxpWriteDset2DPortion(hid_t location, const char* name, hid_t memory_type,
                          const hsize_t start[2], const hsize_t count[2], const void* values) {
  return vxpWriteDsetBlock(location, name, 2, 2, memory_type, start, count, values);
}

// Rank 3 but only two growing dimensions: the last one, such as the components of a vector, has to
// fit the stored size.
int vxpWriteDset3DPortion(hid_t location, const char* name, hid_t memory_type,
                          const hsize_t start[3], const hsize_t count[3], const void* values) {
  return vxpWriteDsetBlock(location, name, 3, 2, memory_type, start, count, values);
}

// Writing past the end lengthens the dataset up to its limit. A gap between the old end and
// `start` holds the fill value.
int vxpWriteDset1DFloatPortion(hid_t location, const char* name, hsize_t start, hsize_t count,
                               const float* values) {
  return vxpWriteDsetBlock(location, name, 1, 1, H5T_NATIVE_FLOAT, &start, &count, values);
}

int vxpWriteDset2DFloatPortion(hid_t location, const char* name, const hsize_t start[2],
                               const hsize_t count[2], const float* values) {
  return vxpWriteDsetBlock(location, name, 2, 2, H5T_NATIVE_FLOAT, start, count, values);
}

// ---- Time-aware lookups ------------------------------------------------------------------------

int vxtGetNumTimes(hid_t group, int& num_times) {
  num_times = -1;
  if (attribute_exists(group, kNumTimes)) {
    int value = -1;
    if (vxpReadAttributeInt(group, kNumTimes, 1, &value) >= 0) num_times = value;
  }
  return 1;
}

// Does nothing for a group without the attribute or with a negative count; it doesn't create the
// attribute. To be called once per time step, ahead of the appends that place their rows by it.
int vxtIncrementNumTimes(hid_t group) {
  int num_times = -1;
  vxtGetNumTimes(group, num_times);
  if (num_times >= 0) {
    const int next = num_times + 1;
    vxpWriteAttributeInt(group, kNumTimes, 1, &next);
  }
  return 1;
}

// The stored shape with its first dimension cut to the valid steps. Rows beyond them stay in the
// file but are left out of `dims`; `maxdims` is passed on as stored.
int vxtGetSimpleDataspaceInfoFromName(hid_t group, const char* name, bool writer, int& rank,
                                      std::vector<hsize_t>& dims, std::vector<hsize_t>& maxdims) {
  OwnedDataset dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dataset.ok()) return status_of(dataset.get());
  OwnedSpace space(H5Dget_space(dataset.get()));
  if (!space.ok()) return status_of(space.get());
  const int status = vxpGetDataspaceInfo(space.get(), rank, dims, maxdims);
  if (status < 0) return status;
  int num_times = -1;
  vxtGetNumTimes(group, num_times);
  // A reader sees all steps, a writer those before the current one: with "NumTimes" 5 that is 5
  // and 4.
  const int valid = writer ? num_times - 1 : num_times;
  // The stored size stays when there is no count, when a writer meets a count of 0 (giving −1),
  // for a scalar without dimensions, and when fewer rows are stored than the count claims. So the
  // limit can shorten the first dimension but never lengthen it.
  if (num_times >= 0 && valid >= 0 && rank >= 1 && dims[0] >= static_cast<hsize_t>(valid)) {
    dims[0] = static_cast<hsize_t>(valid);
  }
  return 0;
}

namespace {

// Reads a complete 1-D series, one value per valid step. `count` must equal the number of valid
// steps: with 8 values stored and "NumTimes" 6, only 6 is accepted.
int read_time_series(hid_t group, const char* name, int count, hid_t memory_type, void* values) {
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  if (vxtGetSimpleDataspaceInfoFromName(group, name, false, rank, dims, maxdims) < 0 || rank != 1 ||
      count < 0 || dims[0] != static_cast<hsize_t>(count)) {
    return VX_ERR_BAD_DATASET;
  }
  // An empty series is a success, answered without touching `values`.
  if (count == 0) return 0;
  const hsize_t start = 0, size = static_cast<hsize_t>(count);
  // Passing no class lets series stored as integers be read as well.
  return vxpReadDsetBlock(group, name, 1, H5T_NO_CLASS, memory_type, &start, &size, values);
}

}  // namespace

// `count` is the length that vxtGetSimpleDataspaceInfoFromName reports for a reader.
int vxtReadDset1DDouble(hid_t group, const char* name, int count, double* values) {
  return read_time_series(group, name, count, H5T_NATIVE_DOUBLE, values);
}

int vxtReadDset1DFloat(hid_t group, const char* name, int count, float* values) {
  return read_time_series(group, name, count, H5T_NATIVE_FLOAT, values);
}

// The readers of value rows read any stored row, whatever "NumTimes" says.
int vxtReadDset2DFloatPortion(hid_t group, const char* name, const hsize_t start[2],
                              const hsize_t count[2], float* values) {
  return vxpReadDsetBlock(group, name, 2, H5T_FLOAT, H5T_NATIVE_FLOAT, start, count, values);
}

int vxtReadDset2DDoublePortion(hid_t group, const char* name, const hsize_t start[2],
                               const hsize_t count[2], double* values) {
  constexpr const char* routine = "vxtReadDset2DDoublePortion";
  // The first dimension is time, and this routine reads exactly one step per call. The test comes
  // before the dataset is opened and prints nothing.
  if (count[0] != 1) return VX_ERR_OUT_OF_RANGE;
  ReadReport report;
  const int status =
      read_block(group, name, 2, H5T_FLOAT, H5T_NATIVE_DOUBLE, start, count, values, report);
  // Unlike vxpReadDset2DDoublePortion, this prints for every stage that can fail, a portion
  // outside the extent included. The status is returned all the same.
  switch (report.stage) {
    case Stage::none: break;
    case Stage::open:
      std::printf("%s:%d: ERROR in %s: H5Dopen = %d\n", __FILE__, __LINE__, routine, status);
      break;
    case Stage::type:
      std::printf("%s:%d: ERROR in %s: H5Dget_type = %d\n", __FILE__, __LINE__, routine, status);
      break;
    case Stage::type_class:
      std::printf("%s:%d: ERROR in %s: H5Tget_class H5T_FLOAT != %d\n", __FILE__, __LINE__, routine,
                  report.type_class);
      break;
    case Stage::space:
      std::printf("%s:%d: ERROR in %s: H5Dget_space %d < 0\n", __FILE__, __LINE__, routine, status);
      break;
    case Stage::simple:
      std::printf("%s:%d: ERROR in %s: H5Sis_simple <= 0\n", __FILE__, __LINE__, routine);
      break;
    case Stage::rank:
      std::printf("%s:%d: ERROR in %s: vxtGetSimpleDataspaceInfoFromName %d < 0 || Rank %d != 2\n",
                  __FILE__, __LINE__, routine, status, report.rank);
      break;
    case Stage::select:
      std::printf("%s:%d: ERROR in %s: H5Sselect_hyperslab %d < 0\n", __FILE__, __LINE__, routine,
                  status);
      break;
    case Stage::extent:
      std::printf("%s:%d: ERROR in %s: H5Sselect_valid < 0\n", __FILE__, __LINE__, routine);
      break;
    case Stage::memory:
      std::printf("%s:%d: ERROR in %s: H5Screate_simple %d < 0\n", __FILE__, __LINE__, routine,
                  status);
      break;
    case Stage::read:
      std::printf("%s:%d: ERROR in %s: H5Dread %d < 0\n", __FILE__, __LINE__, routine, status);
      break;
  }
  return status;
}

// Only datasets of the integer class are accepted; nothing is converted from floating point.
int vxtReadDset2DIntPortion(hid_t group, const char* name, const hsize_t start[2],
                            const hsize_t count[2], int* values) {
  return vxpReadDsetBlock(group, name, 2, H5T_INTEGER, H5T_NATIVE_INT, start, count, values);
}

int vxtReadDset2DUcharPortion(hid_t group, const char* name, const hsize_t start[2],
                              const hsize_t count[2], unsigned char* values) {
  return vxpReadDsetBlock(group, name, 2, H5T_INTEGER, H5T_NATIVE_UCHAR, start, count, values);
}

// All three dimensions take a start and a count, so a read may cover several steps and a part of
// the components.
int vxtReadDset3DFloatPortion(hid_t group, const char* name, const hsize_t start[3],
                              const hsize_t count[3], float* values) {
  return vxpReadDsetBlock(group, name, 3, H5T_FLOAT, H5T_NATIVE_FLOAT, start, count, values);
}

int vxtReadDset3DDoublePortion(hid_t group, const char* name, const hsize_t start[3],
                               const hsize_t count[3], double* values) {
  return vxpReadDsetBlock(group, name, 3, H5T_FLOAT, H5T_NATIVE_DOUBLE, start, count, values);
}

// Places its rows by `start` alone, without looking at "NumTimes", and grows either dimension if
// needed. It suits filling rows made beforehand by vxtExtendDset2D.
int vxtWriteDset2DFloatPortion(hid_t group, const char* name, const hsize_t start[2],
                               const hsize_t count[2], const float* values) {
  return vxpWriteDsetBlock(group, name, 2, 2, H5T_NATIVE_FLOAT, start, count, values);
}

// ---- Appending rows ----------------------------------------------------------------------------

int vxtAppendDset1DDouble(hid_t group, const char* name, hsize_t rows, const double* values) {
  return append_rows(group, name, 1, H5T_FLOAT, H5T_NATIVE_DOUBLE, rows, {}, values,
                     AppendFailure::hdf5);
}

int vxtAppendDset1DFloat(hid_t group, const char* name, hsize_t rows, const float* values) {
  return append_rows(group, name, 1, H5T_FLOAT, H5T_NATIVE_FLOAT, rows, {}, values,
                     AppendFailure::hdf5);
}

// Makes room for `rows` rows without writing them; new elements read as the fill value until a
// portion is written. `type` serves only for its class, which must be that of the dataset.
int vxtExtendDset2D(hid_t group, const char* name, hsize_t rows, hsize_t width, hid_t type) {
  const hsize_t shape[1] = {width};
  return append_rows(group, name, 2, class_of(type), type, rows, shape, nullptr,
                     AppendFailure::bad_dataset);
}

// As for two dimensions, except that a refused extension returns the status from HDF5 and not the
// bad-dataset code.
int vxtExtendDset3D(hid_t group, const char* name, hsize_t rows, hsize_t width, hsize_t components,
                    hid_t type) {
  const hsize_t shape[2] = {width, components};
  return append_rows(group, name, 3, class_of(type), type, rows, shape, nullptr,
                     AppendFailure::hdf5);
}

// `values` holds `rows` × `width` numbers, row after row, and `width` must be the stored one. A
// null pointer would only extend the dataset.
int vxtAppendDset2DFloat(hid_t group, const char* name, hsize_t rows, hsize_t width,
                         const float* values) {
  const hsize_t shape[1] = {width};
  return append_rows(group, name, 2, H5T_FLOAT, H5T_NATIVE_FLOAT, rows, shape, values,
                     AppendFailure::hdf5);
}

// The dataset may be stored in single precision, as the class is the same and HDF5 converts on
// writing.
int vxtAppendDset2DDouble(hid_t group, const char* name, hsize_t rows, hsize_t width,
                          const double* values) {
  const hsize_t shape[1] = {width};
  return append_rows(group, name, 2, H5T_FLOAT, H5T_NATIVE_DOUBLE, rows, shape, values,
                     AppendFailure::hdf5);
}

// The class required is integer, which is how HDF5 regards bytes.
int vxtAppendDset2DUchar(hid_t group, const char* name, hsize_t rows, hsize_t width,
                         const unsigned char* values) {
  const hsize_t shape[1] = {width};
  return append_rows(group, name, 2, H5T_INTEGER, H5T_NATIVE_UCHAR, rows, shape, values,
                     AppendFailure::hdf5);
}

// `width` and `components` must both equal the stored sizes. Two rows of 100 three-component
// vectors take 600 floats, with the components of one vector next to each other.
int vxtAppendDset3DFloat(hid_t group, const char* name, hsize_t rows, hsize_t width,
                         hsize_t components, const float* values) {
  const hsize_t shape[2] = {width, components};
  return append_rows(group, name, 3, H5T_FLOAT, H5T_NATIVE_FLOAT, rows, shape, values,
                     AppendFailure::hdf5);
}

// Rows are placed as in the other appends, by "NumTimes" − 1, so all datasets of a group that are
// appended to in one step receive it at the same index if none lags behind.
int vxtAppendDset3DDouble(hid_t group, const char* name, hsize_t rows, hsize_t width,
                          hsize_t components, const double* values) {
  const hsize_t shape[2] = {width, components};
  return append_rows(group, name, 3, H5T_FLOAT, H5T_NATIVE_DOUBLE, rows, shape, values,
                     AppendFailure::hdf5);
}
