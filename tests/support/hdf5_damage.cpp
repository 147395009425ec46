/*
 * Inspects and alters datasets in an HDF5 file through short sessions: with_file opens the file,
 * hands its id to a lambda and closes it again, so nothing stays open between calls. Reading
 * functions collect paths with H5Ovisit2 and then open the datasets one by one. A change of shape
 * or string type that cannot be made in place is done by reading the data into memory, deleting
 * the link and creating a new object under the old name, in that order.
 */
#include "hdf5_damage.hpp"

#include <hdf5.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace quenlo::testing {

namespace {

// Runs `body` on the file opened for writing with HDF5's own error printing off.
bool with_file(const std::filesystem::path& file, unsigned mode,
               const std::function<bool(hid_t)>& body) {
  // The caller's error handler is saved here and put back at the end, so HDF5 failures outside
  // this call are reported as before.
  H5E_auto2_t function = nullptr;
  void* data = nullptr;
  H5Eget_auto2(H5E_DEFAULT, &function, &data);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  bool done = false;
  const hid_t id = H5Fopen(file.string().c_str(), mode, H5P_DEFAULT);
  if (id >= 0) {
    done = body(id);
    // The result is true only if opening, `body` and closing all succeed; the close stands first
    // so that a failed `body` cannot skip it.
    done = H5Fclose(id) >= 0 && done;
  }
  H5Eset_auto2(H5E_DEFAULT, function, data);
  return done;
}

// H5Ovisit2 callback: `paths` must point to a vector of strings, which receives names relative to
// the visited root. Returning 0 keeps the visit going; a positive value would end it early.
herr_t collect(hid_t, const char* name, const H5O_info_t* info, void* paths) {
  if (info->type == H5O_TYPE_DATASET)
    static_cast<std::vector<std::string>*>(paths)->push_back(name);
  return 0;
}

// A scalar dataset gives an empty vector, so callers that multiply the lengths from a start of 1
// correctly get one element. A failed rank query is negative and is clamped to 0.
std::vector<hsize_t> dims_of(hid_t dataset) {
  const hid_t space = H5Dget_space(dataset);
  std::vector<hsize_t> dims(
      static_cast<std::size_t>(std::max(H5Sget_simple_extent_ndims(space), 0)));
  H5Sget_simple_extent_dims(space, dims.data(), nullptr);
  H5Sclose(space);
  return dims;
}

}  // namespace

// The result of with_file is dropped, so a file that cannot be opened looks the same as one
// without datasets.
std::vector<std::string> dataset_paths(const std::filesystem::path& file) {
  std::vector<std::string> paths;
  with_file(file, H5F_ACC_RDONLY, [&](hid_t id) {
    return H5Ovisit2(id, H5_INDEX_NAME, H5_ITER_NATIVE, collect, &paths, H5O_INFO_BASIC) >= 0;
  });
  return paths;
}

// False also covers a file or dataset that cannot be opened.
bool integer_dataset(const std::filesystem::path& file, const std::string& path) {
  return with_file(file, H5F_ACC_RDONLY, [&](hid_t id) {
    const hid_t dataset = H5Dopen2(id, path.c_str(), H5P_DEFAULT);
    if (dataset < 0) return false;
    const hid_t type = H5Dget_type(dataset);
    const bool integer = H5Tget_class(type) == H5T_INTEGER;
    H5Tclose(type);
    H5Dclose(dataset);
    return integer;
  });
}

