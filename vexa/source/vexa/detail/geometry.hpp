// The core operations of meshes, grids, cross-sections and geometric paths on HDF5 identifiers,
// and the private slab functions that the paths are made of.
#pragma once

#include <utility>

#include "vexa/detail/datasets.hpp"
#include "vexa/detail/interface.hpp"

// Opens the group at `path` below the location, creating it with the Grouptype "PROPERTIES" when
// it is missing: the one open-or-create of every mesh and grid property group.
int vxpOpenOrCreatePropertyGroup(hid_t location, const char* path, hid_t& group);
// Chunk length of a dataset of `rows` rows: rows/100, kept within 10 to 1000 and to the rows.
hsize_t vxpChunkLength(hsize_t rows);

// ---- Meshes ------------------------------------------------------------------------------------
int vxSetNumberOfElements(hid_t group, int count);
// One type stands for the whole mesh here, whereas vxWriteElemTypes takes one per element. On
// reading, vxAreAllElemsSameType tells which of the two forms to expect.
int vxSetAllElemsSameType(hid_t group, int type);
int vxWriteElemTypes(hid_t group, int n, const int* types, int compression);
// `ids` is a table of n rows with m slots: slot j of element i is ids[i * m + j], so 1000 elements
// with 4 slots need 4000 ints.
int vxWriteElemNodeIds(hid_t group, int n, int m, const int* ids, int compression);
int vxSetNumberOfNodes(hid_t group, int count);
// Among the three coordinate writers this one takes a compression level; those for y and z offer
// no parameter for it.
int vxWriteXNodeLocations(hid_t group, int n, const double* x, int compression);
int vxWriteYNodeLocations(hid_t group, int n, const double* y);
int vxWriteZNodeLocations(hid_t group, int n, const double* z);
int vxGetNumberOfElements(hid_t group, int& count);
int vxAreAllElemsSameType(hid_t group, bool& same);
// Meant for a mesh whose elements share one type; ask vxAreAllElemsSameType first and use
// vxReadElemTypes otherwise.
int vxReadElemTypesSingleValue(hid_t group, int& type);
int vxReadElemTypes(hid_t group, int n, int* types);
// Supplies the m of vxReadElemNodeIds, whose buffer takes n * m ints; call this before allocating.
int vxGetMaxNodesInElem(hid_t group, int& m);
int vxReadElemNodeIds(hid_t group, int n, int m, int* ids);
int vxGetNumberOfNodes(hid_t group, int& count);
int vxReadXNodeLocations(hid_t group, int n, double* x);
int vxReadYNodeLocations(hid_t group, int n, double* y);
int vxReadZNodeLocations(hid_t group, int n, double* z);
// This and the other property group functions share the type int(hid_t, hid_t&). Keep it that way:
// hand_out_subgroup takes a plain function pointer of just this type.
int vxCreateMeshPropertyGroup(hid_t group, hid_t& properties);
int vxGetMeshPropertyGroup(hid_t group, hid_t& properties);
int vxCreateMeshNodePropGrp(hid_t group, hid_t& properties);
int vxGetMeshNodePropertyGroup(hid_t group, hid_t& properties);
int vxCreateMeshElemPropGrp(hid_t group, hid_t& properties);
int vxGetMeshElemPropGrp(hid_t group, hid_t& properties);

