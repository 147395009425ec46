// Attributes, one-element string datasets and dataspace shapes: the bricks of every group.
#include <algorithm>
#include <cstring>
#include <functional>

#include "vexa/detail/core.hpp"

using namespace vexa::detail;

namespace {

// What a reader does about an absent attribute: recorded goes straight to H5Aopen and lets it fail
// in the ordinary way, silent_status makes the same failing call under QuietErrors to obtain its
// status, and silent_minus_one returns -1 without trying to open.
enum class Missing { recorded, silent_status, silent_minus_one };

// The one attribute reader: a one-dimensional attribute of `count` values of the class.
int read_attribute(hid_t location, const char* name, int count, H5T_class_t type_class,
                   hid_t memory_type, void* values, Missing missing) {
  if (missing != Missing::recorded && !attribute_exists(location, name)) {
    if (missing == Missing::silent_minus_one) return -1;
    QuietErrors quiet;
    return status_of(H5Aopen(location, name, H5P_DEFAULT));
  }
  OwnedAttribute attribute(H5Aopen(location, name, H5P_DEFAULT));
  if (!attribute.ok()) return status_of(attribute.get());
  OwnedType type(H5Aget_type(attribute.get()));
  if (!type.ok()) return status_of(type.get());
  // Just the class has to match; HDF5 converts size and byte order while reading, so a stored
  // double can be read as float, but an integer attribute is refused by the float readers.
  if (H5Tget_class(type.get()) != type_class) return VX_ERR_WRONG_TYPE_CLASS;
  OwnedSpace space(H5Aget_space(attribute.get()));
  if (!space.ok()) return status_of(space.get());
  // The rank must be settled before the extent is asked for, because HDF5 writes one length per
  // dimension and there is room for one. A scalar attribute is refused here, unlike in
  // vxpReadAttributeString.
  if (H5Sis_simple(space.get()) <= 0 || H5Sget_simple_extent_ndims(space.get()) != 1) {
    return VX_ERR_SPACE_NOT_SIMPLE;
  }
  hsize_t length = 0;
  H5Sget_simple_extent_dims(space.get(), &length, nullptr);
  // The length must equal count exactly, since H5Aread fills the whole attribute into values. A
  // negative count is caught before the cast would turn it into a huge unsigned number.
  if (count < 0 || length != static_cast<hsize_t>(count)) return VX_ERR_OUT_OF_RANGE;
  return status_of(H5Aread(attribute.get(), memory_type, values));
}

// The one attribute writer: creates [count] values, or overwrites an existing attribute in place
// when `overwrite` is set; without it an existing attribute makes the creation fail.
int write_attribute(hid_t location, const char* name, int count, hid_t stored_type,
                    hid_t memory_type, const void* values, bool overwrite) {
  if (count < 1) return VX_ERR_TOO_FEW_VALUES;
  // An attribute overwritten in place keeps the type and length it was created with; stored_type
  // matters just for a new one.
  if (overwrite && attribute_exists(location, name)) {
    OwnedAttribute attribute(H5Aopen(location, name, H5P_DEFAULT));
    if (!attribute.ok()) return status_of(attribute.get());
    return status_of(H5Awrite(attribute.get(), memory_type, values));
  }
  const hsize_t dims[1] = {static_cast<hsize_t>(count)};
  OwnedSpace space(H5Screate_simple(1, dims, nullptr));
  if (!space.ok()) return status_of(space.get());
  // HDF5 refuses to create a name that exists, which is what makes the attributes written without
  // overwrite write-once.
  OwnedAttribute attribute(
      H5Acreate2(location, name, stored_type, space.get(), H5P_DEFAULT, H5P_DEFAULT));
  if (!attribute.ok()) return status_of(attribute.get());
  return status_of(H5Awrite(attribute.get(), memory_type, values));
}

// A fixed-length, NUL-terminated string type of `size` bytes.
hid_t string_type(std::size_t size) {
  // The predefined type cannot be changed, so a copy is sized. The caller owns the returned type
  // and has to close it; the callers here hand it to an OwnedType.
  hid_t type = H5Tcopy(H5T_C_S1);
  if (type < 0) return type;
  if (H5Tset_size(type, size) < 0 || H5Tset_strpad(type, H5T_STR_NULLTERM) < 0) {
    H5Tclose(type);
    return H5I_INVALID_HID;
  }
  return type;
}

// Reads `count` texts of a string attribute or dataset, stored either as fixed-length strings
// (any padding) or as variable-length ones, as h5py and most other writers store them. The
// memory type takes the stored character set, which HDF5 does not convert.
int read_texts(hid_t stored, int count, std::vector<std::string>& texts,
               const std::function<herr_t(hid_t, void*)>& read) {
  const H5T_cset_t cset = H5Tget_cset(stored);
  if (cset < 0) return -1;
  // Emptied before the read, so that a failed read leaves no texts from an earlier call.
  texts.clear();
  if (H5Tis_variable_str(stored) > 0) {
    OwnedType memory(H5Tcopy(H5T_C_S1));
    if (!memory.ok() || H5Tset_size(memory.get(), H5T_VARIABLE) < 0 ||
        H5Tset_cset(memory.get(), cset) < 0) {
      return -1;
    }
    // For variable-length strings HDF5 allocates each text and stores its address here. Starting
    // from null lets the loop below tell which entries were filled, even when the read fails.
    std::vector<char*> pointers(static_cast<std::size_t>(count), nullptr);
    const int status = status_of(read(memory.get(), pointers.data()));
    // Runs after a failed read too, to release what was allocated. A null entry counts as an empty
    // text, so a successful read yields exactly count texts.
    for (char* text : pointers) {
      if (status >= 0) texts.emplace_back(text == nullptr ? "" : text);
      // The memory came from HDF5's allocator and must go back to it, not to free().
      if (text != nullptr) H5free_memory(text);
    }
    return status;
  }
  const std::size_t stored_size = H5Tget_size(stored);
  if (stored_size == 0) return -1;
  // One byte more than stored, so that a text that fills its field keeps its last character.
  OwnedType memory(string_type(stored_size + 1));
  if (!memory.ok() || H5Tset_cset(memory.get(), cset) < 0) return -1;
  // One block of equal slots: with two texts stored in 4 bytes each, the slots are 5 bytes wide
  // and the second starts at offset 5.
  std::vector<char> buffer(static_cast<std::size_t>(count) * (stored_size + 1), '\0');
  const int status = status_of(read(memory.get(), buffer.data()));
  if (status < 0) return status;
  for (int i = 0; i < count; ++i) {
    const char* text = buffer.data() + static_cast<std::size_t>(i) * (stored_size + 1);
    // Stops at the first NUL or after stored_size bytes, so a shorter text comes back without its
    // padding.
    texts.emplace_back(text, strnlen(text, stored_size));
  }
  return status;
}

}  // namespace

