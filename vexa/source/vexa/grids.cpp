// Structured grids: kind, dimensions, placement, cell counts, axis coordinates, extrusion layers
// and the property groups of the grid, its cells and its nodes. Every value lies directly in the
// grid group; codes and angles are stored as the caller gives them.
#include "vexa/detail/geometry.hpp"

using namespace vexa::detail;

namespace {

// An integer attribute of a grid, with the values its setter accepts and the status of a refusal.
struct GridInteger {
  const char* name;
  // Both bounds are inclusive, and they count only when refusal is not kAny.
  int lowest;
  int highest;
  // Returned in place of a write status when the value is out of range, so a caller can tell a bad
  // number of dimensions from another bad code.
  int refusal;
};

// Placed in the refusal field, this switches the range check off; the bounds 0, 0 in such rows are
// fillers and not limits.
constexpr int kAny = 0;
constexpr GridInteger kGridType = {"Gridtype", 0, 3, VX_ERR_GRID_VALUE};
// The stored number is read again by vxSetGridCoordsK, which accepts only 3.
constexpr GridInteger kDimensions = {"Numdimensions", 2, 3, VX_ERR_GRID_DIMENSIONS};
// The setter lets 0 to 3 through, but vxWriteExtrudeLayerData has a count rule only for 0, 2 and
// 3; with type 1 it answers VX_ERR_EXTRUSION_TYPE.
constexpr GridInteger kExtrusionType = {"Extrudetype", 0, 3, VX_ERR_GRID_VALUE};
constexpr GridInteger kOrientation = {"Orientation", 0, 1, VX_ERR_GRID_VALUE};
// The rows from here on take whatever integer the caller passes, negative ones included.
constexpr GridInteger kCompOrigin = {"CompOrigin", 0, 0, kAny};
constexpr GridInteger kDirection = {"Direction", 0, 0, kAny};
constexpr GridInteger kNumI = {"NumI", 0, 0, kAny};
constexpr GridInteger kNumJ = {"NumJ", 0, 0, kAny};
constexpr GridInteger kNumK = {"NumK", 0, 0, kAny};
constexpr GridInteger kLayers = {"Extrudelayers", 0, 0, kAny};

// Origin and the three angles are attributes of the grid group, which is why their presence can be
// asked with attribute_exists.
constexpr const char* kOrigin = "Origin";
constexpr const char* kBearing = "Bearing";
constexpr const char* kDip = "Dip";
constexpr const char* kRoll = "Roll";
// The coordinates and the extrusion values are datasets, not attributes. Setter and getter share
// each name, and changing one would make the values in existing files unreachable.
constexpr const char* kCoordsI = "CoordsI";
constexpr const char* kCoordsJ = "CoordsJ";
constexpr const char* kCoordsK = "CoordsK";
constexpr const char* kExtrudeValues = "Extrudevals";

// Extrusion types and the values each takes per layer.
constexpr int kExtrudeLayerValues = 0;  // one value per layer
// Nodes outnumber cells by one in each direction, so a layer takes (NumI + 1) * (NumJ + 1) values.
constexpr int kExtrudeNodeValues = 2;   // one per grid node and layer
// A layer takes NumI * NumJ values.
constexpr int kExtrudeCellValues = 3;   // one per cell and layer

// The range is checked before the file is touched: 4 dimensions give VX_ERR_GRID_DIMENSIONS and
// the old attribute stays as it was.
int set_integer(hid_t grid, const GridInteger& attribute, int value) {
  if (attribute.refusal != kAny && (value < attribute.lowest || value > attribute.highest)) {
    return attribute.refusal;
  }
  return vxpWriteAttributeInt(grid, attribute.name, 1, &value);
}

// The bounds are not applied on reading, so a file written elsewhere can deliver a value that
// set_integer would refuse.
int get_integer(hid_t grid, const GridInteger& attribute, int& value) {
  return vxpReadAttributeInt(grid, attribute.name, 1, &value);
}

// A contiguous, fixed-size dataset of n doubles in the file double type.
int write_doubles(hid_t grid, const char* name, int n, const double* values) {
  VxDatasetParams params;
  vxpInitDatasetParams(params, 1, false, -1);
  const auto size = static_cast<hsize_t>(n);
  vxpSetDatasetDim(params, 0, size, size, size);
  return vxpWriteDoubleDataset(grid, name, params, values);
}

// The answer lies in is_defined; the status is 1 in either case. A query that fails also counts as
// not defined.
int defined(hid_t grid, const char* name, bool& is_defined) {
  is_defined = attribute_exists(grid, name);
  return 1;
}

}  // namespace

