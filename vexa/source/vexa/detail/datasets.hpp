// The dataset layer of the core: portion readers and writers, time-aware lookups, dataset groups,
// time steps, reading and multi-dataset groups.
#pragma once

#include "vexa/detail/core.hpp"

// ---- Portions (one block read, one block write, one append behind all of them) ----------------
// The block read: checks class (H5T_NO_CLASS: any numeric), simple space and rank (−4304), and
// the extent (−4301), then reads straight into the caller's buffer.
int vxpReadDsetBlock(hid_t location, const char* name, int rank, H5T_class_t type_class,
                     hid_t memory_type, const hsize_t* start, const hsize_t* count, void* values);
// The block write: grows the first `grown` dimensions as far as needed; any failure is −4304.
int vxpWriteDsetBlock(hid_t location, const char* name, int rank, int grown, hid_t memory_type,
                      const hsize_t* start, const hsize_t* count, const void* values);
// The range is zero-based and half-open as in HDF5: start 10 with count 5 covers elements 10 to
// 14, and `values` needs room for 5 ints.
int vxpReadDset1DIntPortion(hid_t location, const char* name, hsize_t start, hsize_t count,
                            int* values);
int vxpReadDset1DDoublePortion(hid_t location, const char* name, hsize_t start, hsize_t count,
                               double* values);
// The `[2]` is not checked, since array parameters decay to pointers, so the caller must really
// pass two entries. With start {2, 0} and count {1, 100} the read takes the first 100 columns of
// row 2.
int vxpReadDset2DFloatPortion(hid_t location, const char* name, const hsize_t start[2],
                              const hsize_t count[2], float* values);
int vxpReadDset2DIntPortion(hid_t location, const char* name, const hsize_t start[2],
                            const hsize_t count[2], int* values);
// The block lies packed in row order: with count {3, 4}, row r and column c of the block sit at
// values[r * 4 + c].
int vxpReadDset2DDoublePortion(hid_t location, const char* name, const hsize_t start[2],
                               const hsize_t count[2], double* values);
int vxpReadDset2DUcharPortion(hid_t location, const char* name, const hsize_t start[2],
                              const hsize_t count[2], unsigned char* values);
// The m blocks come as four parallel arrays, one entry per block. HDF5 walks a selection in the
// dataset's row order, not in the order in which blocks were added, so do not expect the buffer to
// hold one block after the other.
int vxpReadDset2DFloatHyperslabs(hid_t location, const char* name, int m, const hsize_t* start0,
                                 const hsize_t* count0, const hsize_t* start1,
                                 const hsize_t* count1, float* values);
// A void pointer carries no element type, so `memory_type` must describe exactly what `values`
// points at; HDF5 takes element size and layout from it.
int vxpWriteDset2DPortion(hid_t location, const char* name, hid_t memory_type,
                          const hsize_t start[2], const hsize_t count[2], const void* values);
int vxpWriteDset3DPortion(hid_t location, const char* name, hid_t memory_type,
                          const hsize_t start[3], const hsize_t count[3], const void* values);
int vxpWriteDset1DFloatPortion(hid_t location, const char* name, hsize_t start, hsize_t count,
                               const float* values);
int vxpWriteDset2DFloatPortion(hid_t location, const char* name, const hsize_t start[2],
                               const hsize_t count[2], const float* values);

// An unlimited dimension shows in `maxdims` as H5S_UNLIMITED, the largest hsize_t value, so test
// for it before doing arithmetic with an entry.
int vxtGetSimpleDataspaceInfoFromName(hid_t group, const char* name, bool writer, int& rank,
                                      std::vector<hsize_t>& dims, std::vector<hsize_t>& maxdims);
int vxtGetNumTimes(hid_t group, int& num_times);
int vxtIncrementNumTimes(hid_t group);
// `count` is a signed int, while HDF5 extents are unsigned: -1 converted to hsize_t becomes
// 18446744073709551615, so a negative count has to be ruled out before the conversion.
int vxtReadDset1DDouble(hid_t group, const char* name, int count, double* values);
int vxtReadDset1DFloat(hid_t group, const char* name, int count, float* values);
int vxtReadDset2DFloatPortion(hid_t group, const char* name, const hsize_t start[2],
                              const hsize_t count[2], float* values);
int vxtReadDset2DDoublePortion(hid_t group, const char* name, const hsize_t start[2],
                               const hsize_t count[2], double* values);
int vxtReadDset2DIntPortion(hid_t group, const char* name, const hsize_t start[2],
                            const hsize_t count[2], int* values);
int vxtReadDset2DUcharPortion(hid_t group, const char* name, const hsize_t start[2],
                              const hsize_t count[2], unsigned char* values);
