// Properties: named one-dimensional arrays in a "PROPERTIES" group, and the one-dimensional dataset
// routines they are made of.
#include <algorithm>
#include <cstring>

#include "vexa/detail/core.hpp"

using namespace vexa::detail;

namespace {

// Stores and reads back typed arrays through HDF5. The numeric property writers refuse an empty
// array, turn its length and compression into a storage record, and pass that to the vxpWrite
// routines, which create the dataset and write the whole array in one call. Reads transfer the
// whole stored extent as well, so the readers first compare class and shape with what the caller
// expects, since the caller has sized the buffer. The queries supply those sizes: ask for the
// number or the string length, allocate, then read. Failures come back as negative codes.
constexpr const char* kPropertiesName = "PROPERTIES";
// The limit is exclusive and matters only for a positive compression: 49 values are stored
// plainly, 50 are chunked and compressed.
constexpr int kLeastCompressedValues = 50;  // fewer values are stored plainly

// The record of a numeric property of n values by the compression rule.
VxDatasetParams property_params(int n, int compression) {
  // A compression of 0 or less is not "plain" here: it goes without chunks too, but keeps its own
  // value as the level. With compression 5, n = 49 gives no chunks and level -1, while n = 50
  // gives chunks and level 5; compression 0 gives no chunks and level 0.
  const bool plain = compression > 0 && n < kLeastCompressedValues;
  const bool chunked = !plain && compression > 0;
  const int level = plain ? -1 : compression;
  // One hundredth of the array, held between 10 and 1000: n = 5000 gives 50, n = 60 gives 10, n =
  // 200000 gives 1000. The outer minimum serves arrays shorter than 10, so n = 4 gives 4, because
  // HDF5 refuses a chunk larger than a fixed dimension.
  const int chunk = std::min(std::clamp(n / 100, 10, 1000), n);
  VxDatasetParams params;
  vxpInitDatasetParams(params, 1, chunked, level);
  const auto size = static_cast<hsize_t>(n);
  vxpSetDatasetDim(params, 0, size, size, static_cast<hsize_t>(chunk));
  return params;
}

hid_t string_type(std::size_t size) {
  // The predefined type is immutable, so a copy is resized. The size counts bytes including the
  // terminating NUL. The caller must close the returned handle, and a failed copy comes back as a
  // negative id for the caller to test.
  hid_t type = H5Tcopy(H5T_C_S1);
  if (type >= 0) {
    H5Tset_size(type, size);
    H5Tset_strpad(type, H5T_STR_NULLTERM);
  }
  return type;
}

// Opens a one-dimensional dataset and checks class, rank and size; −4304 for any wrong shape.
int open_checked_1d(hid_t location, const char* name, int n, H5T_class_t type_class,
                    bool wrong_class_is_bad_dataset, OwnedDataset& dataset) {
  // The handle goes to the caller's owner at once and stays there even if a later check fails, so
  // the return value alone tells whether the dataset may be used. The flag changes only the error
  // code: true folds open and class failures into the bad-dataset code, false keeps them apart.
  dataset.reset(H5Dopen2(location, name, H5P_DEFAULT));
  if (!dataset.ok())
    return wrong_class_is_bad_dataset ? VX_ERR_BAD_DATASET : status_of(dataset.get());
  OwnedType type(H5Dget_type(dataset.get()));
  if (!type.ok()) return wrong_class_is_bad_dataset ? VX_ERR_BAD_DATASET : status_of(type.get());
  const H5T_class_t found = H5Tget_class(type.get());
  const bool numeric = found == H5T_INTEGER || found == H5T_FLOAT;
  // H5T_NO_CLASS acts as a wildcard for "integer or float"; any other requested class must match
  // exactly.
  if (type_class == H5T_NO_CLASS ? !numeric : found != type_class) {
    return wrong_class_is_bad_dataset ? VX_ERR_BAD_DATASET : VX_ERR_WRONG_TYPE_CLASS;
  }
  OwnedSpace space(H5Dget_space(dataset.get()));
  if (!space.ok() || H5Sis_simple(space.get()) <= 0 ||
      H5Sget_simple_extent_ndims(space.get()) != 1) {
    return VX_ERR_BAD_DATASET;
  }
  // The rank is known to be 1 by now, so HDF5 writes a single extent and one variable is enough
  // room.
  hsize_t size = 0;
  H5Sget_simple_extent_dims(space.get(), &size, nullptr);
  // The sign is tested before the cast because -1 would become a huge unsigned extent. n = 0 is
  // accepted for an empty dataset.
  if (n < 0 || size != static_cast<hsize_t>(n)) return VX_ERR_BAD_DATASET;
  return 0;
}

}  // namespace

