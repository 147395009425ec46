// Reading dataset groups: counts, times, extremes, the values of a time step or of items over time,
// activity, and the search for dataset groups. A dataset may be stored sparsely with "Indices".
#include <algorithm>

#include "vexa/detail/datasets.hpp"

using namespace vexa::detail;

namespace {

// Answers questions about dataset groups and copies their values out. Public calls check the
// group's type text, turn time steps and items counted from 1 into offsets from 0, and read a
// block of "Values", "Active" or one of the per-time series. In dense storage an item's number
// gives its column directly. With "Indices" present, the row for a time step names the item held
// in each column, so the shared readers either scatter a row into the caller's buffer or search
// for the column first. Such rows are handled in portions, which bounds the memory in use.
constexpr const char* kScalarType = "DATASET SCALAR";
constexpr const char* kVectorType = "DATASET VECTOR";

// A group whose type cannot be read counts as no dataset group, so callers report one error for
// both cases.
bool is_dataset_group(hid_t group) {
  std::string type;
  return vxpGetGroupType(group, type) >= 0 && (type == kScalarType || type == kVectorType);
}

// The portion size P of the sparse readers.
hsize_t portion_size() {
  // The lower bound of 1 keeps the portion loops moving and the division by the portion valid,
  // even if the setting is zero or negative.
  return static_cast<hsize_t>(std::max<std::int64_t>(1, vxpGetReadPortionSize()));
}

// Yields the extents of "Values" only if the rank matches: time and item for scalars, with
// component as the third for vectors. Callers may therefore index dims up to the rank they asked
// for.
int values_shape(hid_t group, int rank, std::vector<hsize_t>& dims) {
  int stored = 0;
  std::vector<hsize_t> maxdims;
  OwnedDataset values;
  if (link_exists(group, "Values")) values.reset(H5Dopen2(group, "Values", H5P_DEFAULT));
  if (!values.ok()) return VX_ERR_BAD_DATASET;
  OwnedSpace space(H5Dget_space(values.get()));
  if (!space.ok() || H5Sis_simple(space.get()) <= 0 ||
      vxpGetDataspaceInfo(space.get(), stored, dims, maxdims) != rank) {
    return VX_ERR_BAD_DATASET;
  }
  return 0;
}

// One time step (c = 0 for scalars) into the caller's buffer.
int read_timestep(hid_t group, const char* type, int timestep, int n, int components,
                  hid_t memory_type, void* values) {
  if (!vxpIsGroupType(group, type)) return VX_ERR_BAD_DATASET;
  if (timestep < 1 || n < 1) return VX_ERR_OUT_OF_RANGE;
  // A component count of 0 is the mark for scalar data and selects two dimensions; the third entry
  // of the start and count arrays then lies beyond the rank.
  const int rank = components > 0 ? 3 : 2;
  const auto row = static_cast<hsize_t>(timestep - 1);
  const auto c = static_cast<hsize_t>(components);
  if (!link_exists(group, "Indices")) {
    // Dense storage: time step 3 with n = 100 reads row 2, columns 0 to 99, directly into the
    // caller's buffer.
    const hsize_t start[3] = {row, 0, 0};
    const hsize_t count[3] = {1, static_cast<hsize_t>(n), c};
    return vxpReadDsetBlock(group, "Values", rank, H5T_FLOAT, memory_type, start, count, values);
  }
  std::vector<hsize_t> dims;
  int status = values_shape(group, rank, dims);
  if (status < 0) return status;
  const hsize_t width = dims[1], portion = portion_size();
  // The size of one item in bytes, with at least one component. Copying by bytes lets one loop
  // serve float and double alike.
  const std::size_t item = H5Tget_size(memory_type) * std::max<hsize_t>(c, 1);
  std::vector<int> indices;
  std::vector<unsigned char> block;
  // A width of 10 with portion 4 takes offsets 0, 4 and 8 with sizes 4, 4 and 2. A width of 8
  // stops after two rounds because of the second condition.
  for (hsize_t i = 0, offset = 0; i <= width / portion && offset < width; ++i, offset += portion) {
    const hsize_t size = std::min(portion, width - offset);
    indices.resize(size);
    block.resize(size * item);
    const hsize_t start[3] = {row, offset, 0};
    const hsize_t count[3] = {1, size, c};
    // The same offset and size are used for both reads, so entry j of the indices belongs to item
    // j of the block.
    status = vxpReadDsetBlock(group, "Indices", 2, H5T_INTEGER, H5T_NATIVE_INT, start, count,
                              indices.data());
    if (status < 0) return status;
    status =
        vxpReadDsetBlock(group, "Values", rank, H5T_FLOAT, memory_type, start, count, block.data());
    if (status < 0) return status;
    for (hsize_t j = 0; j < size; ++j) {
      const int x = indices[j];
      // Item numbers count from 1, and those outside 1 to n, such as the -1 of an unused column,
      // are skipped. Indices {3, 1} with n = 3 fill slots 2 and 0; slot 1 keeps its earlier
      // content, so the caller must preset the buffer to see which items were absent.
      if (x >= 1 && x <= n) {
        std::copy_n(block.data() + j * item, item,
                    static_cast<unsigned char*>(values) + static_cast<std::size_t>(x - 1) * item);
      }
    }
  }
  return status;
}

// One item over a run of time steps.
int read_at_index(hid_t group, const char* type, int index, int timestep, int num_timesteps,
                  int components, H5T_class_t type_class, hid_t memory_type, void* values) {
  if (!vxpIsGroupType(group, type)) return VX_ERR_BAD_DATASET;
  if (index < 1 || timestep < 1 || num_timesteps < 1) return VX_ERR_OUT_OF_RANGE;
  hsize_t column = static_cast<hsize_t>(index - 1);
  // The column is looked up in the row of the first requested time step and then serves the whole
  // run. Dense groups use the item number less one.
  if (link_exists(group, "Indices")) {
    const int status = vxpFindIndexColumn(group, timestep, index, column);
    if (status < 0) return status;
  }
  // Index 5, time step 2 and three steps select rows 1 to 3 of column 4, when the storage is
  // dense.
  const hsize_t start[3] = {static_cast<hsize_t>(timestep - 1), column, 0};
  const hsize_t count[3] = {static_cast<hsize_t>(num_timesteps), 1,
                            static_cast<hsize_t>(components)};
  return vxpReadDsetBlock(group, "Values", components > 0 ? 3 : 2, type_class, memory_type, start,
                          count, values);
}

// The limit leaves room for a terminator, so a text must be shorter than it: 26 admits 25
// characters. A longer text is an error and is not cut off. The output changes only on success.
int read_units(hid_t group, const char* name, std::size_t limit, std::string& units) {
  if (!is_dataset_group(group)) return VX_ERR_BAD_DATASET;
  std::vector<std::string> texts;
  if (vxpReadAttributeString(group, name, 1, texts) < 0 || texts.front().size() >= limit) {
    return VX_ERR_BAD_DATASET;
  }
  units = texts.front();
  return 1;
}

// Any memory type other than native double is treated as float, so the buffer must be of the
// matching type.
int read_series(hid_t group, const char* name, int count, hid_t memory_type, void* values) {
  if (!is_dataset_group(group)) return VX_ERR_BAD_DATASET;
  return memory_type == H5T_NATIVE_DOUBLE
             ? vxtReadDset1DDouble(group, name, count, static_cast<double*>(values))
             : vxtReadDset1DFloat(group, name, count, static_cast<float*>(values));
}

}  // namespace

