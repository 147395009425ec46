// Three-dimensional portions and plain appends: thin wrappers over the library's block read and
// block write. Unlike the time-step appenders they take a dataset's stored size as it stands,
// whatever a "NumTimes" attribute beside it says.
#include <array>

#include "vexa/detail/geometry.hpp"

using namespace vexa::detail;

namespace {

// The one append of this family: grows dimension `axis` by count[axis] and writes the block at its
// old end. The other dimensions must equal the block's. A dataset that cannot be opened gives
// HDF5's status; any other refusal −4304.
int append_block(hid_t location, const char* name, int rank, int axis, H5T_class_t type_class,
                 hid_t memory_type, std::span<const hsize_t> count, const void* values) {
  // Stays zero except at the axis, which is set once the stored size is known. Appending 3 columns
  // to a 4 by 10 dataset gives count {4, 3} and start {0, 10}.
  std::array<hsize_t, 3> start{};
  {
    // This scope closes the dataset, space and type handles before the block writer opens the
    // dataset again by name.
    OwnedDataset dataset;
    {
      QuietErrors quiet;
      dataset.reset(H5Dopen2(location, name, H5P_DEFAULT));
    }
    if (!dataset.ok()) return status_of(dataset.get());
    OwnedSpace space(H5Dget_space(dataset.get()));
    if (!space.ok()) return status_of(space.get());
    if (H5Sis_simple(space.get()) <= 0) return VX_ERR_BAD_DATASET;
    int stored_rank = 0;
    std::vector<hsize_t> dims, maxdims;
    // The call yields the rank on success, so one comparison refuses both a failed query and a
    // dataset of another rank.
    if (vxpGetDataspaceInfo(space.get(), stored_rank, dims, maxdims) != rank) {
      return VX_ERR_BAD_DATASET;
    }
    for (std::size_t d = 0; d < dims.size(); ++d) {
      if (static_cast<int>(d) == axis) {
        // A dimension may fill up to its limit but not pass it: with 98 stored and a limit of 100,
        // a count of 2 fits and 3 is refused.
        if (maxdims[d] != H5S_UNLIMITED && dims[d] + count[d] > maxdims[d]) {
          return VX_ERR_BAD_DATASET;
        }
      } else if (dims[d] != count[d]) {
        return VX_ERR_BAD_DATASET;
      }
    }
    OwnedType type(H5Dget_type(dataset.get()));
    // Only the type class is compared, not the precision, so floats can be appended to a dataset
    // of doubles; HDF5 converts between memory and stored type.
    if (!type.ok() || H5Tget_class(type.get()) != type_class) return VX_ERR_BAD_DATASET;
    start[static_cast<std::size_t>(axis)] = dims[static_cast<std::size_t>(axis)];
  }
  // An empty block succeeds without a write, but only after the checks above, so a wrong rank,
  // shape or type is still reported.
  if (count[static_cast<std::size_t>(axis)] == 0) return 0;
  return vxpWriteDsetBlock(location, name, rank, axis + 1, memory_type, start.data(), count.data(),
                           values);
}

}  // namespace

int vxpReadDset3DDoublePortion(hid_t location, const char* name, const hsize_t start[3],
                               const hsize_t count[3], double* values) {
  return vxpReadDsetBlock(location, name, 3, H5T_FLOAT, H5T_NATIVE_DOUBLE, start, count, values);
}

int vxpReadDset3DFloatPortion(hid_t location, const char* name, const hsize_t start[3],
                              const hsize_t count[3], float* values) {
  return vxpReadDsetBlock(location, name, 3, H5T_FLOAT, H5T_NATIVE_FLOAT, start, count, values);
}

