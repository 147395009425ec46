// VEXA: the model-data library of QUENLO, over HDF5. This is the only header a program includes.
//
// Conventions of every VX_ routine:
// - The return value is the status: negative on failure, else 0, 1, a count or a new handle, as the
//   routine says. Routines that create or open something return the new handle, which they also
//   store into their output argument.
// - File, group and dataset ids are handles: positive 32-bit numbers that count up from 1 and are
//   never reused. An unknown, closed, zero or negative handle is a failure (−1 unless a routine
//   names another status), so the handle of a failed open may be passed on safely.
// - Closing a file drops every handle of that file; VX_CLOSE drops them all.
// - Names, paths, units and ids lose their trailing blanks before they reach the file.
// - Time-step numbers and value indices count from 1. Arrays are the caller's, never resized: a
//   span shorter than the count it must hold gives VX_ERR_OUT_OF_RANGE.
// - The library never prints (but for three diagnostic readers), never stops and never prompts.
//
// Nothing here includes HDF5's headers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Status codes.
inline constexpr int VX_SUCCESS = 0;
inline constexpr int VX_FAILURE = -1;
inline constexpr int VX_ERR_COUNT_MISMATCH = -2;  // open-identifier count changed
inline constexpr int VX_ERR_BAD_IDENTIFIER = -3;  // an open identifier of no valid kind
inline constexpr int VX_ERR_NOT_HDF5 = -4001;
inline constexpr int VX_ERR_NOT_VEXA = -4002;
inline constexpr int VX_ERR_SPACE_NOT_SIMPLE = -4101;
inline constexpr int VX_ERR_WRONG_TYPE_CLASS = -4201;
inline constexpr int VX_ERR_OUT_OF_RANGE = -4301;
inline constexpr int VX_ERR_TOO_FEW_VALUES = -4302;
inline constexpr int VX_ERR_BAD_DATASET = -4304;
inline constexpr int VX_ERR_ELEM_COUNT = -4501;
inline constexpr int VX_ERR_NODE_COUNT = -4502;
inline constexpr int VX_ERR_NOT_MESH = -4503;
inline constexpr int VX_ERR_NO_ELEM_TYPES = -4505;
inline constexpr int VX_ERR_GRID_VALUE = -4601;
inline constexpr int VX_ERR_GRID_DIMENSIONS = -4602;
inline constexpr int VX_ERR_EXTRUSION_TYPE = -4603;
inline constexpr int VX_ERR_GRID_COUNT = -4604;
inline constexpr int VX_ERR_INCONSISTENT = -9901;

// Property type codes of VX_GET_PROPERTY_TYPE.
inline constexpr int VX_TYPE_INT = 1;
inline constexpr int VX_TYPE_FLOAT = 2;
inline constexpr int VX_TYPE_DOUBLE = 3;
inline constexpr int VX_TYPE_STRING = 4;
inline constexpr int VX_TYPE_UINT = 5;
inline constexpr int VX_TYPE_OTHER = 11;

// Kinds of an open identifier, as VX_GET_OPEN_IDENTIFIERS_INFO reports them.
inline constexpr int VX_KIND_FILE = 1;
inline constexpr int VX_KIND_GROUP = 2;
inline constexpr int VX_KIND_DATATYPE = 3;
inline constexpr int VX_KIND_DATASPACE = 4;
inline constexpr int VX_KIND_DATASET = 5;
inline constexpr int VX_KIND_ATTRIBUTE = 6;

// Options of VX_SETUP_TO_WRITE_DATASETS.
inline constexpr int VX_SETUP_KEEP = 0;    // open (create when missing or empty), keep contents
inline constexpr int VX_SETUP_CREATE = 1;  // create anew, truncating an existing file
inline constexpr int VX_SETUP_EMPTY = 2;   // open (create when missing or empty), empty the group

