// Interface routines of dataset groups, multi-dataset groups and dataset locations.
#include "vexa/detail/datasets.hpp"
#include "vexa/detail/interface.hpp"

using namespace vexa::detail;

namespace {

using DatasetCreator = int (*)(hid_t, std::string_view, std::string_view, std::string_view, int,
                               hid_t&);

// Common path of the scalar and vector creators, which differ only in the function passed as
// create. The status and the new HDF5 id both go to hand_out_group, which fills dataset and
// supplies the return value.
int create_dataset(DatasetCreator create, int location, std::string_view path,
                   std::string_view units, std::string_view time_units, int compression,
                   int& dataset) {
  const hid_t parent = location_of(location);
  // The output and the return value both become -1, so a caller that looks at either one sees the
  // failure. Nothing has been created at this point.
  if (parent < 0) return dataset = -1;
  hid_t id = H5I_INVALID_HID;
  // The trimmed strings are temporaries that last until create returns, so a creator has to copy
  // any text that it wants to keep.
  const int status =
      create(parent, trimmed(path), trimmed(units), trimmed(time_units), compression, id);
  return hand_out_group(status, id, location, dataset);
}

}  // namespace

int VX_CREATE_SCALAR_DATASET(int location, std::string_view path, std::string_view units,
                             std::string_view time_units, int compression, int& dataset) {
  return create_dataset(vxCreateScalarDataset, location, path, units, time_units, compression,
                        dataset);
}

int VX_CREATE_VECTOR_DATASET(int location, std::string_view path, std::string_view units,
                             std::string_view time_units, int compression, int& dataset) {
  return create_dataset(vxCreateVectorDataset, location, path, units, time_units, compression,
                        dataset);
}

// Has its own body because fill_value does not fit the DatasetCreator signature. It also reports
// differently: the return value is the creator's status, so the handle has to be taken from
// dataset, whereas VX_CREATE_SCALAR_DATASET returns what hand_out_group returns.
int VX_CREATE_SCALAR_DSET_EXTNDBL(int location, std::string_view path, std::string_view units,
                                  std::string_view time_units, float fill_value, int compression,
                                  int& dataset) {
  const hid_t parent = location_of(location);
  if (parent < 0) return dataset = -1;
  hid_t id = H5I_INVALID_HID;
  const int status = vxCreateScalarDsetExtndbl(parent, trimmed(path), trimmed(units),
                                               trimmed(time_units), fill_value, compression, id);
  hand_out_group(status, id, location, dataset);
  return status;
}

int VX_EXTEND_SCALAR_DATASET(int dataset, int n) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxExtendScalarDataset(id, n);
}

int VX_DATASET_REFTIME(int dataset, double julian) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxDatasetReftime(id, julian);
}

// The order of the checks decides the error code: a bad handle gives -1 before the buffer is
// looked at, and a buffer that holds() rejects gives VX_ERR_OUT_OF_RANGE before anything is
// written. With both wrong, the caller sees -1.
int VX_WRITE_SCALAR_TIMESTEP(int dataset, double time, int n, std::span<const float> values) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  // values.data() drops the length of the span, so this is the last point where n can be compared
  // with the real buffer.
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return vxWriteScalarTimestep(id, time, n, values.data());
}

// min and max are passed on as given and are not compared with values here, so the caller has to
// supply the right extremes for the n values.
int VX_WRITE_SCALAR_TS_MIN_MAX(int dataset, double time, int n, std::span<const float> values,
                               float min, float max) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return vxWriteScalarTsMinMax(id, time, n, values.data(), min, max);
}

// No values are passed yet, which is why the extremes come as arguments. The number set in
// timestep is the one to hand to VX_WRITE_SCALAR_TIMESTEP_PORTION, so this call comes before the
// portions. With a bad handle timestep keeps its old value.
int VX_INITIALIZE_SCALAR_TIMESTEP(int dataset, double time, int n, float min, float max,
                                  int& timestep) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxInitializeScalarTimestep(id, time, n, min, max, timestep);
}

// n is the size of this portion and not of the whole timestep, so the span needs n values only.
// values starts with the first value of the portion; first is not used as an offset into it here.
int VX_WRITE_SCALAR_TIMESTEP_PORTION(int dataset, int timestep, int n, int first,
                                     std::span<const float> values) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return vxWriteScalarTimestepPortion(id, timestep, n, first, values.data());
}

int VX_WRITE_VECTOR_TIMESTEP(int dataset, double time, int n, int components,
                             std::span<const float> values) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  // The product is formed in long long because two ordinary ints can overflow int: 800,000,000
  // values of 3 components make 2,400,000,000, above the 32-bit limit of 2,147,483,647. An
  // overflowed product could let a buffer pass that is far too short.
  if (!holds(values, static_cast<long long>(n) * components)) return VX_ERR_OUT_OF_RANGE;
  return vxWriteVectorTimestep(id, time, n, components, values.data());
}