// ---- Setters -----------------------------------------------------------------------------------

int vxSetGridType(hid_t group, int type) { return set_integer(group, kGridType, type); }
// Has to be called before vxSetGridCoordsK, which reads this attribute back.
int vxSetNumberOfDimensions(hid_t group, int count) {
  return set_integer(group, kDimensions, count);
}
// Has to be called before vxWriteExtrudeLayerData, which derives the expected number of values
// from it.
int vxSetExtrusionType(hid_t group, int type) { return set_integer(group, kExtrusionType, type); }
int vxSetOrientation(hid_t group, int orientation) {
  return set_integer(group, kOrientation, orientation);
}
int vxSetComputationalOrigin(hid_t group, int origin) {
  return set_integer(group, kCompOrigin, origin);
}
int vxSetUDirection(hid_t group, int direction) {
  return set_integer(group, kDirection, direction);
}
// NumI and NumJ go into the count check of vxWriteExtrudeLayerData for node and cell values. That
// check is made at the time of writing, so changing them afterwards does not test the stored
// values again.
int vxSetNumberCellsInI(hid_t group, int n) { return set_integer(group, kNumI, n); }
int vxSetNumberCellsInJ(hid_t group, int n) { return set_integer(group, kNumJ, n); }
// NumK takes no part in the extrusion count, where the number of layers is an argument of its own.
int vxSetNumberCellsInK(hid_t group, int n) { return set_integer(group, kNumK, n); }

// The three numbers form a single attribute in the order x, y, z, on which vxGetOrigin relies.
int vxSetOrigin(hid_t group, double x, double y, double z) {
  const double origin[3] = {x, y, z};
  return vxpWriteAttributeDouble(group, kOrigin, 3, origin);
}
int vxSetBearing(hid_t group, double bearing) {
  return vxpWriteAttributeDouble(group, kBearing, 1, &bearing);
}
int vxSetDip(hid_t group, double dip) { return vxpWriteAttributeDouble(group, kDip, 1, &dip); }
int vxSetRoll(hid_t group, double roll) { return vxpWriteAttributeDouble(group, kRoll, 1, &roll); }

// The count is taken as passed and not compared with NumI; the same holds for J and K with their
// cell counts.
int vxSetGridCoordsI(hid_t group, int n, const double* coords) {
  return write_doubles(group, kCoordsI, n, coords);
}
int vxSetGridCoordsJ(hid_t group, int n, const double* coords) {
  return write_doubles(group, kCoordsJ, n, coords);
}
// Needs the stored number of dimensions. If it cannot be read, that status is returned, and a grid
// of 2 dimensions gives VX_ERR_GRID_DIMENSIONS; in both cases no dataset is written.
int vxSetGridCoordsK(hid_t group, int n, const double* coords) {
  int dimensions = 0;
  const int status = get_integer(group, kDimensions, dimensions);
  if (status < 0) return status;
  if (dimensions != 3) return VX_ERR_GRID_DIMENSIONS;
  return write_doubles(group, kCoordsK, n, coords);
}

// Works out from the stored extrusion type how many values the layers need and compares that with
// n before anything is written. A refused call therefore leaves earlier layer data unchanged.
int vxWriteExtrudeLayerData(hid_t group, int layers, int n, const double* values) {
  int type = 0;
  int status = get_integer(group, kExtrusionType, type);
  if (status < 0) return status;
  long long required = 0;
  if (type == kExtrudeLayerValues) {
    required = layers;
  } else if (type == kExtrudeNodeValues || type == kExtrudeCellValues) {
    // The cell counts are read only for the types that depend on them, so one value per layer can
    // be written while NumI and NumJ are still unset.
    int num_i = 0, num_j = 0;
    if ((status = get_integer(group, kNumI, num_i)) < 0) return status;
    if ((status = get_integer(group, kNumJ, num_j)) < 0) return status;
    // Being long long, this term lifts the product below to 64 bits, where the product of three
    // int values could overflow.
    const long long extra = type == kExtrudeNodeValues ? 1 : 0;
    // With NumI 4, NumJ 3 and 2 layers, node values need 5 * 4 * 2 = 40 entries and cell values 4
    // * 3 * 2 = 24.
    required = (num_i + extra) * (num_j + extra) * layers;
  } else {
    return VX_ERR_EXTRUSION_TYPE;
  }
  // The match must be exact; a surplus is refused just like a shortage.
  if (n != required) return VX_ERR_GRID_COUNT;
  // The layer count is stored next to the values because the length of the dataset alone does not
  // tell it: 24 values could be 2 layers of 12 or 24 layers of one.
  status = set_integer(group, kLayers, layers);
  if (status < 0) return status;
  return write_doubles(group, kExtrudeValues, n, values);
}

