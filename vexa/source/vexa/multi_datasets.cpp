// Multi-dataset groups (the datasets of one mesh or grid, with its Guid), preparing a file for
// writing datasets, and the location codes of dataset groups.
#include <filesystem>

#include "vexa/detail/datasets.hpp"

using namespace vexa::detail;

namespace {

// The creation path stamps this type on the group, and the setup, count and list routines look for
// the same string, so groups already stored under it are found only while it stays unchanged.
constexpr const char* kMultiType = "MULTI DATASETS";
constexpr int kGuidSize = 37;  // 36 characters and the NUL

// The attribute holds a single element, so the address of the by-value parameter serves as the
// array to write.
int write_int(hid_t group, const char* name, int value) {
  return vxpWriteAttributeInt(group, name, 1, &value);
}
int read_int(hid_t group, const char* name, int& value) {
  return vxpReadAttributeInt(group, name, 1, &value);
}

}  // namespace

// When only the Guid write fails, the new group is still open in `group` and the negative status
// comes back; closing it is left to the caller, as vxSetupToWriteDatasets does.
int vxCreateMultiDatasetsGroup(hid_t location, std::string_view path, std::string_view guid,
                               hid_t& group) {
  const int status = vxpCreateGroup(location, path, kMultiType, group);
  if (status < 0) return status;
  return vxpWriteStringDataset(group, "Guid", guid);
}

// `guid` is assigned only after a successful read, so on failure the caller keeps its old text.
int vxGetDatasetsSdoGuid(hid_t group, std::string& guid) {
  std::vector<std::string> texts;
  const int status = vxReadPropertyString(group, "Guid", 1, kGuidSize, texts);
  if (status >= 0) guid = texts.front();
  return status;
}

// Opens the "Datasets" group of a mesh or grid, making it on first use. Any other group type gives
// −1 with `group` invalid.
int vxOpenMultiDatasetsGroup(hid_t location, hid_t& group) {
  group = H5I_INVALID_HID;
  if (!vxpIsGroupType(location, "MESH") && !vxpIsGroupType(location, "GRID")) return -1;
  if (link_exists(location, "Datasets")) {
    group = H5Gopen2(location, "Datasets", H5P_DEFAULT);
    if (group > 0) return 0;
  }
  std::vector<std::string> guid;
  int status;
  // The Guid of the mesh or grid is copied into the new group, which is what ties the two
  // together. Without a readable one the group is created with its type alone.
  if (link_exists(location, "PROPERTIES") &&
      vxReadPropertyString(location, "PROPERTIES/Guid", 1, kGuidSize, guid) >= 0) {
    status = vxCreateMultiDatasetsGroup(location, "Datasets", guid.front(), group);
  } else {
    status = vxpCreateGroup(location, "Datasets", kMultiType, group);
  }
  // Non-negative statuses are folded into 0, the same answer as for a group that already existed.
  return status < 0 ? status : 0;
}

// Call this before vxGetAllGrpPathsMltDsets, which takes the count and the longest path length
// found here.
int vxGetGrpPthsSzMltDsets(hid_t location, int& count, int& max_length) {
  return vxpCountGroupsOfType(location, kMultiType, count, max_length, false);
}

int vxGetAllGrpPathsMltDsets(hid_t location, int count, int max_length,
                             std::vector<std::string>& paths) {
  return vxpGetGroupPathsOfType(location, kMultiType, count, max_length, paths, false);
}

