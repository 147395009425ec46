// Files, typed groups and the search for groups of a type.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "vexa/detail/core.hpp"

using namespace vexa::detail;

namespace {

// Creates, checks, opens and closes model-data files, creates typed groups in them, and searches
// for the groups of a given type. A file is recognised by a text dataset at its root and a group
// by a text attribute; creation writes these marks, and opening and searching read them back. The
// create and open calls reset the shared error stack first and hand out an HDF5 id that the caller
// has to close. Typed groups come from vxpCreateGroup. A search for paths takes two passes over
// the same tree: one counts the matches and sizes the longest path, the next collects them within
// those limits.
constexpr const char* kFileTypeName = "File Type";
constexpr const char* kFileTypeText = "Vexa";
constexpr const char* kFileVersionName = "File Version";
constexpr float kLibraryVersion = 1.6f;
constexpr const char* kGroupTypeName = "Grouptype";

// Every create and open starts from a clean error stack with the collector installed.
void begin_file_operation() {
  // Defaults are set only when nothing was chosen before, so an earlier vxSelectFileTypes(true)
  // survives each create and open.
  if (!vxpTypesInitialized()) vxpInitDefaultFileTypes();
  // Messages of the previous operation are lost here, so a caller has to fetch them before the
  // next create, open or vxFileRefusal.
  vxpFreeErrorStack();
  vxpInstallErrorCollector();
}

// File access: closing the file closes everything still open in it, and no lock is taken, so a
// viewer holding the file open neither blocks a run nor is blocked by it.
hid_t file_access_list() {
  hid_t list = H5Pcreate(H5P_FILE_ACCESS);
  if (list < 0) return list;
  // If either setting fails, the list is closed here, because the caller receives only an invalid
  // id and could not close it.
  if (H5Pset_fclose_degree(list, H5F_CLOSE_STRONG) < 0 ||
      H5Pset_file_locking(list, false, true) < 0) {
    H5Pclose(list);
    return H5I_INVALID_HID;
  }
  return list;
}

// HDF5's signature stands at byte 0, 512, 1024, 2048, ... of a file. Looking for it directly takes
// no file lock, unlike HDF5's own test.
bool has_hdf5_signature(const std::string& name) {
  // The array holds exactly eight bytes without a terminating zero, so sizeof can serve as the
  // length in the reads and in memcmp.
  static constexpr char kSignature[8] = {'\211', 'H', 'D', 'F', '\r', '\n', '\032', '\n'};
  std::ifstream file(name, std::ios::binary);
  if (!file) return false;
  std::error_code error;
  const auto size = std::filesystem::file_size(name, error);
  if (error) return false;
  // An offset is tried only if eight bytes fit behind it. A file of 1000 bytes is tested at 0 and
  // 512 and ends there, since 1024 + 8 > 1000; one shorter than eight bytes is not read at all.
  for (std::uintmax_t offset = 0; offset + sizeof kSignature <= size;
       offset = offset == 0 ? 512 : offset * 2) {
    char bytes[sizeof kSignature];
    file.seekg(static_cast<std::streamoff>(offset));
    if (!file.read(bytes, sizeof bytes)) return false;
    if (std::memcmp(bytes, kSignature, sizeof bytes) == 0) return true;
  }
  return false;
}

}  // namespace

// The output id stays invalid until both marks are written. Without overwrite an existing file
// makes H5F_ACC_EXCL fail; with it the old content is discarded.
int vxCreateFile(const std::string& name, hid_t& file, bool overwrite) {
  file = H5I_INVALID_HID;
  begin_file_operation();
  OwnedList access(file_access_list());
  if (!access.ok()) return status_of(access.get());
  const hid_t created =
      H5Fcreate(name.c_str(), overwrite ? H5F_ACC_TRUNC : H5F_ACC_EXCL, H5P_DEFAULT, access.get());
  if (created < 0) return status_of(created);
  int status = vxpWriteStringDataset(created, kFileTypeName, kFileTypeText);
  if (status >= 0)
    status = vxWritePropertyFloat(created, kFileVersionName, 1, &kLibraryVersion, -1);
  if (status < 0) {
    H5Fclose(created);
    return status;
  }
  file = created;
  return 0;
}

