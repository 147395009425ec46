// Unstructured meshes: node counts and locations, element counts, types and node ids, and the
// property groups of the mesh, its nodes and its elements.
//
// A mesh group holds "Nodes" ("NumNodes" attribute, "NodeLocs" [n, 3] of x, y, z) and "Elements"
// ("NumElems" attribute, "Types" [1] or [n], "Nodeids" [n, maxNodes]). Type codes and node ids are
// stored as the caller gives them.
#include <algorithm>
#include <array>

#include "vexa/detail/geometry.hpp"

using namespace vexa::detail;

namespace {

// The readers test for this group type first and answer VX_ERR_NOT_MESH for a group of another
// type.
constexpr const char* kMeshType = "MESH";
constexpr const char* kNodes = "Nodes";
constexpr const char* kElements = "Elements";
constexpr const char* kNumNodes = "NumNodes";
constexpr const char* kNumElems = "NumElems";
constexpr const char* kTypes = "Types";
constexpr const char* kNodeIds = "Nodeids";
constexpr const char* kNodeLocs = "NodeLocs";
constexpr int kLeastCompressedRows = 50;  // fewer rows at a level above 0 are stored plainly
constexpr hsize_t kCoordinates = 3;       // x, y, z per node

// The creation record of a mesh dataset of `rows` rows and `width` values a row (0: one-
// dimensional). A level of 0 still chunks, without compression.
VxDatasetParams mesh_params(int rows, hsize_t width, int compression) {
  // Level -1 is plain at any size, and level 0 is chunked at any size. A level above 0 depends on
  // the rows: level 5 with 49 rows is stored plainly, with 50 rows it is chunked and compressed.
  const bool plain = compression < 0 || (compression > 0 && rows < kLeastCompressedRows);
  VxDatasetParams params;
  const int rank = width == 0 ? 1 : 2;
  // A plain dataset passes -1 in place of the caller's level, so a level asked for on a short
  // dataset is dropped along with the chunks.
  vxpInitDatasetParams(params, rank, !plain, plain ? -1 : compression);
  const auto size = static_cast<hsize_t>(rows);
  vxpSetDatasetDim(params, 0, size, size, vxpChunkLength(size));
  // A chunk spans the full width, so the values of one row are never split between chunks.
  if (width != 0) vxpSetDatasetDim(params, 1, width, width, width);
  return params;
}

// Opens "Nodes" or "Elements" of the mesh.
int open_part(hid_t mesh, const char* part, OwnedGroup& group) {
  // The caller's OwnedGroup takes the handle, so it must outlive every use of the part. A part
  // that cannot be opened is not created here; the failed id becomes the returned status.
  group.reset(H5Gopen2(mesh, part, H5P_DEFAULT));
  return group.ok() ? 0 : status_of(group.get());
}

// Whether the count attribute of the part equals n: 0, else `mismatch`.
int check_count(hid_t part, const char* name, int n, int mismatch) {
  // An attribute that cannot be read counts as a mismatch. The count must therefore be stored
  // before the arrays it describes: with "NumElems" at 8, only writes of exactly 8 rows pass.
  int stored = 0;
  if (vxpReadAttributeInt(part, name, 1, &stored) < 0 || stored != n) return mismatch;
  return 0;
}

// The part must already exist in the mesh. Only the attribute is written, so datasets already
// stored under the part keep their size.
int set_count(hid_t mesh, const char* part, const char* name, int count) {
  OwnedGroup group;
  const int status = open_part(mesh, part, group);
  if (status < 0) return status;
  return vxpWriteAttributeInt(group.get(), name, 1, &count);
}

// The type test comes before the open, so a group of another type is told apart from a mesh
// without the part. On both of those returns count keeps the caller's value.
int get_count(hid_t mesh, const char* part, const char* name, int& count) {
  if (!vxpIsGroupType(mesh, kMeshType)) return VX_ERR_NOT_MESH;
  OwnedGroup group;
  const int status = open_part(mesh, part, group);
  if (status < 0) return status;
  return vxpReadAttributeInt(group.get(), name, 1, &count);
}

// The shape of a mesh dataset, or −4505 when it is missing or not simple.
int mesh_shape(hid_t part, const char* name, std::vector<hsize_t>& dims) {
  // Looking for the link first answers a missing dataset without a failing H5Dopen2, whose error
  // stack HDF5 prints by default.
  if (!link_exists(part, name)) return VX_ERR_NO_ELEM_TYPES;
  OwnedDataset dataset(H5Dopen2(part, name, H5P_DEFAULT));
  if (!dataset.ok()) return VX_ERR_NO_ELEM_TYPES;
  OwnedSpace space(H5Dget_space(dataset.get()));
  // H5Sis_simple gives 0 for "not simple" and a negative value for failure, and both end here.
  if (!space.ok() || H5Sis_simple(space.get()) <= 0) return VX_ERR_NO_ELEM_TYPES;
  int rank = 0;
  std::vector<hsize_t> maxdims;
  // Every failure in this function gives the same code, so callers can only tell "usable shape"
  // from "no usable shape". They still have to check the rank and sizes themselves.
  return vxpGetDataspaceInfo(space.get(), rank, dims, maxdims) < 0 ? VX_ERR_NO_ELEM_TYPES : 0;
}

// The one column routine of x, y and z: writes column `column` of "NodeLocs" as one block straight
// from the caller's n values. Only x (column 0) creates the dataset.
int write_column(hid_t mesh, int n, hsize_t column, const double* values, int compression) {
  // The order of calls matters: the node count first, then x, which lays out the dataset, then y
  // and z in either order.
  OwnedGroup nodes;
  int status = open_part(mesh, kNodes, nodes);
  if (status < 0) return status;
  // The block written below has n rows, so n has to agree with the stored node count before
  // anything is created or written.
  if (check_count(nodes.get(), kNumNodes, n, VX_ERR_NODE_COUNT) < 0) return VX_ERR_NODE_COUNT;
  if (column == 0) {
    hid_t created = H5I_INVALID_HID;
    // The dataset gets all three columns at once, so y and z later fill space that exists already.
    // The compression given with x therefore governs all three coordinates.
    status = vxpCreateDataset(nodes.get(), kNodeLocs, mesh_params(n, kCoordinates, compression),
                              vxpFileDoubleType(), created);
    if (status < 0) return status;
    // The block writer below finds the dataset by group and name, so the id from the creation is
    // not needed and would leak if left open.
    H5Dclose(created);
  } else if (!link_exists(nodes.get(), kNodeLocs)) {
    // There is no dataset because x has not been written. The open is tried only to turn its
    // failure into the status to return.
    QuietErrors quiet;
    return status_of(H5Dopen2(nodes.get(), kNodeLocs, H5P_DEFAULT));
  }
  // For x the dataset with no rows has already been created by now; only the transfer of values is
  // skipped.
  if (n == 0) return 0;
  // With n = 4 and column = 1 the block starts at {0, 1} and spans {4, 1}: the y of rows 0 to 3,
  // which are the values 1, 4, 7 and 10 of the row-major array.
  const hsize_t start[2] = {0, column};
  const hsize_t count[2] = {static_cast<hsize_t>(n), 1};
  return vxpWriteDsetBlock(nodes.get(), kNodeLocs, 2, 0, H5T_NATIVE_DOUBLE, start, count, values);
}

// Mirror of write_column: it takes one coordinate out of the interleaved rows and places it in the
// caller's n values.
int read_column(hid_t mesh, int n, hsize_t column, double* values) {
  if (!vxpIsGroupType(mesh, kMeshType)) return VX_ERR_NOT_MESH;
  OwnedGroup nodes;
  const int status = open_part(mesh, kNodes, nodes);
  if (status < 0) return status;
  std::vector<hsize_t> dims;
  // The row count must match exactly, so asking for 5 of 10 nodes fails. A negative n is refused
  // here too, since the cast to the unsigned hsize_t makes it a huge number that equals no stored
  // size.
  if (mesh_shape(nodes.get(), kNodeLocs, dims) < 0 || dims.size() != 2 ||
      dims[0] != static_cast<hsize_t>(n) || dims[1] != kCoordinates) {
    return VX_ERR_NO_ELEM_TYPES;
  }
  if (n == 0) return 0;
  const hsize_t start[2] = {0, column};
  const hsize_t count[2] = {static_cast<hsize_t>(n), 1};
  return vxpReadDsetBlock(nodes.get(), kNodeLocs, 2, H5T_FLOAT, H5T_NATIVE_DOUBLE, start, count,
                          values);
}

}  // namespace