// ---- Counts and descriptions -------------------------------------------------------------------

int vxGetDatasetNumTimes(hid_t group, int& num_times) {
  if (!is_dataset_group(group)) return VX_ERR_BAD_DATASET;
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  OwnedDataset times;
  if (link_exists(group, "Times")) times.reset(H5Dopen2(group, "Times", H5P_DEFAULT));
  if (!times.ok()) return VX_ERR_BAD_DATASET;
  OwnedSpace space(H5Dget_space(times.get()));
  if (!space.ok() || H5Sis_simple(space.get()) <= 0 ||
      vxpGetDataspaceInfo(space.get(), rank, dims, maxdims) != 1) {
    return VX_ERR_BAD_DATASET;
  }
  // A negative limit means none was found, and the full extent of "Times" is used. With 10 stored
  // times and a limit of 4 the answer is 4; a limit of 0 also counts and gives 0.
  int limit = -1;
  vxtGetNumTimes(group, limit);
  num_times = limit >= 0 ? limit : static_cast<int>(dims[0]);
  return 1;
}

int vxGetDatasetNumvals(hid_t group, int& n) {
  if (!is_dataset_group(group)) return VX_ERR_BAD_DATASET;
  const bool vector = vxpIsGroupType(group, kVectorType);
  std::vector<hsize_t> dims;
  const int status = values_shape(group, vector ? 3 : 2, dims);
  if (status < 0) return status;
  // Vector groups report the stored width even when "Indices" is present; only sparse scalar
  // groups go on to count entries.
  if (vector || !link_exists(group, "Indices")) {
    n = static_cast<int>(dims[1]);
    return 1;
  }
  const hsize_t width = dims[1], portion = portion_size();
  int used = 0, read = 1;
  std::vector<int> indices;
  for (hsize_t offset = 0; offset < width; offset += portion) {
    const hsize_t size = std::min(portion, width - offset);
    indices.resize(size);
    // Only the first time step's row is examined, so the result describes that step.
    const hsize_t start[2] = {0, offset}, count[2] = {1, size};
    read = vxtReadDset2DIntPortion(group, "Indices", start, count, indices.data());
    if (read < 0) return read;
    // Unused columns hold -1. A row of {1, 4, -1, -1, 7} counts as 3 items although the width is
    // 5.
    used += static_cast<int>(
        std::count_if(indices.begin(), indices.end(), [](int x) { return x != -1; }));
  }
  n = used;
  return read < 0 ? read : 1;
}