int VX_WRITE_VECTOR_TS_MIN_MAX(int dataset, double time, int n, int components,
                               std::span<const float> values, float min, float max) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(values, static_cast<long long>(n) * components)) return VX_ERR_OUT_OF_RANGE;
  return vxWriteVectorTsMinMax(id, time, n, components, values.data(), min, max);
}

int VX_INITIALIZE_VECTOR_TIMESTEP(int dataset, double time, int n, int components, float min,
                                  float max, int& timestep) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxInitializeVectorTimestep(id, time, n, components, min, max, timestep);
}

// Both counts describe the portion, not the timestep: 100 values of 2 components need 200 floats,
// whatever first and first_component are.
int VX_WRITE_VECTOR_TIMESTEP_PORTION(int dataset, int timestep, int n, int components, int first,
                                     int first_component, std::span<const float> values) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(values, static_cast<long long>(n) * components)) return VX_ERR_OUT_OF_RANGE;
  return vxWriteVectorTimestepPortion(id, timestep, n, components, first, first_component,
                                      values.data());
}

int VX_INITIALIZE_ACTIVITY_TIMESTEP(int dataset, int n, int& timestep) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxInitializeActivityTimestep(id, n, timestep);
}

// Flags are written as one byte per value, whereas the activity readings further down return them
// as int.
int VX_WRITE_ACTIVITY_TIMESTEP(int dataset, int n, std::span<const unsigned char> flags) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(flags, n)) return VX_ERR_OUT_OF_RANGE;
  return vxWriteActivityTimestep(id, n, flags.data());
}

int VX_WRITE_ACTIVITY_TIMESTEP_PORTION(int dataset, int timestep, int n, int first,
                                       std::span<const unsigned char> flags) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(flags, n)) return VX_ERR_OUT_OF_RANGE;
  return vxWriteActivityTimestepPortion(id, timestep, n, first, flags.data());
}

// indices and values are parallel arrays. count applies to both, so each is checked on its own,
// and one short span rejects the whole call before any value is changed.
int VX_CHANGE_SCALAR_VALUES_TIMESTEP_FLOAT(int dataset, int timestep, int count,
                                           std::span<const int> indices,
                                           std::span<const float> values) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(indices, count) || !holds(values, count)) return VX_ERR_OUT_OF_RANGE;
  return vxChangeScalarValuesTimestepFloat(id, timestep, count, indices.data(), values.data());
}

int VX_SET_DATASET_NUM_TIMES(int dataset, int num_times) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxSetDatasetNumTimes(id, num_times);
}

// ---- Reading -----------------------------------------------------------------------------------

namespace {

// Adapter for the queries that yield one int: it resolves the handle and lets query fill value.
// With a bad handle query does not run and value keeps what it held, so callers have to test the
// return value first.
int count_of(int (*query)(hid_t, int&), int dataset, int& value) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : query(id, value);
}

}  // namespace

int VX_GET_DATASET_NUM_TIMES(int dataset, int& num_times) {
  return count_of(vxGetDatasetNumTimes, dataset, num_times);
}
int VX_GET_DATASET_NUMVALS(int dataset, int& n) {
  return count_of(vxGetDatasetNumvals, dataset, n);
}
int VX_GET_DATASET_NUMACTIVE(int dataset, int& n) {
  return count_of(vxGetDatasetNumactive, dataset, n);
}
int VX_GET_DATASET_NUMCOMPONENTS(int dataset, int& n) {
  return count_of(vxGetDatasetNumcomponents, dataset, n);
}

int VX_GET_DATASET_TIME_UNITS(int dataset, std::string& units) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxGetDatasetTimeUnits(id, units);
}

int VX_GET_DATASET_REFTIME(int dataset, double& julian) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxGetDatasetReftime(id, julian);
}

// The buffer must have room for the count that the caller asks for; VX_GET_DATASET_NUM_TIMES
// supplies the number to size it with.
int VX_GET_DATASET_TIMES(int dataset, int num_times, std::span<double> times) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(times, num_times)) return VX_ERR_OUT_OF_RANGE;
  return vxGetDatasetTimes(id, num_times, times.data());
}

// The result has one float per timestep, so the buffer is checked against num_times and not
// against the number of values in a timestep.
int VX_GET_DATASET_MINS(int dataset, int num_times, std::span<float> values) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(values, num_times)) return VX_ERR_OUT_OF_RANGE;
  return vxGetDatasetMins(id, num_times, values.data());
}

