// Meshes: node locations and element data through the interface routines, with the storage
// checked in the file.
#include <gtest/gtest.h>

#include <vector>

#include "hdf5_probe.hpp"
#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::ScratchFolder;

// Writes a mesh of n nodes at the compression level and returns its file name.
std::string write_nodes(const ScratchFolder& folder, int n, int level, std::vector<double>& x,
                        std::vector<double>& y, std::vector<double>& z) {
  // The name depends only on n, so two calls with the same n in one folder would name the same
  // file.
  const std::string name = (folder / ("nodes" + std::to_string(n) + ".h5")).string();
  // The vectors are outputs as well: whatever size they arrive with, they leave with n values
  // each, which the caller compares with what it reads back.
  x.resize(static_cast<std::size_t>(n));
  y.resize(x.size());
  z.resize(x.size());
  for (int i = 0; i < n; ++i) {
    // The offset 3 keeps the divisor above zero at i = 0, where x starts at 1/3.
    x[static_cast<std::size_t>(i)] = 1.0 / (i + 3);  // values with no short binary form
    y[static_cast<std::size_t>(i)] = -1e5 * i / 7.0;
    z[static_cast<std::size_t>(i)] = 0.1 * i;
  }
  VxScopedFile file;
  VxScopedGroup mesh;
  EXPECT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
  EXPECT_GT(VX_CREATE_GROUP_FOR_MESH(file.id(), "Mesh", mesh.reset()), 0);
  EXPECT_GE(VX_SET_NUMBER_OF_NODES(mesh.id(), n), 0);
  // x has to go first because it creates the one dataset that holds all three coordinates. The
  // level is passed here alone; the z and y writes take none and fill their columns in the storage
  // already laid out.
  EXPECT_GE(VX_WRITE_X_NODE_LOCATIONS(mesh.id(), n, x, level), 0);
  EXPECT_GE(VX_WRITE_Z_NODE_LOCATIONS(mesh.id(), n, z), 0) << "z may come before y";
  EXPECT_GE(VX_WRITE_Y_NODE_LOCATIONS(mesh.id(), n, y), 0);
  // The group is closed before the file, and both before the name is returned, because callers
  // hand that name to layout_of, which expects a closed file.
  EXPECT_EQ(mesh.close(), 0);
  EXPECT_EQ(file.close(), 0);
  return name;
}

TEST(Meshes, NodeLocationsReadBackBitForBitInTheirChunks) {
  ScratchFolder folder;
  std::vector<double> x, y, z;
  const std::string name = write_nodes(folder, 5000, 5, x, y, z);
  const vexa_probe::Layout layout = vexa_probe::layout_of(name, "Mesh/Nodes/NodeLocs");
  // One row per node and one column per coordinate. At 50 rows to a chunk, the 5000 nodes fill
  // exactly 100 chunks.
  EXPECT_EQ(layout.dims, (std::vector<hsize_t>{5000, 3}));
  ASSERT_TRUE(layout.chunked);
  EXPECT_EQ(layout.chunk, (std::vector<hsize_t>{50, 3}));
  EXPECT_EQ(layout.deflate, 5);

  // Fresh handles on the reopened file, so the values compared below come from what was stored and
  // not from the writing session.
  VxScopedFile file;
  VxScopedGroup mesh;
  ASSERT_GT(VX_OPEN_FILE(name, true, file.reset()), 0);
  ASSERT_GT(VX_OPEN_GROUP(file.id(), "Mesh", mesh.reset()), 0);
  int n = 0;
  EXPECT_GE(VX_GET_NUMBER_OF_NODES(mesh.id(), n), 0);
  // This has to stop the test on failure, since n is passed on as the length of the 5000-value
  // buffer.
  ASSERT_EQ(n, 5000);
  // One buffer serves all three reads. A read that filled only part of it would leave values of
  // the previous coordinate behind and fail the comparison.
  std::vector<double> back(5000);
  EXPECT_GE(VX_READ_X_NODE_LOCATIONS(mesh.id(), n, back), 0);
  EXPECT_EQ(back, x);
  EXPECT_GE(VX_READ_Y_NODE_LOCATIONS(mesh.id(), n, back), 0);
  EXPECT_EQ(back, y);
  EXPECT_GE(VX_READ_Z_NODE_LOCATIONS(mesh.id(), n, back), 0);
  EXPECT_EQ(back, z);
  // One slot fewer than the 5000 nodes. Every x is positive, so a partial fill would show up
  // against the −7.0.
  std::vector<double> untouched(4999, -7.0);
  EXPECT_EQ(VX_READ_X_NODE_LOCATIONS(mesh.id(), 4999, untouched), VX_ERR_NO_ELEM_TYPES);
  EXPECT_EQ(untouched, std::vector<double>(4999, -7.0));
}

