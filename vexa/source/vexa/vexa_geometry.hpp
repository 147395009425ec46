// VEXA: meshes, grids, cross-sections, geometric paths and the metadata text. Included by vexa.hpp;
// the conventions written there hold here too. Group ids in and out are handles.
//
// Texts of the cross-section family are passed as fixed-width slots: a setter takes `count`
// strings of `length` characters each, back to back; a getter fills `count` slots of the stored
// width `length` (terminating NUL included). Getters learn the count while reading: they take the
// caller's buffer with its size, and a buffer too small for what is stored gives
// VX_ERR_BAD_DATASET and is not filled (the count and width are still reported).
#pragma once

#include <span>
#include <string>
#include <string_view>

// ---- Meshes ----------------------------------------------------------------------------------
// compression: −1 contiguous; 0–9 chunks of rows/100 (10 to 1000) with deflate at that level; a
// level above 0 on fewer than 50 rows stores them contiguous.
int VX_SET_NUMBER_OF_ELEMENTS(int group, int count);
int VX_SET_ALL_ELEMS_SAME_TYPE(int group, int type);
int VX_WRITE_ELEM_TYPES(int group, int n, std::span<const int> types, int compression);
// Node ids row by row: n elements of m ids each.
int VX_WRITE_ELEM_NODE_IDS(int group, int n, int m, std::span<const int> ids, int compression);
int VX_SET_NUMBER_OF_NODES(int group, int count);
// Only the x writer creates the node locations; write y and z after it.
int VX_WRITE_X_NODE_LOCATIONS(int group, int n, std::span<const double> x, int compression);
int VX_WRITE_Y_NODE_LOCATIONS(int group, int n, std::span<const double> y);
int VX_WRITE_Z_NODE_LOCATIONS(int group, int n, std::span<const double> z);
int VX_GET_NUMBER_OF_ELEMENTS(int group, int& count);
int VX_ARE_ALL_ELEMS_SAME_TYPE(int group, bool& same);
int VX_READ_ELEM_TYPES_SINGLE_VALUE(int group, int& type);
// n entries; a single stored type fills them all, more stored types than n give −4505.
int VX_READ_ELEM_TYPES(int group, int n, std::span<int> types);
int VX_GET_MAX_NODES_IN_ELEM(int group, int& m);
int VX_READ_ELEM_NODE_IDS(int group, int n, int m, std::span<int> ids);
int VX_GET_NUMBER_OF_NODES(int group, int& count);
int VX_READ_X_NODE_LOCATIONS(int group, int n, std::span<double> x);
int VX_READ_Y_NODE_LOCATIONS(int group, int n, std::span<double> y);
int VX_READ_Z_NODE_LOCATIONS(int group, int n, std::span<double> z);
// Property groups: each opens the group, creating it when missing; the handle is the status.
int VX_CREATE_MESH_PROPERTY_GROUP(int group, int& properties);
int VX_GET_MESH_PROPERTY_GROUP(int group, int& properties);
int VX_CREATE_MESH_NODE_PROP_GRP(int group, int& properties);
int VX_GET_MESH_NODE_PROPERTY_GROUP(int group, int& properties);
int VX_CREATE_MESH_ELEM_PROP_GRP(int group, int& properties);
int VX_GET_MESH_ELEM_PROP_GRP(int group, int& properties);

