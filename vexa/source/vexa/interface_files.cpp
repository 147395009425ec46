// Interface routines of the library frame, files, groups, properties and coordinate systems.
#include <algorithm>

#include "vexa/detail/interface.hpp"

using namespace vexa::detail;

// ---- Library frame -----------------------------------------------------------------------------

int VX_INITIALIZE() {
  // H5open brings up the HDF5 library before the default file types are set up, so the second call
  // finds it running.
  H5open();
  vxpInitDefaultFileTypes();
  return 0;
}

int VX_CLOSE() {
  // H5close ends all HDF5 ids at once, so the entries are marked closed first. Otherwise an old
  // entry could match an id number that HDF5 issues again after a restart, and a stale handle
  // would reach a different object.
  drop_all_handles();
  H5close();
  return 0;
}

// The file counts among its own identifiers, so count is at least 1: a file with two open groups
// gives 3. The number is both stored and returned. A handle that is dead or not a file gives -1
// and leaves count alone.
int vxGetNumOpenIdentifiers(int file, int& count) {
  const HandleEntry* entry = find_handle(file);
  if (entry == nullptr || entry->kind != VX_KIND_FILE) return -1;
  count = static_cast<int>(open_handles_of_file(file).size());
  return count;
}

// Second half of a pair with vxGetNumOpenIdentifiers: count must be the number which that routine
// gave. If a handle of the file was added or dropped in between, the call ends with
// VX_ERR_COUNT_MISMATCH before records is changed.
int vxGetOpenIdentifiersInfo(int file, int count, std::vector<VxOpenIdentifier>& records) {
  const HandleEntry* file_entry = find_handle(file);
  if (file_entry == nullptr || file_entry->kind != VX_KIND_FILE) return -1;
  const std::vector<int> handles = open_handles_of_file(file);
  if (static_cast<int>(handles.size()) != count) return VX_ERR_COUNT_MISMATCH;
  // The old contents are gone from here on, and an error in the loop leaves the records gathered
  // so far, so the list is complete only when 1 is returned.
  records.clear();
  for (int handle : handles) {
    const HandleEntry* entry = find_handle(handle);
    // The range test relies on the known kinds lying between VX_KIND_FILE and VX_KIND_ATTRIBUTE; a
    // kind numbered outside that range would be refused here.
    if (entry == nullptr || entry->kind < VX_KIND_FILE || entry->kind > VX_KIND_ATTRIBUTE) {
      return VX_ERR_BAD_IDENTIFIER;
    }
    // H5Iget_name stores at most 511 characters and a closing zero, so a longer path is cut. For
    // an object without a name it returns 0, which is no error, and the empty text is recorded.
    char name[512] = "";
    if (H5Iget_name(entry->id, name, sizeof name) < 0) return -1;
    records.push_back({handle, entry->kind, name});
  }
  return 1;
}

int vxiCloseOpenIdentifiers(int file) {
  const HandleEntry* file_entry = find_handle(file);
  if (file_entry == nullptr || file_entry->kind != VX_KIND_FILE) return VX_ERR_COUNT_MISMATCH;
  // Each handle in this list has just passed find_handle and nothing is closed before the
  // partition, so the lambda can dereference the result without a null test. Handles 1 (file), 2
  // and 4 (groups) end up as 2, 4, 1.
  std::vector<int> handles = open_handles_of_file(file);
  // Members first, the file last.
  std::stable_partition(handles.begin(), handles.end(),
                        [](int handle) { return find_handle(handle)->kind != VX_KIND_FILE; });
  for (int handle : handles) {
    const HandleEntry* entry = find_handle(handle);
    // Looked up afresh, because closing an earlier handle may have ended the same HDF5 id held
    // under another number.
    if (entry == nullptr) continue;
    switch (entry->kind) {
      case VX_KIND_FILE: H5Fclose(entry->id); break;
      case VX_KIND_GROUP: H5Gclose(entry->id); break;
      case VX_KIND_DATATYPE: H5Tclose(entry->id); break;
      case VX_KIND_DATASPACE: H5Sclose(entry->id); break;
      case VX_KIND_DATASET: H5Dclose(entry->id); break;
      case VX_KIND_ATTRIBUTE: H5Aclose(entry->id); break;
      default: break;
    }
    drop_handle(handle);
  }
  // open_handles_of_file leaves out entries whose id HDF5 no longer knows, though they are still
  // marked open. This sweep closes them in the table too, so no handle of the file stays usable.
  drop_file_handles(file);
  vxpFreeErrorStack();
  return 1;
}