// ---- Grids -------------------------------------------------------------------------------------
int vxSetGridType(hid_t group, int type);
int vxSetNumberOfDimensions(hid_t group, int count);
int vxSetExtrusionType(hid_t group, int type);
// The three coordinates travel together, so a caller that changes one has to pass the other two
// again, for instance from vxGetOrigin.
int vxSetOrigin(hid_t group, double x, double y, double z);
int vxSetOrientation(hid_t group, int orientation);
int vxSetBearing(hid_t group, double bearing);
int vxSetDip(hid_t group, double dip);
int vxSetRoll(hid_t group, double roll);
int vxSetComputationalOrigin(hid_t group, int origin);
int vxSetUDirection(hid_t group, int direction);
int vxSetNumberCellsInI(hid_t group, int n);
int vxSetNumberCellsInJ(hid_t group, int n);
int vxSetNumberCellsInK(hid_t group, int n);
int vxSetGridCoordsI(hid_t group, int n, const double* coords);
int vxSetGridCoordsJ(hid_t group, int n, const double* coords);
int vxSetGridCoordsK(hid_t group, int n, const double* coords);
// `layers` and `n` are neighbouring ints, so a swap compiles. On reading they are split up:
// vxGetExtrudeNumLayers gives the layers and vxGetExtrudeValues the values.
int vxWriteExtrudeLayerData(hid_t group, int layers, int n, const double* values);
int vxGetGridType(hid_t group, int& type);
int vxGetNumberOfDimensions(hid_t group, int& count);
int vxGetExtrusionType(hid_t group, int& type);
int vxGetOrigin(hid_t group, double& x, double& y, double& z);
int vxGetOrientation(hid_t group, int& orientation);
int vxGetBearing(hid_t group, double& bearing);
int vxGetDip(hid_t group, double& dip);
int vxGetRoll(hid_t group, double& roll);
int vxGetComputationalOrigin(hid_t group, int& origin);
int vxGetUDirection(hid_t group, int& direction);
int vxGetNumberCellsInI(hid_t group, int& n);
int vxGetNumberCellsInJ(hid_t group, int& n);
int vxGetNumberCellsInK(hid_t group, int& n);
// `n` is the caller's statement of how many coordinates to read, and `coords` needs room for that
// many doubles.
int vxGetGridCoordsI(hid_t group, int n, double* coords);
int vxGetGridCoordsJ(hid_t group, int n, double* coords);
int vxGetGridCoordsK(hid_t group, int n, double* coords);
int vxGetExtrudeNumLayers(hid_t group, int& layers);
int vxGetExtrudeValues(hid_t group, int n, double* values);
// The `defined` queries report through a bool apart from the status, so an absent value does not
// look like an error. Check them before reading an optional value such as the bearing, the dip or
// the roll.
int vxOriginDefined(hid_t group, bool& defined);
int vxBearingDefined(hid_t group, bool& defined);
int vxDipDefined(hid_t group, bool& defined);
int vxRollDefined(hid_t group, bool& defined);
int vxComputationalOriginDefined(hid_t group, bool& defined);
int vxGetUDirectionDefined(hid_t group, bool& defined);
int vxCreateGridPropertyGroup(hid_t group, hid_t& properties);
int vxGetGridPropertyGroup(hid_t group, hid_t& properties);
int vxCreateGridCellPropGrp(hid_t group, hid_t& properties);
int vxGetGridCellPropertyGroup(hid_t group, hid_t& properties);
int vxCreateGridNodePropGrp(hid_t group, hid_t& properties);
int vxGetGridNodePropertyGroup(hid_t group, hid_t& properties);

// ---- Cross-sections ----------------------------------------------------------------------------
// Text setters take `count` strings of `length` characters back to back; text getters fill
// `count` slots of the stored width into a buffer of `capacity` bytes; numeric getters take the
// capacity of their array in values.
int vxSetNumOfXsects(hid_t group, int number, int compression);
int vxGetNumOfXsects(hid_t group, int& number);
int vxSetXsectLineEnumGroup(hid_t group, int number, int compression);
int vxGetXsectLineEnumGroup(hid_t group, int& number);
// `index` and `number` are both ints in a row: the first picks the entry and the second is the
// value stored for it.
int vxSetXsectLineEnum(hid_t group, int index, int number, int compression);
int vxGetXsectLineEnum(hid_t group, int index, int& number);