// Stops at the first dataset with a NaN or infinity. A return of false therefore has two meanings,
// told apart by `where`: a path, or "(unreadable)" when opening, visiting or reading failed.
bool all_finite(const std::filesystem::path& file, std::string& where,
                const std::vector<std::string>& passed_over) {
  where.clear();
  const bool read = with_file(file, H5F_ACC_RDONLY, [&](hid_t id) {
    std::vector<std::string> paths;
    if (H5Ovisit2(id, H5_INDEX_NAME, H5_ITER_NATIVE, collect, &paths, H5O_INFO_BASIC) < 0)
      return false;
    for (const std::string& path : paths) {
      // This is a substring match on the whole path: "Dep" passes over "Bay/Depth", and an empty
      // entry would pass over everything.
      if (std::any_of(passed_over.begin(), passed_over.end(),
                      [&](const std::string& p) { return path.find(p) != std::string::npos; }))
        continue;
      const hid_t dataset = H5Dopen2(id, path.c_str(), H5P_DEFAULT);
      if (dataset < 0) return false;
      const hid_t type = H5Dget_type(dataset);
      const bool real = H5Tget_class(type) == H5T_FLOAT;
      H5Tclose(type);
      hsize_t count = 1;
      for (hsize_t d : dims_of(dataset)) count *= d;
      // Datasets of other classes get an empty buffer and are not read, so they count as finite.
      std::vector<double> values(real ? count : 0);
      const bool ok = !real || H5Dread(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT,
                                       values.data()) >= 0;
      H5Dclose(dataset);
      if (!ok) return false;
      if (std::any_of(values.begin(), values.end(), [](double v) { return !std::isfinite(v); })) {
        where = path;
        // True here means that the reading worked; the filled `where` is what turns the final
        // answer to false.
        return true;
      }
    }
    return true;
  });
  if (!read) where = "(unreadable)";
  return read && where.empty();
}

// Only the link is deleted, so data reachable through another hard link stays.
bool remove_dataset(const std::filesystem::path& file, const std::string& path) {
  return with_file(file, H5F_ACC_RDWR,
                   [&](hid_t id) { return H5Ldelete(id, path.c_str(), H5P_DEFAULT) >= 0; });
}

namespace {

// Halves or doubles the dataset's longest dimension: in place where its storage can change
// size, else by writing it again under the same name (a grown part holds zeros).
bool resize_longest(const std::filesystem::path& file, const std::string& path, bool grow) {
  return with_file(file, H5F_ACC_RDWR, [&](hid_t id) {
    const hid_t dataset = H5Dopen2(id, path.c_str(), H5P_DEFAULT);
    if (dataset < 0) return false;
    const std::vector<hsize_t> old_dims = dims_of(dataset);
    std::vector<hsize_t> dims = old_dims;
    auto longest = std::max_element(dims.begin(), dims.end());
    // The emptiness test must come first, since a scalar has no longest dimension to dereference.
    // Shrinking a length of 1 is refused because 1 / 2 would leave no elements.
    if (dims.empty() || (!grow && *longest < 2)) {
      H5Dclose(dataset);
      return false;
    }
    *longest = grow ? 2 * *longest : *longest / 2;
    // With a longest length of 5, shrinking gives 2 and growing gives 10. H5Dset_extent succeeds
    // only for chunked storage whose maximum dimensions allow the new size; otherwise the rewrite
    // below takes over.
    if (H5Dset_extent(dataset, dims.data()) >= 0) return H5Dclose(dataset) >= 0;
    // The part that both shapes share is read and written again.
    std::vector<hsize_t> kept(dims.size());
    // Growing 4 x 10 to 4 x 20 keeps 4 x 10; shrinking it to 4 x 5 keeps 4 x 5.
    for (std::size_t d = 0; d < dims.size(); ++d) kept[d] = std::min(dims[d], old_dims[d]);
    const hid_t type = H5Dget_type(dataset);
    const hid_t kept_space = H5Screate_simple(static_cast<int>(kept.size()), kept.data(), nullptr);
    const std::vector<hsize_t> start(dims.size(), 0);
    hsize_t count = 1;
    for (hsize_t d : kept) count *= d;
    // The dataset's own type also serves as the memory type, so the elements pass through as raw
    // bytes without conversion. `type` must stay open until the new dataset has been written.
    std::vector<unsigned char> buffer(count * H5Tget_size(type));
    const hid_t old_space = H5Dget_space(dataset);
    H5Sselect_hyperslab(old_space, H5S_SELECT_SET, start.data(), nullptr, kept.data(), nullptr);
    bool done = H5Dread(dataset, type, kept_space, old_space, H5P_DEFAULT, buffer.data()) >= 0;
    H5Sclose(old_space);
    H5Dclose(dataset);
    // The old dataset is unlinked only after a successful read, so a failed read leaves it in
    // place.
    done = done && H5Ldelete(id, path.c_str(), H5P_DEFAULT) >= 0;
    if (done) {
      const hid_t new_space = H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr);
      const hid_t copy =
          H5Dcreate2(id, path.c_str(), type, new_space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
      // The kept block goes to the origin of the new shape. Elements outside it are not written
      // and read back as HDF5's default fill value, zero.
      H5Sselect_hyperslab(new_space, H5S_SELECT_SET, start.data(), nullptr, kept.data(), nullptr);
      done =
          copy >= 0 && H5Dwrite(copy, type, kept_space, new_space, H5P_DEFAULT, buffer.data()) >= 0;
      if (copy >= 0) H5Dclose(copy);
      H5Sclose(new_space);
    }
    H5Sclose(kept_space);
    H5Tclose(type);
    return done;
  });
}

}  // namespace