// Two refusals are kept apart: VX_ERR_NOT_HDF5 when no signature is found, which includes a file
// that is missing or cannot be read, and VX_ERR_NOT_VEXA when the signature is there but HDF5
// cannot open the file or the type text is absent or different.
int vxOpenFile(const std::string& name, hid_t& file, bool read_only) {
  file = H5I_INVALID_HID;
  begin_file_operation();
  OwnedList access(file_access_list());
  if (!access.ok()) return status_of(access.get());
  if (!has_hdf5_signature(name)) return VX_ERR_NOT_HDF5;
  const hid_t opened =
      H5Fopen(name.c_str(), read_only ? H5F_ACC_RDONLY : H5F_ACC_RDWR, access.get());
  if (opened < 0) return VX_ERR_NOT_VEXA;
  std::string type;
  // The link is tested first because link_exists silences HDF5; a foreign file without the dataset
  // is then turned away before the read is tried.
  if (!link_exists(opened, kFileTypeName) ||
      vxpReadStringDataset(opened, kFileTypeName, type) < 0 || type != kFileTypeText) {
    H5Fclose(opened);
    return VX_ERR_NOT_VEXA;
  }
  file = opened;
  return 0;
}

// Gives the reason a file is turned away as the tail of a sentence, or an empty text when it is
// accepted. The tests go from the general to the specific, so the first one that fails names the
// cause; later ones rely on the earlier having passed.
std::string vxFileRefusal(const std::string& name) {
  begin_file_operation();
  std::error_code error;
  if (!std::filesystem::exists(name, error)) return "there is no such file";
  if (std::filesystem::is_directory(name, error)) return "it is a folder, not a file";
  if (!has_hdf5_signature(name)) return "it is not an HDF5 file";
  OwnedList access(file_access_list());
  OwnedFile file;
  {
    // The collector is suspended for this block only, so a failed open leaves its trace in the
    // returned text and not on the error stack.
    QuietErrors quiet;
    file.reset(H5Fopen(name.c_str(), H5F_ACC_RDONLY, access.get()));
  }
  if (!file.ok()) return "HDF5 cannot open it (it may be damaged or unreadable to this user)";
  if (!link_exists(file.get(), kFileTypeName)) {
    if (attribute_exists(file.get(), kFileTypeName)) {
      return "its root holds \"File Type\" as an attribute, where a model-data file holds a "
             "one-element text dataset \"File Type\" = \"Vexa\"";
    }
    return "it is not a model-data file: its root has no text dataset \"File Type\"";
  }
  std::string type;
  int status = 0;
  {
    QuietErrors quiet;
    status = vxpReadStringDataset(file.get(), kFileTypeName, type);
  }
  // Known statuses get their own wording; other negative ones fall through to the general text
  // below, and a status of 0 or more goes on to the comparison.
  switch (status) {
    case VX_ERR_WRONG_TYPE_CLASS: return "its \"File Type\" is not a text";
    case VX_ERR_OUT_OF_RANGE:
    case VX_ERR_SPACE_NOT_SIMPLE: return "its \"File Type\" holds more than one text";
    default: break;
  }
  if (status < 0) return "its \"File Type\" is a text of a form that cannot be read";
  if (type != kFileTypeText) {
    return "it is not a model-data file: its \"File Type\" is \"" + type + "\", not \"" +
           kFileTypeText + "\"";
  }
  return {};
}

// Files opened here carry the strong close degree, so group and dataset ids still open in the file
// become invalid with this call.
int vxCloseFile(hid_t file) { return status_of(H5Fclose(file)); }

// Success is 1 here but 0 in vxCreateFile and vxOpenFile, so callers should test for a negative
// status and not for one fixed value.
int vxGetLibraryVersion(float& version) {
  version = kLibraryVersion;
  return 1;
}

// Reads the number stored when the file was created, which may differ from the kLibraryVersion of
// the running library.
int vxGetLibraryVersionFile(hid_t file, float& version) {
  return vxReadPropertyFloat(file, kFileVersionName, 1, &version);
}

// ---- Groups ------------------------------------------------------------------------------------