int VX_GET_DATASET_MAXS(int dataset, int num_times, std::span<float> values) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(values, num_times)) return VX_ERR_OUT_OF_RANGE;
  return vxGetDatasetMaxs(id, num_times, values.data());
}

int VX_READ_SCALAR_VALUES_TIMESTEP(int dataset, int timestep, int n, std::span<float> values) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return vxReadScalarValuesTimestep(id, timestep, n, values.data());
}

int VX_READ_SCALAR_VALUES_AT_INDEX(int dataset, int index, int first_timestep, int num_timesteps,
                                   std::span<float> values) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(values, num_timesteps)) return VX_ERR_OUT_OF_RANGE;
  return vxReadScalarValuesAtIndex(id, index, first_timestep, num_timesteps, values.data());
}

int VX_READ_SCALAR_VALUES_AT_INDICES_FLOAT(int dataset, int count, std::span<const int> indices,
                                           int first_timestep, int num_timesteps,
                                           std::span<float> values) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  // The two buffers have different sizes: indices needs count entries, values needs count *
  // num_timesteps. For 3 indices over 4 timesteps that is 3 ints and 12 floats.
  if (!holds(indices, count) || !holds(values, static_cast<long long>(count) * num_timesteps)) {
    return VX_ERR_OUT_OF_RANGE;
  }
  return vxReadScalarValuesAtIndicesFloat(id, count, indices.data(), first_timestep, num_timesteps,
                                          values.data());
}

int VX_READ_VECTOR_VALUES_TIMESTEP(int dataset, int timestep, int n, int components,
                                   std::span<float> values) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(values, static_cast<long long>(n) * components)) return VX_ERR_OUT_OF_RANGE;
  return vxReadVectorValuesTimestep(id, timestep, n, components, values.data());
}

int VX_READ_VECTOR_VALUES_AT_INDEX(int dataset, int index, int first_timestep, int num_timesteps,
                                   int components, std::span<float> values) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  // A single index is read over time, so the factor is the number of timesteps: 10 timesteps of 3
  // components need 30 floats.
  if (!holds(values, static_cast<long long>(num_timesteps) * components)) {
    return VX_ERR_OUT_OF_RANGE;
  }
  return vxReadVectorValuesAtIndex(id, index, first_timestep, num_timesteps, components,
                                   values.data());
}

int VX_READ_ACTIVITY_TIMESTEP(int dataset, int timestep, int n, std::span<int> flags) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(flags, n)) return VX_ERR_OUT_OF_RANGE;
  // The library call fills bytes while the caller wants ints, hence the temporary vector. A
  // negative n would turn into a huge size_t and make the allocation throw, so it is raised to 0.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max(n, 0)));
  const int status = vxReadActivityTimestep(id, timestep, n, bytes.data());
  // The status is part of the loop condition, so after a failure flags keeps its old contents. A
  // nonzero byte becomes 1: bytes 0, 1, 255 give flags 0, 1, 1.
  for (std::size_t i = 0; status >= 0 && i < bytes.size(); ++i) flags[i] = bytes[i] != 0 ? 1 : 0;
  return status;
}

int VX_READ_ACTIVE_VALS_AT_INDEX(int dataset, int index, int first_timestep, int num_timesteps,
                                 std::span<int> flags) {
  const hid_t id = group_of(dataset);
  if (id < 0) return -1;
  if (!holds(flags, num_timesteps)) return VX_ERR_OUT_OF_RANGE;
  // One byte per timestep here, not per value, with the same guard against a negative count as in
  // VX_READ_ACTIVITY_TIMESTEP.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max(num_timesteps, 0)));
  const int status =
      vxReadActiveValsAtIndex(id, index, first_timestep, num_timesteps, bytes.data());
  for (std::size_t i = 0; status >= 0 && i < bytes.size(); ++i) flags[i] = bytes[i] != 0 ? 1 : 0;
  return status;
}

// There is no output parameter for the handle, so the return value is all that the caller gets.
// The local handle only fills the argument that hand_out_group requires.
int VX_SCALAR_DATASET_GROUP_ID(int location) {
  const hid_t parent = location_of(location);
  if (parent < 0) return -1;
  hid_t id = H5I_INVALID_HID;
  int handle = 0;
  return hand_out_group(vxScalarDatasetGroupId(parent, id), id, location, handle);
}

int VX_VECTOR_DATASET_GROUP_ID(int location) {
  const hid_t parent = location_of(location);
  if (parent < 0) return -1;
  hid_t id = H5I_INVALID_HID;
  int handle = 0;
  return hand_out_group(vxVectorDatasetGroupId(parent, id), id, location, handle);
}

