// Scalar and vector dataset groups: creation, time steps, activity, changing and truncating.
#include <cmath>
#include <limits>

#include "vexa/detail/datasets.hpp"

using namespace vexa::detail;

namespace {

// The type given to a new scalar group, and the one vxChangeScalarValuesTimestepFloat demands
// before it edits anything.
constexpr const char* kScalarType = "DATASET SCALAR";
constexpr const char* kVectorType = "DATASET VECTOR";
constexpr const char* kCompression = "DatasetCompression";
// Its presence on a scalar group makes the first time step create "Values" with an unlimited
// width.
constexpr const char* kFillValue = "DatasetExtendFillValue";
constexpr hsize_t kTimeChunk = 10;        // rows of "Times", "Mins" and "Maxs" per chunk
constexpr hsize_t kExtendibleChunk = 50;  // values per chunk of an extendible scalar row

// Zero means float and any other number double. The caller's untyped buffer must agree with this
// choice, since nothing later can check it.
hid_t memory_type_of(int data_type) {
  return data_type == 0 ? H5T_NATIVE_FLOAT : H5T_NATIVE_DOUBLE;
}
hid_t stored_type_of(int data_type) {
  return data_type == 0 ? H5T_NATIVE_FLOAT : vxpFileDoubleType();
}

// Replaces whatever group has this name, so its earlier time steps are no longer reachable there.
// On success the caller owns the open group and must close it; on failure group is
// H5I_INVALID_HID.
int create_dataset_group(hid_t location, std::string_view path, const char* type,
                         std::string_view units, std::string_view time_units, int compression,
                         hid_t& group) {
  group = H5I_INVALID_HID;
  const std::string name(path);
  if (group_exists(location, name)) {
    const herr_t removed = H5Ldelete(location, name.c_str(), H5P_DEFAULT);
    if (removed < 0) return status_of(removed);
  }
  const int status = vxpCreateGroup(location, path, type, group);
  if (status < 0) return status;
  int written = vxpWriteAttributeString(group, "TimeUnits", time_units);
  if (written >= 0) written = vxpWriteAttributeString(group, "DatasetUnits", units);
  // initialize_timestep and vxInitializeActivityTimestep read this level back and refuse a group
  // without it.
  if (written >= 0) written = vxpWriteAttributeInt(group, kCompression, 1, &compression);
  if (written < 0) {
    H5Gclose(group);
    group = H5I_INVALID_HID;
    return written;
  }
  return 0;
}

// A one-dimensional time series with room for row r: present, simple, floating, extendible.
bool time_series_takes_row(hid_t group, const char* name, hsize_t row) {
  // Here row is zero-based, so a series limited to 5 rows takes rows 0 to 4. The test concerns the
  // limit, not the present length, because a write may extend the series.
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  // The rank test comes first because maxdims[0] below exists only when there is a dimension.
  if (vxpGetDataspaceInfoFromName(group, name, rank, dims, maxdims) != 1) return false;
  // A failed open needs no test of its own: the type query then fails too and type.ok() gives
  // false.
  OwnedDataset dataset(H5Dopen2(group, name, H5P_DEFAULT));
  OwnedType type(H5Dget_type(dataset.get()));
  return type.ok() && H5Tget_class(type.get()) == H5T_FLOAT &&
         (maxdims[0] == H5S_UNLIMITED || maxdims[0] > row);
}

// "Values" fits a time step of n values (c components, 0 for scalars) at row r.
bool values_take_row(hid_t group, int n, int components, hsize_t row) {
  // Scalars are stored as time by value, vectors as time by value by component.
  const int rank = components > 0 ? 3 : 2;
  int stored = 0;
  std::vector<hsize_t> dims, maxdims;
  if (vxpGetDataspaceInfoFromName(group, "Values", stored, dims, maxdims) != rank) return false;
  // The width must match exactly, also for an extendible dataset, so a longer row needs
  // vxExtendScalarDataset first.
  if (dims[1] != static_cast<hsize_t>(n)) return false;
  if (components > 0 && dims[2] != static_cast<hsize_t>(components)) return false;
  if (maxdims[0] != H5S_UNLIMITED && maxdims[0] <= row) return false;
  OwnedDataset dataset(H5Dopen2(group, "Values", H5P_DEFAULT));
  OwnedType type(H5Dget_type(dataset.get()));
  return type.ok() && H5Tget_class(type.get()) == H5T_FLOAT;
}

// Makes the series with its first row already written. The row dimension starts at 1 and is
// unlimited, so later steps can go through write_time_series_row.
int create_time_series(hid_t group, const char* name, int level, hid_t stored, hid_t memory,
                       const void* value) {
  VxDatasetParams params;
  vxpInitDatasetParams(params, 1, true, level);
  vxpSetDatasetDim(params, 0, 1, VX_UNLIMITED, kTimeChunk);
  return vxpCreateAndWriteDataset(group, name, params, stored, memory, value);
}

int write_time_series_row(hid_t group, const char* name, hsize_t row, hid_t memory,
                          const void* value) {
  const hsize_t count = 1;
  // The series has one dimension, so the addresses of row and count serve as one-element start and
  // count arrays.
  return vxpWriteDsetBlock(group, name, 1, 1, memory, &row, &count, value);
}

// The value of "nullvalue" in the group's "PROPERTIES", when there is one.
bool null_value(hid_t group, int data_type, double& value) {
  if (!link_exists(group, "PROPERTIES")) return false;
  OwnedGroup properties(H5Gopen2(group, "PROPERTIES", H5P_DEFAULT));
  if (!properties.ok() || !link_exists(properties.get(), "nullvalue")) return false;
  // The property is read in the precision of the data because min_max_of compares with ==. A float
  // such as 0.1f widened to double differs from the double 0.1, whereas float to double and back
  // to float is exact.
  if (data_type == 0) {
    float stored = 0;
    if (vxReadPropertyFloat(properties.get(), "nullvalue", 1, &stored) < 0) return false;
    value = stored;
  } else if (vxReadPropertyDouble(properties.get(), "nullvalue", 1, &value) < 0) {
    return false;
  }
  return true;
}

// Finds the smallest and largest measure, which is the value itself for scalars and the sum of
// squares for vectors, with the root taken once at the end. Scalars 5, -99, 2 with null -99 give 2
// and 5; vectors (3, 4) and (6, 8) give sums 25 and 100, hence 5 and 10.
template <class T>
void min_max_of(const T* values, int n, int components, bool has_null, T null, double& min,
                double& max) {
  // Starting with min above max lets the first measure replace both, and leaves a trace when
  // nothing was counted. The lower start is the negated maximum, as numeric_limits<double>::min()
  // is a small positive number.
  min = std::numeric_limits<double>::max();
  max = -std::numeric_limits<double>::max();
  for (int i = 0; i < n; ++i) {
    double measure;
    if (components == 0) {
      const T v = values[i];
      if (has_null && v == null) continue;
      measure = static_cast<double>(v);
    } else {
      // The sum of the squared components; null components count as 0.
      double sum = 0;
      // Components of one vector lie side by side: with 3 components, vector 2 occupies elements 6
      // to 8. The index is computed in size_t so that large datasets do not overflow int.
      for (int j = 0; j < components; ++j) {
        const T v = values[static_cast<std::size_t>(i) * static_cast<std::size_t>(components) +
                           static_cast<std::size_t>(j)];
        if (has_null && v == null) continue;
        sum += static_cast<double>(v) * static_cast<double>(v);
      }
      measure = sum;
    }
    // A NaN measure loses both comparisons with the running value as first argument, so it leaves
    // the extremes alone. Swapping the arguments would let it in.
    min = std::min(min, measure);
    max = std::max(max, measure);
  }
  // Still reversed means no measure counted, for instance a scalar row of nulls. Both extremes
  // then become the null value, which is 0 when the group defines none.
  if (min > max) {
    min = max = static_cast<double>(null);
  } else if (components > 0) {
    // The extremes of a vector dataset are the sums of squares raised to 1/c: the magnitude for
    // the usual two components, the cube root of the sum for three, as files of this layout have
    // always stored them.
    const auto extreme = [components](double s) {
      return components == 2 ? std::sqrt(s) : std::pow(s, 1.0 / components);
    };
    min = extreme(min);
    max = extreme(max);
  }
}

// Algorithm of a new time step: every check is made before anything is written, so a refused
// step leaves the group unchanged.
int initialize_timestep(hid_t group, double time, int n, int components, int data_type, double min,
                        double max, int& timestep) {
  if (n < 1) return VX_ERR_TOO_FEW_VALUES;
  // The four flags are taken before anything is created, and later decide for each dataset whether
  // it is made new or extended.
  const bool has_values = link_exists(group, "Values");
  const bool has_times = link_exists(group, "Times");
  const bool has_mins = link_exists(group, "Mins");
  const bool has_maxs = link_exists(group, "Maxs");
  int level = -1;
  const int read = vxpReadAttributeInt(group, kCompression, 1, &level);
  if (read < 0) return read;

  // A count that stays negative is taken to mean that the group keeps no "NumTimes".
  int num_times = -1;
  vxtGetNumTimes(group, num_times);
  hsize_t row = 0;
  // "NumTimes" outranks the stored length: with 5 rows in "Times" and a count of 2, the new step
  // goes to row 2 and replaces what was there. Without a count the step follows the last row of
  // "Times", or is row 0 when that is missing too.
  if (num_times >= 0) {
    row = static_cast<hsize_t>(num_times);
  } else if (has_times) {
    int rank = 0;
    std::vector<hsize_t> dims, maxdims;
    if (vxpGetDataspaceInfoFromName(group, "Times", rank, dims, maxdims) != 1) {
      return VX_ERR_BAD_DATASET;
    }
    row = dims[0];
  }
  if (has_times && !time_series_takes_row(group, "Times", row)) return VX_ERR_BAD_DATASET;
  if (has_values && !values_take_row(group, n, components, row)) return VX_ERR_BAD_DATASET;
  // The two series are written as a pair further down on the strength of has_mins alone, so a
  // group with just one of them is refused.
  if (has_mins != has_maxs) return VX_ERR_INCONSISTENT;
  if (has_mins &&
      (!time_series_takes_row(group, "Mins", row) || !time_series_takes_row(group, "Maxs", row))) {
    return VX_ERR_BAD_DATASET;
  }

  // The count is raised only where one already exists; other groups go on using the length of
  // "Times". The row was fixed above, so this does not shift it.
  if (num_times >= 0) vxtIncrementNumTimes(group);
  int status = has_times ? write_time_series_row(group, "Times", row, H5T_NATIVE_DOUBLE, &time)
                         : create_time_series(group, "Times", level, vxpFileDoubleType(),
                                              H5T_NATIVE_DOUBLE, &time);
  if (status < 0) return status;

  const hid_t stored = stored_type_of(data_type);
  // The first step creates "Values" with one row and leaves it unwritten; the data follows through
  // the portion writers.
  if (!has_values) {
    VxDatasetParams params;
    vxpInitDatasetParams(params, components > 0 ? 3 : 2, true, level);
    const auto width = static_cast<hsize_t>(n);
    // Both variables are declared outside the branch so that pointers to them stay valid until
    // vxpCreateDataset has run.
    float fill = 0;
    double fill_value = 0;
    if (components == 0 && attribute_exists(group, kFillValue)) {
      // The attribute holds a float whatever the data type, so for doubles it is widened, and the
      // pointer passed must match the type named beside it.
      vxpReadAttributeFloat(group, kFillValue, 1, &fill);
      fill_value = fill;
      // The chunk is at most 50 values wide: a row of 20 gets a chunk of 20, a row of 1000 gets
      // 50. A row of fixed width is one chunk.
      vxpSetDatasetDim(params, 1, width, VX_UNLIMITED, std::min(width, kExtendibleChunk));
      vxpSetDatasetFillValue(params, data_type == 0 ? H5T_NATIVE_FLOAT : H5T_NATIVE_DOUBLE,
                             data_type == 0 ? static_cast<const void*>(&fill) : &fill_value);
    } else {
      vxpSetDatasetDim(params, 1, width, width, width);
    }
    // A chunk one row deep keeps time steps in separate chunks, so writing or reading one step
    // does not touch the others' data.
    vxpSetDatasetDim(params, 0, 1, VX_UNLIMITED, 1);
    if (components > 0) {
      const auto c = static_cast<hsize_t>(components);
      vxpSetDatasetDim(params, 2, c, c, c);
    }
    hid_t created;
    status = vxpCreateDataset(group, "Values", params, stored, created);
    if (status < 0) return status;
    H5Dclose(created);
    // The type is recorded on the group, not on "Values", and only when "Values" is first created.
    status = vxpWriteAttributeInt(group, "Data Type", 1, &data_type);
    if (status < 0) return status;
  } else {
    OwnedDataset values(H5Dopen2(group, "Values", H5P_DEFAULT));
    OwnedSpace space(H5Dget_space(values.get()));
    std::array<hsize_t, 3> dims{};
    // The stored sizes are read so that just the row count changes. For scalars the third entry
    // stays unused, as the span below is cut to two.
    H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr);
    dims[0] = row + 1;
    const herr_t grown =
        vxpGrowDataset(values.get(), std::span<const hsize_t>(dims.data(), components > 0 ? 3 : 2));
    if (grown < 0) return status_of(grown);
  }

