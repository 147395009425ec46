// Looks into a closed model-data file with HDF5 itself, so that tests check names and storage
// independently of the library's own tables.
#pragma once

#include <hdf5.h>

#include <string>
#include <vector>

namespace vexa_probe {

struct Layout {
  bool found = false;
  std::vector<hsize_t> dims;
  bool chunked = false;
  std::vector<hsize_t> chunk;
  int deflate = -1;  // level, −1 without the filter
};

// Shape and storage of the dataset at `path` in the file.
inline Layout layout_of(const std::string& file_name, const std::string& path) {
  Layout layout;
  const hid_t file = H5Fopen(file_name.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (file < 0) return layout;
  H5E_auto2_t function = nullptr;
  void* data = nullptr;
  H5Eget_auto2(H5E_DEFAULT, &function, &data);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  const hid_t dataset = H5Dopen2(file, path.c_str(), H5P_DEFAULT);
  H5Eset_auto2(H5E_DEFAULT, function, data);
  if (dataset >= 0) {
    layout.found = true;
    const hid_t space = H5Dget_space(dataset);
    layout.dims.resize(static_cast<std::size_t>(H5Sget_simple_extent_ndims(space)));
    H5Sget_simple_extent_dims(space, layout.dims.data(), nullptr);
    H5Sclose(space);
    const hid_t list = H5Dget_create_plist(dataset);
    layout.chunked = H5Pget_layout(list) == H5D_CHUNKED;
    if (layout.chunked) {
      layout.chunk.resize(layout.dims.size());
      H5Pget_chunk(list, static_cast<int>(layout.chunk.size()), layout.chunk.data());
    }
    for (int i = 0; i < H5Pget_nfilters(list); ++i) {
      unsigned flags = 0;
      std::size_t count = 1;
      unsigned level = 0;
      if (H5Pget_filter2(list, static_cast<unsigned>(i), &flags, &count, &level, 0, nullptr,
                         nullptr) == H5Z_FILTER_DEFLATE) {
        layout.deflate = static_cast<int>(level);
      }
    }
    H5Pclose(list);
    H5Dclose(dataset);
  }
  H5Fclose(file);
  return layout;
}

// Whether the object at `path` has the named attribute.
inline bool has_attribute(const std::string& file_name, const std::string& path,
                          const std::string& name) {
  const hid_t file = H5Fopen(file_name.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (file < 0) return false;
  const bool found = H5Aexists_by_name(file, path.c_str(), name.c_str(), H5P_DEFAULT) > 0;
  H5Fclose(file);
  return found;
}

}  // namespace vexa_probe