// ---- Shared by the mesh and grid families
// --------------------------------------------------------

hsize_t vxpChunkLength(hsize_t rows) {
  // A hundredth of the rows, held between 10 and 1000 and then capped at the row count: 5 rows
  // give 5, 400 give 10, 5000 give 50 and 200000 give 1000. The cap is needed because HDF5 refuses
  // a chunk longer than a dimension of fixed size.
  return std::min(std::clamp<hsize_t>(rows / 100, 10, 1000), rows);
}

// Opens the group if it can and creates it otherwise, so repeated calls reach the same group. The
// id is not wrapped in an owner here: closing it is up to the caller.
int vxpOpenOrCreatePropertyGroup(hid_t location, const char* path, hid_t& group) {
  {
    // A failed open is an expected outcome here. The inner scope ends the guard before the
    // creation, so that an error there is reported in the usual way.
    QuietErrors quiet;
    group = H5Gopen2(location, path, H5P_DEFAULT);
  }
  if (group >= 0) return 0;
  return vxpCreateGroup(location, path, "PROPERTIES", group);
}

// ---- Writers -----------------------------------------------------------------------------------

int vxSetNumberOfElements(hid_t group, int count) {
  // Call this before vxWriteElemTypes and vxWriteElemNodeIds, which compare their n with the count
  // stored here.
  return set_count(group, kElements, kNumElems, count);
}