inline constexpr int VX_MESSAGE_LENGTH = 255;  // error-stack messages are cut to this length
inline constexpr int VX_MAX_MESSAGES = 256;  // later messages are dropped until the stack is freed

// One open object of a file.
struct VxOpenIdentifier {
  int id = 0;        // the handle
  int kind = 0;      // VX_KIND_...
  std::string name;  // its path in the file, at most 511 characters
};

// ---- Library frame ---------------------------------------------------------------------------
int VX_INITIALIZE();
int VX_CLOSE();
int VX_GET_NUM_OPEN_IDENTIFIERS(int file, int& count);
int VXI_CLOSE_OPEN_IDENTIFIERS(int file);

// Core operations for a host that inspects the library.
int vxGetNumErrorMessages(int& count);
int vxGetErrorMessages(int count, std::vector<std::string>& messages);
int vxGetNumOpenIdentifiers(int file, int& count);
int vxiCloseOpenIdentifiers(int file);
int vxGetOpenIdentifiersInfo(int file, int count, std::vector<VxOpenIdentifier>& records);
int vxSelectFileTypes(bool big_endian);
std::int64_t vxGetReadPortionSize();
int vxSetReadPortionSize(std::int64_t size);

// ---- Files and groups ------------------------------------------------------------------------
int VX_CREATE_FILE(std::string_view name, bool overwrite, int& file);
int VX_OPEN_FILE(std::string_view name, bool read_only, int& file);
int VX_CLOSE_FILE(int file);
// Why VX_OPEN_FILE refuses the file, in words for a message ("there is no such file", "it is not
// an HDF5 file", "its \"File Type\" is not a text", ...); empty when the file opens.
std::string VX_FILE_REFUSAL(std::string_view name);
int VX_GET_LIBRARY_VERSION(float& version);
int VX_GET_LIBRARY_VERSION_FILE(int file, float& version);
int VX_CREATE_GENERIC_GROUP(int location, std::string_view path, int& group);
int VX_CREATE_GROUP_FOR_MESH(int location, std::string_view path, int& group);
int VX_CREATE_GROUP_FOR_GRID(int location, std::string_view path, int& group);
int VX_CREATE_GROUP_FOR_XSEC(int location, std::string_view path, int& group);
int VX_OPEN_GROUP(int location, std::string_view path, int& group);
int VX_CLOSE_GROUP(int group);
int VX_GET_GROUP_ABSOLUTE_PATH_SIZE(int group, int& size);
int VX_GET_GROUP_ABSOLUTE_PATH(int group, int size, std::string& path);

// Group searches: the size form gives the number of groups and the longest path length plus one;
// the path form fills at most `count` paths shorter than `max_length`, relative to the location.
int VX_GRP_PTHS_SZ_FOR_MESHES(int location, int& count, int& max_length);
int VX_GRP_PTHS_SZ_FOR_GRIDS(int location, int& count, int& max_length);
int VX_GRP_PTHS_SZ_FOR_XSECS(int location, int& count, int& max_length);
int VX_GRP_PTHS_SZ_FOR_GEOM_PTHS(int location, int& count, int& max_length);
int VX_GET_GROUP_PATHS_FOR_MESHES(int location, int count, int max_length,
                                  std::vector<std::string>& paths);
int VX_GET_GROUP_PATHS_FOR_GRIDS(int location, int count, int max_length,
                                 std::vector<std::string>& paths);
int VX_GET_GROUP_PATHS_FOR_XSECS(int location, int count, int max_length,
                                 std::vector<std::string>& paths);
int VX_GRP_PTHS_FOR_GEOM_PTHS(int location, int count, int max_length,
                              std::vector<std::string>& paths);

// ---- Properties ------------------------------------------------------------------------------
// compression: −1 none, 1–9 deflate level (fewer than 50 values are never compressed).
int VX_CREATE_PROPERTY_GROUP(int location, int& group);
int VX_OPEN_PROPERTY_GROUP(int location, int& group);
int VX_WRITE_PROPERTY_STRING(int group, std::string_view name, std::string_view text);
int VX_WRITE_PROPERTY_UINT(int group, std::string_view name, int n,
                           std::span<const unsigned> values, int compression);