int vxGetDatasetNumactive(hid_t group, int& n) {
  if (!is_dataset_group(group)) return VX_ERR_BAD_DATASET;
  // Activity is optional: a group without it succeeds with 0, which callers can use to decide
  // whether to ask for flags at all.
  if (!link_exists(group, "Active")) {
    n = 0;
    return 1;
  }
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  if (vxpGetDataspaceInfoFromName(group, "Active", rank, dims, maxdims) != 2) {
    return VX_ERR_BAD_DATASET;
  }
  n = static_cast<int>(dims[1]);
  return 1;
}

// Scalar groups are refused and not reported as having one component.
int vxGetDatasetNumcomponents(hid_t group, int& n) {
  if (!vxpIsGroupType(group, kVectorType)) return VX_ERR_BAD_DATASET;
  std::vector<hsize_t> dims;
  const int status = values_shape(group, 3, dims);
  if (status < 0) return status;
  n = static_cast<int>(dims[2]);
  return 1;
}

int vxGetDatasetTimeUnits(hid_t group, std::string& units) {
  // At most 25 characters are accepted here, against 100 for the dataset units.
  return read_units(group, "TimeUnits", 26, units);
}

int vxGetDatasetUnits(hid_t group, std::string& units) {
  return read_units(group, "DatasetUnits", 101, units);
}

int vxGetDatasetReftime(hid_t group, double& julian) { return vxReadReftime(group, julian); }

int vxDatasetUseReftime(hid_t group, bool& uses) { return vxUseReftime(group, uses); }

// ---- Times, minima, maxima ---------------------------------------------------------------------