int vxSetNumberOfNodes(hid_t group, int count) {
  // The three coordinate writers compare their n with this count, so it has to be stored before x.
  return set_count(group, kNodes, kNumNodes, count);
}

// Stores one entry for the whole mesh, whatever its element count. The readers recognise this form
// by the dataset's length of 1 alone.
int vxSetAllElemsSameType(hid_t group, int type) {
  OwnedGroup elements;
  const int status = open_part(group, kElements, elements);
  if (status < 0) return status;
  VxDatasetParams params;
  vxpInitDatasetParams(params, 1, false, -1);
  vxpSetDatasetDim(params, 0, 1, 1, 1);
  return vxpWriteIntDataset(elements.get(), kTypes, H5T_NATIVE_INT, params, &type);
}

// With n = 1 the dataset has the same shape as the one from vxSetAllElemsSameType, so a mesh of
// one element reads back as being of a single type.
int vxWriteElemTypes(hid_t group, int n, const int* types, int compression) {
  OwnedGroup elements;
  const int status = open_part(group, kElements, elements);
  if (status < 0) return status;
  if (check_count(elements.get(), kNumElems, n, VX_ERR_ELEM_COUNT) < 0) return VX_ERR_ELEM_COUNT;
  return vxpWriteIntDataset(elements.get(), kTypes, H5T_NATIVE_INT, mesh_params(n, 0, compression),
                            types);
}

// The ids are laid out element by element, m to a row: with n = 2 and m = 4 the second element
// owns ids[4] to ids[7].
int vxWriteElemNodeIds(hid_t group, int n, int m, const int* ids, int compression) {
  OwnedGroup elements;
  const int status = open_part(group, kElements, elements);
  if (status < 0) return status;
  if (check_count(elements.get(), kNumElems, n, VX_ERR_ELEM_COUNT) < 0) return VX_ERR_ELEM_COUNT;
  // No dataset is created for an empty mesh, so vxGetMaxNodesInElem finds no "Nodeids" and answers
  // with an error rather than a width of 0.
  if (n == 0) return 0;
  return vxpWriteIntDataset(elements.get(), kNodeIds, H5T_NATIVE_INT,
                            mesh_params(n, static_cast<hsize_t>(m), compression), ids);
}