int VX_WRITE_PROPERTY_INT(int group, std::string_view name, int n, std::span<const int> values,
                          int compression);
int VX_WRITE_PROPERTY_FLOAT(int group, std::string_view name, int n, std::span<const float> values,
                            int compression);
int VX_WRITE_PROPERTY_DOUBLE(int group, std::string_view name, int n,
                             std::span<const double> values, int compression);
int VX_DOES_PROP_W_NAME_EXIST(int group, std::string_view name, bool& exists);
int VX_GET_PROPERTY_NUMBER(int group, std::string_view name, int& n);
int VX_GET_PROPERTY_STRING_LENGTH(int group, std::string_view name, int& count, int& length);
int VX_GET_PROPERTY_TYPE(int group, std::string_view name, int& type);
int VX_READ_PROPERTY_STRING(int group, std::string_view name, int count, int max_length,
                            std::vector<std::string>& strings);
int VX_READ_PROPERTY_INT(int group, std::string_view name, int n, std::span<int> values);
int VX_READ_PROPERTY_FLOAT(int group, std::string_view name, int n, std::span<float> values);
int VX_READ_PROPERTY_DOUBLE(int group, std::string_view name, int n, std::span<double> values);

// ---- Coordinate systems, reference time and calendar -----------------------------------------
int VX_CREATE_COORDINATE_GROUP(int location, int& group);
int VX_OPEN_COORDINATE_GROUP(int location, int& group);
int VX_SET_HORIZ_DATUM(int group, int value);
int VX_SET_HORIZ_UNITS(int group, int value);
int VX_SET_VERT_DATUM(int group, int value);
int VX_SET_VERT_UNITS(int group, int value);
int VX_SET_LAT(int group, int value);
int VX_SET_LON(int group, int value);
int VX_SET_UTM_ZONE(int group, int value);
int VX_SET_SPC_ZONE(int group, int value);
int VX_SET_HPGN_AREA(int group, int value);
int VX_SET_ELLIPSE(int group, int value);
int VX_GET_HORIZ_DATUM(int group, int& value);
int VX_GET_HORIZ_UNITS(int group, int& value);
int VX_GET_VERT_DATUM(int group, int& value);
int VX_GET_VERT_UNITS(int group, int& value);
int VX_GET_LAT(int group, int& value);
int VX_GET_LON(int group, int& value);
int VX_GET_UTM_ZONE(int group, int& value);
int VX_GET_SPC_ZONE(int group, int& value);
int VX_GET_HPGN_AREA(int group, int& value);
int VX_GET_ELLIPSE(int group, int& value);
int VX_SET_CPP_LAT(int group, double value);
int VX_SET_CPP_LON(int group, double value);
int VX_SET_MAJOR_R(int group, double value);
int VX_SET_MINOR_R(int group, double value);
int VX_GET_CPP_LAT(int group, double& value);
int VX_GET_CPP_LON(int group, double& value);
int VX_GET_MAJOR_R(int group, double& value);
int VX_GET_MINOR_R(int group, double& value);
int VX_VECTORS_IN_LOCAL_COORDS(int group);
int VX_ARE_VECTORS_IN_LOCAL_COORDS(int group, int& flag);
int VX_WRITE_REFTIME(int group, double julian);
int VX_READ_REFTIME(int group, double& julian);
int VX_USE_REFTIME(int group, bool& uses);
// era: true for the Common Era. Status 1, or −1 for year 0 and the days dropped in October 1582.
int VX_CALENDAR_TO_JULIAN(bool era, int year, int month, int day, int hour, int minute, int second,
                          double& julian);
int VX_JULIAN_TO_CALENDAR(bool& era, int& year, int& month, int& day, int& hour, int& minute,
                          int& second, double julian);