// ---- Grids -----------------------------------------------------------------------------------
int VX_SET_GRID_TYPE(int group, int type);              // 0 to 3
int VX_SET_NUMBER_OF_DIMENSIONS(int group, int count);  // 2 or 3
int VX_SET_EXTRUSION_TYPE(int group, int type);         // 0 to 3
int VX_SET_ORIGIN(int group, double x, double y, double z);
int VX_SET_ORIENTATION(int group, int orientation);  // 0 or 1
int VX_SET_BEARING(int group, double bearing);
int VX_SET_DIP(int group, double dip);
int VX_SET_ROLL(int group, double roll);
int VX_SET_COMPUTATIONAL_ORIGIN(int group, int origin);
int VX_SET_U_DIRECTION(int group, int direction);
int VX_SET_NUMBER_CELLS_IN_I(int group, int n);
int VX_SET_NUMBER_CELLS_IN_J(int group, int n);
int VX_SET_NUMBER_CELLS_IN_K(int group, int n);
int VX_SET_GRID_COORDS_I(int group, int n, std::span<const double> coords);
int VX_SET_GRID_COORDS_J(int group, int n, std::span<const double> coords);
int VX_SET_GRID_COORDS_K(int group, int n, std::span<const double> coords);  // 3-D grids only
// Extrusion type 0 takes `layers` values, 2 one per node and layer, 3 one per cell and layer.
int VX_WRITE_EXTRUDE_LAYER_DATA(int group, int layers, int n, std::span<const double> values);
int VX_GET_GRID_TYPE(int group, int& type);
int VX_GET_NUMBER_OF_DIMENSIONS(int group, int& count);
int VX_GET_EXTRUSION_TYPE(int group, int& type);
int VX_GET_ORIGIN(int group, double& x, double& y, double& z);
int VX_GET_ORIENTATION(int group, int& orientation);
int VX_GET_BEARING(int group, double& bearing);
int VX_GET_DIP(int group, double& dip);
int VX_GET_ROLL(int group, double& roll);
int VX_GET_COMPUTATIONAL_ORIGIN(int group, int& origin);
int VX_GET_U_DIRECTION(int group, int& direction);
int VX_GET_NUMBER_CELLS_IN_I(int group, int& n);
int VX_GET_NUMBER_CELLS_IN_J(int group, int& n);
int VX_GET_NUMBER_CELLS_IN_K(int group, int& n);
// n must equal the stored length.
int VX_GET_GRID_COORDS_I(int group, int n, std::span<double> coords);
int VX_GET_GRID_COORDS_J(int group, int n, std::span<double> coords);
int VX_GET_GRID_COORDS_K(int group, int n, std::span<double> coords);
int VX_GET_EXTRUDE_NUM_LAYERS(int group, int& layers);
int VX_GET_EXTRUDE_VALUES(int group, int n, std::span<double> values);
// Presence queries: the answer is in the flag, the status is 1.
int VX_ORIGIN_DEFINED(int group, bool& defined);
int VX_BEARING_DEFINED(int group, bool& defined);
int VX_DIP_DEFINED(int group, bool& defined);
int VX_ROLL_DEFINED(int group, bool& defined);
int VX_COMPUTATIONAL_ORIGIN_DEFINED(int group, bool& defined);
int VX_GET_U_DIRECTION_DEFINED(int group, bool& defined);
int VX_CREATE_GRID_PROPERTY_GROUP(int group, int& properties);
int VX_GET_GRID_PROPERTY_GROUP(int group, int& properties);
int VX_CREATE_GRID_CELL_PROP_GRP(int group, int& properties);
int VX_GET_GRID_CELL_PROPERTY_GROUP(int group, int& properties);
int VX_CREATE_GRID_NODE_PROP_GRP(int group, int& properties);
int VX_GET_GRID_NODE_PROPERTY_GROUP(int group, int& properties);

// ---- Cross-sections --------------------------------------------------------------------------
// Section and enumeration indices count from 0, as the group names do. A getter of a property that
// is not stored succeeds and leaves its outputs unchanged.
int VX_SET_NUM_OF_XSECTS(int group, int number, int compression);
int VX_GET_NUM_OF_XSECTS(int group, int& number);
int VX_SET_XSECT_LINE_ENUM_GROUP(int group, int number, int compression);
int VX_GET_XSECT_LINE_ENUM_GROUP(int group, int& number);
int VX_SET_XSECT_LINE_ENUM(int group, int index, int number, int compression);
int VX_GET_XSECT_LINE_ENUM(int group, int index, int& number);

int VX_SET_CS_ID(int group, int n, std::span<const int> values, int compression);
int VX_SET_CS_NAME(int group, int count, std::string_view text, int length);
int VX_SET_REACH_NAME(int group, int count, std::string_view text, int length);
int VX_SET_TOPO_ID(int group, int count, std::string_view text, int length);
int VX_SET_STATION(int group, int n, std::span<const double> values, int compression);
int VX_SET_TYPE(int group, int n, std::span<const int> values, int compression);
int VX_SET_PTYPE(int group, int n, std::span<const int> values, int compression);
int VX_SET_P_CS_DB_LINK(int group, int n, std::span<const int> values, int compression);
int VX_SET_NOTE(int group, int count, std::string_view text, int length);
int VX_SET_XSECT_GEOM_X(int group, int index, int n, std::span<const double> values,
                        int compression);
int VX_SET_XSECT_GEOM_Y(int group, int index, int n, std::span<const double> values,
                        int compression);
int VX_SET_XSECT_GEOM_D(int group, int index, int n, std::span<const double> values,
                        int compression);