// The dimensions follow the order in vxtExtendDset3D: rows, width, components. One whole row r of
// 100 values with 3 components is start {r, 0, 0} and count {1, 100, 3}, which fills 300 floats.
int vxtReadDset3DFloatPortion(hid_t group, const char* name, const hsize_t start[3],
                              const hsize_t count[3], float* values);
int vxtReadDset3DDoublePortion(hid_t group, const char* name, const hsize_t start[3],
                               const hsize_t count[3], double* values);
// The selection is state held inside the dataspace, so the same `space` must go on to the transfer
// that is to use it, and an earlier selection in it matters.
int vxtSelect2DHyperslabs(hid_t space, int m, const hsize_t* start0, const hsize_t* count0,
                          const hsize_t* start1, const hsize_t* count1);
// One routine serves both directions, which is why `values` is not const: with `write` false it is
// filled, with `write` true it is the source. A writer holding const data has to cast.
int vxtAccessDset2DFloatHyperslabs(hid_t group, const char* name, int m, const hsize_t* start0,
                                   const hsize_t* count0, const hsize_t* start1,
                                   const hsize_t* count1, float* values, bool write);
int vxtWriteDset2DFloatPortion(hid_t group, const char* name, const hsize_t start[2],
                               const hsize_t count[2], const float* values);
int vxtAppendDset1DDouble(hid_t group, const char* name, hsize_t rows, const double* values);
int vxtAppendDset1DFloat(hid_t group, const char* name, hsize_t rows, const float* values);
// Takes an element type but no values, unlike the append functions, so the data of the new rows
// must come from a separate write.
int vxtExtendDset2D(hid_t group, const char* name, hsize_t rows, hsize_t width, hid_t type);
int vxtExtendDset3D(hid_t group, const char* name, hsize_t rows, hsize_t width, hsize_t components,
                    hid_t type);
// The buffer holds rows * width floats: one row of width 500 needs 500 of them.
int vxtAppendDset2DFloat(hid_t group, const char* name, hsize_t rows, hsize_t width,
                         const float* values);
int vxtAppendDset2DDouble(hid_t group, const char* name, hsize_t rows, hsize_t width,
                          const double* values);
int vxtAppendDset2DUchar(hid_t group, const char* name, hsize_t rows, hsize_t width,
                         const unsigned char* values);
int vxtAppendDset3DFloat(hid_t group, const char* name, hsize_t rows, hsize_t width,
                         hsize_t components, const float* values);
int vxtAppendDset3DDouble(hid_t group, const char* name, hsize_t rows, hsize_t width,
                          hsize_t components, const double* values);

// ---- Dataset groups and time steps -------------------------------------------------------------
int vxCreateScalarDataset(hid_t location, std::string_view path, std::string_view units,
                          std::string_view time_units, int compression, hid_t& group);
// The text arguments are string_views and need not end in a NUL, while HDF5 takes C strings, so
// path.data() cannot be passed on as it is. `group` is a plain identifier without a destructor; a
// group opened here stays open until it is closed explicitly.
int vxCreateVectorDataset(hid_t location, std::string_view path, std::string_view units,
                          std::string_view time_units, int compression, hid_t& group);
// `fill_value` stands before `compression`. Float and int convert into each other silently, so
// swapped arguments still compile.
int vxCreateScalarDsetExtndbl(hid_t location, std::string_view path, std::string_view units,
                              std::string_view time_units, float fill_value, int compression,
                              hid_t& group);
int vxExtendScalarDataset(hid_t group, int n);
int vxDatasetReftime(hid_t group, double julian);
// `data_type` tells how the untyped buffer is to be read, and n * components values are in play.
// The limits come back as double, which represents every float value exactly.
int vxpTimestepMinMax(hid_t group, int data_type, int n, int components, const void* values,
                      double& min, double& max);
// First step of writing in pieces: the limits are passed here because the values are not at hand
// yet, and the index handed out in `timestep` is what vxpWriteScalarTimestepPortion needs
// afterwards.
int vxpInitializeScalarTimestep(hid_t group, double time, int n, int data_type, double min,
                                double max, int& timestep);
int vxpInitializeVectorTimestep(hid_t group, double time, int n, int components, int data_type,
                                double min, double max, int& timestep);
// Here the count comes before the first position, the reverse of the start, count order of the
// dataset portions above. Both are ints, so the compiler does not notice a swap.
int vxpWriteScalarTimestepPortion(hid_t group, int data_type, int timestep, int count, int first,
                                  const void* values);