// The status is 1 whether or not the attribute is there; the answer is in exists.
int vxpDoesAttributeExist(hid_t location, const char* name, bool& exists) {
  exists = attribute_exists(location, name);
  return 1;
}

// Fills texts with count strings. An absent attribute is opened all the same, under QuietErrors,
// so that the caller gets the status of a failed open.
int vxpReadAttributeString(hid_t location, const char* name, int count,
                           std::vector<std::string>& texts) {
  if (!attribute_exists(location, name)) {
    QuietErrors quiet;
    return status_of(H5Aopen(location, name, H5P_DEFAULT));
  }
  OwnedAttribute attribute(H5Aopen(location, name, H5P_DEFAULT));
  if (!attribute.ok()) return status_of(attribute.get());
  OwnedType type(H5Aget_type(attribute.get()));
  if (!type.ok()) return status_of(type.get());
  if (H5Tget_class(type.get()) != H5T_STRING) return VX_ERR_WRONG_TYPE_CLASS;
  OwnedSpace space(H5Aget_space(attribute.get()));
  if (!space.ok() || H5Sis_simple(space.get()) <= 0) return VX_ERR_SPACE_NOT_SIMPLE;
  const int rank = H5Sget_simple_extent_ndims(space.get());
  // Stays 1 for a scalar, which has no extent to read, and for higher ranks, which the next check
  // refuses.
  hsize_t length = 1;
  if (rank == 1) H5Sget_simple_extent_dims(space.get(), &length, nullptr);
  // A scalar is taken as a list of one text; otherwise the attribute must be one-dimensional with
  // exactly count elements.
  if (!((rank == 0 && count == 1) || (rank == 1 && length == static_cast<hsize_t>(count)))) {
    return VX_ERR_OUT_OF_RANGE;
  }
  // read_texts picks the memory type and the buffer, and this callback does the transfer, so
  // attributes and datasets share the same decoding.
  return read_texts(type.get(), count, texts, [&](hid_t memory, void* buffer) {
    return H5Aread(attribute.get(), memory, buffer);
  });
}

int vxpReadAttributeInt(hid_t location, const char* name, int count, int* values) {
  return read_attribute(location, name, count, H5T_INTEGER, H5T_NATIVE_INT, values,
                        Missing::recorded);
}

// Unlike the int and double readers, gives -1 for an absent attribute without an attempt to open
// it.
int vxpReadAttributeFloat(hid_t location, const char* name, int count, float* values) {
  return read_attribute(location, name, count, H5T_FLOAT, H5T_NATIVE_FLOAT, values,
                        Missing::silent_minus_one);
}

int vxpReadAttributeDouble(hid_t location, const char* name, int count, double* values) {
  return read_attribute(location, name, count, H5T_FLOAT, H5T_NATIVE_DOUBLE, values,
                        Missing::recorded);
}

// The view need not end in NUL, hence the copy. The type has room for the terminator: "Grid" is
// stored in 5 bytes. A second write under the same name fails.
int vxpWriteAttributeString(hid_t location, const char* name, std::string_view text) {
  const std::string copy(text);
  OwnedType type(string_type(copy.size() + 1));
  if (!type.ok()) return status_of(type.get());
  return write_attribute(location, name, 1, type.get(), type.get(), copy.c_str(), false);
}