int vxSetCsId(hid_t group, int n, const int* values, int compression);
// There are no separators between the strings, so string i starts at text + i * length: with count
// 3 and length 8 they begin at 0, 8 and 16 and the buffer must be 24 characters long. Shorter
// names have to be padded to the full length.
int vxSetCsName(hid_t group, int count, int length, const char* text);
int vxSetReachName(hid_t group, int count, int length, const char* text);
int vxSetTopoId(hid_t group, int count, int length, const char* text);
int vxSetStation(hid_t group, int n, const double* values, int compression);
int vxSetType(hid_t group, int n, const int* values, int compression);
int vxSetPtype(hid_t group, int n, const int* values, int compression);
int vxSetPCsDbLink(hid_t group, int n, const int* values, int compression);
int vxSetNote(hid_t group, int count, int length, const char* text);
// Routines with an `index` handle the data of one entry per call, so `n` may differ from one index
// to the next. Routines without it, such as vxSetCsId, cover the group in a single call.
int vxSetXsectGeomX(hid_t group, int index, int n, const double* values, int compression);
int vxSetXsectGeomY(hid_t group, int index, int n, const double* values, int compression);
int vxSetXsectGeomD(hid_t group, int index, int n, const double* values, int compression);
int vxSetXsectGeomZ(hid_t group, int index, int n, const double* values, int compression);
int vxSetXsectLineFrom(hid_t group, int index, int n, const double* values, int compression);
int vxSetXsectLineTo(hid_t group, int index, int n, const double* values, int compression);
int vxSetXsectLineType(hid_t group, int index, int n, const int* values, int compression);
int vxSetXsectLineIvalue(hid_t group, int index, int n, const int* values, int compression);
int vxSetXsectLineFvalue(hid_t group, int index, int n, const double* values, int compression);
// No `index` here, unlike in the line routines just above: the ids, names, descriptions and
// defaults of lines are stored once for the group.
int vxSetXsectLineId(hid_t group, int n, const int* values, int compression);
int vxSetXsectLineName(hid_t group, int count, int length, const char* text);
int vxSetXsectLineDesc(hid_t group, int count, int length, const char* text);
int vxSetXsectLineCategory(hid_t group, int n, const int* values, int compression);
int vxSetXsectLineDefault(hid_t group, int n, const double* values, int compression);
int vxSetXsectLineExclusive(hid_t group, int n, const int* values, int compression);
int vxSetXsectLineEnumId(hid_t group, int index, int n, const int* values, int compression);
int vxSetXsectLineEnumMatId(hid_t group, int index, int n, const int* values, int compression);
// Three ints in a row: the entry, the number of strings and their length. The text itself is laid
// out as for vxSetCsName.
int vxSetXsectLineEnumName(hid_t group, int index, int count, int length, const char* text);
int vxSetXsectPointMeasure(hid_t group, int index, int n, const double* values, int compression);
int vxSetXsectPointType(hid_t group, int index, int n, const int* values, int compression);
int vxSetXsectPointId(hid_t group, int n, const int* values, int compression);
int vxSetXsectPointName(hid_t group, int count, int length, const char* text);
int vxSetXsectPointDesc(hid_t group, int count, int length, const char* text);
int vxSetXsectPointExclusive(hid_t group, int n, const int* values, int compression);
int vxSetXsectTopoName(hid_t group, int count, int length, const char* text);
int vxSetXsectTopoDesc(hid_t group, int count, int length, const char* text);

// `capacity` counts ints, not bytes: for `int ids[10]` pass 10, not sizeof(ids). `n` is an output
// and does not tell the routine how much room there is.
int vxGetCsId(hid_t group, int& n, int* values, std::size_t capacity);
// Here `capacity` is in bytes: 3 strings of stored width 8 take 24. vxGetCsNameLen gives both
// numbers beforehand.
int vxGetCsName(hid_t group, int& count, int& length, char* text, std::size_t capacity);
int vxGetReachName(hid_t group, int& count, int& length, char* text, std::size_t capacity);
int vxGetTopoId(hid_t group, int& count, int& length, char* text, std::size_t capacity);
int vxGetStation(hid_t group, int& n, double* values, std::size_t capacity);
int vxGetType(hid_t group, int& n, int* values, std::size_t capacity);
int vxGetPtype(hid_t group, int& n, int* values, std::size_t capacity);
int vxGetPCsDbLink(hid_t group, int& n, int* values, std::size_t capacity);
int vxGetNote(hid_t group, int& count, int& length, char* text, std::size_t capacity);
int vxGetXsectGeomX(hid_t group, int index, int& n, double* values, std::size_t capacity);
int vxGetXsectGeomY(hid_t group, int index, int& n, double* values, std::size_t capacity);
int vxGetXsectGeomD(hid_t group, int index, int& n, double* values, std::size_t capacity);
int vxGetXsectGeomZ(hid_t group, int index, int& n, double* values, std::size_t capacity);
int vxGetXsectLineFrom(hid_t group, int index, int& n, double* values, std::size_t capacity);
int vxGetXsectLineTo(hid_t group, int index, int& n, double* values, std::size_t capacity);
int vxGetXsectLineType(hid_t group, int index, int& n, int* values, std::size_t capacity);
int vxGetXsectLineIvalue(hid_t group, int index, int& n, int* values, std::size_t capacity);
int vxGetXsectLineFvalue(hid_t group, int index, int& n, double* values, std::size_t capacity);
int vxGetXsectLineId(hid_t group, int& n, int* values, std::size_t capacity);
int vxGetXsectLineName(hid_t group, int& count, int& length, char* text, std::size_t capacity);
int vxGetXsectLineDesc(hid_t group, int& count, int& length, char* text, std::size_t capacity);
int vxGetXsectLineCategory(hid_t group, int& n, int* values, std::size_t capacity);
int vxGetXsectLineDefault(hid_t group, int& n, double* values, std::size_t capacity);
int vxGetXsectLineExclusive(hid_t group, int& n, int* values, std::size_t capacity);
int vxGetXsectLineEnumId(hid_t group, int index, int& n, int* values, std::size_t capacity);
int vxGetXsectLineEnumMatId(hid_t group, int index, int& n, int* values, std::size_t capacity);
// For this text the sizes come from vxGetXsectLineEnumNameLen, and they must be asked for with the
// same `index`, since another entry may have other sizes.
int vxGetXsectLineEnumName(hid_t group, int index, int& count, int& length, char* text,
                           std::size_t capacity);