// Reads the union of k blocks with one H5Dread. Both starts and counts hold 3 * k entries, three
// per block, so block 2 uses entries 6 to 8.
int vxpReadDset3DDoublePortions(hid_t location, const char* name, int k, const hsize_t* starts,
                                const hsize_t* counts, double* values) {
  if (k < 1) return VX_ERR_OUT_OF_RANGE;
  OwnedDataset dataset;
  {
    QuietErrors quiet;
    dataset.reset(H5Dopen2(location, name, H5P_DEFAULT));
  }
  if (!dataset.ok()) return VX_ERR_BAD_DATASET;
  OwnedType type(H5Dget_type(dataset.get()));
  if (!type.ok() || H5Tget_class(type.get()) != H5T_FLOAT) return VX_ERR_BAD_DATASET;
  OwnedSpace space(H5Dget_space(dataset.get()));
  if (!space.ok() || H5Sis_simple(space.get()) <= 0 ||
      H5Sget_simple_extent_ndims(space.get()) != 3) {
    return VX_ERR_BAD_DATASET;
  }
  // A space fresh from the dataset has everything selected; without clearing it, OR-ing blocks in
  // would change nothing.
  if (H5Sselect_none(space.get()) < 0) return -1;
  for (int i = 0; i < k; ++i) {
    const auto at = static_cast<std::size_t>(i) * 3;
    const herr_t status =
        H5Sselect_hyperslab(space.get(), H5S_SELECT_OR, starts + at, nullptr, counts + at, nullptr);
    if (status < 0) return status_of(status);
  }
  // HDF5 accepts a hyperslab that reaches past the extent when it is selected, so the bounds are
  // tested here, once for all blocks.
  if (H5Sselect_valid(space.get()) <= 0) return VX_ERR_OUT_OF_RANGE;
  // Points shared by blocks count once: two 2 by 2 by 2 blocks with 2 points in common give 14,
  // not 16. The caller's buffer needs room for this many doubles.
  const auto points = static_cast<hsize_t>(H5Sget_select_npoints(space.get()));
  OwnedSpace memory(H5Screate_simple(1, &points, nullptr));
  if (!memory.ok()) return status_of(memory.get());
  // The memory space is flat, so values arrive in the dataset's row-major order over the whole
  // selection, not block after block as listed in starts.
  return status_of(
      H5Dread(dataset.get(), H5T_NATIVE_DOUBLE, memory.get(), space.get(), H5P_DEFAULT, values));
}

int vxpAppendDset1DDouble(hid_t location, const char* name, hsize_t n, const double* values) {
  const hsize_t count[1] = {n};
  return append_block(location, name, 1, 0, H5T_FLOAT, H5T_NATIVE_DOUBLE, count, values);
}

int vxpAppendDset1DFloat(hid_t location, const char* name, hsize_t n, const float* values) {
  const hsize_t count[1] = {n};
  return append_block(location, name, 1, 0, H5T_FLOAT, H5T_NATIVE_FLOAT, count, values);
}

int vxpAppendDset1DInt(hid_t location, const char* name, hsize_t n, const int* values) {
  const hsize_t count[1] = {n};
  return append_block(location, name, 1, 0, H5T_INTEGER, H5T_NATIVE_INT, count, values);
}

int vxpAppendDset2DDoubleRows(hid_t location, const char* name, hsize_t rows, hsize_t columns,
                              const double* values) {
  const hsize_t count[2] = {rows, columns};
  return append_block(location, name, 2, 0, H5T_FLOAT, H5T_NATIVE_DOUBLE, count, values);
}

int vxpAppendDset2DFloatRows(hid_t location, const char* name, hsize_t rows, hsize_t columns,
                             const float* values) {
  const hsize_t count[2] = {rows, columns};
  return append_block(location, name, 2, 0, H5T_FLOAT, H5T_NATIVE_FLOAT, count, values);
}

// Bytes are checked against the integer class, which any stored integer width satisfies.
int vxpAppendDset2DUcharRows(hid_t location, const char* name, hsize_t rows, hsize_t columns,
                             const unsigned char* values) {
  const hsize_t count[2] = {rows, columns};
  return append_block(location, name, 2, 0, H5T_INTEGER, H5T_NATIVE_UCHAR, count, values);
}

// The caller gives columns first, but count follows the dataset's order, rows then columns. Axis 1
// grows, so rows must equal the stored number of rows.
int vxpAppendDset2DDoubleColumns(hid_t location, const char* name, hsize_t columns, hsize_t rows,
                                 const double* values) {
  const hsize_t count[2] = {rows, columns};
  return append_block(location, name, 2, 1, H5T_FLOAT, H5T_NATIVE_DOUBLE, count, values);
}

// Grows the first dimension; rows and columns must match what is stored.
int vxpAppendDset3DDouble(hid_t location, const char* name, hsize_t slabs, hsize_t rows,
                          hsize_t columns, const double* values) {
  const hsize_t count[3] = {slabs, rows, columns};
  return append_block(location, name, 3, 0, H5T_FLOAT, H5T_NATIVE_DOUBLE, count, values);
}

int vxpAppendDset3DFloat(hid_t location, const char* name, hsize_t slabs, hsize_t rows,
                         hsize_t columns, const float* values) {
  const hsize_t count[3] = {slabs, rows, columns};
  return append_block(location, name, 3, 0, H5T_FLOAT, H5T_NATIVE_FLOAT, count, values);
}