// ---- Dataset groups: creation and time steps -------------------------------------------------
int VX_CREATE_SCALAR_DATASET(int location, std::string_view path, std::string_view units,
                             std::string_view time_units, int compression, int& dataset);
int VX_CREATE_VECTOR_DATASET(int location, std::string_view path, std::string_view units,
                             std::string_view time_units, int compression, int& dataset);
int VX_CREATE_SCALAR_DSET_EXTNDBL(int location, std::string_view path, std::string_view units,
                                  std::string_view time_units, float fill_value, int compression,
                                  int& dataset);
int VX_EXTEND_SCALAR_DATASET(int dataset, int n);
int VX_DATASET_REFTIME(int dataset, double julian);
int VX_WRITE_SCALAR_TIMESTEP(int dataset, double time, int n, std::span<const float> values);
int VX_WRITE_SCALAR_TS_MIN_MAX(int dataset, double time, int n, std::span<const float> values,
                               float min, float max);
int VX_INITIALIZE_SCALAR_TIMESTEP(int dataset, double time, int n, float min, float max,
                                  int& timestep);
int VX_WRITE_SCALAR_TIMESTEP_PORTION(int dataset, int timestep, int n, int first,
                                     std::span<const float> values);
// Vectors pass component by component within each vector: n·components values.
int VX_WRITE_VECTOR_TIMESTEP(int dataset, double time, int n, int components,
                             std::span<const float> values);
int VX_WRITE_VECTOR_TS_MIN_MAX(int dataset, double time, int n, int components,
                               std::span<const float> values, float min, float max);
int VX_INITIALIZE_VECTOR_TIMESTEP(int dataset, double time, int n, int components, float min,
                                  float max, int& timestep);
int VX_WRITE_VECTOR_TIMESTEP_PORTION(int dataset, int timestep, int n, int components, int first,
                                     int first_component, std::span<const float> values);
int VX_INITIALIZE_ACTIVITY_TIMESTEP(int dataset, int n, int& timestep);
int VX_WRITE_ACTIVITY_TIMESTEP(int dataset, int n, std::span<const unsigned char> flags);
int VX_WRITE_ACTIVITY_TIMESTEP_PORTION(int dataset, int timestep, int n, int first,
                                       std::span<const unsigned char> flags);
int VX_CHANGE_SCALAR_VALUES_TIMESTEP_FLOAT(int dataset, int timestep, int count,
                                           std::span<const int> indices,
                                           std::span<const float> values);
int VX_SET_DATASET_NUM_TIMES(int dataset, int num_times);

// ---- Dataset groups: reading -----------------------------------------------------------------
int VX_GET_DATASET_NUM_TIMES(int dataset, int& num_times);
int VX_GET_DATASET_NUMVALS(int dataset, int& n);
int VX_GET_DATASET_NUMACTIVE(int dataset, int& n);
int VX_GET_DATASET_NUMCOMPONENTS(int dataset, int& n);
int VX_GET_DATASET_TIME_UNITS(int dataset, std::string& units);
int VX_GET_DATASET_REFTIME(int dataset, double& julian);
int VX_GET_DATASET_TIMES(int dataset, int num_times, std::span<double> times);
int VX_GET_DATASET_MINS(int dataset, int num_times, std::span<float> values);
int VX_GET_DATASET_MAXS(int dataset, int num_times, std::span<float> values);
int VX_READ_SCALAR_VALUES_TIMESTEP(int dataset, int timestep, int n, std::span<float> values);
int VX_READ_SCALAR_VALUES_AT_INDEX(int dataset, int index, int first_timestep, int num_timesteps,
                                   std::span<float> values);
// Values come in the dataset's order: per time step the items in increasing index order.
int VX_READ_SCALAR_VALUES_AT_INDICES_FLOAT(int dataset, int count, std::span<const int> indices,
                                           int first_timestep, int num_timesteps,
                                           std::span<float> values);