int VX_GET_NUM_OPEN_IDENTIFIERS(int file, int& count) {
  return vxGetNumOpenIdentifiers(file, count);
}

int VXI_CLOSE_OPEN_IDENTIFIERS(int file) { return vxiCloseOpenIdentifiers(file); }

// ---- Files -------------------------------------------------------------------------------------

int VX_CREATE_FILE(std::string_view name, bool overwrite, int& file) {
  hid_t id;
  const int status = vxCreateFile(trimmed(name), id, overwrite);
  // The return value and file are the same number: a handle of 1 or more, or the negative status.
  // id has no initial value, so it is read only when the status is not negative. The 0 makes
  // adopt() enter the file as its own owner.
  file = status < 0 ? status : adopt(id, VX_KIND_FILE, 0);
  return file;
}

int VX_OPEN_FILE(std::string_view name, bool read_only, int& file) {
  hid_t id;
  const int status = vxOpenFile(trimmed(name), id, read_only);
  // Each successful call adds a new entry, so opening the same file twice gives two handles, each
  // with its own set of members.
  file = status < 0 ? status : adopt(id, VX_KIND_FILE, 0);
  return file;
}

std::string VX_FILE_REFUSAL(std::string_view name) { return vxFileRefusal(trimmed(name)); }

int VX_CLOSE_FILE(int file) {
  const HandleEntry* entry = find_handle(file);
  if (entry == nullptr || entry->kind != VX_KIND_FILE) return -1;
  const int status = vxCloseFile(entry->id);
  // The handles go whatever the status is. Groups that were handed out under this file become
  // unusable too, even when vxCloseFile reports a failure.
  drop_file_handles(file);
  return status;
}

int VX_GET_LIBRARY_VERSION(float& version) { return vxGetLibraryVersion(version); }

// location_of accepts groups as well as files, so a group handle gets past the check here.
int VX_GET_LIBRARY_VERSION_FILE(int file, float& version) {
  const hid_t id = location_of(file);
  return id < 0 ? -1 : vxGetLibraryVersionFile(id, version);
}

// ---- Groups ------------------------------------------------------------------------------------

namespace {

using GroupCreator = int (*)(hid_t, std::string_view, hid_t&);

// Common path of the four group creators, which differ only in the function passed as create. A
// bad location sets both group and the return value to -1 without calling it.
int create_group(GroupCreator create, int location, std::string_view path, int& group) {
  const hid_t parent = location_of(location);
  if (parent < 0) return group = -1;
  hid_t id = H5I_INVALID_HID;
  const int status = create(parent, trimmed(path), id);
  return hand_out_group(status, id, location, group);
}

}  // namespace

int VX_CREATE_GENERIC_GROUP(int location, std::string_view path, int& group) {
  return create_group(vxCreateGenericGroup, location, path, group);
}

int VX_CREATE_GROUP_FOR_MESH(int location, std::string_view path, int& group) {
  return create_group(vxCreateGroupForMesh, location, path, group);
}

int VX_CREATE_GROUP_FOR_GRID(int location, std::string_view path, int& group) {
  return create_group(vxCreateGroupForGrid, location, path, group);
}

int VX_CREATE_GROUP_FOR_XSEC(int location, std::string_view path, int& group) {
  return create_group(vxCreateGroupForXsec, location, path, group);
}

int VX_OPEN_GROUP(int location, std::string_view path, int& group) {
  const hid_t parent = location_of(location);
  if (parent < 0) return group = -1;
  hid_t id = H5I_INVALID_HID;
  const int status = vxOpenGroup(parent, trimmed(path), id);
  return hand_out_group(status, id, location, group);
}

int VX_CLOSE_GROUP(int group) {
  const hid_t id = group_of(group);
  if (id < 0) return -1;
  const int status = vxCloseGroup(id);
  // Only this one number is dropped, also after a failed close. The table records the owning file
  // and not the parent group, so handles opened below the group are left as they are, unlike in
  // VX_CLOSE_FILE.
  drop_handle(group);
  return status;
}

// size is the number that VX_GET_GROUP_ABSOLUTE_PATH takes as input, so this routine is called
// first.
int VX_GET_GROUP_ABSOLUTE_PATH_SIZE(int group, int& size) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : vxGetGroupAbsolutePathSize(id, size);
}