int vxWriteXNodeLocations(hid_t group, int n, const double* x, int compression) {
  return write_column(group, n, 0, x, compression);
}

int vxWriteYNodeLocations(hid_t group, int n, const double* y) {
  // The level -1 has no effect: write_column uses it only when it creates the dataset, which
  // happens for column 0.
  return write_column(group, n, 1, y, -1);
}

int vxWriteZNodeLocations(hid_t group, int n, const double* z) {
  return write_column(group, n, 2, z, -1);
}

// ---- Readers -----------------------------------------------------------------------------------

int vxGetNumberOfElements(hid_t group, int& count) {
  return get_count(group, kElements, kNumElems, count);
}

int vxGetNumberOfNodes(hid_t group, int& count) {
  return get_count(group, kNodes, kNumNodes, count);
}

// Judges by the shape of "Types", not by its values: ten equal entries still give false. same is
// set only on success.
int vxAreAllElemsSameType(hid_t group, bool& same) {
  if (!vxpIsGroupType(group, kMeshType)) return VX_ERR_NOT_MESH;
  OwnedGroup elements;
  const int status = open_part(group, kElements, elements);
  if (status < 0) return status;
  std::vector<hsize_t> dims;
  const int shape = mesh_shape(elements.get(), kTypes, dims);
  if (shape < 0) return shape;
  same = dims.size() == 1 && dims[0] == 1;
  return 0;
}

int vxReadElemTypesSingleValue(hid_t group, int& type) {
  bool same = false;
  const int status = vxAreAllElemsSameType(group, same);
  if (status < 0) return status;
  // Several stored types are an error here; the first is not taken to stand for the rest.
  if (!same) return VX_ERR_NO_ELEM_TYPES;
  OwnedGroup elements;
  open_part(group, kElements, elements);
  const hsize_t start = 0, count = 1;
  return vxpReadDsetBlock(elements.get(), kTypes, 1, H5T_INTEGER, H5T_NATIVE_INT, &start, &count,
                          &type);
}

// Accepts both forms of "Types": a single entry is spread over the caller's n entries, and a
// longer array is copied as it is.
int vxReadElemTypes(hid_t group, int n, int* types) {
  if (!vxpIsGroupType(group, kMeshType)) return VX_ERR_NOT_MESH;
  OwnedGroup elements;
  const int status = open_part(group, kElements, elements);
  if (status < 0) return status;
  std::vector<hsize_t> dims;
  if (mesh_shape(elements.get(), kTypes, dims) < 0 || dims.size() != 1) {
    return VX_ERR_NO_ELEM_TYPES;
  }
  const hsize_t start = 0, stored = dims[0];
  if (stored == 1) {
    // The value is read into a local variable, not into types, because n may be 0 and the caller's
    // buffer empty.
    int type = 0;
    const int read = vxpReadDsetBlock(elements.get(), kTypes, 1, H5T_INTEGER, H5T_NATIVE_INT,
                                      &start, &stored, &type);
    if (read < 0) return read;
    // The lower limit of 0 keeps a negative n from putting the end of the range before its start.
    std::fill(types, types + std::max(n, 0), type);
    return read;
  }
  // Several types: all of them must fit the caller's n entries.
  if (n < 0 || stored > static_cast<hsize_t>(n)) return VX_ERR_NO_ELEM_TYPES;
  if (stored == 0) return 0;
  return vxpReadDsetBlock(elements.get(), kTypes, 1, H5T_INTEGER, H5T_NATIVE_INT, &start, &stored,
                          types);
}