  const hid_t memory = memory_type_of(data_type);
  // Both float copies must outlive the writes below, because min_value and max_value may point at
  // them.
  const float min_float = static_cast<float>(min), max_float = static_cast<float>(max);
  const void* min_value = data_type == 0 ? static_cast<const void*>(&min_float) : &min;
  const void* max_value = data_type == 0 ? static_cast<const void*>(&max_float) : &max;
  if (!has_mins) {
    status = create_time_series(group, "Mins", level, stored, memory, min_value);
    if (status >= 0) status = create_time_series(group, "Maxs", level, stored, memory, max_value);
  } else {
    status = write_time_series_row(group, "Mins", row, memory, min_value);
    if (status >= 0) status = write_time_series_row(group, "Maxs", row, memory, max_value);
  }
  // Time steps are numbered from 1 for callers: row 0 is time step 1. The portion writers undo
  // this.
  timestep = static_cast<int>(row) + 1;
  return status;
}

// Turns one-based positions into a zero-based block in a single time step. Time step 3, first 11
// and count 5 become start {2, 10} and size {1, 5}. With components 0 the rank is 2 and the third
// entries are ignored.
int write_portion(hid_t group, const char* name, hid_t memory, int timestep, int count,
                  int components, int first, int first_component, const void* values) {
  if (count < 1) return VX_ERR_TOO_FEW_VALUES;
  // Positions below 1 must be stopped before the casts, since a negative number turned into
  // hsize_t becomes a huge offset.
  if (timestep < 1 || first < 1 || (components > 0 && first_component < 1)) {
    return VX_ERR_BAD_DATASET;
  }
  const hsize_t start[3] = {static_cast<hsize_t>(timestep - 1), static_cast<hsize_t>(first - 1),
                            static_cast<hsize_t>(first_component - 1)};
  const hsize_t size[3] = {1, static_cast<hsize_t>(count), static_cast<hsize_t>(components)};
  return vxpWriteDsetBlock(group, name, components > 0 ? 3 : 2, 2, memory, start, size, values);
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------

int vxCreateScalarDataset(hid_t location, std::string_view path, std::string_view units,
                          std::string_view time_units, int compression, hid_t& group) {
  return create_dataset_group(location, path, kScalarType, units, time_units, compression, group);
}

int vxCreateVectorDataset(hid_t location, std::string_view path, std::string_view units,
                          std::string_view time_units, int compression, hid_t& group) {
  return create_dataset_group(location, path, kVectorType, units, time_units, compression, group);
}

// Returns 1 on success and -1 on any failure, unlike the two creators above, which pass on 0 or
// the detailed status.
int vxCreateScalarDsetExtndbl(hid_t location, std::string_view path, std::string_view units,
                              std::string_view time_units, float fill_value, int compression,
                              hid_t& group) {
  if (create_dataset_group(location, path, kScalarType, units, time_units, compression, group) <
      0) {
    return -1;
  }
  // The fill value is read once, when the first time step creates "Values", so it has to be on the
  // group before that.
  if (vxpWriteAttributeFloat(group, kFillValue, 1, &fill_value) < 0) {
    vxpPushErrorMessage("Error: couldn't add the fill value to this stupid data set");
    return -1;
  }
  return 1;
}

// Widens the rows of all time steps at once. This needs a "Values" whose width is unlimited; HDF5
// refuses to extend one created with a fixed width. Later time steps must then supply the new
// width.
int vxExtendScalarDataset(hid_t group, int n) {
  OwnedDataset values;
  if (link_exists(group, "Values")) values.reset(H5Dopen2(group, "Values", H5P_DEFAULT));
  if (!values.ok()) {
    vxpPushErrorMessage("Error: couldn't extend this stupid data set");
    return -1;
  }
  OwnedSpace space(H5Dget_space(values.get()));
  if (!space.ok() || H5Sis_simple(space.get()) <= 0) {
    vxpPushErrorMessage("Error-Dataset Values are not simple");
    return -1;
  }
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  if (vxpGetDataspaceInfo(space.get(), rank, dims, maxdims) < 0 || rank != 2) {
    vxpPushErrorMessage("Error-Can't get dataset info or rank is wrong");
    return -1;
  }
  // The width can grow but not shrink: a stored 4 by 100 becomes 4 by 150 for n = 150 and stays as
  // it is for n = 60. A negative n is raised to 0 before the cast, where it would turn into an
  // enormous size.
  const hsize_t sizes[2] = {dims[0], std::max(dims[1], static_cast<hsize_t>(std::max(n, 0)))};
  const herr_t status = H5Dset_extent(values.get(), sizes);
  if (status < 0) {
    vxpPushErrorMessage("Error-Can't extend the space of the Data Set");
    return status_of(status);
  }
  return 1;
}

int vxDatasetReftime(hid_t group, double julian) { return vxWriteReftime(group, julian); }

// ---- Time steps --------------------------------------------------------------------------------

int vxpTimestepMinMax(hid_t group, int data_type, int n, int components, const void* values,
                      double& min, double& max) {
  // Success is 1 here, so callers test for a negative result. An unset null stays 0, which is also
  // the result when no measure could be counted.
  if (n < 1) return VX_ERR_TOO_FEW_VALUES;
  double null = 0;
  const bool has_null = null_value(group, data_type, null);
  if (data_type == 0) {
    min_max_of(static_cast<const float*>(values), n, components, has_null, static_cast<float>(null),
               min, max);
  } else {
    min_max_of(static_cast<const double*>(values), n, components, has_null, null, min, max);
  }
  return 1;
}

int vxpInitializeScalarTimestep(hid_t group, double time, int n, int data_type, double min,
                                double max, int& timestep) {
  return initialize_timestep(group, time, n, 0, data_type, min, max, timestep);
}

int vxpInitializeVectorTimestep(hid_t group, double time, int n, int components, int data_type,
                                double min, double max, int& timestep) {
  // Zero components is how initialize_timestep recognises a scalar dataset, so it must not get
  // through from here.
  if (components < 1) return VX_ERR_TOO_FEW_VALUES;
  return initialize_timestep(group, time, n, components, data_type, min, max, timestep);
}

int vxpWriteScalarTimestepPortion(hid_t group, int data_type, int timestep, int count, int first,
                                  const void* values) {
  // Components 0 selects the two-dimensional layout, and the first component of 1 is a
  // placeholder.
  return write_portion(group, "Values", memory_type_of(data_type), timestep, count, 0, first, 1,
                       values);
}

int vxpWriteVectorTimestepPortion(hid_t group, int data_type, int timestep, int count,
                                  int components, int first, int first_component,
                                  const void* values) {
  if (components < 1) return VX_ERR_TOO_FEW_VALUES;
  return write_portion(group, "Values", memory_type_of(data_type), timestep, count, components,
                       first, first_component, values);
}

// Initializes the step and then writes the row as one portion starting at value 1. The time step
// number passes from the first call to the second.
int vxpWriteScalarTimestepMinMax(hid_t group, int data_type, double time, int n, const void* values,
                                 double min, double max) {
  int timestep = 0;
  const int status = vxpInitializeScalarTimestep(group, time, n, data_type, min, max, timestep);
  if (status < 0) return status;
  // With writes suppressed the time step still exists with its time and extremes; just the values
  // are left out, and that counts as success.
  if (vxpSuppressWrites()) return 0;
  return vxpWriteScalarTimestepPortion(group, data_type, timestep, n, 1, values);
}

int vxpWriteVectorTimestepMinMax(hid_t group, int data_type, double time, int n, int components,
                                 const void* values, double min, double max) {
  int timestep = 0;
  const int status =
      vxpInitializeVectorTimestep(group, time, n, components, data_type, min, max, timestep);
  if (status < 0) return status;
  if (vxpSuppressWrites()) return 0;
  return vxpWriteVectorTimestepPortion(group, data_type, timestep, n, components, 1, 1, values);
}

// The extremes are computed before the group is touched, so an empty row is refused without
// leaving a time step behind.
int vxpWriteScalarTimestep(hid_t group, int data_type, double time, int n, const void* values) {
  double min = 0, max = 0;
  const int status = vxpTimestepMinMax(group, data_type, n, 0, values, min, max);
  if (status < 0) return status;
  return vxpWriteScalarTimestepMinMax(group, data_type, time, n, values, min, max);
}

int vxpWriteVectorTimestep(hid_t group, int data_type, double time, int n, int components,
                           const void* values) {
  // Tested before the extremes are computed, because with 0 components min_max_of would treat the
  // buffer as scalars.
  if (components < 1) return VX_ERR_TOO_FEW_VALUES;
  double min = 0, max = 0;
  const int status = vxpTimestepMinMax(group, data_type, n, components, values, min, max);
  if (status < 0) return status;
  return vxpWriteVectorTimestepMinMax(group, data_type, time, n, components, values, min, max);
}

// The typed functions from here on fix data_type to suit their pointer, 0 for float and 1 for
// double, before the pointer loses its type.
int vxWriteScalarTimestep(hid_t group, double time, int n, const float* values) {
  return vxpWriteScalarTimestep(group, 0, time, n, values);
}
int vxWriteScalarTsMinMax(hid_t group, double time, int n, const float* values, float min,
                          float max) {
  return vxpWriteScalarTimestepMinMax(group, 0, time, n, values, min, max);
}
// For rows delivered in pieces: call this once, then vxWriteScalarTimestepPortion with the
// returned time step for each piece. The extremes must be known beforehand, since the portion
// writers do not update them.
int vxInitializeScalarTimestep(hid_t group, double time, int n, float min, float max,
                               int& timestep) {
  return vxpInitializeScalarTimestep(group, time, n, 0, min, max, timestep);
}
int vxWriteScalarTimestepPortion(hid_t group, int timestep, int count, int first,
                                 const float* values) {
  return vxpWriteScalarTimestepPortion(group, 0, timestep, count, first, values);
}
int vxWriteVectorTimestep(hid_t group, double time, int n, int components, const float* values) {
  return vxpWriteVectorTimestep(group, 0, time, n, components, values);
}
int vxWriteVectorTsMinMax(hid_t group, double time, int n, int components, const float* values,
                          float min, float max) {
  return vxpWriteVectorTimestepMinMax(group, 0, time, n, components, values, min, max);
}
int vxInitializeVectorTimestep(hid_t group, double time, int n, int components, float min,
                               float max, int& timestep) {
  return vxpInitializeVectorTimestep(group, time, n, components, 0, min, max, timestep);
}
// Here components is the number written from first_component on: components 1 with first_component
// 2 writes just the second component of count vectors.
int vxWriteVectorTimestepPortion(hid_t group, int timestep, int count, int components, int first,
                                 int first_component, const float* values) {
  return vxpWriteVectorTimestepPortion(group, 0, timestep, count, components, first,
                                       first_component, values);
}
int vxWriteScalarTimestepFloat(hid_t group, double time, int n, const float* values) {
  return vxpWriteScalarTimestep(group, 0, time, n, values);
}
int vxWriteScalarTsMinMaxFloat(hid_t group, double time, int n, const float* values, float min,
                               float max) {
  return vxpWriteScalarTimestepMinMax(group, 0, time, n, values, min, max);
}
int vxWriteVectorTimestepFloat(hid_t group, double time, int n, int components,
                               const float* values) {
  return vxpWriteVectorTimestep(group, 0, time, n, components, values);
}
// The extremes come as doubles although the values are floats; initialize_timestep narrows them
// before storing.
int vxWriteVectorTsMinMaxFloat(hid_t group, double time, int n, int components, const float* values,
                               double min, double max) {
  return vxpWriteVectorTimestepMinMax(group, 0, time, n, components, values, min, max);
}
// Data type 1 also makes a newly created "Mins" and "Maxs" hold doubles.
int vxWriteScalarTimestepDouble(hid_t group, double time, int n, const double* values) {
  return vxpWriteScalarTimestep(group, 1, time, n, values);
}
int vxWriteScalarTsMinMaxDouble(hid_t group, double time, int n, const double* values, double min,
                                double max) {
  return vxpWriteScalarTimestepMinMax(group, 1, time, n, values, min, max);
}
int vxWriteVectorTimestepDouble(hid_t group, double time, int n, int components,
                                const double* values) {
  return vxpWriteVectorTimestep(group, 1, time, n, components, values);
}
int vxWriteVectorTsMinMaxDouble(hid_t group, double time, int n, int components,
                                const double* values, double min, double max) {
  return vxpWriteVectorTimestepMinMax(group, 1, time, n, components, values, min, max);
}

// ---- Activity ----------------------------------------------------------------------------------

int vxInitializeActivityTimestep(hid_t group, int n, int& timestep) {
  // Makes room for one row of flags and returns its one-based number; the flags themselves are
  // written by vxWriteActivityTimestepPortion.
  if (n < 1) return VX_ERR_TOO_FEW_VALUES;
  int level = -1;
  const int read = vxpReadAttributeInt(group, kCompression, 1, &level);
  if (read < 0) return read;
  const auto width = static_cast<hsize_t>(n);
  if (!link_exists(group, "Active")) {
    VxDatasetParams params;
    vxpInitDatasetParams(params, 2, true, level);
    // One flag row per chunk, as for "Values", with a width that cannot change later.
    vxpSetDatasetDim(params, 0, 1, VX_UNLIMITED, 1);
    vxpSetDatasetDim(params, 1, width, width, width);
    hid_t created;
    const int status = vxpCreateDataset(group, "Active", params, H5T_STD_U8LE, created);
    if (status < 0) return status;
    H5Dclose(created);
    timestep = 1;
    return 0;
  }
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  // The rank is tested before dims[1] is looked at, and every later row must be as wide as the
  // first.
  if (vxpGetDataspaceInfoFromName(group, "Active", rank, dims, maxdims) != 2 || dims[1] != width) {
    return VX_ERR_BAD_DATASET;
  }
  OwnedDataset active(H5Dopen2(group, "Active", H5P_DEFAULT));
  OwnedType type(H5Dget_type(active.get()));
  if (!type.ok() || H5Tget_class(type.get()) != H5T_INTEGER) return VX_ERR_BAD_DATASET;
  int num_times = -1;
  vxtGetNumTimes(group, num_times);
  hsize_t row = dims[0];
  // Where a count is kept, flags go no further than the latest time step, so the values must be
  // started first. With a count of 3 and 5 stored rows, row 2 is used again; with 1 stored row,
  // row 1 is added. Without a count, or with 0, the flags follow the last row.
  if (num_times >= 1) row = std::min(row, static_cast<hsize_t>(num_times - 1));
  const hsize_t sizes[2] = {row + 1, width};
  const herr_t grown = vxpGrowDataset(active.get(), sizes);
  if (grown < 0) return VX_ERR_BAD_DATASET;
  timestep = static_cast<int>(row) + 1;
  return 0;
}

int vxWriteActivityTimestepPortion(hid_t group, int timestep, int count, int first,
                                   const unsigned char* flags) {
  // Flags have no components, so they use the same two-dimensional addressing as scalar values.
  return write_portion(group, "Active", H5T_NATIVE_UCHAR, timestep, count, 0, first, 1, flags);
}

int vxWriteActivityTimestep(hid_t group, int n, const unsigned char* flags) {
  int timestep = 0;
  const int status = vxInitializeActivityTimestep(group, n, timestep);
  if (status < 0) return status;
  return vxWriteActivityTimestepPortion(group, timestep, n, 1, flags);
}

// ---- Changing and truncating -------------------------------------------------------------------

int vxChangeScalarValuesTimestepFloat(hid_t group, int timestep, int count, const int* indices,
                                      const float* values) {
  if (!vxpIsGroupType(group, kScalarType)) return VX_ERR_BAD_DATASET;
  if (count < 1) return VX_ERR_TOO_FEW_VALUES;
  // The const_cast only fits the parameter type of the call.
  int status = vxpAccessScalarValuesAtIndices(group, count, indices, timestep, 1,
                                              const_cast<float*>(values), true);
  if (status < 0) return status;
  int num_times = 0, n = 0;
  status = vxGetDatasetNumTimes(group, num_times);
  if (status < 0) return status;
  status = vxGetDatasetNumvals(group, n);
  if (status < 0) return status;
  // The extremes have to come from the whole row: if the old maximum was just overwritten, the
  // changed values alone cannot tell what the new one is.
  std::vector<float> row(static_cast<std::size_t>(n));
  status = vxReadScalarValuesTimestep(group, timestep, n, row.data());
  if (status < 0) return status;
  double min = 0, max = 0;
  vxpTimestepMinMax(group, 0, n, 0, row.data(), min, max);
  // A group without both series is left without them.
  if (link_exists(group, "Mins") && link_exists(group, "Maxs")) {
    const float min_float = static_cast<float>(min), max_float = static_cast<float>(max);
    // The series are addressed by zero-based row, while timestep counts from 1.
    const auto r = static_cast<hsize_t>(timestep - 1);
    write_time_series_row(group, "Mins", r, H5T_NATIVE_FLOAT, &min_float);
    write_time_series_row(group, "Maxs", r, H5T_NATIVE_FLOAT, &max_float);
  }
  return status;
}

// Shortens the dataset by its count alone; no rows are removed. Lowering 5 to 3 makes the next
// time step use row 3 again, as initialize_timestep starts from this attribute.
int vxSetDatasetNumTimes(hid_t group, int num_times) {
  if (num_times < 0) return -1;
  int current = 0;
  if (vxGetDatasetNumTimes(group, current) >= 0) {
    // The count may stay or fall, not rise: with 5 time steps, 5 and 3 are accepted and 7 gives
    // -1.
    if (current < num_times) return -1;
  } else {
    int rank = 0;
    std::vector<hsize_t> dims, maxdims;
    OwnedDataset values(H5Dopen2(group, "Values", H5P_DEFAULT));
    if (!values.ok()) return status_of(values.get());
    OwnedSpace space(H5Dget_space(values.get()));
    if (!space.ok() || H5Sis_simple(space.get()) <= 0) return VX_ERR_BAD_DATASET;
    // A result below 1 covers a failed query and a space without dimensions, so dims[0] exists
    // when it is compared.
    if (vxpGetDataspaceInfo(space.get(), rank, dims, maxdims) < 1 ||
        dims[0] < static_cast<hsize_t>(num_times)) {
      return -1;
    }
  }
  return vxpWriteAttributeInt(group, "NumTimes", 1, &num_times);
}