int vxGetDatasetTimes(hid_t group, int count, double* times) {
  return read_series(group, "Times", count, H5T_NATIVE_DOUBLE, times);
}
int vxGetDatasetMins(hid_t group, int count, float* values) {
  return read_series(group, "Mins", count, H5T_NATIVE_FLOAT, values);
}
int vxGetDatasetMaxs(hid_t group, int count, float* values) {
  return read_series(group, "Maxs", count, H5T_NATIVE_FLOAT, values);
}
int vxGetDatasetMinsDouble(hid_t group, int count, double* values) {
  return read_series(group, "Mins", count, H5T_NATIVE_DOUBLE, values);
}
int vxGetDatasetMaxsDouble(hid_t group, int count, double* values) {
  return read_series(group, "Maxs", count, H5T_NATIVE_DOUBLE, values);
}

// ---- Values ------------------------------------------------------------------------------------

int vxpReadScalarValuesTimestep(hid_t group, int timestep, int n, hid_t memory_type, void* values) {
  return read_timestep(group, kScalarType, timestep, n, 0, memory_type, values);
}

int vxpReadVectorValuesTimestep(hid_t group, int timestep, int n, int components, hid_t memory_type,
                                void* values) {
  // A component count of 0 would make the shared reader treat the group as two-dimensional scalar
  // data, so it has to be stopped here.
  if (components < 1) return VX_ERR_OUT_OF_RANGE;
  return read_timestep(group, kVectorType, timestep, n, components, memory_type, values);
}

// Searches one row of "Indices" portion by portion and stops at the first match, so a hit near the
// front avoids reading the rest. The time step is not checked here; the caller must pass at least
// 1. The column is set only when the item is found.
int vxpFindIndexColumn(hid_t group, int timestep, int index, hsize_t& column) {
  std::vector<hsize_t> dims;
  int rank = 0;
  std::vector<hsize_t> maxdims;
  if (vxpGetDataspaceInfoFromName(group, "Indices", rank, dims, maxdims) != 2) {
    return VX_ERR_BAD_DATASET;
  }
  const hsize_t width = dims[1], portion = portion_size();
  std::vector<int> indices;
  for (hsize_t offset = 0; offset < width; offset += portion) {
    const hsize_t size = std::min(portion, width - offset);
    indices.resize(size);
    const hsize_t start[2] = {static_cast<hsize_t>(timestep - 1), offset}, count[2] = {1, size};
    const int status = vxtReadDset2DIntPortion(group, "Indices", start, count, indices.data());
    if (status < 0) return status;
    const auto found = std::find(indices.begin(), indices.end(), index);
    if (found != indices.end()) {
      // The offset of the portion is added back: with portion 100, a match at position 7 of the
      // third portion gives column 207.
      column = offset + static_cast<hsize_t>(found - indices.begin());
      return 1;
    }
  }
  return VX_ERR_OUT_OF_RANGE;  // the row lists no such item
}

int vxpAccessScalarValuesAtIndices(hid_t group, int count, const int* indices, int timestep,
                                   int num_timesteps, float* values, bool write) {
  if (!vxpIsGroupType(group, kScalarType)) return VX_ERR_BAD_DATASET;
  if (count < 1 || timestep < 1 || num_timesteps < 1) return VX_ERR_OUT_OF_RANGE;
  // The sorted copy serves only the checks: its first element exposes any number below 1, and
  // sorting brings repeats side by side. The caller's order is what goes into the selection.
  std::vector<int> sorted(indices, indices + count);
  std::sort(sorted.begin(), sorted.end());
  if (sorted.front() < 1 || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    return VX_ERR_OUT_OF_RANGE;  // a position is selected once, so a repeat has no place
  }
  const auto m = static_cast<std::size_t>(count);
  // One block per item, all over the same rows. Items {4, 2} from time step 3 over two steps give
  // row starts {2, 2}, row counts {2, 2}, column starts {3, 1} and column counts {1, 1}.
  std::vector<hsize_t> start0(m, static_cast<hsize_t>(timestep - 1)),
      count0(m, static_cast<hsize_t>(num_timesteps)), start1(m), count1(m, 1);
  for (std::size_t i = 0; i < m; ++i) start1[i] = static_cast<hsize_t>(indices[i] - 1);
  return vxtAccessDset2DFloatHyperslabs(group, "Values", count, start0.data(), count0.data(),
                                        start1.data(), count1.data(), values, write);
}