TEST(Meshes, FewNodesAreContiguousButLevelZeroStillChunks) {
  ScratchFolder folder;
  std::vector<double> x, y, z;
  // Level 5 is requested for these 30 nodes too, yet the expected storage is contiguous; −1 is the
  // value layout_of keeps when it meets no deflate filter.
  const vexa_probe::Layout few =
      vexa_probe::layout_of(write_nodes(folder, 30, 5, x, y, z), "Mesh/Nodes/NodeLocs");
  EXPECT_EQ(few.dims, (std::vector<hsize_t>{30, 3}));
  EXPECT_FALSE(few.chunked);
  EXPECT_EQ(few.deflate, -1);

  // This file is built step by step because write_nodes expects each of its writes to succeed,
  // while here some must fail. The x and y values are still the 30 that write_nodes filled in.
  const std::string name = (folder / "level0.h5").string();
  VxScopedFile file;
  VxScopedGroup mesh;
  ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
  ASSERT_GT(VX_CREATE_GROUP_FOR_MESH(file.id(), "Mesh", mesh.reset()), 0);
  ASSERT_GE(VX_SET_NUMBER_OF_NODES(mesh.id(), 30), 0);
  EXPECT_LT(VX_WRITE_Y_NODE_LOCATIONS(mesh.id(), 30, y), 0) << "only x creates the locations";
  // A count of 29 against the 30 set on the mesh. The refusal must leave no dataset behind, or the
  // correct write that follows would itself be refused as a second one.
  EXPECT_EQ(VX_WRITE_X_NODE_LOCATIONS(mesh.id(), 29, x, 0), VX_ERR_NODE_COUNT);
  ASSERT_GE(VX_WRITE_X_NODE_LOCATIONS(mesh.id(), 30, x, 0), 0);
  EXPECT_LT(VX_WRITE_X_NODE_LOCATIONS(mesh.id(), 30, x, 0), 0) << "locations are written once";
  mesh.close();
  file.close();
  const vexa_probe::Layout level0 = vexa_probe::layout_of(name, "Mesh/Nodes/NodeLocs");
  ASSERT_TRUE(level0.chunked);
  EXPECT_EQ(level0.chunk, (std::vector<hsize_t>{10, 3}));
  // Level 0 is not the same as no filter: deflate is in the pipeline and reports 0, where its
  // absence would give −1.
  EXPECT_EQ(level0.deflate, 0);
}

