// The dataset-parameter record, dataset creation from it, and the clearing of a group.
#include <algorithm>

#include "vexa/detail/core.hpp"

using namespace vexa::detail;

// Assigning a fresh record first drops any filters or fill value left from earlier use. The
// VX_UNLIMITED sizes are placeholders: HDF5 refuses them as current or chunk sizes, so
// vxpSetDatasetDim has to set each dimension before creation.
int vxpInitDatasetParams(VxDatasetParams& params, int rank, bool chunked, int deflate_level) {
  params = VxDatasetParams{};
  params.rank = rank;
  params.dims.assign(static_cast<std::size_t>(rank), VX_UNLIMITED);
  params.maxdims.assign(static_cast<std::size_t>(rank), VX_UNLIMITED);
  params.chunked = chunked;
  if (chunked) params.chunk_dims.assign(static_cast<std::size_t>(rank), VX_UNLIMITED);
  params.deflate_level = deflate_level;
  return 1;
}

// A new rank resets all three size lists, a change of chunking alone resets only the chunk sizes,
// and otherwise the sizes survive. The fill value is dropped in each case, while filter_flags is
// left as it was.
int vxpResizeDatasetParams(VxDatasetParams& params, int rank, bool chunked, int deflate_level) {
  if (rank != params.rank) {
    params.rank = rank;
    params.dims.assign(static_cast<std::size_t>(rank), VX_UNLIMITED);
    params.maxdims.assign(static_cast<std::size_t>(rank), VX_UNLIMITED);
    params.chunk_dims.clear();
    if (chunked) params.chunk_dims.assign(static_cast<std::size_t>(rank), VX_UNLIMITED);
  } else if (chunked != params.chunked) {
    params.chunk_dims.clear();
    if (chunked) params.chunk_dims.assign(static_cast<std::size_t>(rank), VX_UNLIMITED);
  }
  params.chunked = chunked;
  params.fill_set = false;
  params.fill_type = 0;
  params.fill_value = nullptr;
  params.deflate_level = deflate_level;
  return 1;
}

// Empties only the size lists; rank and the other scalars keep their values. vxpInitDatasetParams
// makes the record usable again.
void vxpFreeDatasetParams(VxDatasetParams& params) {
  params.dims.clear();
  params.maxdims.clear();
  params.chunk_dims.clear();
}

int vxpSetDatasetDim(VxDatasetParams& params, int index, hsize_t size, hsize_t max_size,
                     hsize_t chunk_size) {
  // With rank 3 the indices 0 to 2 pass. The test comes before the cast, which would turn -1 into
  // a huge index.
  if (index < 0 || index >= params.rank) return VX_ERR_OUT_OF_RANGE;
  const auto i = static_cast<std::size_t>(index);
  params.dims[i] = size;
  params.maxdims[i] = max_size;
  // A contiguous record has no chunk list, so chunk_size is ignored for it.
  if (!params.chunk_dims.empty()) params.chunk_dims[i] = chunk_size;
  return 1;
}

int vxpSetDatasetFillValue(VxDatasetParams& params, hid_t memory_type, const void* value) {
  params.fill_set = true;
  params.fill_type = memory_type;
  params.fill_value = value;
  return 1;
}

int vxpSetDatasetSzip(VxDatasetParams& params, bool on) {
  params.filter_flags =
      on ? params.filter_flags | VX_FILTER_SZIP : params.filter_flags & ~VX_FILTER_SZIP;
  return 1;
}

int vxpSetDatasetShuffle(VxDatasetParams& params, bool on) {
  params.filter_flags =
      on ? params.filter_flags | VX_FILTER_SHUFFLE : params.filter_flags & ~VX_FILTER_SHUFFLE;
  return 1;
}

hid_t vxpCreateDataspace(const VxDatasetParams& params) {
  return H5Screate_simple(params.rank, params.dims.data(), params.maxdims.data());
}