// count and max_length are outputs here and inputs of VX_GET_SCALAR_DATASET_PATHS, so a caller
// runs this routine first and passes both numbers on.
int VX_GET_SCALAR_DATASETS_INFO(int location, int& count, int& max_length) {
  return search_size(vxGetScalarDatasetsInfo, location, count, max_length);
}
int VX_GET_SCALAR_DATASET_PATHS(int location, int count, int max_length,
                                std::vector<std::string>& paths) {
  return search_paths(vxGetScalarDatasetPaths, location, count, max_length, paths);
}
int VX_GET_VECTOR_DATASETS_INFO(int location, int& count, int& max_length) {
  return search_size(vxGetVectorDatasetsInfo, location, count, max_length);
}
int VX_GET_VECTOR_DATASET_PATHS(int location, int count, int max_length,
                                std::vector<std::string>& paths) {
  return search_paths(vxGetVectorDatasetPaths, location, count, max_length, paths);
}

// ---- Multi-dataset groups and locations --------------------------------------------------------

int VX_SETUP_TO_WRITE_DATASETS(std::string_view file_name, std::string_view multi_path,
                               std::string_view inside_path, std::string_view guid, int option,
                               int& file, int& group) {
  hid_t file_id = H5I_INVALID_HID, group_id = H5I_INVALID_HID;
  const int status =
      vxSetupToWriteDatasets(trimmed(file_name), trimmed(multi_path), trimmed(inside_path),
                             trimmed(guid), option, file_id, group_id);
  // Nothing is adopted on failure, so there is no handle to drop. Both outputs carry the negative
  // status, which find_handle rejects if it is used as a handle.
  if (status < 0) {
    file = group = status;
    return status;
  }
  // The file is adopted first because the entry of the group records the file's handle as its
  // owner. In an empty table file becomes 1 and group becomes 2 with owner 1, so closing the file
  // drops the group as well.
  file = adopt(file_id, VX_KIND_FILE, 0);
  group = adopt(group_id, VX_KIND_GROUP, file);
  return status;
}

int VX_CREATE_MULTI_DATASETS_GROUP(int location, std::string_view path, std::string_view guid,
                                   int& group) {
  const hid_t parent = location_of(location);
  if (parent < 0) return group = -1;
  hid_t id = H5I_INVALID_HID;
  const int status = vxCreateMultiDatasetsGroup(parent, trimmed(path), trimmed(guid), id);
  // The result of hand_out_group is not passed on: the caller gets the creator's status as the
  // return value and has to take the handle from group.
  hand_out_group(status, id, location, group);
  return status;
}

int VX_GET_GRP_PTHS_SZ_MLT_DSETS(int location, int& count, int& max_length) {
  return search_size(vxGetGrpPthsSzMltDsets, location, count, max_length);
}

int VX_GET_ALL_GRP_PATHS_MLT_DSETS(int location, int count, int max_length,
                                   std::vector<std::string>& paths) {
  return search_paths(vxGetAllGrpPathsMltDsets, location, count, max_length, paths);
}

int VX_GET_DATASETS_SDO_GUID(int group, std::string& guid) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : vxGetDatasetsSdoGuid(id, guid);
}

int VX_OPEN_MULTI_DATASETS_GROUP(int location, int& group) {
  const hid_t parent = location_of(location);
  if (parent < 0) return group = -1;
  hid_t id = H5I_INVALID_HID;
  const int status = vxOpenMultiDatasetsGroup(parent, id);
  return hand_out_group(status, id, location, group);
}

// location is not a handle here, unlike in the creators above: it is a plain value that goes to
// the library call without a look at the handle table.
int VX_SCALAR_DATA_LOCATION(int dataset, int location) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxScalarDataLocation(id, location);
}

int VX_VECTOR_2D_DATA_LOCS(int dataset, int location_i, int location_j) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxVector2DDataLocs(id, location_i, location_j);
}

int VX_VECTOR_3D_DATA_LOCS(int dataset, int location_i, int location_j, int location_k) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxVector3DDataLocs(id, location_i, location_j, location_k);
}

int VX_GET_SCALAR_DATA_LOC(int dataset, int& location) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxGetScalarDataLoc(id, location);
}

int VX_GET_VECTOR_2D_DATA_LOCS(int dataset, int& location_i, int& location_j) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxGetVector2DDataLocs(id, location_i, location_j);
}

// If the handle does not resolve, none of the three outputs is written.
int VX_GET_VECTOR_3D_DATA_LOCS(int dataset, int& location_i, int& location_j, int& location_k) {
  const hid_t id = group_of(dataset);
  return id < 0 ? -1 : vxGetVector3DDataLocs(id, location_i, location_j, location_k);
}