int VX_READ_VECTOR_VALUES_TIMESTEP(int dataset, int timestep, int n, int components,
                                   std::span<float> values);
int VX_READ_VECTOR_VALUES_AT_INDEX(int dataset, int index, int first_timestep, int num_timesteps,
                                   int components, std::span<float> values);
int VX_READ_ACTIVITY_TIMESTEP(int dataset, int timestep, int n, std::span<int> flags);
int VX_READ_ACTIVE_VALS_AT_INDEX(int dataset, int index, int first_timestep, int num_timesteps,
                                 std::span<int> flags);
int VX_SCALAR_DATASET_GROUP_ID(int location);
int VX_VECTOR_DATASET_GROUP_ID(int location);
int VX_GET_SCALAR_DATASETS_INFO(int location, int& count, int& max_length);
int VX_GET_SCALAR_DATASET_PATHS(int location, int count, int max_length,
                                std::vector<std::string>& paths);
int VX_GET_VECTOR_DATASETS_INFO(int location, int& count, int& max_length);
int VX_GET_VECTOR_DATASET_PATHS(int location, int count, int max_length,
                                std::vector<std::string>& paths);

// ---- Multi-dataset groups and dataset locations ----------------------------------------------
int VX_SETUP_TO_WRITE_DATASETS(std::string_view file_name, std::string_view multi_path,
                               std::string_view inside_path, std::string_view guid, int option,
                               int& file, int& group);
int VX_CREATE_MULTI_DATASETS_GROUP(int location, std::string_view path, std::string_view guid,
                                   int& group);
int VX_GET_GRP_PTHS_SZ_MLT_DSETS(int location, int& count, int& max_length);
int VX_GET_ALL_GRP_PATHS_MLT_DSETS(int location, int count, int max_length,
                                   std::vector<std::string>& paths);
int VX_GET_DATASETS_SDO_GUID(int group, std::string& guid);
int VX_OPEN_MULTI_DATASETS_GROUP(int location, int& group);
int VX_SCALAR_DATA_LOCATION(int dataset, int location);
int VX_VECTOR_2D_DATA_LOCS(int dataset, int location_i, int location_j);
int VX_VECTOR_3D_DATA_LOCS(int dataset, int location_i, int location_j, int location_k);
int VX_GET_SCALAR_DATA_LOC(int dataset, int& location);
int VX_GET_VECTOR_2D_DATA_LOCS(int dataset, int& location_i, int& location_j);
int VX_GET_VECTOR_3D_DATA_LOCS(int dataset, int& location_i, int& location_j, int& location_k);

// ---- Scoped guards ---------------------------------------------------------------------------
// Owns a file or group handle and closes it on every path out of its scope. Call close() where the
// status matters (an output file); the destructor closes silently what is still open.
template <int (*Close)(int)>
class VxScoped {
 public:
  VxScoped() noexcept = default;
  explicit VxScoped(int handle) noexcept : handle_(handle) {}
  VxScoped(const VxScoped&) = delete;
  VxScoped& operator=(const VxScoped&) = delete;
  VxScoped(VxScoped&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
  VxScoped& operator=(VxScoped&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
  }
  ~VxScoped() { close(); }

  int id() const noexcept { return handle_; }
  bool is_open() const noexcept { return handle_ > 0; }
  // Takes a new handle (the output of an open or create), closing the old one.
  int& reset() noexcept {
    close();
    return handle_;
  }
  // Status of the close; 0 when nothing was open.
  int close() noexcept { return handle_ > 0 ? Close(std::exchange(handle_, 0)) : 0; }

 private:
  int handle_ = 0;
};

using VxScopedFile = VxScoped<VX_CLOSE_FILE>;
using VxScopedGroup = VxScoped<VX_CLOSE_GROUP>;

#include "vexa/vexa_geometry.hpp"  // meshes, grids, cross-sections, geometric paths, metadata