int VX_GET_GROUP_ABSOLUTE_PATH(int group, int size, std::string& path) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : vxGetGroupAbsolutePath(id, size, path);
}

// The size routines and the path routines work in pairs: count and max_length set here are the
// inputs of VX_GET_GROUP_PATHS_FOR_MESHES, and likewise for grids, cross-section groups and
// geometry paths.
int VX_GRP_PTHS_SZ_FOR_MESHES(int location, int& count, int& max_length) {
  return search_size(vxGrpPthsSzForMeshes, location, count, max_length);
}
int VX_GRP_PTHS_SZ_FOR_GRIDS(int location, int& count, int& max_length) {
  return search_size(vxGrpPthsSzForGrids, location, count, max_length);
}
int VX_GRP_PTHS_SZ_FOR_XSECS(int location, int& count, int& max_length) {
  return search_size(vxGrpPthsSzForXsecs, location, count, max_length);
}
int VX_GRP_PTHS_SZ_FOR_GEOM_PTHS(int location, int& count, int& max_length) {
  return search_size(vxGrpPthsSzForGeomPths, location, count, max_length);
}
int VX_GET_GROUP_PATHS_FOR_MESHES(int location, int count, int max_length,
                                  std::vector<std::string>& paths) {
  return search_paths(vxGetGroupPathsForMeshes, location, count, max_length, paths);
}
int VX_GET_GROUP_PATHS_FOR_GRIDS(int location, int count, int max_length,
                                 std::vector<std::string>& paths) {
  return search_paths(vxGetGroupPathsForGrids, location, count, max_length, paths);
}
int VX_GET_GROUP_PATHS_FOR_XSECS(int location, int count, int max_length,
                                 std::vector<std::string>& paths) {
  return search_paths(vxGetGroupPathsForXsecs, location, count, max_length, paths);
}
int VX_GRP_PTHS_FOR_GEOM_PTHS(int location, int count, int max_length,
                              std::vector<std::string>& paths) {
  return search_paths(vxGrpPthsForGeomPths, location, count, max_length, paths);
}

// ---- Properties --------------------------------------------------------------------------------

int VX_CREATE_PROPERTY_GROUP(int location, int& group) {
  const hid_t parent = location_of(location);
  if (parent < 0) return group = -1;
  hid_t id = H5I_INVALID_HID;
  const int status = vxCreatePropertyGroup(parent, id);
  return hand_out_group(status, id, location, group);
}

int VX_OPEN_PROPERTY_GROUP(int location, int& group) {
  const hid_t parent = location_of(location);
  if (parent < 0) return group = -1;
  hid_t id = H5I_INVALID_HID;
  const int status = vxOpenPropertyGroup(parent, id);
  return hand_out_group(status, id, location, group);
}

int VX_WRITE_PROPERTY_STRING(int group, std::string_view name, std::string_view text) {
  const hid_t id = location_of(group);
  if (id < 0) return -1;
  // Kept in a named string because both its length and its characters are needed. The length is
  // taken after trimming and without the closing zero, so a trimmed text of abc gives 3.
  const std::string value = trimmed(text);
  return vxWritePropertyString(id, trimmed(name).c_str(), 1, static_cast<int>(value.size()),
                               value.c_str());
}

// The numeric property writers share this shape. The handle may be that of a file or a group,
// since location_of takes both. The trimmed name is a temporary, so its c_str() is valid only
// until the library call returns.
int VX_WRITE_PROPERTY_UINT(int group, std::string_view name, int n,
                           std::span<const unsigned> values, int compression) {
  const hid_t id = location_of(group);
  if (id < 0) return -1;
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return vxWritePropertyUint(id, trimmed(name).c_str(), n, values.data(), compression);
}

int VX_WRITE_PROPERTY_INT(int group, std::string_view name, int n, std::span<const int> values,
                          int compression) {
  const hid_t id = location_of(group);
  if (id < 0) return -1;
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return vxWritePropertyInt(id, trimmed(name).c_str(), n, values.data(), compression);
}

int VX_WRITE_PROPERTY_FLOAT(int group, std::string_view name, int n, std::span<const float> values,
                            int compression) {
  const hid_t id = location_of(group);
  if (id < 0) return -1;
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return vxWritePropertyFloat(id, trimmed(name).c_str(), n, values.data(), compression);
}