int vxCreatePropertyGroup(hid_t location, hid_t& group) {
  return vxpCreateGroup(location, kPropertiesName, kPropertiesName, group);
}

// On success the caller owns the open group and has to close it; on failure the reference holds
// the negative id.
int vxOpenPropertyGroup(hid_t location, hid_t& group) {
  group = H5Gopen2(location, kPropertiesName, H5P_DEFAULT);
  return group < 0 ? status_of(group) : 0;
}

// ---- Writers -----------------------------------------------------------------------------------

int vxpWriteStringArrayDataset(hid_t location, const char* name, int count, int length,
                               const char* strings) {
  // The length leaves out the terminator, so 0 is valid and gives one-byte elements. The count
  // must be positive because it also becomes the chunk extent, which HDF5 does not allow to be
  // zero.
  if (count < 1 || length < 0) return VX_ERR_TOO_FEW_VALUES;
  // The input is one contiguous block, not an array of pointers. With count = 3 and length = 9 the
  // elements are 10 bytes wide and the write takes 30 bytes, so shorter texts must be padded to
  // the full width.
  OwnedType type(string_type(static_cast<std::size_t>(length) + 1));
  if (!type.ok()) return status_of(type.get());
  VxDatasetParams params;
  vxpInitDatasetParams(params, 1, true, 9);
  const auto size = static_cast<hsize_t>(count);
  // The whole array forms a single chunk.
  vxpSetDatasetDim(params, 0, size, size, size);
  hid_t created;
  const int status = vxpCreateDataset(location, name, params, type.get(), created);
  if (status < 0) return status;
  OwnedDataset dataset(created);
  return status_of(H5Dwrite(dataset.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, strings));
}

// The stored type fixes the form in the file, while the buffer is described separately as native
// int, so HDF5 converts where the two differ. The write has no length of its own: the extent in
// the record decides how many values are taken from the buffer.
int vxpWriteIntDataset(hid_t location, const char* name, hid_t stored_type,
                       const VxDatasetParams& params, const int* values) {
  hid_t created;
  const int status = vxpCreateDataset(location, name, params, stored_type, created);
  if (status < 0) return status;
  // Ownership starts only after the status check, because the handle has no defined value when
  // creation fails.
  OwnedDataset dataset(created);
  return status_of(H5Dwrite(dataset.get(), H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values));
}

int vxpWriteUintDataset(hid_t location, const char* name, hid_t stored_type,
                        const VxDatasetParams& params, const unsigned* values) {
  hid_t created;
  const int status = vxpCreateDataset(location, name, params, stored_type, created);
  if (status < 0) return status;
  OwnedDataset dataset(created);
  return status_of(H5Dwrite(dataset.get(), H5T_NATIVE_UINT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values));
}

// The stored type may be wider than a byte; HDF5 then widens the flags on the way to the file.
int vxpWriteUcharDataset(hid_t location, const char* name, hid_t stored_type,
                         const VxDatasetParams& params, const unsigned char* values) {
  hid_t created;
  const int status = vxpCreateDataset(location, name, params, stored_type, created);
  if (status < 0) return status;
  OwnedDataset dataset(created);
  return status_of(
      H5Dwrite(dataset.get(), H5T_NATIVE_UCHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, values));
}

int vxpWriteFloatDataset(hid_t location, const char* name, const VxDatasetParams& params,
                         const float* values) {
  return vxpCreateAndWriteDataset(location, name, params, H5T_NATIVE_FLOAT, H5T_NATIVE_FLOAT,
                                  values);
}

// The file type comes from vxpFileDoubleType and may differ from the native double that describes
// the buffer, whereas the float writer uses one type for both.
int vxpWriteDoubleDataset(hid_t location, const char* name, const VxDatasetParams& params,
                          const double* values) {
  return vxpCreateAndWriteDataset(location, name, params, vxpFileDoubleType(), H5T_NATIVE_DOUBLE,
                                  values);
}

int vxWritePropertyString(hid_t group, const char* name, int count, int length,
                          const char* strings) {
  return vxpWriteStringArrayDataset(group, name, count, length, strings);
}