int vxpCreateGroup(hid_t location, std::string_view path, const char* type, hid_t& group) {
  group = H5I_INVALID_HID;
  std::vector<std::string> parts;
  // Only a path that does not begin with a slash is split: "A/B" gives "A" and "B". With no parts,
  // the location itself is the group whose type is checked.
  if (path.empty() || path.front() != '/') {
    std::size_t begin = 0;
    while (begin <= path.size()) {
      const std::size_t slash = path.find('/', begin);
      const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
      // An empty part ends the split, so "A/" yields just "A" and no group with an empty name is
      // asked for.
      if (end == begin) break;
      parts.emplace_back(path.substr(begin, end - begin));
      if (slash == std::string_view::npos) break;
      begin = slash + 1;
    }
  }
  bool created = false;
  OwnedGroup current;
  if (parts.empty()) {
    // Opening "." yields a separate id for the location, so closing the returned group leaves the
    // caller's own id open.
    current.reset(H5Gopen2(location, ".", H5P_DEFAULT));
    if (!current.ok()) return status_of(current.get());
  }
  for (const std::string& part : parts) {
    // The first part is looked up below the location, each later one below the group reached just
    // before.
    const hid_t parent = current.ok() ? current.get() : location;
    hid_t next;
    if (link_exists(parent, part.c_str())) {
      next = H5Gopen2(parent, part.c_str(), H5P_DEFAULT);
    } else {
      next = H5Gcreate2(parent, part.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
      // Below a new group nothing exists yet, so once this is set the remaining parts are new as
      // well. The flag therefore also tells whether the last group is new.
      created = true;
    }
    if (next < 0) return status_of(next);
    current.reset(next);
  }
  if (created) {
    // Only the last group gets a type. Creating "A/B" as MESH in an empty file leaves A without
    // one, and search_members descends into such groups for that reason.
    const int status = vxpWriteAttributeString(current.get(), kGroupTypeName, type);
    if (status < 0) return status;
  } else {
    std::string existing;
    // An existing group is reused only if its stored type is the wanted one: asking for GRID where
    // a MESH stands gives -1, and a group whose type cannot be read is refused with the read's
    // status.
    const int status = vxpGetGroupType(current.get(), existing);
    if (status < 0) return status;
    if (existing != type) return -1;
  }
  group = current.release();
  return 0;
}

// "Generic" is the one type that searches descend into even without descend_all, so meshes or
// grids placed below such a group are still found.
int vxCreateGenericGroup(hid_t location, std::string_view path, hid_t& group) {
  return vxpCreateGroup(location, path, "Generic", group);
}

// The per-type searches do not look below a group of this type, since they pass false for
// descend_all.
int vxCreateMaterialSimulationGroup(hid_t location, std::string_view path, hid_t& group) {
  return vxpCreateGroup(location, path, "Material Simulation", group);
}

int vxCreateStationGroup(hid_t location, std::string_view path, hid_t& group) {
  return vxpCreateGroup(location, path, "Station", group);
}

namespace {

struct ChildGroup {
  const char* name;
  const char* type;
};

// A typed group with typed children; any failure closes what is open and gives −1.
int create_group_with_children(hid_t location, std::string_view path, const char* type,
                               std::span<const ChildGroup> children, hid_t& group) {
  // Repeating the call on a finished group succeeds, because vxpCreateGroup reopens the parent and
  // each child whose type matches.
  int status = vxpCreateGroup(location, path, type, group);
  if (status < 0) return -1;
  for (const ChildGroup& child : children) {
    hid_t opened;
    status = vxpCreateGroup(group, child.name, child.type, opened);
    if (status < 0) {
      H5Gclose(group);
      group = H5I_INVALID_HID;
      return -1;
    }
    H5Gclose(opened);
  }
  return 0;
}

}  // namespace

int vxCreateGroupForMesh(hid_t location, std::string_view path, hid_t& group) {
  static constexpr ChildGroup children[] = {{"Nodes", "NodeGroup"}, {"Elements", "ElemGroup"}};
  return create_group_with_children(location, path, "MESH", children, group);
}

// Unlike a mesh or cross-section group this one gets no children, and the status of vxpCreateGroup
// is passed on unchanged instead of becoming -1.
int vxCreateGroupForGrid(hid_t location, std::string_view path, hid_t& group) {
  return vxpCreateGroup(location, path, "GRID", group);
}

int vxCreateGroupForXsec(hid_t location, std::string_view path, hid_t& group) {
  static constexpr ChildGroup children[] = {{"CrossSectionGeometry", "GeomGroup"},
                                            {"LineProperties", "LineGroup"},
                                            {"PointProperties", "PointGroup"},
                                            {"Profiles", "ProfilesGroup"},
                                            {"XSECS", "XSECSGroup"}};
  return create_group_with_children(location, path, "XSECS", children, group);
}

// The type attribute is not looked at; a caller who needs a certain type has to ask
// vxpIsGroupType. The id is to be closed with vxCloseGroup.
int vxOpenGroup(hid_t location, const std::string& path, hid_t& group) {
  group = H5Gopen2(location, path.c_str(), H5P_DEFAULT);
  return group < 0 ? status_of(group) : 0;
}

int vxCloseGroup(hid_t group) { return status_of(H5Gclose(group)); }

namespace {

// The HDF5 path of an object, leading slash included.
int object_name(hid_t object, std::string& name) {
  // The first call only asks for the length, which excludes the terminating zero; the buffer for
  // the second call is therefore one longer.
  const ssize_t length = H5Iget_name(object, nullptr, 0);
  if (length < 0) return static_cast<int>(length);
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
  H5Iget_name(object, buffer.data(), buffer.size());
  name.assign(buffer.data(), static_cast<std::size_t>(length));
  return static_cast<int>(length);
}

}  // namespace

// The length with the leading slash equals the room for the path without it plus a terminating
// zero. "/A/B" gives 4, and vxGetGroupAbsolutePath with 4 returns the three characters "A/B".
int vxGetGroupAbsolutePathSize(hid_t group, int& size) {
  std::string name;
  size = object_name(group, name);
  return size;
}

int vxGetGroupAbsolutePath(hid_t group, int size, std::string& path) {
  // The root's path "/" has size 1 and leaves nothing once the slash is dropped, so it ends here.
  if (size < 2) return -1;
  std::string name;
  const int status = object_name(group, name);
  if (status < 0) return status;
  path = name.substr(1, static_cast<std::size_t>(size - 1));
  return 0;
}

// The text is assigned only after a successful read; on failure the caller's string keeps its old
// content.
int vxpGetGroupType(hid_t group, std::string& type) {
  std::vector<std::string> texts;
  const int status = vxpReadAttributeString(group, kGroupTypeName, 1, texts);
  if (status >= 0) type = texts.front();
  return status;
}

bool vxpIsGroupType(hid_t group, const char* type) {
  std::string found;
  return vxpGetGroupType(group, found) >= 0 && found == type;
}

// The root and nameless objects give -1. vxpGetGroupPathsOfType uses that to tell that there is no
// prefix to cut.
int vxpGetGroupPath(hid_t object, std::string& path) {
  std::string name;
  const int length = object_name(object, name);
  if (length < 2) return -1;
  path = name.substr(1);
  return 0;
}

// ---- Group search ------------------------------------------------------------------------------

namespace {

// Visits the links of one group in name order and goes depth first. The search object is shared by
// all levels and gathers the result, and the first negative status ends the whole walk.
int search_members(hid_t group, VxGroupSearch& search) {
  H5G_info_t info;
  if (H5Gget_info(group, &info) < 0) return -1;
  for (hsize_t i = 0; i < info.nlinks; ++i) {
    const ssize_t length =
        H5Lget_name_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_INC, i, nullptr, 0, H5P_DEFAULT);
    if (length < 0) {
      vxpPushErrorMessage(
          "Error in vxpRecurseCountGroups. The length of a group's name could not be found.");
      return static_cast<int>(length);
    }
    std::vector<char> name(static_cast<std::size_t>(length) + 1, '\0');
    H5Lget_name_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_INC, i, name.data(), name.size(),
                       H5P_DEFAULT);
    H5O_info_t object;
    {
      QuietErrors quiet;
      // Datasets and links that lead nowhere are ordinary content here: they are skipped quietly
      // instead of ending the search.
      if (H5Oget_info_by_name2(group, name.data(), &object, H5O_INFO_BASIC, H5P_DEFAULT) < 0 ||
          object.type != H5O_TYPE_GROUP) {
        continue;
      }
    }
    OwnedGroup member(H5Gopen2(group, name.data(), H5P_DEFAULT));
    if (!member.ok()) continue;
    std::string type;
    int status = 0;
    // A group whose type cannot be read counts as a plain folder: it cannot match, but its members
    // are searched.
    if (vxpGetGroupType(member.get(), type) < 0) {
      status = search_members(member.get(), search);
    } else {
      std::string path;
      if (type == search.type && vxpGetGroupPath(member.get(), path) >= 0) {
        // Counted with a terminating zero, so "A/B" needs 4. Both passes use this measure, which
        // is what lets the longest size of one be the limit of the other.
        const int size = static_cast<int>(path.size()) + 1;
        if (search.count_only) {
          ++search.number;
          search.length = std::max(search.length, size);
        } else {
          // In the collecting pass number and length are the caller's limits, not results. With
          // number 2, a third match finds collected at 2 and stops the walk before it writes past
          // the list.
          if (size > search.length || search.collected >= search.number) {
            return VX_ERR_INCONSISTENT;
          }
          (*search.paths)[static_cast<std::size_t>(search.collected++)] = path;
        }
      }
      // A typed group is normally a leaf, so the "Nodes" and "Elements" children of a mesh are not
      // visited unless descend_all is set.
      if (search.descend_all || type == "Generic") status = search_members(member.get(), search);
    }
    if (status < 0) return status;
  }
  return 0;
}

}  // namespace