// Both sizes come first, then both starting positions. With count 50 and components 2 the buffer
// holds 100 values, even if the dataset has more components.
int vxpWriteVectorTimestepPortion(hid_t group, int data_type, int timestep, int count,
                                  int components, int first, int first_component,
                                  const void* values);
int vxpWriteScalarTimestepMinMax(hid_t group, int data_type, double time, int n, const void* values,
                                 double min, double max);
int vxpWriteVectorTimestepMinMax(hid_t group, int data_type, double time, int n, int components,
                                 const void* values, double min, double max);
// There are no limits to pass here; vxpTimestepMinMax is the function that derives them from a
// buffer of this kind.
int vxpWriteScalarTimestep(hid_t group, int data_type, double time, int n, const void* values);
int vxpWriteVectorTimestep(hid_t group, int data_type, double time, int n, int components,
                           const void* values);
int vxWriteScalarTimestep(hid_t group, double time, int n, const float* values);
int vxWriteScalarTsMinMax(hid_t group, double time, int n, const float* values, float min,
                          float max);
int vxInitializeScalarTimestep(hid_t group, double time, int n, float min, float max,
                               int& timestep);
int vxWriteScalarTimestepPortion(hid_t group, int timestep, int count, int first,
                                 const float* values);
int vxWriteVectorTimestep(hid_t group, double time, int n, int components, const float* values);
int vxWriteVectorTsMinMax(hid_t group, double time, int n, int components, const float* values,
                          float min, float max);
int vxInitializeVectorTimestep(hid_t group, double time, int n, int components, float min,
                               float max, int& timestep);
int vxWriteVectorTimestepPortion(hid_t group, int timestep, int count, int components, int first,
                                 int first_component, const float* values);
int vxWriteScalarTimestepFloat(hid_t group, double time, int n, const float* values);
// The limits are floats: a double argument is rounded on the way in, so 0.1 arrives as about
// 0.10000000149.
int vxWriteScalarTsMinMaxFloat(hid_t group, double time, int n, const float* values, float min,
                               float max);
int vxWriteVectorTimestepFloat(hid_t group, double time, int n, int components,
                               const float* values);
// Unlike in the scalar float routine above, the limits are doubles here, although the values are
// floats.
int vxWriteVectorTsMinMaxFloat(hid_t group, double time, int n, int components, const float* values,
                               double min, double max);
int vxWriteScalarTimestepDouble(hid_t group, double time, int n, const double* values);
int vxWriteScalarTsMinMaxDouble(hid_t group, double time, int n, const double* values, double min,
                                double max);
int vxWriteVectorTimestepDouble(hid_t group, double time, int n, int components,
                                const double* values);
int vxWriteVectorTsMinMaxDouble(hid_t group, double time, int n, int components,
                                const double* values, double min, double max);
// Takes no time, so a caller cannot give the activity flags a time of their own; the index comes
// back for the portion writer below.
int vxInitializeActivityTimestep(hid_t group, int n, int& timestep);
int vxWriteActivityTimestep(hid_t group, int n, const unsigned char* flags);
int vxWriteActivityTimestepPortion(hid_t group, int timestep, int count, int first,
                                   const unsigned char* flags);
// `indices` and `values` are parallel arrays of `count` entries: values[i] belongs to indices[i].
// The signature has no limits, so new extremes cannot be stated in this call.
int vxChangeScalarValuesTimestepFloat(hid_t group, int timestep, int count, const int* indices,
                                      const float* values);
int vxSetDatasetNumTimes(hid_t group, int num_times);

// ---- Reading -----------------------------------------------------------------------------------
int vxGetDatasetNumTimes(hid_t group, int& num_times);
int vxGetDatasetNumvals(hid_t group, int& n);
// Asked for separately from the number of values: size a buffer of activity flags by this count,
// not by the one from vxGetDatasetNumvals.
int vxGetDatasetNumactive(hid_t group, int& n);
int vxGetDatasetNumcomponents(hid_t group, int& n);
int vxGetDatasetTimeUnits(hid_t group, std::string& units);
int vxGetDatasetUnits(hid_t group, std::string& units);
int vxGetDatasetReftime(hid_t group, double& julian);
// The answer is separate from the status, so a dataset without a reference time can be told from a
// failed call; ask this before vxGetDatasetReftime.
int vxDatasetUseReftime(hid_t group, bool& uses);
int vxGetDatasetTimes(hid_t group, int count, double* times);
int vxGetDatasetMins(hid_t group, int count, float* values);
int vxGetDatasetMaxs(hid_t group, int count, float* values);
// Use the double variants where float is too coarse: a limit of 16777217 read through a float
// becomes 16777216.
int vxGetDatasetMinsDouble(hid_t group, int count, double* values);
int vxGetDatasetMaxsDouble(hid_t group, int count, double* values);
int vxpReadScalarValuesTimestep(hid_t group, int timestep, int n, hid_t memory_type, void* values);
int vxpReadVectorValuesTimestep(hid_t group, int timestep, int n, int components, hid_t memory_type,
                                void* values);