int VX_SET_XSECT_GEOM_Z(int group, int index, int n, std::span<const double> values,
                        int compression);
int VX_SET_XSECT_LINE_FROM(int group, int index, int n, std::span<const double> values,
                           int compression);
int VX_SET_XSECT_LINE_TO(int group, int index, int n, std::span<const double> values,
                         int compression);
int VX_SET_XSECT_LINE_TYPE(int group, int index, int n, std::span<const int> values,
                           int compression);
int VX_SET_XSECT_LINE_IVALUE(int group, int index, int n, std::span<const int> values,
                             int compression);
int VX_SET_XSECT_LINE_FVALUE(int group, int index, int n, std::span<const double> values,
                             int compression);
int VX_SET_XSECT_LINE_ID(int group, int n, std::span<const int> values, int compression);
int VX_SET_XSECT_LINE_NAME(int group, int count, std::string_view text, int length);
int VX_SET_XSECT_LINE_DESC(int group, int count, std::string_view text, int length);
int VX_SET_XSECT_LINE_CATEGORY(int group, int n, std::span<const int> values, int compression);
int VX_SET_XSECT_LINE_DEFAULT(int group, int n, std::span<const double> values, int compression);
int VX_SET_XSECT_LINE_EXCLUSIVE(int group, int n, std::span<const int> values, int compression);
int VX_SET_XSECT_LINE_ENUM_ID(int group, int index, int n, std::span<const int> values,
                              int compression);
int VX_SET_XSECT_LINE_ENUM_MAT_ID(int group, int index, int n, std::span<const int> values,
                                  int compression);
int VX_SET_XSECT_LINE_ENUM_NAME(int group, int index, int count, std::string_view text, int length);
int VX_SET_XSECT_POINT_MEASURE(int group, int index, int n, std::span<const double> values,
                               int compression);
int VX_SET_XSECT_POINT_TYPE(int group, int index, int n, std::span<const int> values,
                            int compression);
int VX_SET_XSECT_POINT_ID(int group, int n, std::span<const int> values, int compression);
int VX_SET_XSECT_POINT_NAME(int group, int count, std::string_view text, int length);
int VX_SET_XSECT_POINT_DESC(int group, int count, std::string_view text, int length);
int VX_SET_XSECT_POINT_EXCLUSIVE(int group, int n, std::span<const int> values, int compression);
int VX_SET_XSECT_TOPO_NAME(int group, int count, std::string_view text, int length);
int VX_SET_XSECT_TOPO_DESC(int group, int count, std::string_view text, int length);

int VX_GET_CS_ID(int group, int& n, std::span<int> values);
int VX_GET_CS_NAME(int group, int& count, std::span<char> text, int& length);
int VX_GET_REACH_NAME(int group, int& count, std::span<char> text, int& length);
int VX_GET_TOPO_ID(int group, int& count, int& length, std::span<char> text);  // length first
int VX_GET_STATION(int group, int& n, std::span<double> values);
int VX_GET_TYPE(int group, int& n, std::span<int> values);
int VX_GET_PTYPE(int group, int& n, std::span<int> values);
int VX_GET_P_CS_DB_LINK(int group, int& n, std::span<int> values);
int VX_GET_NOTE(int group, int& count, std::span<char> text, int& length);
int VX_GET_XSECT_GEOM_X(int group, int index, int& n, std::span<double> values);
int VX_GET_XSECT_GEOM_Y(int group, int index, int& n, std::span<double> values);
int VX_GET_XSECT_GEOM_D(int group, int index, int& n, std::span<double> values);
int VX_GET_XSECT_GEOM_Z(int group, int index, int& n, std::span<double> values);
int VX_GET_XSECT_LINE_FROM(int group, int index, int& n, std::span<double> values);
int VX_GET_XSECT_LINE_TO(int group, int index, int& n, std::span<double> values);
int VX_GET_XSECT_LINE_TYPE(int group, int index, int& n, std::span<int> values);
int VX_GET_XSECT_LINE_IVALUE(int group, int index, int& n, std::span<int> values);
int VX_GET_XSECT_LINE_FVALUE(int group, int index, int& n, std::span<double> values);
int VX_GET_XSECT_LINE_ID(int group, int& n, std::span<int> values);
int VX_GET_XSECT_LINE_NAME(int group, int& count, std::span<char> text, int& length);
int VX_GET_XSECT_LINE_DESC(int group, int& count, std::span<char> text, int& length);
int VX_GET_XSECT_LINE_CATEGORY(int group, int& n, std::span<int> values);
int VX_GET_XSECT_LINE_DEFAULT(int group, int& n, std::span<double> values);
int VX_GET_XSECT_LINE_EXCLUSIVE(int group, int& n, std::span<int> values);
int VX_GET_XSECT_LINE_ENUM_ID(int group, int index, int& n, std::span<int> values);
int VX_GET_XSECT_LINE_ENUM_MAT_ID(int group, int index, int& n, std::span<int> values);
int VX_GET_XSECT_LINE_ENUM_NAME(int group, int index, int& count, std::span<char> text,
                                int& length);