// Only members are compared with the wanted type, not the start group itself. Ids other than a
// file or a group give -1.
int vxpRecurseCountGroups(hid_t start, VxGroupSearch& search) {
  const H5I_type_t kind = H5Iget_type(start);
  if (kind == H5I_FILE) {
    OwnedGroup root(H5Gopen2(start, "/", H5P_DEFAULT));
    if (!root.ok()) return status_of(root.get());
    return search_members(root.get(), search);
  }
  if (kind == H5I_GROUP) return search_members(start, search);
  return -1;
}

// The two outputs are set even when the walk fails and then hold what was found up to that point.
int vxpCountGroupsOfType(hid_t start, const char* type, int& count, int& longest,
                         bool descend_all) {
  VxGroupSearch search{.type = type, .count_only = true, .descend_all = descend_all};
  const int status = vxpRecurseCountGroups(start, search);
  count = search.number;
  longest = search.length;
  return status < 0 ? status : 1;
}

// Capacity and entry size should come from vxpCountGroupsOfType with the same start, type and
// descend_all, or the second walk may meet more or longer paths than it has room for.
int vxpGetGroupPathsOfType(hid_t start, const char* type, int capacity, int entry_size,
                           std::vector<std::string>& paths, bool descend_all) {
  if (capacity < 0) return VX_ERR_OUT_OF_RANGE;
  // search_members writes by index, so the list must have its full length beforehand. A longer
  // list is not shortened.
  if (static_cast<int>(paths.size()) < capacity) paths.resize(static_cast<std::size_t>(capacity));
  VxGroupSearch search{.type = type,
                       .count_only = false,
                       .descend_all = descend_all,
                       .number = capacity,
                       .length = entry_size,
                       .paths = &paths};
  const int status = vxpRecurseCountGroups(start, search);
  // Running into the limits is not treated as a failure: the paths collected until then are kept
  // and the result is 1.
  if (status < 0 && status != VX_ERR_INCONSISTENT) return status;
  std::string prefix;
  // HDF5 names run from the root, but the results are relative to the start: from "A", a find at
  // "A/M" becomes "M". The added slash keeps "A" from matching "AB/M".
  if (vxpGetGroupPath(start, prefix) >= 0) {
    prefix += '/';
    for (int i = 0; i < search.collected; ++i) {
      std::string& path = paths[static_cast<std::size_t>(i)];
      if (path.starts_with(prefix)) path.erase(0, prefix.size());
    }
  }
  return 1;
}