hid_t vxpCreateDatasetPropertyList(const VxDatasetParams& params) {
  OwnedList list(H5Pcreate(H5P_DATASET_CREATE));
  if (!list.ok()) return list.get();
  if (params.chunked && H5Pset_chunk(list.get(), params.rank, params.chunk_dims.data()) < 0) {
    return H5I_INVALID_HID;
  }
  const bool szip = (params.filter_flags & VX_FILTER_SZIP) != 0;
  // HDF5 runs filters in the order they were added, so shuffle goes in before deflate and szip to
  // regroup the bytes for them. It saves no space by itself and is therefore left out when no
  // compressor is requested.
  if ((params.filter_flags & VX_FILTER_SHUFFLE) != 0 && (params.deflate_level != -1 || szip)) {
    if (H5Pset_shuffle(list.get()) < 0) return H5I_INVALID_HID;
  }
  // A level that HDF5 refuses (above 9) leaves the dataset uncompressed.
  if (params.deflate_level != -1) {
    H5Pset_deflate(list.get(), static_cast<unsigned>(params.deflate_level));
  }
  if (params.fill_set && H5Pset_fill_value(list.get(), params.fill_type, params.fill_value) < 0) {
    return H5I_INVALID_HID;
  }
  constexpr unsigned kSzipOptions = H5_SZIP_NN_OPTION_MASK | H5_SZIP_ALLOW_K13_OPTION_MASK;
  // HDF5 requires an even block size of at most 32.
  constexpr unsigned kSzipPixelsPerBlock = 16;
  if (szip && H5Pset_szip(list.get(), kSzipOptions, kSzipPixelsPerBlock) < 0) {
    return H5I_INVALID_HID;
  }
  // Without the release, the destructor of list would close the identifier being returned. The
  // caller must close it.
  return list.release();
}

int vxpCreateDataset(hid_t location, const char* name, const VxDatasetParams& params,
                     hid_t stored_type, hid_t& dataset) {
  // Set before anything can fail, so the caller never sees an uninitialised identifier after an
  // early return.
  dataset = H5I_INVALID_HID;
  OwnedSpace space(vxpCreateDataspace(params));
  if (!space.ok()) return status_of(space.get());
  OwnedList list(vxpCreateDatasetPropertyList(params));
  if (!list.ok()) return status_of(list.get());
  dataset =
      H5Dcreate2(location, name, stored_type, space.get(), H5P_DEFAULT, list.get(), H5P_DEFAULT);
  // Only a negative identifier reaches status_of, whose parameter is narrower than hid_t; a valid
  // identifier is never squeezed through it.
  return dataset < 0 ? status_of(dataset) : 0;
}

int vxpCreateAndWriteDataset(hid_t location, const char* name, const VxDatasetParams& params,
                             hid_t stored_type, hid_t memory_type, const void* values) {
  hid_t created;
  const int status = vxpCreateDataset(location, name, params, stored_type, created);
  if (status < 0) return status;
  OwnedDataset dataset(created);
  // The check follows creation, so suppressed writes still leave a dataset with its type and
  // shape, and the call reports success.
  if (vxpSuppressWrites()) return 0;
  return status_of(H5Dwrite(dataset.get(), memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values));
}

int vxpGetDataspaceInfoFromName(hid_t location, const char* name, int& rank,
                                std::vector<hsize_t>& dims, std::vector<hsize_t>& maxdims) {
  OwnedDataset dataset(H5Dopen2(location, name, H5P_DEFAULT));
  if (!dataset.ok()) return -1;
  OwnedSpace space(H5Dget_space(dataset.get()));
  if (!space.ok()) return -1;
  return vxpGetDataspaceInfo(space.get(), rank, dims, maxdims);
}

int vxpDeleteGroupContents(hid_t group) {
  H5G_info_t info;
  if (H5Gget_info(group, &info) < 0) return -1;
  for (hsize_t remaining = info.nlinks; remaining > 0; --remaining) {
    // Index 0 is asked for on each pass because a deletion moves the later links down. With links
    // a, b, c, a rising index would remove a, then c, and miss b. This first call, without a
    // buffer, returns only the name length, excluding the terminator.
    const ssize_t length =
        H5Lget_name_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_INC, 0, nullptr, 0, H5P_DEFAULT);
    if (length < 0) return static_cast<int>(length);
    std::vector<char> name(static_cast<std::size_t>(length) + 1, '\0');
    H5Lget_name_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_INC, 0, name.data(), name.size(),
                       H5P_DEFAULT);
    const herr_t status = H5Ldelete(group, name.data(), H5P_DEFAULT);
    if (status < 0) return status;
  }
  return 1;
}

herr_t vxpGrowDataset(hid_t dataset, std::span<const hsize_t> sizes) {
  OwnedSpace space(H5Dget_space(dataset));
  if (!space.ok()) return -1;
  std::array<hsize_t, H5S_MAX_RANK> stored{};
  const int rank = H5Sget_simple_extent_ndims(space.get());
  // A failed rank query is negative and so never matches. The match also keeps the loop below
  // within H5S_MAX_RANK entries.
  if (rank != static_cast<int>(sizes.size())) return -1;
  H5Sget_simple_extent_dims(space.get(), stored.data(), nullptr);
  bool grows = false;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // Raises single dimensions and keeps the others: stored 10 x 5 with sizes 8 x 7 becomes 10 x
    // 7. If nothing rises, the extent is not touched and the result is 0.
    if (sizes[i] > stored[i]) {
      stored[i] = sizes[i];
      grows = true;
    }
  }
  return grows ? H5Dset_extent(dataset, stored.data()) : 0;
}