// Returns 1 with both `file` and `group` open and owned by the caller, or a negative status with
// neither handed out.
int vxSetupToWriteDatasets(const std::string& file_name, std::string_view multi_path,
                           std::string_view inside_path, std::string_view guid, int option,
                           hid_t& file, hid_t& group) {
  file = group = H5I_INVALID_HID;
  bool created = false;
  int status;
  if (option == VX_SETUP_CREATE) {
    status = vxCreateFile(file_name, file, true);
    created = true;
  } else {
    status = vxOpenFile(file_name, file, false);
    if (status < 0) {
      // A foreign or damaged file is left alone: only a missing or empty one is created.
      std::error_code error;
      // With the error-code overload file_size doesn't throw: on failure it yields the largest
      // value, which is not 0, so a file whose size can't be read is kept too.
      const bool missing = !std::filesystem::exists(file_name, error);
      if (!missing && std::filesystem::file_size(file_name, error) != 0) return status;
      status = vxCreateFile(file_name, file, true);
      created = true;
    }
  }
  if (status < 0) return status;

  hid_t multi = H5I_INVALID_HID;
  bool multi_created = created;
  if (!created && group_exists(file, multi_path)) {
    multi = H5Gopen2(file, std::string(multi_path).c_str(), H5P_DEFAULT);
    std::string stored;
    // An existing group is accepted only if it has the right type and the same Guid, so datasets
    // of one mesh are not mixed into the group of another.
    if (multi < 0 || !vxpIsGroupType(multi, kMultiType) ||
        vxGetDatasetsSdoGuid(multi, stored) < 0 || stored != guid) {
      if (multi >= 0) H5Gclose(multi);
      H5Fclose(file);
      file = H5I_INVALID_HID;
      return -1;
    }
  } else {
    // Reached for a new file and also for an existing file that lacks this group; either way there
    // is nothing inside to look up later.
    multi_created = true;
    if (vxCreateMultiDatasetsGroup(file, multi_path, guid, multi) < 0) {
      // The creation may have failed after the group was opened, at its Guid, so the id is tested
      // before closing.
      if (multi >= 0) H5Gclose(multi);
      H5Fclose(file);
      file = H5I_INVALID_HID;
      return -1;
    }
  }

  if (inside_path.empty()) {
    if (option == VX_SETUP_EMPTY) {
      // The Guid is a dataset inside the group and goes with the contents, so it is written back;
      // the next setup compares against it.
      vxpDeleteGroupContents(multi);
      vxpWriteStringDataset(multi, "Guid", guid);
    }
    group = multi;
    return 1;
  }
  hid_t inside = H5I_INVALID_HID;
  if (!multi_created && group_exists(multi, inside_path)) {
    inside = H5Gopen2(multi, std::string(inside_path).c_str(), H5P_DEFAULT);
    if (inside >= 0 && option == VX_SETUP_EMPTY) vxpDeleteGroupContents(inside);
  }
  // Covers both a group that isn't there and one that failed to open.
  if (inside < 0 && vxCreateGenericGroup(multi, inside_path, inside) < 0) {
    H5Gclose(multi);
    H5Fclose(file);
    file = H5I_INVALID_HID;
    return -1;
  }
  // HDF5 ids are independent of each other, so the inner group stays usable after its parent is
  // closed.
  H5Gclose(multi);
  group = inside;
  return 1;
}

// The code is stored as given, with no range check.
int vxScalarDataLocation(hid_t group, int location) {
  return write_int(group, "DatasetLocation", location);
}

int vxVector2DDataLocs(hid_t group, int location_i, int location_j) {
  const int status = write_int(group, "DatasetLocationI", location_i);
  return status < 0 ? status : write_int(group, "DatasetLocationJ", location_j);
}

int vxVector3DDataLocs(hid_t group, int location_i, int location_j, int location_k) {
  const int status = vxVector2DDataLocs(group, location_i, location_j);
  return status < 0 ? status : write_int(group, "DatasetLocationK", location_k);
}

int vxGetScalarDataLoc(hid_t group, int& location) {
  return read_int(group, "DatasetLocation", location);
}

int vxGetVector2DDataLocs(hid_t group, int& location_i, int& location_j) {
  const int status = read_int(group, "DatasetLocationI", location_i);
  return status < 0 ? status : read_int(group, "DatasetLocationJ", location_j);
}

int vxGetVector3DDataLocs(hid_t group, int& location_i, int& location_j, int& location_k) {
  const int status = vxGetVector2DDataLocs(group, location_i, location_j);
  return status < 0 ? status : read_int(group, "DatasetLocationK", location_k);
}