// The result is an hsize_t, so it can go straight into the start array of a portion call. It is
// looked up for a given timestep, so do not assume it holds for another.
int vxpFindIndexColumn(hid_t group, int timestep, int index, hsize_t& column);
// Reads or writes depending on `write`. The buffer spans count * num_timesteps floats: 3 indices
// over 10 steps make 30.
int vxpAccessScalarValuesAtIndices(hid_t group, int count, const int* indices, int timestep,
                                   int num_timesteps, float* values, bool write);
int vxReadScalarValuesTimestep(hid_t group, int timestep, int n, float* values);
int vxReadScalarValuesTimestepDouble(hid_t group, int timestep, int n, double* values);
int vxReadScalarValuesTimestepInt(hid_t group, int timestep, int n, int* values);
// One index is followed through time, so the buffer is sized by `num_timesteps` and not by the
// number of values in a step.
int vxReadScalarValuesAtIndex(hid_t group, int index, int timestep, int num_timesteps,
                              float* values);
int vxReadScalarValuesAtIndexDouble(hid_t group, int index, int timestep, int num_timesteps,
                                    double* values);
int vxReadScalarValuesAtIndexInt(hid_t group, int index, int timestep, int num_timesteps,
                                 int* values);
int vxReadScalarValuesAtIndicesFloat(hid_t group, int count, const int* indices, int timestep,
                                     int num_timesteps, float* values);
int vxReadVectorValuesTimestep(hid_t group, int timestep, int n, int components, float* values);
int vxReadVectorValuesTimestepDouble(hid_t group, int timestep, int n, int components,
                                     double* values);
int vxReadVectorValuesAtIndex(hid_t group, int index, int timestep, int num_timesteps,
                              int components, float* values);
int vxReadVectorValuesAtIndexDouble(hid_t group, int index, int timestep, int num_timesteps,
                                    int components, double* values);
int vxReadActivityTimestep(hid_t group, int timestep, int n, unsigned char* flags);
int vxReadActiveValsAtIndex(hid_t group, int index, int timestep, int num_timesteps,
                            unsigned char* flags);
int vxGetScalarDatasetsInfo(hid_t location, int& count, int& max_length);
// Second half of a two-call protocol: `count` and `max_length` are the results of
// vxGetScalarDatasetsInfo for the same location. If the file changes in between, ask for them
// again.
int vxGetScalarDatasetPaths(hid_t location, int count, int max_length,
                            std::vector<std::string>& paths);
int vxGetVectorDatasetsInfo(hid_t location, int& count, int& max_length);
int vxGetVectorDatasetPaths(hid_t location, int count, int max_length,
                            std::vector<std::string>& paths);
int vxGetStationsInfo(hid_t location, int& count, int& max_length);
int vxGetStationPaths(hid_t location, int count, int max_length, std::vector<std::string>& paths);
int vxScalarDatasetGroupId(hid_t location, hid_t& group);
int vxVectorDatasetGroupId(hid_t location, hid_t& group);

// ---- Multi-dataset groups and locations --------------------------------------------------------
int vxCreateMultiDatasetsGroup(hid_t location, std::string_view path, std::string_view guid,
                               hid_t& group);
int vxGetDatasetsSdoGuid(hid_t group, std::string& guid);
int vxOpenMultiDatasetsGroup(hid_t location, hid_t& group);
int vxGetGrpPthsSzMltDsets(hid_t location, int& count, int& max_length);
int vxGetAllGrpPathsMltDsets(hid_t location, int count, int max_length,
                             std::vector<std::string>& paths);
// Hands out two identifiers, and both need closing. With HDF5's default close degree the file
// stays open while the group identifier is still open, even after H5Fclose.
int vxSetupToWriteDatasets(const std::string& file_name, std::string_view multi_path,
                           std::string_view inside_path, std::string_view guid, int option,
                           hid_t& file, hid_t& group);
int vxScalarDataLocation(hid_t group, int location);
int vxVector2DDataLocs(hid_t group, int location_i, int location_j);
int vxVector3DDataLocs(hid_t group, int location_i, int location_j, int location_k);
int vxGetScalarDataLoc(hid_t group, int& location);
int vxGetVector2DDataLocs(hid_t group, int& location_i, int& location_j);
int vxGetVector3DDataLocs(hid_t group, int& location_i, int& location_j, int& location_k);