// ---- Getters -----------------------------------------------------------------------------------

int vxGetGridType(hid_t group, int& type) { return get_integer(group, kGridType, type); }
int vxGetNumberOfDimensions(hid_t group, int& count) {
  return get_integer(group, kDimensions, count);
}
int vxGetExtrusionType(hid_t group, int& type) { return get_integer(group, kExtrusionType, type); }
int vxGetOrientation(hid_t group, int& orientation) {
  return get_integer(group, kOrientation, orientation);
}
int vxGetComputationalOrigin(hid_t group, int& origin) {
  return get_integer(group, kCompOrigin, origin);
}
int vxGetUDirection(hid_t group, int& direction) {
  return get_integer(group, kDirection, direction);
}
int vxGetNumberCellsInI(hid_t group, int& n) { return get_integer(group, kNumI, n); }
int vxGetNumberCellsInJ(hid_t group, int& n) { return get_integer(group, kNumJ, n); }
int vxGetNumberCellsInK(hid_t group, int& n) { return get_integer(group, kNumK, n); }
// This attribute is written by vxWriteExtrudeLayerData and has no setter of its own.
int vxGetExtrudeNumLayers(hid_t group, int& layers) { return get_integer(group, kLayers, layers); }

int vxGetOrigin(hid_t group, double& x, double& y, double& z) {
  // Read into a local array first, so x, y and z keep their old values when the read fails.
  double origin[3] = {};
  const int status = vxpReadAttributeDouble(group, kOrigin, 3, origin);
  if (status >= 0) {
    x = origin[0];
    y = origin[1];
    z = origin[2];
  }
  return status;
}
int vxGetBearing(hid_t group, double& bearing) {
  return vxpReadAttributeDouble(group, kBearing, 1, &bearing);
}
int vxGetDip(hid_t group, double& dip) { return vxpReadAttributeDouble(group, kDip, 1, &dip); }
int vxGetRoll(hid_t group, double& roll) { return vxpReadAttributeDouble(group, kRoll, 1, &roll); }

// The pointer carries no length: coords must have room for n values. VX_GET_GRID_COORDS_I checks
// this on its span beforehand.
int vxGetGridCoordsI(hid_t group, int n, double* coords) {
  return vxpReadDataset1DAsDouble(group, kCoordsI, n, coords);
}
int vxGetGridCoordsJ(hid_t group, int n, double* coords) {
  return vxpReadDataset1DAsDouble(group, kCoordsJ, n, coords);
}
int vxGetGridCoordsK(hid_t group, int n, double* coords) {
  return vxpReadDataset1DAsDouble(group, kCoordsK, n, coords);
}
// Here n is the total over all layers, such as 24 for 2 layers of 4 by 3 cells, and not the number
// of layers.
int vxGetExtrudeValues(hid_t group, int n, double* values) {
  return vxpReadDataset1DAsDouble(group, kExtrudeValues, n, values);
}

int vxOriginDefined(hid_t group, bool& is_defined) { return defined(group, kOrigin, is_defined); }
int vxBearingDefined(hid_t group, bool& is_defined) { return defined(group, kBearing, is_defined); }
int vxDipDefined(hid_t group, bool& is_defined) { return defined(group, kDip, is_defined); }
int vxRollDefined(hid_t group, bool& is_defined) { return defined(group, kRoll, is_defined); }
// Origin and direction codes have their names in GridInteger rows, so the name is taken from there
// and stays the same as in the setter.
int vxComputationalOriginDefined(hid_t group, bool& is_defined) {
  return defined(group, kCompOrigin.name, is_defined);
}
int vxGetUDirectionDefined(hid_t group, bool& is_defined) {
  return defined(group, kDirection.name, is_defined);
}

// ---- Property groups ---------------------------------------------------------------------------