int vxWritePropertyUint(hid_t group, const char* name, int n, const unsigned* values,
                        int compression) {
  // This must precede the storage record: n = 0 would yield a chunk of 0, and a negative n would
  // wrap to a huge extent. The other numeric writers keep the same order for the same reason.
  if (n < 1) return VX_ERR_TOO_FEW_VALUES;
  return vxpWriteUintDataset(group, name, H5T_NATIVE_UINT, property_params(n, compression), values);
}

int vxWritePropertyInt(hid_t group, const char* name, int n, const int* values, int compression) {
  if (n < 1) return VX_ERR_TOO_FEW_VALUES;
  return vxpWriteIntDataset(group, name, H5T_NATIVE_INT, property_params(n, compression), values);
}

int vxWritePropertyFloat(hid_t group, const char* name, int n, const float* values,
                         int compression) {
  if (n < 1) return VX_ERR_TOO_FEW_VALUES;
  return vxpWriteFloatDataset(group, name, property_params(n, compression), values);
}

int vxWritePropertyDouble(hid_t group, const char* name, int n, const double* values,
                          int compression) {
  if (n < 1) return VX_ERR_TOO_FEW_VALUES;
  return vxpWriteDoubleDataset(group, name, property_params(n, compression), values);
}

// ---- Queries -----------------------------------------------------------------------------------

int vxDoesPropWNameExist(hid_t group, const char* name, bool& exists) {
  // The answer is in the reference only; the return value is 1 whether or not the name is found.
  exists = link_exists(group, name);
  return 1;
}

// Reports the first extent whatever the rank, so a 5 by 3 dataset gives 5. A scalar dataspace has
// no extent and is refused. Success is 1, and n is left alone on failure.
int vxGetPropertyNumber(hid_t group, const char* name, int& n) {
  OwnedDataset dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dataset.ok()) return status_of(dataset.get());
  OwnedSpace space(H5Dget_space(dataset.get()));
  if (!space.ok() || H5Sis_simple(space.get()) <= 0 ||
      H5Sget_simple_extent_ndims(space.get()) < 1) {
    return VX_ERR_SPACE_NOT_SIMPLE;
  }
  // The rank has only a lower bound here and HDF5 writes one extent per dimension, so the array
  // has room for the largest rank.
  std::array<hsize_t, H5S_MAX_RANK> dims{};
  if (H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr) < 0) {
    return VX_ERR_SPACE_NOT_SIMPLE;
  }
  n = static_cast<int>(dims[0]);
  return 1;
}

int vxGetPropertyStringLength(hid_t group, const char* name, int& count, int& length) {
  OwnedDataset dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dataset.ok()) return status_of(dataset.get());
  OwnedType type(H5Dget_type(dataset.get()));
  if (!type.ok()) return status_of(type.get());
  if (H5Tget_class(type.get()) != H5T_STRING) return VX_ERR_WRONG_TYPE_CLASS;
  // This is the stored element size, terminator included: an array written with length 9 reports
  // 10. It is set before the shape is checked, so a failing call can still change it.
  length = static_cast<int>(H5Tget_size(type.get()));
  OwnedSpace space(H5Dget_space(dataset.get()));
  if (!space.ok() || H5Sis_simple(space.get()) <= 0 ||
      H5Sget_simple_extent_ndims(space.get()) != 1) {
    return VX_ERR_SPACE_NOT_SIMPLE;
  }
  hsize_t size = 0;
  H5Sget_simple_extent_dims(space.get(), &size, nullptr);
  count = static_cast<int>(size);
  return 1;
}

int vxGetPropertyType(hid_t group, const char* name, int& type) {
  OwnedDataset dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dataset.ok()) return status_of(dataset.get());
  OwnedType stored(H5Dget_type(dataset.get()));
  if (!stored.ok()) return status_of(stored.get());
  switch (H5Tget_class(stored.get())) {
    case H5T_INTEGER:
      // The width of an integer is ignored and only its sign decides, so a one-byte unsigned
      // dataset also reports the unsigned type.
      type = H5Tget_sign(stored.get()) == H5T_SGN_NONE ? VX_TYPE_UINT : VX_TYPE_INT;
      break;
    case H5T_FLOAT: {
      const std::size_t size = H5Tget_size(stored.get());
      // Floats are told apart by byte size; a 2-byte or 16-byte float has no code of its own.
      type = size == 4 ? VX_TYPE_FLOAT : size == 8 ? VX_TYPE_DOUBLE : VX_TYPE_OTHER;
      break;
    }
    case H5T_STRING: type = VX_TYPE_STRING; break;
    default: type = VX_TYPE_OTHER;
  }
  return 1;
}