int VX_WRITE_PROPERTY_DOUBLE(int group, std::string_view name, int n,
                             std::span<const double> values, int compression) {
  const hid_t id = location_of(group);
  if (id < 0) return -1;
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return vxWritePropertyDouble(id, trimmed(name).c_str(), n, values.data(), compression);
}

// The answer and the success of the question are separate: exists holds the answer, the return
// value tells whether it could be asked. With a bad handle exists is not written.
int VX_DOES_PROP_W_NAME_EXIST(int group, std::string_view name, bool& exists) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : vxDoesPropWNameExist(id, trimmed(name).c_str(), exists);
}

int VX_GET_PROPERTY_NUMBER(int group, std::string_view name, int& n) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : vxGetPropertyNumber(id, trimmed(name).c_str(), n);
}

// count and length go on as count and max_length of VX_READ_PROPERTY_STRING.
int VX_GET_PROPERTY_STRING_LENGTH(int group, std::string_view name, int& count, int& length) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : vxGetPropertyStringLength(id, trimmed(name).c_str(), count, length);
}

int VX_GET_PROPERTY_TYPE(int group, std::string_view name, int& type) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : vxGetPropertyType(id, trimmed(name).c_str(), type);
}

// There is no holds() test because strings is a vector that the library call can resize, unlike
// the fixed spans of the numeric reads.
int VX_READ_PROPERTY_STRING(int group, std::string_view name, int count, int max_length,
                            std::vector<std::string>& strings) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : vxReadPropertyString(id, trimmed(name).c_str(), count, max_length, strings);
}

// The stored type is not compared with int here; VX_GET_PROPERTY_TYPE lets a caller pick the
// matching read routine, and VX_GET_PROPERTY_NUMBER gives the n to size the buffer with.
int VX_READ_PROPERTY_INT(int group, std::string_view name, int n, std::span<int> values) {
  const hid_t id = location_of(group);
  if (id < 0) return -1;
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return vxReadPropertyInt(id, trimmed(name).c_str(), n, values.data());
}

int VX_READ_PROPERTY_FLOAT(int group, std::string_view name, int n, std::span<float> values) {
  const hid_t id = location_of(group);
  if (id < 0) return -1;
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return vxReadPropertyFloat(id, trimmed(name).c_str(), n, values.data());
}

int VX_READ_PROPERTY_DOUBLE(int group, std::string_view name, int n, std::span<double> values) {
  const hid_t id = location_of(group);
  if (id < 0) return -1;
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return vxReadPropertyDouble(id, trimmed(name).c_str(), n, values.data());
}

// ---- Coordinate systems, reference time and calendar -------------------------------------------

int VX_CREATE_COORDINATE_GROUP(int location, int& group) {
  const hid_t parent = location_of(location);
  if (parent < 0) return group = -1;
  hid_t id = H5I_INVALID_HID;
  const int status = vxCreateCoordinateGroup(parent, id);
  // The return value is the creator's status, whereas VX_OPEN_COORDINATE_GROUP returns the result
  // of hand_out_group. The two return values cannot be treated alike; group is where the handle
  // arrives in both.
  hand_out_group(status, id, location, group);
  return status;
}

int VX_OPEN_COORDINATE_GROUP(int location, int& group) {
  const hid_t parent = location_of(location);
  if (parent < 0) return group = -1;
  hid_t id = H5I_INVALID_HID;
  const int status = vxOpenCoordinateGroup(parent, id);
  return hand_out_group(status, id, location, group);
}

namespace {

// This adapter and the three after it carry the coordinate routines: each resolves the handle,
// gives -1 if that fails, and otherwise calls the function it was given. The value goes through
// without a range check at this level.
int set_int(int (*set)(hid_t, int), int group, int value) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : set(id, value);
}
// With a bad handle value is left untouched, so a caller must not read it after -1.
int get_int(int (*get)(hid_t, int&), int group, int& value) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : get(id, value);
}
int set_double(int (*set)(hid_t, double), int group, double value) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : set(id, value);
}
int get_double(int (*get)(hid_t, double&), int group, double& value) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : get(id, value);
}

}  // namespace