int vxReadScalarValuesTimestep(hid_t group, int timestep, int n, float* values) {
  return vxpReadScalarValuesTimestep(group, timestep, n, H5T_NATIVE_FLOAT, values);
}

int vxReadScalarValuesTimestepDouble(hid_t group, int timestep, int n, double* values) {
  if (!vxpIsGroupType(group, kScalarType)) return VX_ERR_BAD_DATASET;
  // Sparse groups need the scattering done by the shared reader, which makes its own range checks;
  // a dense row is read directly below.
  if (link_exists(group, "Indices")) {
    return vxpReadScalarValuesTimestep(group, timestep, n, H5T_NATIVE_DOUBLE, values);
  }
  if (timestep < 1 || n < 1) return VX_ERR_OUT_OF_RANGE;
  const hsize_t start[2] = {static_cast<hsize_t>(timestep - 1), 0};
  const hsize_t count[2] = {1, static_cast<hsize_t>(n)};
  return vxtReadDset2DDoublePortion(group, "Values", start, count, values);
}

int vxReadScalarValuesTimestepInt(hid_t group, int timestep, int n, int* values) {
  if (!vxpIsGroupType(group, kScalarType)) return VX_ERR_BAD_DATASET;
  if (timestep < 1 || n < 1) return VX_ERR_OUT_OF_RANGE;
  // Takes the first n columns of the row as stored, without consulting "Indices".
  const hsize_t start[2] = {static_cast<hsize_t>(timestep - 1), 0};
  const hsize_t count[2] = {1, static_cast<hsize_t>(n)};
  return vxtReadDset2DIntPortion(group, "Values", start, count, values);
}

int vxReadScalarValuesAtIndex(hid_t group, int index, int timestep, int num_timesteps,
                              float* values) {
  return read_at_index(group, kScalarType, index, timestep, num_timesteps, 0, H5T_FLOAT,
                       H5T_NATIVE_FLOAT, values);
}
int vxReadScalarValuesAtIndexDouble(hid_t group, int index, int timestep, int num_timesteps,
                                    double* values) {
  return read_at_index(group, kScalarType, index, timestep, num_timesteps, 0, H5T_FLOAT,
                       H5T_NATIVE_DOUBLE, values);
}
// The stored values must be of integer class here, while the float and double forms require float
// class.
int vxReadScalarValuesAtIndexInt(hid_t group, int index, int timestep, int num_timesteps,
                                 int* values) {
  return read_at_index(group, kScalarType, index, timestep, num_timesteps, 0, H5T_INTEGER,
                       H5T_NATIVE_INT, values);
}

int vxReadScalarValuesAtIndicesFloat(hid_t group, int count, const int* indices, int timestep,
                                     int num_timesteps, float* values) {
  return vxpAccessScalarValuesAtIndices(group, count, indices, timestep, num_timesteps, values,
                                        false);
}