int VX_GET_XSECT_POINT_MEASURE(int group, int index, int& n, std::span<double> values);
int VX_GET_XSECT_POINT_TYPE(int group, int index, int& n, std::span<int> values);
int VX_GET_XSECT_POINT_ID(int group, int& n, std::span<int> values);
int VX_GET_XSECT_POINT_NAME(int group, int& count, std::span<char> text, int& length);
int VX_GET_XSECT_POINT_DESC(int group, int& count, std::span<char> text, int& length);
int VX_GET_XSECT_POINT_EXCLUSIVE(int group, int& n, std::span<int> values);
int VX_GET_XSECT_TOPO_NAME(int group, int& count, std::span<char> text, int& length);
int VX_GET_XSECT_TOPO_DESC(int group, int& count, std::span<char> text, int& length);

// Count and stored width of a text property.
int VX_GET_CS_NAME_LEN(int group, int& count, int& length);
int VX_GET_REACH_NAME_LEN(int group, int& count, int& length);
int VX_GET_TOPO_ID_LEN(int group, int& count, int& length);
int VX_GET_NOTE_LEN(int group, int& count, int& length);
int VX_GET_XSECT_LINE_NAME_LEN(int group, int& count, int& length);
int VX_GET_XSECT_LINE_DESC_LEN(int group, int& count, int& length);
int VX_GET_XSECT_LINE_ENUM_NAME_LEN(int group, int index, int& count, int& length);
int VX_GET_XSECT_POINT_NAME_LEN(int group, int& count, int& length);
int VX_GET_XSECT_POINT_DESC_LEN(int group, int& count, int& length);
int VX_GET_XSECT_TOPO_NAME_LEN(int group, int& count, int& length);
int VX_GET_XSECT_TOPO_DESC_LEN(int group, int& count, int& length);

// ---- Geometric paths -------------------------------------------------------------------------
// Positions pass path after path, the three coordinates of a path together. Steps and paths count
// from 1. Only three coordinates per position are accepted.
int VX_CREATE_GEOMETRIC_PATH_GROUP(int location, std::string_view path, std::string_view guid,
                                   int compression, int& group, double null_value);
int VX_WRITE_PARTICLE_TIMESTEP(int group, int dimensionality, double time, int num_paths,
                               std::span<const double> locations);
int VX_GET_PATH_NULL_VAL(int group, double& null_value);
int VX_GET_NUMBER_OF_PATHS(int group, int& num_paths);
int VX_GET_NUMBER_OF_TIMES(int group, int& num_times);
int VX_GET_PATH_DIMENSIONALITY(int group, int& dimensionality);
int VX_GET_PATH_TIMES_ARRAY(int group, int num_times, std::span<double> times);
int VX_READ_PATH_LOCATIONS_AT_TIME(int group, int timestep, int first_path, int num_paths,
                                   std::span<double> locations);
int VX_READ_PATH_LOCS_FOR_PART(int group, int path, int first_timestep, int num_timesteps,
                               std::span<double> locations);
// The listed paths in increasing path order, step after step; a path listed twice is read once.
int VX_READ_PATH_LOCS_FOR_PARTS(int group, int num_indices, std::span<const int> paths,
                                int first_timestep, int num_timesteps, std::span<double> locations);

// ---- Metadata text ---------------------------------------------------------------------------
// The "Metadata" group below `group` (or, for the three blocks, its "Profile", "Source" and
// "Spatial" groups below the given "Metadata" group) as one mark-up text. Stored text is inserted
// as it stands; a missing property leaves its element empty. Status of the group open; the text is
// set only on success.
int vxGetMetadataXml(int group, std::string& text);
int vxGetMetadataProfileXml(int metadata, std::string& text);
int vxGetMetadataSourceXml(int metadata, std::string& text);
int vxGetMetadataSpatialXml(int metadata, std::string& text);