int VX_SET_HORIZ_DATUM(int group, int value) { return set_int(vxSetHorizDatum, group, value); }
int VX_SET_HORIZ_UNITS(int group, int value) { return set_int(vxSetHorizUnits, group, value); }
int VX_SET_VERT_DATUM(int group, int value) { return set_int(vxSetVertDatum, group, value); }
int VX_SET_VERT_UNITS(int group, int value) { return set_int(vxSetVertUnits, group, value); }
int VX_SET_LAT(int group, int value) { return set_int(vxSetLat, group, value); }
int VX_SET_LON(int group, int value) { return set_int(vxSetLon, group, value); }
int VX_SET_UTM_ZONE(int group, int value) { return set_int(vxSetUtmZone, group, value); }
int VX_SET_SPC_ZONE(int group, int value) { return set_int(vxSetSpcZone, group, value); }
int VX_SET_HPGN_AREA(int group, int value) { return set_int(vxSetHpgnArea, group, value); }
int VX_SET_ELLIPSE(int group, int value) { return set_int(vxSetEllipse, group, value); }
int VX_GET_HORIZ_DATUM(int group, int& value) { return get_int(vxGetHorizDatum, group, value); }
int VX_GET_HORIZ_UNITS(int group, int& value) { return get_int(vxGetHorizUnits, group, value); }
int VX_GET_VERT_DATUM(int group, int& value) { return get_int(vxGetVertDatum, group, value); }
int VX_GET_VERT_UNITS(int group, int& value) { return get_int(vxGetVertUnits, group, value); }
int VX_GET_LAT(int group, int& value) { return get_int(vxGetLat, group, value); }
int VX_GET_LON(int group, int& value) { return get_int(vxGetLon, group, value); }
int VX_GET_UTM_ZONE(int group, int& value) { return get_int(vxGetUtmZone, group, value); }
int VX_GET_SPC_ZONE(int group, int& value) { return get_int(vxGetSpcZone, group, value); }
int VX_GET_HPGN_AREA(int group, int& value) { return get_int(vxGetHpgnArea, group, value); }
int VX_GET_ELLIPSE(int group, int& value) { return get_int(vxGetEllipse, group, value); }
int VX_SET_CPP_LAT(int group, double value) { return set_double(vxSetCppLat, group, value); }
int VX_SET_CPP_LON(int group, double value) { return set_double(vxSetCppLon, group, value); }
int VX_SET_MAJOR_R(int group, double value) { return set_double(vxSetMajorR, group, value); }
int VX_SET_MINOR_R(int group, double value) { return set_double(vxSetMinorR, group, value); }
int VX_GET_CPP_LAT(int group, double& value) { return get_double(vxGetCppLat, group, value); }
int VX_GET_CPP_LON(int group, double& value) { return get_double(vxGetCppLon, group, value); }
int VX_GET_MAJOR_R(int group, double& value) { return get_double(vxGetMajorR, group, value); }
int VX_GET_MINOR_R(int group, double& value) { return get_double(vxGetMinorR, group, value); }

int VX_VECTORS_IN_LOCAL_COORDS(int group) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : vxVectorsInLocalCoords(id);
}

// The flag is an int, so get_int fits although this is a yes-or-no question.
int VX_ARE_VECTORS_IN_LOCAL_COORDS(int group, int& flag) {
  return get_int(vxAreVectorsInLocalCoords, group, flag);
}

int VX_WRITE_REFTIME(int group, double julian) { return set_double(vxWriteReftime, group, julian); }

int VX_READ_REFTIME(int group, double& julian) { return get_double(vxReadReftime, group, julian); }

// The output is a bool, which does not match the function type that get_int takes, so the handle
// is resolved here directly.
int VX_USE_REFTIME(int group, bool& uses) {
  const hid_t id = location_of(group);
  return id < 0 ? -1 : vxUseReftime(id, uses);
}

// A plain conversion that needs no handle and no open file. julian stands last in both directions:
// it is the output here and the input of VX_JULIAN_TO_CALENDAR, whose first seven arguments are
// the outputs.
int VX_CALENDAR_TO_JULIAN(bool era, int year, int month, int day, int hour, int minute, int second,
                          double& julian) {
  return vxCalendarToJulian(era, year, month, day, hour, minute, second, julian);
}

int VX_JULIAN_TO_CALENDAR(bool& era, int& year, int& month, int& day, int& hour, int& minute,
                          int& second, double julian) {
  return vxJulianToCalendar(era, year, month, day, hour, minute, second, julian);
}