// ---- Readers -----------------------------------------------------------------------------------

int vxReadPropertyString(hid_t group, const char* name, int count, int max_length,
                         std::vector<std::string>& strings) {
  OwnedDataset dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dataset.ok()) return status_of(dataset.get());
  OwnedType stored(H5Dget_type(dataset.get()));
  if (!stored.ok()) return status_of(stored.get());
  // Variable-length strings are refused because their elements in memory are pointers, while the
  // slicing below needs characters at a fixed stride.
  if (H5Tget_class(stored.get()) != H5T_STRING || H5Tis_variable_str(stored.get()) > 0) {
    return VX_ERR_WRONG_TYPE_CLASS;
  }
  const std::size_t size = H5Tget_size(stored.get());
  OwnedSpace space(H5Dget_space(dataset.get()));
  hsize_t length = 0;
  // The limit is compared with the stored size including the terminator, so the length reported by
  // vxGetPropertyStringLength fits exactly. The order counts: the rank is proved to be 1 before
  // the extent is written into a single variable.
  if (max_length < static_cast<int>(size) || !space.ok() || H5Sis_simple(space.get()) <= 0 ||
      H5Sget_simple_extent_ndims(space.get()) != 1 ||
      H5Sget_simple_extent_dims(space.get(), &length, nullptr) < 0 || count < 1 ||
      length != static_cast<hsize_t>(count)) {
    return VX_ERR_BAD_DATASET;
  }
  OwnedType memory(string_type(size));
  std::vector<char> buffer(static_cast<std::size_t>(count) * size + 1, '\0');
  const int status =
      status_of(H5Dread(dataset.get(), memory.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer.data()));
  if (status < 0) return status;
  // The caller's vector is emptied only after a successful read, so a failure leaves its old
  // contents.
  strings.clear();
  for (int i = 0; i < count; ++i) {
    const char* text = buffer.data() + static_cast<std::size_t>(i) * size;
    // The bound keeps a text that fills its element without a NUL from running into the next one.
    // With size 10, element 2 starts at byte 20 and yields at most 10 characters.
    strings.emplace_back(text, strnlen(text, size));
  }
  return status;
}

int vxReadPropertyStringAlloc(hid_t group, const char* name, int& count, int& length,
                              std::vector<std::string>& strings) {
  const int status = vxGetPropertyStringLength(group, name, count, length);
  if (status < 0) return status;
  // An empty dataset passes the query but has nothing to read, so it gets its own error instead of
  // reaching the reader.
  if (count < 1 || length < 1) return VX_ERR_INCONSISTENT;
  return vxReadPropertyString(group, name, count, length, strings);
}

// The buffer must hold n elements of the memory type. Passing false for the flag lets a caller
// tell a missing dataset or a wrong class from a wrong length.
int vxpReadDataset1D(hid_t location, const char* name, int n, H5T_class_t type_class,
                     hid_t memory_type, void* values) {
  OwnedDataset dataset;
  const int status = open_checked_1d(location, name, n, type_class, false, dataset);
  if (status < 0) return status;
  return status_of(H5Dread(dataset.get(), memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values));
}

// Accepts integer as well as float datasets and lets HDF5 convert. Any failure before the read
// itself gives the same bad-dataset code.
int vxpReadDataset1DAsDouble(hid_t location, const char* name, int n, double* values) {
  OwnedDataset dataset;
  if (open_checked_1d(location, name, n, H5T_NO_CLASS, true, dataset) < 0) {
    return VX_ERR_BAD_DATASET;
  }
  return status_of(
      H5Dread(dataset.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values));
}