int vxCreateGridPropertyGroup(hid_t group, hid_t& properties) {
  return vxpOpenOrCreatePropertyGroup(group, "PROPERTIES", properties);
}
// Runs the same call with the same name as vxCreateGridPropertyGroup, so the two are
// interchangeable; the cell and node pairs below follow this pattern.
int vxGetGridPropertyGroup(hid_t group, hid_t& properties) {
  return vxpOpenOrCreatePropertyGroup(group, "PROPERTIES", properties);
}
// Cell properties are kept under a different name from node properties, so equally named entries
// of the two do not collide.
int vxCreateGridCellPropGrp(hid_t group, hid_t& properties) {
  return vxpOpenOrCreatePropertyGroup(group, "GridCellProps", properties);
}
int vxGetGridCellPropertyGroup(hid_t group, hid_t& properties) {
  return vxpOpenOrCreatePropertyGroup(group, "GridCellProps", properties);
}
int vxCreateGridNodePropGrp(hid_t group, hid_t& properties) {
  return vxpOpenOrCreatePropertyGroup(group, "GridNodeProps", properties);
}
int vxGetGridNodePropertyGroup(hid_t group, hid_t& properties) {
  return vxpOpenOrCreatePropertyGroup(group, "GridNodeProps", properties);
}

// ---- Interface routines ------------------------------------------------------------------------

namespace {

// The core routines take a bare pointer and cannot see how long the array is, so the span is
// measured here. With n 5 and a span of 4 the result is VX_ERR_OUT_OF_RANGE and the core is not
// called.
int write_coords(int (*write)(hid_t, int, const double*), int group, int n,
                 std::span<const double> values) {
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return on_group(write, group, n, values.data());
}

int read_coords(int (*read)(hid_t, int, double*), int group, int n, std::span<double> values) {
  // Here the check guards the caller's memory, since the core would fill n entries. It comes
  // before the handle is used, so a short span is reported even if the handle is bad too.
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return on_group(read, group, n, values.data());
}

}  // namespace