// The count and length returned here are the arguments that vxGetGroupPathsForMeshes expects; the
// other size and path routines pair up in the same way.
int vxGrpPthsSzForMeshes(hid_t location, int& count, int& max_length) {
  return vxpCountGroupsOfType(location, "MESH", count, max_length, false);
}
int vxGrpPthsSzForGrids(hid_t location, int& count, int& max_length) {
  return vxpCountGroupsOfType(location, "GRID", count, max_length, false);
}
int vxGrpPthsSzForXsecs(hid_t location, int& count, int& max_length) {
  return vxpCountGroupsOfType(location, "XSECS", count, max_length, false);
}
int vxGrpPthsSzForGeomPths(hid_t location, int& count, int& max_length) {
  return vxpCountGroupsOfType(location, "GEOMETRIC PATHS", count, max_length, false);
}
int vxGetGroupPathsForMeshes(hid_t location, int count, int max_length,
                             std::vector<std::string>& paths) {
  return vxpGetGroupPathsOfType(location, "MESH", count, max_length, paths, false);
}
int vxGetGroupPathsForGrids(hid_t location, int count, int max_length,
                            std::vector<std::string>& paths) {
  return vxpGetGroupPathsOfType(location, "GRID", count, max_length, paths, false);
}
int vxGetGroupPathsForXsecs(hid_t location, int count, int max_length,
                            std::vector<std::string>& paths) {
  return vxpGetGroupPathsOfType(location, "XSECS", count, max_length, paths, false);
}
int vxGrpPthsForGeomPths(hid_t location, int count, int max_length,
                         std::vector<std::string>& paths) {
  return vxpGetGroupPathsOfType(location, "GEOMETRIC PATHS", count, max_length, paths, false);
}