int vxReadVectorValuesTimestep(hid_t group, int timestep, int n, int components, float* values) {
  return vxpReadVectorValuesTimestep(group, timestep, n, components, H5T_NATIVE_FLOAT, values);
}
int vxReadVectorValuesTimestepDouble(hid_t group, int timestep, int n, int components,
                                     double* values) {
  return vxpReadVectorValuesTimestep(group, timestep, n, components, H5T_NATIVE_DOUBLE, values);
}
int vxReadVectorValuesAtIndex(hid_t group, int index, int timestep, int num_timesteps,
                              int components, float* values) {
  if (components < 1) return VX_ERR_OUT_OF_RANGE;
  return read_at_index(group, kVectorType, index, timestep, num_timesteps, components, H5T_FLOAT,
                       H5T_NATIVE_FLOAT, values);
}
int vxReadVectorValuesAtIndexDouble(hid_t group, int index, int timestep, int num_timesteps,
                                    int components, double* values) {
  // As in the time step readers, 0 components would select the scalar layout.
  if (components < 1) return VX_ERR_OUT_OF_RANGE;
  return read_at_index(group, kVectorType, index, timestep, num_timesteps, components, H5T_FLOAT,
                       H5T_NATIVE_DOUBLE, values);
}

int vxReadActivityTimestep(hid_t group, int timestep, int n, unsigned char* flags) {
  if (!is_dataset_group(group)) return VX_ERR_BAD_DATASET;
  if (timestep < 1 || n < 1) return VX_ERR_OUT_OF_RANGE;
  // The flags are read as the first n columns of the row; "Indices" plays no part in activity.
  const hsize_t start[2] = {static_cast<hsize_t>(timestep - 1), 0};
  const hsize_t count[2] = {1, static_cast<hsize_t>(n)};
  return vxtReadDset2DUcharPortion(group, "Active", start, count, flags);
}

int vxReadActiveValsAtIndex(hid_t group, int index, int timestep, int num_timesteps,
                            unsigned char* flags) {
  if (!is_dataset_group(group)) return VX_ERR_BAD_DATASET;
  if (index < 1 || timestep < 1 || num_timesteps < 1) return VX_ERR_OUT_OF_RANGE;
  // Index 3 from time step 2 over four steps selects rows 1 to 4 of column 2, one flag per step.
  const hsize_t start[2] = {static_cast<hsize_t>(timestep - 1), static_cast<hsize_t>(index - 1)};
  const hsize_t count[2] = {static_cast<hsize_t>(num_timesteps), 1};
  return vxtReadDset2DUcharPortion(group, "Active", start, count, flags);
}

// ---- Finding dataset groups --------------------------------------------------------------------

int vxGetScalarDatasetsInfo(hid_t location, int& count, int& max_length) {
  return vxpCountGroupsOfType(location, kScalarType, count, max_length, false);
}
// The count and maximum length are meant to come from vxGetScalarDatasetsInfo on the same
// location, so call that first; the vector and station pairs work alike.
int vxGetScalarDatasetPaths(hid_t location, int count, int max_length,
                            std::vector<std::string>& paths) {
  return vxpGetGroupPathsOfType(location, kScalarType, count, max_length, paths, false);
}
int vxGetVectorDatasetsInfo(hid_t location, int& count, int& max_length) {
  return vxpCountGroupsOfType(location, kVectorType, count, max_length, false);
}
int vxGetVectorDatasetPaths(hid_t location, int count, int max_length,
                            std::vector<std::string>& paths) {
  return vxpGetGroupPathsOfType(location, kVectorType, count, max_length, paths, false);
}
int vxGetStationsInfo(hid_t location, int& count, int& max_length) {
  return vxpCountGroupsOfType(location, "Station", count, max_length, false);
}
int vxGetStationPaths(hid_t location, int count, int max_length, std::vector<std::string>& paths) {
  return vxpGetGroupPathsOfType(location, "Station", count, max_length, paths, false);
}

// Here the type text serves as the name of a child group, not as a type to compare. The caller
// must close the opened group; on failure the reference holds a negative id.
int vxScalarDatasetGroupId(hid_t location, hid_t& group) {
  group = H5Gopen2(location, kScalarType, H5P_DEFAULT);
  return group < 0 ? status_of(group) : 0;
}

int vxVectorDatasetGroupId(hid_t location, hid_t& group) {
  group = H5Gopen2(location, kVectorType, H5P_DEFAULT);
  return group < 0 ? status_of(group) : 0;
}
