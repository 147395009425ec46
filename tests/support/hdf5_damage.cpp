#include "hdf5_damage.hpp"

#include <hdf5.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quenlo::testing {

namespace {

// Runs `body` on the file opened for writing with HDF5's own error printing off.
bool with_file(const std::filesystem::path& file, unsigned mode,
               const std::function<bool(hid_t)>& body) {
  H5E_auto2_t function = nullptr;
  void* data = nullptr;
  H5Eget_auto2(H5E_DEFAULT, &function, &data);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  bool done = false;
  const hid_t id = H5Fopen(file.string().c_str(), mode, H5P_DEFAULT);
  if (id >= 0) {
    done = body(id);
    done = H5Fclose(id) >= 0 && done;
  }
  H5Eset_auto2(H5E_DEFAULT, function, data);
  return done;
}

herr_t collect(hid_t, const char* name, const H5O_info_t* info, void* paths) {
  if (info->type == H5O_TYPE_DATASET)
    static_cast<std::vector<std::string>*>(paths)->push_back(name);
  return 0;
}

std::vector<hsize_t> dims_of(hid_t dataset) {
  const hid_t space = H5Dget_space(dataset);
  std::vector<hsize_t> dims(
      static_cast<std::size_t>(std::max(H5Sget_simple_extent_ndims(space), 0)));
  H5Sget_simple_extent_dims(space, dims.data(), nullptr);
  H5Sclose(space);
  return dims;
}

}  // namespace

std::vector<std::string> dataset_paths(const std::filesystem::path& file) {
  std::vector<std::string> paths;
  with_file(file, H5F_ACC_RDONLY, [&](hid_t id) {
    return H5Ovisit2(id, H5_INDEX_NAME, H5_ITER_NATIVE, collect, &paths, H5O_INFO_BASIC) >= 0;
  });
  return paths;
}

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

bool all_finite(const std::filesystem::path& file, std::string& where) {
  where.clear();
  const bool read = with_file(file, H5F_ACC_RDONLY, [&](hid_t id) {
    std::vector<std::string> paths;
    if (H5Ovisit2(id, H5_INDEX_NAME, H5_ITER_NATIVE, collect, &paths, H5O_INFO_BASIC) < 0)
      return false;
    for (const std::string& path : paths) {
      const hid_t dataset = H5Dopen2(id, path.c_str(), H5P_DEFAULT);
      if (dataset < 0) return false;
      const hid_t type = H5Dget_type(dataset);
      const bool real = H5Tget_class(type) == H5T_FLOAT;
      H5Tclose(type);
      hsize_t count = 1;
      for (hsize_t d : dims_of(dataset)) count *= d;
      std::vector<double> values(real ? count : 0);
      const bool ok = !real || H5Dread(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT,
                                       values.data()) >= 0;
      H5Dclose(dataset);
      if (!ok) return false;
      if (std::any_of(values.begin(), values.end(), [](double v) { return !std::isfinite(v); })) {
        where = path;
        return true;
      }
    }
    return true;
  });
  if (!read) where = "(unreadable)";
  return read && where.empty();
}

bool remove_dataset(const std::filesystem::path& file, const std::string& path) {
  return with_file(file, H5F_ACC_RDWR,
                   [&](hid_t id) { return H5Ldelete(id, path.c_str(), H5P_DEFAULT) >= 0; });
}

bool shrink_dataset(const std::filesystem::path& file, const std::string& path) {
  return with_file(file, H5F_ACC_RDWR, [&](hid_t id) {
    const hid_t dataset = H5Dopen2(id, path.c_str(), H5P_DEFAULT);
    if (dataset < 0) return false;
    std::vector<hsize_t> dims = dims_of(dataset);
    if (dims.empty()) {
      H5Dclose(dataset);
      return false;
    }
    auto longest = std::max_element(dims.begin(), dims.end());
    if (*longest < 2) {
      H5Dclose(dataset);
      return false;
    }
    *longest /= 2;
    if (H5Dset_extent(dataset, dims.data()) >= 0) return H5Dclose(dataset) >= 0;
    // Fixed storage: read the leading part, then write it again under the same name.
    const hid_t type = H5Dget_type(dataset);
    const hid_t file_space = H5Dget_space(dataset);
    const hid_t memory_space =
        H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr);
    std::vector<hsize_t> start(dims.size(), 0);
    H5Sselect_hyperslab(file_space, H5S_SELECT_SET, start.data(), nullptr, dims.data(), nullptr);
    hsize_t count = 1;
    for (hsize_t d : dims) count *= d;
    std::vector<unsigned char> buffer(count * H5Tget_size(type));
    bool done = H5Dread(dataset, type, memory_space, file_space, H5P_DEFAULT, buffer.data()) >= 0;
    H5Sclose(file_space);
    H5Dclose(dataset);
    done = done && H5Ldelete(id, path.c_str(), H5P_DEFAULT) >= 0;
    if (done) {
      const hid_t copy =
          H5Dcreate2(id, path.c_str(), type, memory_space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
      done = copy >= 0 && H5Dwrite(copy, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer.data()) >= 0;
      if (copy >= 0) H5Dclose(copy);
    }
    H5Sclose(memory_space);
    H5Tclose(type);
    return done;
  });
}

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
      const std::vector<long long> values(count, static_cast<long long>(value));
      done = H5Dwrite(dataset, H5T_NATIVE_LLONG, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
    }
    H5Dclose(dataset);
    return done;
  });
}

}  // namespace quenlo::testing