// The one writer here that may be repeated: an existing attribute takes the new values.
int vxpWriteAttributeInt(hid_t location, const char* name, int count, const int* values) {
  return write_attribute(location, name, count, H5T_NATIVE_INT, H5T_NATIVE_INT, values, true);
}

// The stored type comes from vxpFileFloatType while memory is native, and HDF5 converts between
// them. The attribute can be written once.
int vxpWriteAttributeFloat(hid_t location, const char* name, int count, const float* values) {
  return write_attribute(location, name, count, vxpFileFloatType(), H5T_NATIVE_FLOAT, values,
                         false);
}

int vxpWriteAttributeDouble(hid_t location, const char* name, int count, const double* values) {
  return write_attribute(location, name, count, vxpFileDoubleType(), H5T_NATIVE_DOUBLE, values,
                         false);
}

// Returns the rank, or a negative value on failure. A scalar space gives 0 and two empty vectors,
// so callers must not take 0 for an error. An entry of maxdims can be H5S_UNLIMITED.
int vxpGetDataspaceInfo(hid_t space, int& rank, std::vector<hsize_t>& dims,
                        std::vector<hsize_t>& maxdims) {
  const int ndims = H5Sget_simple_extent_ndims(space);
  if (ndims < 0) return ndims;
  rank = ndims;
  dims.assign(static_cast<std::size_t>(ndims), 0);
  maxdims.assign(static_cast<std::size_t>(ndims), 0);
  if (ndims > 0 && H5Sget_simple_extent_dims(space, dims.data(), maxdims.data()) < 0) return -1;
  return rank;
}

void vxpFreeDataspaceInfo(std::vector<hsize_t>& dims, std::vector<hsize_t>& maxdims) {
  dims.clear();
  maxdims.clear();
}

// Reads a dataset that holds a single string of either storage form; text is changed just when the
// whole read succeeds.
int vxpReadStringDataset(hid_t location, const char* name, std::string& text) {
  OwnedDataset dataset(H5Dopen2(location, name, H5P_DEFAULT));
  if (!dataset.ok()) return status_of(dataset.get());
  OwnedSpace space(H5Dget_space(dataset.get()));
  if (!space.ok() || H5Sis_simple(space.get()) <= 0) return VX_ERR_SPACE_NOT_SIMPLE;
  // One element: the library writes [1]; a scalar, as h5py writes a single text, is the same.
  const int rank = H5Sget_simple_extent_ndims(space.get());
  // Checked before the extent is read, since length has room for one dimension.
  if (rank != 0 && rank != 1) return VX_ERR_SPACE_NOT_SIMPLE;
  hsize_t length = 1;
  if (rank == 1) H5Sget_simple_extent_dims(space.get(), &length, nullptr);
  if (length != 1) return VX_ERR_OUT_OF_RANGE;
  OwnedType stored(H5Dget_type(dataset.get()));
  if (!stored.ok()) return status_of(stored.get());
  if (H5Tget_class(stored.get()) != H5T_STRING) return VX_ERR_WRONG_TYPE_CLASS;
  // The text is converted through a buffer of its own size: HDF5's default conversion buffer of
  // 1 MiB would stay in the library's free lists, and with the caller, for the rest of the run.
  OwnedList transfer(H5Pcreate(H5P_DATASET_XFER));
  if (!transfer.ok()) return status_of(transfer.get());
  // The buffer must hold one element in its larger form, stored or in memory, and the memory form
  // of a fixed string is one byte longer. With a 16-byte hvl_t, a 20-byte text gives 21 and a
  // 12-byte text gives 17.
  const std::size_t one_text = std::max<std::size_t>(H5Tget_size(stored.get()), sizeof(hvl_t)) + 1;
  if (H5Pset_buffer(transfer.get(), one_text, nullptr, nullptr) < 0) return -1;
  std::vector<std::string> texts;
  const int status = read_texts(stored.get(), 1, texts, [&](hid_t memory, void* buffer) {
    return H5Dread(dataset.get(), memory, H5S_ALL, H5S_ALL, transfer.get(), buffer);
  });
  // A successful read_texts for one string has added exactly one entry, so front() exists.
  if (status >= 0) text = texts.front();
  return status;
}

// Stores the text as a one-element dataset whose type is as long as the text plus its NUL. The
// extent is fixed at 1, and an existing object of that name makes the creation fail.
int vxpWriteStringDataset(hid_t location, const char* name, std::string_view text) {
  const std::string copy(text);
  OwnedType type(string_type(copy.size() + 1));
  if (!type.ok()) return status_of(type.get());
  const hsize_t one[1] = {1};
  OwnedSpace space(H5Screate_simple(1, one, one));
  if (!space.ok()) return status_of(space.get());
  OwnedDataset dataset(
      H5Dcreate2(location, name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
  if (!dataset.ok()) return status_of(dataset.get());
  return status_of(
      H5Dwrite(dataset.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, copy.c_str()));
}