TEST(Meshes, ElementTypesAndNodeIds) {
  ScratchFolder folder;
  const std::string name = (folder / "elements.h5").string();
  VxScopedFile file;
  // Three cases: one type per element, one type shared by all elements, and a group that is not a
  // mesh.
  VxScopedGroup mesh, same, grid;
  ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
  ASSERT_GT(VX_CREATE_GROUP_FOR_MESH(file.id(), "Mesh", mesh.reset()), 0);
  ASSERT_GT(VX_CREATE_GROUP_FOR_MESH(file.id(), "Same", same.reset()), 0);
  ASSERT_GT(VX_CREATE_GROUP_FOR_GRID(file.id(), "Grid", grid.reset()), 0);

  const std::vector<int> types = {3, 4, 3, 6};
  // Four rows of four ids, one row per element. Rows with three nodes are filled up with 0, as in
  // 1, 2, 3, 0 for the first element.
  const std::vector<int> ids = {1, 2, 3, 0, 2, 3, 4, 5, 4, 5, 6, 0, 6, 7, 8, 9};
  // The count is set to 3 first so that writing four types is refused, then raised to 4 so that
  // the same call succeeds.
  ASSERT_GE(VX_SET_NUMBER_OF_ELEMENTS(mesh.id(), 3), 0);
  EXPECT_EQ(VX_WRITE_ELEM_TYPES(mesh.id(), 4, types, -1), VX_ERR_ELEM_COUNT);
  ASSERT_GE(VX_SET_NUMBER_OF_ELEMENTS(mesh.id(), 4), 0) << "the count is overwritten";
  ASSERT_GE(VX_WRITE_ELEM_TYPES(mesh.id(), 4, types, -1), 0);
  ASSERT_GE(VX_WRITE_ELEM_NODE_IDS(mesh.id(), 4, 4, ids, 9), 0);

  int count = 0, m = 0;
  EXPECT_GE(VX_GET_NUMBER_OF_ELEMENTS(mesh.id(), count), 0);
  EXPECT_EQ(count, 4);
  bool all_same = true;
  EXPECT_GE(VX_ARE_ALL_ELEMS_SAME_TYPE(mesh.id(), all_same), 0);
  EXPECT_FALSE(all_same);
  int single = 0;
  // The types differ, so there is no single value to return.
  EXPECT_EQ(VX_READ_ELEM_TYPES_SINGLE_VALUE(mesh.id(), single), VX_ERR_NO_ELEM_TYPES);
  std::vector<int> short_types(3, -1);
  EXPECT_EQ(VX_READ_ELEM_TYPES(mesh.id(), 3, short_types), VX_ERR_NO_ELEM_TYPES);
  EXPECT_EQ(short_types, std::vector<int>(3, -1)) << "a short array is not filled";
  std::vector<int> back(4);
  EXPECT_GE(VX_READ_ELEM_TYPES(mesh.id(), 4, back), 0);
  EXPECT_EQ(back, types);
  EXPECT_GE(VX_GET_MAX_NODES_IN_ELEM(mesh.id(), m), 0);
  EXPECT_EQ(m, 4);
  std::vector<int> ids_back(16);
  EXPECT_GE(VX_READ_ELEM_NODE_IDS(mesh.id(), 4, 4, ids_back), 0);
  EXPECT_EQ(ids_back, ids);
  // The stored rows are 4 wide, and asking for 3 is an error, not a request for cut rows.
  EXPECT_EQ(VX_READ_ELEM_NODE_IDS(mesh.id(), 4, 3, ids_back), VX_ERR_NO_ELEM_TYPES);

  ASSERT_GE(VX_SET_NUMBER_OF_ELEMENTS(same.id(), 5), 0);
  // Only the count 5 and the type 7 are given for this mesh; no list of types is written.
  ASSERT_GE(VX_SET_ALL_ELEMS_SAME_TYPE(same.id(), 7), 0);
  // all_same is still false from the first mesh, so the true checked next must come from this
  // call.
  EXPECT_GE(VX_ARE_ALL_ELEMS_SAME_TYPE(same.id(), all_same), 0);
  EXPECT_TRUE(all_same);
  EXPECT_GE(VX_READ_ELEM_TYPES_SINGLE_VALUE(same.id(), single), 0);
  EXPECT_EQ(single, 7);
  std::vector<int> filled(5);
  // The array read also works with a shared type, repeating 7 once for each of the five elements.
  EXPECT_GE(VX_READ_ELEM_TYPES(same.id(), 5, filled), 0);
  EXPECT_EQ(filled, std::vector<int>(5, 7));

  // Both calls get usable arguments, and back has room for 4 values, so the kind of group is the
  // reason for the error.
  EXPECT_EQ(VX_GET_NUMBER_OF_ELEMENTS(grid.id(), count), VX_ERR_NOT_MESH);
  EXPECT_EQ(VX_READ_ELEM_TYPES(grid.id(), 4, back), VX_ERR_NOT_MESH);
}

TEST(Meshes, PropertyGroupsOpenOrCreate) {
  ScratchFolder folder;
  const std::string name = (folder / "props.h5").string();
  VxScopedFile file;
  VxScopedGroup mesh, nodes, again, elements;
  ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
  ASSERT_GT(VX_CREATE_GROUP_FOR_MESH(file.id(), "Mesh", mesh.reset()), 0);
  const int created = VX_GET_MESH_NODE_PROPERTY_GROUP(mesh.id(), nodes.reset());
  EXPECT_GT(created, 0);
  EXPECT_EQ(created, nodes.id()) << "the handle is the status";
  const std::vector<float> depth = {1.5f, 2.5f};
  EXPECT_GE(VX_WRITE_PROPERTY_FLOAT(nodes.id(), "depth", 2, depth, -1), 0);
  // The group exists already and nodes still holds it open. Creating it again must open it, which
  // is shown by finding the two depth values through the second handle.
  EXPECT_GT(VX_CREATE_MESH_NODE_PROP_GRP(mesh.id(), again.reset()), 0);
  int n = 0;
  EXPECT_GE(VX_GET_PROPERTY_NUMBER(again.id(), "depth", n), 0) << "the same group opens again";
  EXPECT_EQ(n, 2);
  EXPECT_GT(VX_CREATE_MESH_ELEM_PROP_GRP(mesh.id(), elements.reset()), 0);
  int count = 0, longest = 0;
  // The property groups under the mesh are not counted as meshes: the return value and count are
  // both 1.
  EXPECT_EQ(VX_GRP_PTHS_SZ_FOR_MESHES(file.id(), count, longest), 1);
  EXPECT_EQ(count, 1);
}

}  // namespace