bool shrink_dataset(const std::filesystem::path& file, const std::string& path) {
  return resize_longest(file, path, false);
}

bool grow_dataset(const std::filesystem::path& file, const std::string& path) {
  return resize_longest(file, path, true);
}

// A 3 x 4 dataset becomes one of length 12 in row-major order. Values pass through float and are
// stored as native float, so a double dataset loses precision.
bool flatten_dataset(const std::filesystem::path& file, const std::string& path) {
  return with_file(file, H5F_ACC_RDWR, [&](hid_t id) {
    const hid_t dataset = H5Dopen2(id, path.c_str(), H5P_DEFAULT);
    if (dataset < 0) return false;
    hsize_t count = 1;
    for (hsize_t d : dims_of(dataset)) count *= d;
    std::vector<float> values(count);
    bool done =
        H5Dread(dataset, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
    H5Dclose(dataset);
    done = done && H5Ldelete(id, path.c_str(), H5P_DEFAULT) >= 0;
    if (!done) return false;
    const hid_t space = H5Screate_simple(1, &count, nullptr);
    const hid_t flat = H5Dcreate2(id, path.c_str(), H5T_NATIVE_FLOAT, space, H5P_DEFAULT,
                                  H5P_DEFAULT, H5P_DEFAULT);
    done = flat >= 0 &&
           H5Dwrite(flat, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
    if (flat >= 0) H5Dclose(flat);
    H5Sclose(space);
    return done;
  });
}

// The dataset keeps its type and shape, as HDF5 converts from the memory type while writing. A
// class other than float or integer leaves `done` false.
bool fill_dataset(const std::filesystem::path& file, const std::string& path, double value) {
  return with_file(file, H5F_ACC_RDWR, [&](hid_t id) {
    const hid_t dataset = H5Dopen2(id, path.c_str(), H5P_DEFAULT);
    if (dataset < 0) return false;
    const hid_t type = H5Dget_type(dataset);
    const H5T_class_t kind = H5Tget_class(type);
    H5Tclose(type);
    hsize_t count = 1;
    for (hsize_t d : dims_of(dataset)) count *= d;
    bool done = false;
    if (kind == H5T_FLOAT) {
      const std::vector<double> values(count, value);
      done =
          H5Dwrite(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
    } else if (kind == H5T_INTEGER && std::isfinite(value)) {
      // The cast drops any fraction, so 2.7 fills with 2. NaN and infinity are excluded beforehand
      // because converting them to an integer is undefined.
      const std::vector<long long> values(count, static_cast<long long>(value));
      done = H5Dwrite(dataset, H5T_NATIVE_LLONG, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
    }
    H5Dclose(dataset);
    return done;
  });
}

// The paths are gathered in a session of their own, which closes the file before the second one
// opens it.
std::map<std::string, std::string> dataset_contents(const std::filesystem::path& file) {
  std::map<std::string, std::string> contents;
  const std::vector<std::string> paths = dataset_paths(file);
  with_file(file, H5F_ACC_RDONLY, [&](hid_t id) {
    for (const std::string& path : paths) {
      const hid_t dataset = H5Dopen2(id, path.c_str(), H5P_DEFAULT);
      if (dataset < 0) return false;
      const hid_t stored = H5Dget_type(dataset);
      // Reading in the native type makes equal values stored in different byte orders compare
      // equal.
      const hid_t native = H5Tget_native_type(stored, H5T_DIR_ASCEND);
      const hid_t space = H5Dget_space(dataset);
      const auto points =
          static_cast<std::size_t>(std::max<hssize_t>(H5Sget_simple_extent_npoints(space), 0));
      // Variable-length strings would be read as pointers, whose bytes differ from run to run.
      if (!H5Tis_variable_str(native)) {
        std::string bytes(points * H5Tget_size(native), '\0');
        // A dataset without elements is recorded as an empty string without a read; one whose read
        // fails gets no entry.
        if (bytes.empty() ||
            H5Dread(dataset, native, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data()) >= 0)
          contents[path] = std::move(bytes);
      }
      H5Sclose(space);
      H5Tclose(native);
      H5Tclose(stored);
      H5Dclose(dataset);
    }
    return true;
  });
  return contents;
}

namespace {

// Replaces the text `name` (an attribute of `object`, or else its dataset) by a variable-length
// UTF-8 scalar of the same text.
bool rewrite_text(hid_t object, const char* name, bool attribute) {
  const hid_t old_text =
      attribute ? H5Aopen(object, name, H5P_DEFAULT) : H5Dopen2(object, name, H5P_DEFAULT);
  if (old_text < 0) return false;
  const hid_t stored = attribute ? H5Aget_type(old_text) : H5Dget_type(old_text);
  // The extra byte leaves room for a terminator even when the stored text fills its whole size: 4
  // characters are read into 5 bytes. The search for '\0' below relies on this.
  std::string text(H5Tget_size(stored) + 1, '\0');
  const hid_t fixed = H5Tcopy(stored);
  H5Tset_size(fixed, text.size());
  H5Tset_strpad(fixed, H5T_STR_NULLTERM);
  const herr_t read = attribute
                          ? H5Aread(old_text, fixed, text.data())
                          : H5Dread(old_text, fixed, H5S_ALL, H5S_ALL, H5P_DEFAULT, text.data());
  H5Tclose(fixed);
  H5Tclose(stored);
  attribute ? H5Aclose(old_text) : H5Dclose(old_text);
  if (read < 0) return false;
  text.resize(text.find('\0'));
  const hid_t type = H5Tcopy(H5T_C_S1);
  H5Tset_size(type, H5T_VARIABLE);
  H5Tset_cset(type, H5T_CSET_UTF8);
  const hid_t scalar = H5Screate(H5S_SCALAR);
  // For a variable-length string HDF5 expects an array of char pointers, one per element, so the
  // scalar is written from the address of this single pointer. `text` must outlive the write.
  const char* pointer = text.c_str();
  herr_t written = -1;
  if (attribute) {
    // The name has to be free before the new attribute can be created; the text is already in
    // memory by now.
    H5Adelete(object, name);
    const hid_t a = H5Acreate2(object, name, type, scalar, H5P_DEFAULT, H5P_DEFAULT);
    written = H5Awrite(a, type, &pointer);
    H5Aclose(a);
  } else {
    H5Ldelete(object, name, H5P_DEFAULT);
    const hid_t d = H5Dcreate2(object, name, type, scalar, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    written = H5Dwrite(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, &pointer);
    H5Dclose(d);
  }
  H5Sclose(scalar);
  H5Tclose(type);
  return written >= 0;
}

// The visit also reports the starting group, as ".", so the root is among the groups collected.
herr_t collect_groups(hid_t, const char* name, const H5O_info_t* info, void* paths) {
  if (info->type == H5O_TYPE_GROUP) static_cast<std::vector<std::string>*>(paths)->push_back(name);
  return 0;
}

}  // namespace

// The "File Type" dataset must exist, while groups without "Grouptype" are passed over. The first
// failure ends the work, with the texts converted so far left in their new form.
bool texts_as_variable_length(const std::filesystem::path& file) {
  return with_file(file, H5F_ACC_RDWR, [](hid_t id) {
    if (!rewrite_text(id, "File Type", false)) return false;
    std::vector<std::string> groups;
    if (H5Ovisit2(id, H5_INDEX_NAME, H5_ITER_NATIVE, collect_groups, &groups, H5O_INFO_BASIC) < 0)
      return false;
    for (const std::string& path : groups) {
      const hid_t group = H5Gopen2(id, path.c_str(), H5P_DEFAULT);
      const bool typed = H5Aexists(group, "Grouptype") > 0;
      const bool done = !typed || rewrite_text(group, "Grouptype", true);
      H5Gclose(group);
      if (!done) return false;
    }
    return true;
  });
}

}  // namespace quenlo::testing