int vxGetXsectPointMeasure(hid_t group, int index, int& n, double* values, std::size_t capacity);
int vxGetXsectPointType(hid_t group, int index, int& n, int* values, std::size_t capacity);
int vxGetXsectPointId(hid_t group, int& n, int* values, std::size_t capacity);
int vxGetXsectPointName(hid_t group, int& count, int& length, char* text, std::size_t capacity);
int vxGetXsectPointDesc(hid_t group, int& count, int& length, char* text, std::size_t capacity);
int vxGetXsectPointExclusive(hid_t group, int& n, int* values, std::size_t capacity);
int vxGetXsectTopoName(hid_t group, int& count, int& length, char* text, std::size_t capacity);
int vxGetXsectTopoDesc(hid_t group, int& count, int& length, char* text, std::size_t capacity);

// Gives the sizes without needing a buffer, so call it first and allocate count * length bytes.
// Multiply as std::size_t: as ints, 70000 * 40000 is 2800000000 and exceeds the 32-bit maximum of
// 2147483647.
int vxGetCsNameLen(hid_t group, int& count, int& length);
int vxGetReachNameLen(hid_t group, int& count, int& length);
int vxGetTopoIdLen(hid_t group, int& count, int& length);
int vxGetNoteLen(hid_t group, int& count, int& length);
int vxGetXsectLineNameLen(hid_t group, int& count, int& length);
int vxGetXsectLineDescLen(hid_t group, int& count, int& length);
int vxGetXsectLineEnumNameLen(hid_t group, int index, int& count, int& length);
int vxGetXsectPointNameLen(hid_t group, int& count, int& length);
int vxGetXsectPointDescLen(hid_t group, int& count, int& length);
int vxGetXsectTopoNameLen(hid_t group, int& count, int& length);
int vxGetXsectTopoDescLen(hid_t group, int& count, int& length);

// ---- Geometric paths ---------------------------------------------------------------------------
int vxCreateGeometricPathGroup(hid_t location, std::string_view path, std::string_view guid,
                               int compression, hid_t& group, double null_value);
// `locations` holds num_paths * dimensionality doubles for one time: 200 paths in 3 dimensions
// need 600.
int vxWriteParticleTimestep(hid_t group, int dimensionality, double time, int num_paths,
                            const double* locations);
// Needed to interpret locations: a coordinate equal to this value, set when the group was created,
// marks missing data and must not enter calculations.
int vxGetPathNullVal(hid_t group, double& null_value);
int vxGetNumberOfPaths(hid_t group, int& num_paths);
int vxGetNumberOfTimes(hid_t group, int& num_times);
// Ask this before sizing a location buffer, because the readers below take no dimensionality and
// so cannot be told how many doubles per location the caller expects.
int vxGetPathDimensionality(hid_t group, int& dimensionality);
int vxGetPathTimesArray(hid_t group, int num_times, double* times);
// Many paths at one time: 50 paths in 3 dimensions fill 150 doubles.
int vxReadPathLocationsAtTime(hid_t group, int timestep, int first_path, int num_paths,
                              double* locations);