// The routines from here on take an int handle where their core counterparts take an hid_t. They
// hand the core function to on_group and add no rules of their own beyond the span checks.
int VX_SET_GRID_TYPE(int group, int type) { return on_group(vxSetGridType, group, type); }
int VX_SET_NUMBER_OF_DIMENSIONS(int group, int count) {
  return on_group(vxSetNumberOfDimensions, group, count);
}
int VX_SET_EXTRUSION_TYPE(int group, int type) { return on_group(vxSetExtrusionType, group, type); }
int VX_SET_ORIGIN(int group, double x, double y, double z) {
  return on_group(vxSetOrigin, group, x, y, z);
}
int VX_SET_ORIENTATION(int group, int orientation) {
  return on_group(vxSetOrientation, group, orientation);
}
int VX_SET_BEARING(int group, double bearing) { return on_group(vxSetBearing, group, bearing); }
int VX_SET_DIP(int group, double dip) { return on_group(vxSetDip, group, dip); }
int VX_SET_ROLL(int group, double roll) { return on_group(vxSetRoll, group, roll); }
int VX_SET_COMPUTATIONAL_ORIGIN(int group, int origin) {
  return on_group(vxSetComputationalOrigin, group, origin);
}
int VX_SET_U_DIRECTION(int group, int direction) {
  return on_group(vxSetUDirection, group, direction);
}
int VX_SET_NUMBER_CELLS_IN_I(int group, int n) { return on_group(vxSetNumberCellsInI, group, n); }
int VX_SET_NUMBER_CELLS_IN_J(int group, int n) { return on_group(vxSetNumberCellsInJ, group, n); }
int VX_SET_NUMBER_CELLS_IN_K(int group, int n) { return on_group(vxSetNumberCellsInK, group, n); }
int VX_SET_GRID_COORDS_I(int group, int n, std::span<const double> coords) {
  return write_coords(vxSetGridCoordsI, group, n, coords);
}
int VX_SET_GRID_COORDS_J(int group, int n, std::span<const double> coords) {
  return write_coords(vxSetGridCoordsJ, group, n, coords);
}
// Two refusals are possible: a short span is caught first, and the test for 3 dimensions follows
// in vxSetGridCoordsK.
int VX_SET_GRID_COORDS_K(int group, int n, std::span<const double> coords) {
  return write_coords(vxSetGridCoordsK, group, n, coords);
}
int VX_WRITE_EXTRUDE_LAYER_DATA(int group, int layers, int n, std::span<const double> values) {
  // This only makes sure that n values are in memory. Whether n fits the layers and the extrusion
  // type is decided in vxWriteExtrudeLayerData.
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxWriteExtrudeLayerData, group, layers, n, values.data());
}
int VX_GET_GRID_TYPE(int group, int& type) { return on_group(vxGetGridType, group, type); }
int VX_GET_NUMBER_OF_DIMENSIONS(int group, int& count) {
  return on_group(vxGetNumberOfDimensions, group, count);
}
int VX_GET_EXTRUSION_TYPE(int group, int& type) {
  return on_group(vxGetExtrusionType, group, type);
}
int VX_GET_ORIGIN(int group, double& x, double& y, double& z) {
  return on_group(vxGetOrigin, group, x, y, z);
}
int VX_GET_ORIENTATION(int group, int& orientation) {
  return on_group(vxGetOrientation, group, orientation);
}
int VX_GET_BEARING(int group, double& bearing) { return on_group(vxGetBearing, group, bearing); }
int VX_GET_DIP(int group, double& dip) { return on_group(vxGetDip, group, dip); }
int VX_GET_ROLL(int group, double& roll) { return on_group(vxGetRoll, group, roll); }
int VX_GET_COMPUTATIONAL_ORIGIN(int group, int& origin) {
  return on_group(vxGetComputationalOrigin, group, origin);
}
int VX_GET_U_DIRECTION(int group, int& direction) {
  return on_group(vxGetUDirection, group, direction);
}
int VX_GET_NUMBER_CELLS_IN_I(int group, int& n) { return on_group(vxGetNumberCellsInI, group, n); }
int VX_GET_NUMBER_CELLS_IN_J(int group, int& n) { return on_group(vxGetNumberCellsInJ, group, n); }
int VX_GET_NUMBER_CELLS_IN_K(int group, int& n) { return on_group(vxGetNumberCellsInK, group, n); }
int VX_GET_GRID_COORDS_I(int group, int n, std::span<double> coords) {
  return read_coords(vxGetGridCoordsI, group, n, coords);
}
int VX_GET_GRID_COORDS_J(int group, int n, std::span<double> coords) {
  return read_coords(vxGetGridCoordsJ, group, n, coords);
}
// The stored number of dimensions is not consulted on reading, in contrast to the setter.
int VX_GET_GRID_COORDS_K(int group, int n, std::span<double> coords) {
  return read_coords(vxGetGridCoordsK, group, n, coords);
}
// Ask for this before VX_GET_EXTRUDE_VALUES: the number of layers, times the nodes or cells per
// layer where the type calls for them, gives the n to pass.
int VX_GET_EXTRUDE_NUM_LAYERS(int group, int& layers) {
  return on_group(vxGetExtrudeNumLayers, group, layers);
}
int VX_GET_EXTRUDE_VALUES(int group, int n, std::span<double> values) {
  // The extrusion getter has the same signature as the coordinate getters, so it can share their
  // span check.
  return read_coords(vxGetExtrudeValues, group, n, values);
}
// Inside these routines the parameter hides the helper function of the same name, which is reached
// only through the core routine.
int VX_ORIGIN_DEFINED(int group, bool& defined) {
  return on_group(vxOriginDefined, group, defined);
}
int VX_BEARING_DEFINED(int group, bool& defined) {
  return on_group(vxBearingDefined, group, defined);
}
int VX_DIP_DEFINED(int group, bool& defined) { return on_group(vxDipDefined, group, defined); }
int VX_ROLL_DEFINED(int group, bool& defined) { return on_group(vxRollDefined, group, defined); }
int VX_COMPUTATIONAL_ORIGIN_DEFINED(int group, bool& defined) {
  return on_group(vxComputationalOriginDefined, group, defined);
}
int VX_GET_U_DIRECTION_DEFINED(int group, bool& defined) {
  return on_group(vxGetUDirectionDefined, group, defined);
}
// The group arrives as an int handle in properties, whereas vxCreateGridPropertyGroup gives an
// hid_t.
int VX_CREATE_GRID_PROPERTY_GROUP(int group, int& properties) {
  return hand_out_subgroup(vxCreateGridPropertyGroup, group, properties);
}
int VX_GET_GRID_PROPERTY_GROUP(int group, int& properties) {
  return hand_out_subgroup(vxGetGridPropertyGroup, group, properties);
}
int VX_CREATE_GRID_CELL_PROP_GRP(int group, int& properties) {
  return hand_out_subgroup(vxCreateGridCellPropGrp, group, properties);
}
int VX_GET_GRID_CELL_PROPERTY_GROUP(int group, int& properties) {
  return hand_out_subgroup(vxGetGridCellPropertyGroup, group, properties);
}
int VX_CREATE_GRID_NODE_PROP_GRP(int group, int& properties) {
  return hand_out_subgroup(vxCreateGridNodePropGrp, group, properties);
}
int VX_GET_GRID_NODE_PROPERTY_GROUP(int group, int& properties) {
  return hand_out_subgroup(vxGetGridNodePropertyGroup, group, properties);
}
