// Grids: every attribute and coordinate under its name in the file, the accepted ranges and the
// extrusion value counts.
#include <gtest/gtest.h>

#include <vector>

#include "hdf5_probe.hpp"
#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace {

using quenlo::testing::ScratchFolder;

// Writes a grid, closes it, checks the stored names and shapes with the probe, then reopens the
// file and reads the values through the library. The probe step matters: a name misspelt alike in
// setter and getter would still survive a round trip.
TEST(Grids, EveryAttributeAndCoordinateReadsBack) {
  ScratchFolder folder;
  const std::string name = (folder / "grid.h5").string();
  const std::vector<double> ci = {0, 10, 25, 45, 70}, cj = {0, 5, 10, 15}, ck = {-1, -2};
  {
    // The group is declared after the file and so closes first; both are closed at the end of this
    // scope, before the probe opens the file by name.
    VxScopedFile file;
    VxScopedGroup grid;
    ASSERT_GT(VX_CREATE_FILE(name, true, file.reset()), 0);
    ASSERT_GT(VX_CREATE_GROUP_FOR_GRID(file.id(), "Grid", grid.reset()), 0);
    const int g = grid.id();
    // Starts as true, so that the false expected below must come from the call. The loop further
    // down resets it to false for the opposite reason.
    bool defined = true;
    EXPECT_EQ(VX_ORIGIN_DEFINED(g, defined), 1);
    EXPECT_FALSE(defined);
    // K coordinates depend on the stored number of dimensions: they fail with none stored, fail
    // with VX_ERR_GRID_DIMENSIONS for 2, and are accepted once it is 3.
    EXPECT_LT(VX_SET_GRID_COORDS_K(g, 2, ck), 0) << "no dimensions stored yet";
    EXPECT_GE(VX_SET_GRID_TYPE(g, 1), 0);
    EXPECT_GE(VX_SET_GRID_TYPE(g, 2), 0) << "integer attributes are overwritten";
    EXPECT_GE(VX_SET_NUMBER_OF_DIMENSIONS(g, 2), 0);
    EXPECT_EQ(VX_SET_GRID_COORDS_K(g, 2, ck), VX_ERR_GRID_DIMENSIONS);
    EXPECT_GE(VX_SET_NUMBER_OF_DIMENSIONS(g, 3), 0);
    EXPECT_GE(VX_SET_EXTRUSION_TYPE(g, 3), 0);
    EXPECT_GE(VX_SET_ORIGIN(g, 1.25, -2.5, 3.75), 0);
    EXPECT_GE(VX_SET_ORIENTATION(g, 1), 0);
    EXPECT_GE(VX_SET_BEARING(g, 30.5), 0);
    EXPECT_LT(VX_SET_BEARING(g, 31.5), 0) << "double attributes are written once";
    EXPECT_GE(VX_SET_DIP(g, 1.5), 0);
    EXPECT_GE(VX_SET_ROLL(g, -0.5), 0);
    EXPECT_GE(VX_SET_COMPUTATIONAL_ORIGIN(g, 4), 0);
    EXPECT_GE(VX_SET_U_DIRECTION(g, 5), 0);
    EXPECT_GE(VX_SET_NUMBER_CELLS_IN_I(g, 4), 0);
    EXPECT_GE(VX_SET_NUMBER_CELLS_IN_J(g, 3), 0);
    EXPECT_GE(VX_SET_NUMBER_CELLS_IN_K(g, 2), 0);
    EXPECT_GE(VX_SET_GRID_COORDS_I(g, 5, ci), 0);
    EXPECT_GE(VX_SET_GRID_COORDS_J(g, 4, cj), 0);
    EXPECT_GE(VX_SET_GRID_COORDS_K(g, 2, ck), 0);
    // Extrusion type 3 takes a value for each cell in each layer: 4 x 3 x 2 = 24. The type, NumI
    // and NumJ have to be stored before this call, as the expected count is worked out from them.
    EXPECT_GE(VX_WRITE_EXTRUDE_LAYER_DATA(g, 2, 24, std::vector<double>(24, 0.5)), 0);
    EXPECT_EQ(VX_ORIGIN_DEFINED(g, defined), 1);
    EXPECT_TRUE(defined);
    // These queries share one signature, so the loop can call them through a pointer; each must
    // report success and set defined.
    for (auto query : {VX_BEARING_DEFINED, VX_DIP_DEFINED, VX_ROLL_DEFINED,
                       VX_COMPUTATIONAL_ORIGIN_DEFINED, VX_GET_U_DIRECTION_DEFINED}) {
      defined = false;
      EXPECT_EQ(query(g, defined), 1);
      EXPECT_TRUE(defined);
    }
  }
  for (const char* attribute :
       {"Gridtype", "Numdimensions", "Extrudetype", "Origin", "Orientation", "Bearing", "Dip",
        "Roll", "CompOrigin", "Direction", "NumI", "NumJ", "NumK", "Extrudelayers"}) {
    EXPECT_TRUE(vexa_probe::has_attribute(name, "Grid", attribute)) << attribute;
  }
  EXPECT_EQ(vexa_probe::layout_of(name, "Grid/CoordsI").dims, (std::vector<hsize_t>{5}));
  EXPECT_EQ(vexa_probe::layout_of(name, "Grid/CoordsJ").dims, (std::vector<hsize_t>{4}));
  EXPECT_EQ(vexa_probe::layout_of(name, "Grid/CoordsK").dims, (std::vector<hsize_t>{2}));
  // The layer values are stored as one flat row of 24, not as a 2 x 3 x 4 block.
  EXPECT_EQ(vexa_probe::layout_of(name, "Grid/Extrudevals").dims, (std::vector<hsize_t>{24}));

  VxScopedFile file;
  VxScopedGroup grid;
  ASSERT_GT(VX_OPEN_FILE(name, true, file.reset()), 0);
  ASSERT_GT(VX_OPEN_GROUP(file.id(), "Grid", grid.reset()), 0);
  const int g = grid.id();
  int value = 0;
  EXPECT_GE(VX_GET_GRID_TYPE(g, value), 0);
  // The second write, 2, replaced the first, 1.
  EXPECT_EQ(value, 2);
  EXPECT_GE(VX_GET_NUMBER_OF_DIMENSIONS(g, value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_GE(VX_GET_EXTRUSION_TYPE(g, value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_GE(VX_GET_ORIENTATION(g, value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_GE(VX_GET_COMPUTATIONAL_ORIGIN(g, value), 0);
  EXPECT_EQ(value, 4);
  EXPECT_GE(VX_GET_U_DIRECTION(g, value), 0);
  EXPECT_EQ(value, 5);
  EXPECT_GE(VX_GET_NUMBER_CELLS_IN_I(g, value), 0);
  EXPECT_EQ(value, 4);
  EXPECT_GE(VX_GET_NUMBER_CELLS_IN_J(g, value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_GE(VX_GET_NUMBER_CELLS_IN_K(g, value), 0);
  EXPECT_EQ(value, 2);
  EXPECT_GE(VX_GET_EXTRUDE_NUM_LAYERS(g, value), 0);
  EXPECT_EQ(value, 2);
  double x = 0, y = 0, z = 0;
  EXPECT_GE(VX_GET_ORIGIN(g, x, y, z), 0);
  EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{1.25, -2.5, 3.75}));
  EXPECT_GE(VX_GET_BEARING(g, x), 0);
  EXPECT_EQ(x, 30.5);
  EXPECT_GE(VX_GET_DIP(g, x), 0);
  EXPECT_EQ(x, 1.5);
  EXPECT_GE(VX_GET_ROLL(g, x), 0);
  EXPECT_EQ(x, -0.5);
  std::vector<double> back(5);
  EXPECT_GE(VX_GET_GRID_COORDS_I(g, 5, back), 0);
  EXPECT_EQ(back, ci);
  back.resize(4);
  EXPECT_GE(VX_GET_GRID_COORDS_J(g, 4, back), 0);
  EXPECT_EQ(back, cj);
  back.resize(2);
  EXPECT_GE(VX_GET_GRID_COORDS_K(g, 2, back), 0);
  EXPECT_EQ(back, ck);
  std::vector<double> six(6);
  // Five coordinates are stored. A count of 6 is refused, although the buffer has room for it.
  EXPECT_EQ(VX_GET_GRID_COORDS_I(g, 6, six), VX_ERR_BAD_DATASET);
  std::vector<double> layers(24);
  EXPECT_GE(VX_GET_EXTRUDE_VALUES(g, 24, layers), 0);
  EXPECT_EQ(layers, std::vector<double>(24, 0.5));
  EXPECT_EQ(VX_GET_BEARING(g, x), 0);
  // The file handle is a valid place to look, but the root has no NumK, so the read fails and does
  // not give a default.
  EXPECT_LT(VX_GET_NUMBER_CELLS_IN_K(file.id(), value), 0) << "absent attribute";
}

// Checks the status of each refused value, then that the grid type and the orientation are still
// absent: the range check has to come before the write.
TEST(Grids, RefusedValuesWriteNothing) {
  ScratchFolder folder;
  VxScopedFile file;
  VxScopedGroup grid;
  ASSERT_GT(VX_CREATE_FILE((folder / "ranges.h5").string(), true, file.reset()), 0);
  ASSERT_GT(VX_CREATE_GROUP_FOR_GRID(file.id(), "Grid", grid.reset()), 0);
  // Setters of one integer share this signature, so a case can hold the function itself beside the
  // value and the status expected.
  struct Case {
    int (*set)(int, int);
    int value;
    int status;
  };
  // Dimensions 2 and 3 are accepted in the test above, so 1 and 4 are the nearest values outside.
  // A bad dimension has a status of its own, apart from the other ranges.
  for (const Case& c :
       {Case{VX_SET_GRID_TYPE, 4, VX_ERR_GRID_VALUE}, Case{VX_SET_GRID_TYPE, -1, VX_ERR_GRID_VALUE},
        Case{VX_SET_EXTRUSION_TYPE, 4, VX_ERR_GRID_VALUE},
        Case{VX_SET_ORIENTATION, 2, VX_ERR_GRID_VALUE},
        Case{VX_SET_NUMBER_OF_DIMENSIONS, 1, VX_ERR_GRID_DIMENSIONS},
        Case{VX_SET_NUMBER_OF_DIMENSIONS, 4, VX_ERR_GRID_DIMENSIONS}}) {
    EXPECT_EQ(c.set(grid.id(), c.value), c.status) << c.value;
  }
  int value = 0;
  EXPECT_LT(VX_GET_GRID_TYPE(grid.id(), value), 0) << "nothing was stored";
  EXPECT_LT(VX_GET_ORIENTATION(grid.id(), value), 0);
}

// With NumI = 4, NumJ = 3 and two layers, each extrusion type takes exactly its count.
TEST(Grids, ExtrusionTakesExactlyItsCount) {
  ScratchFolder folder;
  VxScopedFile file;
  ASSERT_GT(VX_CREATE_FILE((folder / "extrude.h5").string(), true, file.reset()), 0);
  struct Case {
    int type;
    int required;
  };
  // Type 0 takes one value per layer, 2. Type 2 takes the corners of the cells, (4 + 1) x (3 + 1)
  // x 2 = 40. Type 3 takes the cells, 4 x 3 x 2 = 24.
  for (const Case& c : {Case{0, 2}, Case{2, 40}, Case{3, 24}}) {
    VxScopedGroup grid;
    // Each type gets its own group, so layer data written for one cannot affect the next.
    ASSERT_GT(VX_CREATE_GROUP_FOR_GRID(file.id(), "Grid" + std::to_string(c.type), grid.reset()),
              0);
    ASSERT_GE(VX_SET_EXTRUSION_TYPE(grid.id(), c.type), 0);
    ASSERT_GE(VX_SET_NUMBER_CELLS_IN_I(grid.id(), 4), 0);
    ASSERT_GE(VX_SET_NUMBER_CELLS_IN_J(grid.id(), 3), 0);
    // 41 values cover the largest count tried, 40 + 1, so a refusal comes from the count argument
    // and not from a vector that is too short.
    const std::vector<double> values(41, 1.0);
    EXPECT_EQ(VX_WRITE_EXTRUDE_LAYER_DATA(grid.id(), 2, c.required - 1, values), VX_ERR_GRID_COUNT);
    EXPECT_EQ(VX_WRITE_EXTRUDE_LAYER_DATA(grid.id(), 2, c.required + 1, values), VX_ERR_GRID_COUNT);
    int layers = 0;
    // The count must be checked before the number of layers is stored; otherwise a refused call
    // would leave a layer count without values.
    EXPECT_LT(VX_GET_EXTRUDE_NUM_LAYERS(grid.id(), layers), 0) << "a refused count writes nothing";
    EXPECT_GE(VX_WRITE_EXTRUDE_LAYER_DATA(grid.id(), 2, c.required, values), 0) << c.type;
  }
  VxScopedGroup grid;
  ASSERT_GT(VX_CREATE_GROUP_FOR_GRID(file.id(), "Grid1", grid.reset()), 0);
  ASSERT_GE(VX_SET_EXTRUSION_TYPE(grid.id(), 1), 0);
  // Two values for two layers would be right for type 0, so the count is not what is refused: type
  // 1 takes no layer data and has its own status. The loop made no "Grid1", so this group is new.
  EXPECT_EQ(VX_WRITE_EXTRUDE_LAYER_DATA(grid.id(), 2, 2, std::vector<double>(2)),
            VX_ERR_EXTRUSION_TYPE);
}

}  // namespace