// Takes the row width of "Nodeids", the m that vxReadElemNodeIds demands, so callers ask for it
// before sizing their buffer.
int vxGetMaxNodesInElem(hid_t group, int& m) {
  if (!vxpIsGroupType(group, kMeshType)) return VX_ERR_NOT_MESH;
  OwnedGroup elements;
  const int status = open_part(group, kElements, elements);
  if (status < 0) return status;
  std::vector<hsize_t> dims;
  if (mesh_shape(elements.get(), kNodeIds, dims) < 0 || dims.size() != 2) {
    return VX_ERR_NO_ELEM_TYPES;
  }
  m = static_cast<int>(dims[1]);
  return 0;
}

int vxReadElemNodeIds(hid_t group, int n, int m, int* ids) {
  if (!vxpIsGroupType(group, kMeshType)) return VX_ERR_NOT_MESH;
  // Nothing to read is a success before any dataset is looked for, which fits the writer: it
  // stores no "Nodeids" for an empty mesh.
  if (n < 1) return 0;
  OwnedGroup elements;
  const int status = open_part(group, kElements, elements);
  if (status < 0) return status;
  std::vector<hsize_t> dims;
  const std::array<hsize_t, 2> count = {static_cast<hsize_t>(n), static_cast<hsize_t>(m)};
  // Both sizes must match the stored ones exactly. For a dataset of 6 rows by 8 ids, n = 6 with m
  // = 4 is refused rather than read in part.
  if (mesh_shape(elements.get(), kNodeIds, dims) < 0 || dims.size() != 2 || m < 0 ||
      dims[0] != count[0] || dims[1] != count[1]) {
    return VX_ERR_NO_ELEM_TYPES;
  }
  const std::array<hsize_t, 2> start = {0, 0};
  return vxpReadDsetBlock(elements.get(), kNodeIds, 2, H5T_INTEGER, H5T_NATIVE_INT, start.data(),
                          count.data(), ids);
}

int vxReadXNodeLocations(hid_t group, int n, double* x) { return read_column(group, n, 0, x); }
int vxReadYNodeLocations(hid_t group, int n, double* y) { return read_column(group, n, 1, y); }
int vxReadZNodeLocations(hid_t group, int n, double* z) { return read_column(group, n, 2, z); }

// ---- Property groups ---------------------------------------------------------------------------

int vxCreateMeshPropertyGroup(hid_t group, hid_t& properties) {
  return vxpOpenOrCreatePropertyGroup(group, "PROPERTIES", properties);
}
int vxGetMeshPropertyGroup(hid_t group, hid_t& properties) {
  // The same call as vxCreateMeshPropertyGroup: a group that is not there yet is created, and that
  // needs a file open for writing. The node and element pairs below work alike.
  return vxpOpenOrCreatePropertyGroup(group, "PROPERTIES", properties);
}
int vxCreateMeshNodePropGrp(hid_t group, hid_t& properties) {
  return vxpOpenOrCreatePropertyGroup(group, "Nodes/PROPERTIES", properties);
}
int vxGetMeshNodePropertyGroup(hid_t group, hid_t& properties) {
  return vxpOpenOrCreatePropertyGroup(group, "Nodes/PROPERTIES", properties);
}
int vxCreateMeshElemPropGrp(hid_t group, hid_t& properties) {
  return vxpOpenOrCreatePropertyGroup(group, "Elements/PROPERTIES", properties);
}
int vxGetMeshElemPropGrp(hid_t group, hid_t& properties) {
  return vxpOpenOrCreatePropertyGroup(group, "Elements/PROPERTIES", properties);
}

// ---- Interface routines ------------------------------------------------------------------------