// One path over many times, the other direction through the same data: 20 steps in 2 dimensions
// fill 40 doubles. Here the path comes before the timestep, the reverse of
// vxReadPathLocationsAtTime.
int vxReadPathLocsForPart(hid_t group, int path, int first_timestep, int num_timesteps,
                          double* locations);
// The buffer needs num_indices * num_timesteps * dimensionality doubles. Where blocks are read as
// a union through vxpReadDset3DDoublePortions, the order is that of the dataset and not of the
// list: for paths {7, 2}, path 2 comes first within a step, and a path listed twice is selected
// once.
int vxReadPathLocsForParts(hid_t group, int num_indices, const int* paths, int first_timestep,
                           int num_timesteps, double* locations);

// ---- Slabs of floating-point datasets (the dataset is named below the location) ---------------
int vxpReadDset3DDoublePortion(hid_t location, const char* name, const hsize_t start[3],
                               const hsize_t count[3], double* values);
// The buffer takes the product of the three counts: {4, 50, 3} fills 600 floats, with the last
// dimension running fastest.
int vxpReadDset3DFloatPortion(hid_t location, const char* name, const hsize_t start[3],
                              const hsize_t count[3], float* values);
// The union of k blocks (starts and counts three per block), in the dataset's order.
int vxpReadDset3DDoublePortions(hid_t location, const char* name, int k, const hsize_t* starts,
                                const hsize_t* counts, double* values);
int vxpAppendDset1DDouble(hid_t location, const char* name, hsize_t n, const double* values);
int vxpAppendDset1DFloat(hid_t location, const char* name, hsize_t n, const float* values);
int vxpAppendDset1DInt(hid_t location, const char* name, hsize_t n, const int* values);
// Adds rows, so `columns` describes the width of the given block and `values` holds rows * columns
// doubles, row after row.
int vxpAppendDset2DDoubleRows(hid_t location, const char* name, hsize_t rows, hsize_t columns,
                              const double* values);
int vxpAppendDset2DFloatRows(hid_t location, const char* name, hsize_t rows, hsize_t columns,
                             const float* values);
int vxpAppendDset2DUcharRows(hid_t location, const char* name, hsize_t rows, hsize_t columns,
                             const unsigned char* values);
// Grows the second dimension, and its sizes come in the reverse order, columns before rows. Both
// are hsize_t, so a call copied from the row variant compiles with the sizes swapped.
int vxpAppendDset2DDoubleColumns(hid_t location, const char* name, hsize_t columns, hsize_t rows,
                                 const double* values);
// Growth is along the first dimension: one slab of 50 rows and 3 columns adds 150 doubles.
int vxpAppendDset3DDouble(hid_t location, const char* name, hsize_t slabs, hsize_t rows,
                          hsize_t columns, const double* values);
int vxpAppendDset3DFloat(hid_t location, const char* name, hsize_t slabs, hsize_t rows,
                         hsize_t columns, const float* values);

// ---- Helpers of the interface routines of these families ---------------------------------------
namespace vexa::detail {

// Calls a core operation on the HDF5 identifier of a group handle; −1 for a bad handle.
template <class Core, class... Args>
int on_group(Core core, int group, Args&&... args) {
  // A negative identifier is HDF5's mark of an invalid one, so a bad handle stops here and the
  // core operation is not called.
  const hid_t id = location_of(group);
  // Forwarding keeps an lvalue argument a reference: with on_group(vxGetGridType, group, type) the
  // core writes straight into the caller's `type`. For a bad handle the output arguments stay
  // untouched, so callers must look at the status first.
  return id < 0 ? -1 : core(id, std::forward<Args>(args)...);
}

// Calls an open-or-create operation and hands its group out as a new handle.
inline int hand_out_subgroup(int (*open)(hid_t, hid_t&), int group, int& subgroup) {
  const hid_t id = location_of(group);
  // Sets the output and the return value in one go: the assignment yields `subgroup`, now -1, so
  // no stale handle is left behind on this path.
  if (id < 0) return subgroup = -1;
  // Starts out invalid so that, if `open` fails without setting it, the next call gets a
  // recognisable value and not an indeterminate one.
  hid_t opened = H5I_INVALID_HID;
  const int status = open(id, opened);
  // The status is passed on untested, so success and failure both go through hand_out_group, which
  // also gets the parent handle and the variable for the new one.
  return hand_out_group(status, opened, group, subgroup);
}

}  // namespace vexa::detail
