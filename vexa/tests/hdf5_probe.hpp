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

// How another writer may store a text: h5py stores a Python str as a variable-length UTF-8
// scalar, and bytes as a fixed-length scalar padded with NULs and no terminator.
enum class TextForm { fixed_nul_padded, fixed_space_padded, variable_utf8, variable_ascii_list };

// Writes `text` in that form as the dataset (or, with `attribute`, the attribute) `name` of the
// object at `path` in an existing file, replacing what stands there.
inline bool write_text(const std::string& file_name, const std::string& path,
                       const std::string& name, const std::string& text, TextForm form,
                       bool attribute) {
  const hid_t file = H5Fopen(file_name.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  if (file < 0) return false;
  const hid_t object = H5Oopen(file, path.c_str(), H5P_DEFAULT);
  hid_t type = H5Tcopy(H5T_C_S1);
  const bool variable = form == TextForm::variable_utf8 || form == TextForm::variable_ascii_list;
  H5Tset_size(type, variable ? H5T_VARIABLE : text.size());
  H5Tset_cset(type, form == TextForm::variable_utf8 ? H5T_CSET_UTF8 : H5T_CSET_ASCII);
  if (!variable) {
    H5Tset_strpad(type, form == TextForm::fixed_space_padded ? H5T_STR_SPACEPAD : H5T_STR_NULLPAD);
  }
  const hsize_t one[1] = {1};
  const hid_t space = form == TextForm::variable_ascii_list ? H5Screate_simple(1, one, nullptr)
                                                            : H5Screate(H5S_SCALAR);
  const char* pointer = text.c_str();
  const void* data = variable ? static_cast<const void*>(&pointer) : text.c_str();
  herr_t status = -1;
  if (attribute) {
    if (H5Aexists(object, name.c_str()) > 0) H5Adelete(object, name.c_str());
    const hid_t a = H5Acreate2(object, name.c_str(), type, space, H5P_DEFAULT, H5P_DEFAULT);
    status = H5Awrite(a, type, data);
    H5Aclose(a);
  } else {
    if (H5Lexists(object, name.c_str(), H5P_DEFAULT) > 0)
      H5Ldelete(object, name.c_str(), H5P_DEFAULT);
    const hid_t d =
        H5Dcreate2(object, name.c_str(), type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    status = H5Dwrite(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, data);
    H5Dclose(d);
  }
  H5Sclose(space);
  H5Tclose(type);
  H5Oclose(object);
  return H5Fclose(file) >= 0 && status >= 0;
}

}  // namespace vexa_probe