int VX_SET_NUMBER_OF_ELEMENTS(int group, int count) {
  return on_group(vxSetNumberOfElements, group, count);
}
int VX_SET_ALL_ELEMS_SAME_TYPE(int group, int type) {
  return on_group(vxSetAllElemsSameType, group, type);
}
int VX_WRITE_ELEM_TYPES(int group, int n, std::span<const int> types, int compression) {
  // The routine below receives a bare pointer and n, so this is the last place where the length of
  // the span can be compared with n.
  if (!holds(types, n)) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxWriteElemTypes, group, n, types.data(), compression);
}
int VX_WRITE_ELEM_NODE_IDS(int group, int n, int m, std::span<const int> ids, int compression) {
  // The product is formed in long long because it can exceed int: 50000 elements of 50000 nodes
  // make 2500000000, above the int limit of 2147483647.
  if (!holds(ids, static_cast<long long>(n) * m)) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxWriteElemNodeIds, group, n, m, ids.data(), compression);
}
int VX_SET_NUMBER_OF_NODES(int group, int count) {
  return on_group(vxSetNumberOfNodes, group, count);
}
int VX_WRITE_X_NODE_LOCATIONS(int group, int n, std::span<const double> x, int compression) {
  if (!holds(x, n)) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxWriteXNodeLocations, group, n, x.data(), compression);
}
int VX_WRITE_Y_NODE_LOCATIONS(int group, int n, std::span<const double> y) {
  if (!holds(y, n)) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxWriteYNodeLocations, group, n, y.data());
}
int VX_WRITE_Z_NODE_LOCATIONS(int group, int n, std::span<const double> z) {
  if (!holds(z, n)) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxWriteZNodeLocations, group, n, z.data());
}
int VX_GET_NUMBER_OF_ELEMENTS(int group, int& count) {
  return on_group(vxGetNumberOfElements, group, count);
}
int VX_ARE_ALL_ELEMS_SAME_TYPE(int group, bool& same) {
  return on_group(vxAreAllElemsSameType, group, same);
}
int VX_READ_ELEM_TYPES_SINGLE_VALUE(int group, int& type) {
  return on_group(vxReadElemTypesSingleValue, group, type);
}
int VX_READ_ELEM_TYPES(int group, int n, std::span<int> types) {
  if (!holds(types, n)) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxReadElemTypes, group, n, types.data());
}
int VX_GET_MAX_NODES_IN_ELEM(int group, int& m) { return on_group(vxGetMaxNodesInElem, group, m); }
int VX_READ_ELEM_NODE_IDS(int group, int n, int m, std::span<int> ids) {
  // Widened before multiplying, as in the writer, so that a large n and m cannot wrap round to a
  // size that a short span seems to satisfy.
  if (!holds(ids, static_cast<long long>(n) * m)) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxReadElemNodeIds, group, n, m, ids.data());
}
int VX_GET_NUMBER_OF_NODES(int group, int& count) {
  return on_group(vxGetNumberOfNodes, group, count);
}
int VX_READ_X_NODE_LOCATIONS(int group, int n, std::span<double> x) {
  if (!holds(x, n)) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxReadXNodeLocations, group, n, x.data());
}
int VX_READ_Y_NODE_LOCATIONS(int group, int n, std::span<double> y) {
  if (!holds(y, n)) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxReadYNodeLocations, group, n, y.data());
}
int VX_READ_Z_NODE_LOCATIONS(int group, int n, std::span<double> z) {
  if (!holds(z, n)) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxReadZNodeLocations, group, n, z.data());
}
int VX_CREATE_MESH_PROPERTY_GROUP(int group, int& properties) {
  // The property routines go through hand_out_subgroup instead of on_group because their result is
  // itself a group id, which callers of this interface hold as an int.
  return hand_out_subgroup(vxCreateMeshPropertyGroup, group, properties);
}
int VX_GET_MESH_PROPERTY_GROUP(int group, int& properties) {
  return hand_out_subgroup(vxGetMeshPropertyGroup, group, properties);
}
int VX_CREATE_MESH_NODE_PROP_GRP(int group, int& properties) {
  return hand_out_subgroup(vxCreateMeshNodePropGrp, group, properties);
}
int VX_GET_MESH_NODE_PROPERTY_GROUP(int group, int& properties) {
  return hand_out_subgroup(vxGetMeshNodePropertyGroup, group, properties);
}
int VX_CREATE_MESH_ELEM_PROP_GRP(int group, int& properties) {
  return hand_out_subgroup(vxCreateMeshElemPropGrp, group, properties);
}
int VX_GET_MESH_ELEM_PROP_GRP(int group, int& properties) {
  return hand_out_subgroup(vxGetMeshElemPropGrp, group, properties);
}