int vxpReadDataset1DAsFloat(hid_t location, const char* name, int n, float* values) {
  OwnedDataset dataset;
  if (open_checked_1d(location, name, n, H5T_NO_CLASS, true, dataset) < 0) {
    return VX_ERR_BAD_DATASET;
  }
  return status_of(H5Dread(dataset.get(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values));
}

namespace {

// Opens a dataset of the class whose shape equals `dims`; −4304 otherwise.
int open_with_dims(hid_t location, const char* name, H5T_class_t type_class, int rank,
                   std::span<const hsize_t> dims, OwnedDataset& dataset) {
  dataset.reset(H5Dopen2(location, name, H5P_DEFAULT));
  if (!dataset.ok()) return VX_ERR_BAD_DATASET;
  OwnedType type(H5Dget_type(dataset.get()));
  if (!type.ok() || H5Tget_class(type.get()) != type_class) return VX_ERR_BAD_DATASET;
  OwnedSpace space(H5Dget_space(dataset.get()));
  int stored_rank = 0;
  std::vector<hsize_t> stored, maximum;
  // The length of the expected shape is checked before the comparison, which would otherwise read
  // past its end. Entries beyond the rank are ignored.
  if (!space.ok() || vxpGetDataspaceInfo(space.get(), stored_rank, stored, maximum) < 0 ||
      stored_rank != rank || dims.size() < static_cast<std::size_t>(rank) ||
      !std::equal(stored.begin(), stored.end(), dims.begin())) {
    return VX_ERR_BAD_DATASET;
  }
  return 0;
}

}  // namespace

int vxpReadDatasetThroughIndices(hid_t location, const char* name, int rank,
                                 std::span<const hsize_t> dims, double* destination) {
  OwnedDataset dataset;
  if (open_with_dims(location, name, H5T_FLOAT, rank, dims, dataset) < 0) {
    return VX_ERR_BAD_DATASET;
  }
  // Without "Indices" the stored order is already the final order, so the data goes straight to
  // the destination.
  if (!link_exists(location, "Indices")) {
    return status_of(
        H5Dread(dataset.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, destination));
  }
  hsize_t total = 1;
  for (int i = 0; i < rank; ++i) total *= dims[static_cast<std::size_t>(i)];
  std::vector<double> values(total), indices(total);
  int status = status_of(
      H5Dread(dataset.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()));
  if (status < 0) return status;
  OwnedDataset index_dataset(H5Dopen2(location, "Indices", H5P_DEFAULT));
  if (!index_dataset.ok()) return status_of(index_dataset.get());
  OwnedSpace index_space(H5Dget_space(index_dataset.get()));
  // Only the number of elements has to agree, not the shape, since both arrays are walked in
  // parallel as flat lists.
  if (!index_space.ok() ||
      H5Sget_simple_extent_npoints(index_space.get()) != static_cast<hssize_t>(total)) {
    return VX_ERR_BAD_DATASET;
  }
  status = status_of(H5Dread(index_dataset.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT,
                             indices.data()));
  if (status < 0) return status;
  for (std::size_t i = 0; i < total; ++i) {
    const double index = indices[i];
    // Positions count from 0 here. Indices {2, -1, 0} with values {5, 6, 7} set destination[2] = 5
    // and destination[0] = 7; destination[1] keeps what the caller put there, so defaults must be
    // filled in beforehand. If a position repeats, the later value wins.
    if (index != -1 && index >= 0 && index < static_cast<double>(total)) {
      destination[static_cast<std::size_t>(index)] = values[i];
    }
  }
  return status;
}

int vxpReadIntDatasetDims(hid_t location, const char* name, int rank, std::span<const hsize_t> dims,
                          int* values) {
  OwnedDataset dataset;
  if (open_with_dims(location, name, H5T_INTEGER, rank, dims, dataset) < 0) {
    return VX_ERR_BAD_DATASET;
  }
  return status_of(H5Dread(dataset.get(), H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values));
}

// Signed integers pass the class check too; HDF5 clamps values outside the target range, so a
// stored -1 arrives as 0.
int vxReadPropertyUint(hid_t group, const char* name, int n, unsigned* values) {
  return vxpReadDataset1D(group, name, n, H5T_INTEGER, H5T_NATIVE_UINT, values);
}

int vxReadPropertyInt(hid_t group, const char* name, int n, int* values) {
  return vxpReadDataset1D(group, name, n, H5T_INTEGER, H5T_NATIVE_INT, values);
}

int vxReadPropertyFloat(hid_t group, const char* name, int n, float* values) {
  return vxpReadDataset1D(group, name, n, H5T_FLOAT, H5T_NATIVE_FLOAT, values);
}

int vxReadPropertyDouble(hid_t group, const char* name, int n, double* values) {
  return vxpReadDataset1D(group, name, n, H5T_FLOAT, H5T_NATIVE_DOUBLE, values);
}
