// The library's core over HDF5: operations on HDF5 identifiers. Only the library's own sources
// include this header; the programs see handles (vexa.hpp).
#pragma once

#include <hdf5.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vexa/vexa.hpp"

namespace vexa::detail {

// Closes an HDF5 identifier when it leaves scope.
template <herr_t (*Close)(hid_t)>
class Owned {
 public:
  // Holds nothing: ok() is false and the destructor closes nothing.
  Owned() = default;
  // Takes over the identifier, including a negative one from a failed call, so an HDF5 call can be
  // wrapped directly and tested with ok() afterwards. It is explicit so that a borrowed hid_t does
  // not turn into a temporary owner that would close it.
  explicit Owned(hid_t id) : id_(id) {}
  // Two owners of one identifier would both close it, and the second close could hit an identifier
  // that is no longer valid.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  // Empties the source, so exactly one of the two objects closes the identifier. Move assignment
  // is not available; a.reset(b.release()) transfers ownership to an existing object.
  Owned(Owned&& other) noexcept : id_(std::exchange(other.id_, H5I_INVALID_HID)) {}
  // The status of the close is lost here. Code that must know whether closing succeeded calls
  // close() itself first.
  ~Owned() { close(); }
  // Lends the identifier: the owner still closes it, so the caller must neither close it nor keep
  // it beyond the owner's lifetime.
  hid_t get() const { return id_; }
  // HDF5 signals failure with a negative identifier, so this is the test to make after wrapping a
  // call.
  bool ok() const { return id_ >= 0; }
  // Gives the identifier up without closing it; whoever receives it has to close it.
  // vxpCreateDatasetPropertyList returns its finished list this way.
  hid_t release() { return std::exchange(id_, H5I_INVALID_HID); }
  // The old identifier is closed before the new one is stored, so id must not be the one already
  // held.
  void reset(hid_t id) {
    close();
    id_ = id;
  }
  // The member is cleared before Close runs, so a second call or the destructor does nothing, even
  // if Close failed. An empty owner returns 0, the same as a successful close.
  herr_t close() { return id_ >= 0 ? Close(std::exchange(id_, H5I_INVALID_HID)) : 0; }

 private:
  hid_t id_ = H5I_INVALID_HID;
};
using OwnedFile = Owned<H5Fclose>;
using OwnedGroup = Owned<H5Gclose>;
using OwnedDataset = Owned<H5Dclose>;
using OwnedSpace = Owned<H5Sclose>;
using OwnedType = Owned<H5Tclose>;
using OwnedAttribute = Owned<H5Aclose>;
using OwnedList = Owned<H5Pclose>;

// Switches HDF5's automatic error handler off for one probe and restores it afterwards.
class QuietErrors {
 public:
  QuietErrors();
  ~QuietErrors();
  // A copy would restore the handler a second time, possibly after other code had installed a
  // different one.
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  // HDF5 registers an error handler as a function together with its client pointer, so restoring
  // it takes both members.
  H5E_auto2_t function_ = nullptr;
  void* data_ = nullptr;
};

// Whether a link of that single name exists below the location; never touches the error stack.
bool link_exists(hid_t location, const char* name);
// Whether the path (several components allowed) names a group below the location.
bool group_exists(hid_t location, std::string_view path);
// The plain bool leaves no room to report a failed query; vxpDoesAttributeExist returns a status
// and delivers the answer separately.
bool attribute_exists(hid_t location, const char* name);

// A status from a narrower or wider HDF5 result: negative stays negative.
inline int status_of(herr_t status) { return status < 0 ? -1 : static_cast<int>(status); }

}  // namespace vexa::detail

// ---- Library frame -----------------------------------------------------------------------------
void vxpPushErrorMessage(std::string_view text);
int vxpNumErrorMessages();
int vxpCopyErrorMessages(int count, std::vector<std::string>& messages);
void vxpInitErrorStack();
void vxpFreeErrorStack();
// Has the signature of H5E_auto2_t, which HDF5 requires of an automatic error handler; the
// parameters cannot be changed freely.
herr_t vxpCollectHdf5Errors(hid_t stack, void* client_data);
// Has the signature that H5Ewalk2 expects of its callback, which HDF5 calls once per error record
// with n as the record's position.
herr_t vxpHdf5ErrorWalkCallback(unsigned n, const H5E_error2_t* record, void* client_data);
void vxpInstallErrorCollector();
bool vxpTypesInitialized();
void vxpInitDefaultFileTypes();
void vxpSelectFileTypes(bool big_endian);
hid_t vxpFileFloatType();
hid_t vxpFileDoubleType();
hid_t vxGetFileFloatType();
hid_t vxGetFileDoubleType();
std::int64_t vxpGetReadPortionSize();
void vxpSetReadPortionSize(std::int64_t size);
void vxpSetWriteSuppression(int value);
bool vxpWriteSuppressionOn();
int vxpWriteSuppressionValue();
// vxpCreateAndWriteDataset asks this on each call, so a change of the setting takes effect with
// the next dataset written.
bool vxpSuppressWrites();  // on with a non-zero value
void vxpDebugPrint(const char* text, int number);

// ---- Attributes, string datasets, dataspaces ---------------------------------------------------
int vxpDoesAttributeExist(hid_t location, const char* name, bool& exists);
int vxpReadAttributeString(hid_t location, const char* name, int count,
                           std::vector<std::string>& texts);
// Here and in the float and double readers, count is the only size that travels with the bare
// pointer, so values must have room for that many elements.
int vxpReadAttributeInt(hid_t location, const char* name, int count, int* values);
int vxpReadAttributeFloat(hid_t location, const char* name, int count, float* values);
int vxpReadAttributeDouble(hid_t location, const char* name, int count, double* values);
// A string_view need not end in a null character, so text.data() must not be treated as a C
// string.
int vxpWriteAttributeString(hid_t location, const char* name, std::string_view text);
int vxpWriteAttributeInt(hid_t location, const char* name, int count, const int* values);
int vxpWriteAttributeFloat(hid_t location, const char* name, int count, const float* values);
int vxpWriteAttributeDouble(hid_t location, const char* name, int count, const double* values);
// Borrows the dataspace. vxpGetDataspaceInfoFromName passes one held by an OwnedSpace, which
// closes it after this call, so it must not be closed here.
int vxpGetDataspaceInfo(hid_t space, int& rank, std::vector<hsize_t>& dims,
                        std::vector<hsize_t>& maxdims);
void vxpFreeDataspaceInfo(std::vector<hsize_t>& dims, std::vector<hsize_t>& maxdims);
int vxpReadStringDataset(hid_t location, const char* name, std::string& text);
int vxpWriteStringDataset(hid_t location, const char* name, std::string_view text);

// ---- Files and groups --------------------------------------------------------------------------
int vxCreateFile(const std::string& name, hid_t& file, bool overwrite);
int vxOpenFile(const std::string& name, hid_t& file, bool read_only);
int vxCloseFile(hid_t file);
std::string vxFileRefusal(const std::string& name);
int vxGetLibraryVersion(float& version);
int vxGetLibraryVersionFile(hid_t file, float& version);
int vxpCreateGroup(hid_t location, std::string_view path, const char* type, hid_t& group);
int vxCreateGenericGroup(hid_t location, std::string_view path, hid_t& group);
int vxCreateMaterialSimulationGroup(hid_t location, std::string_view path, hid_t& group);
int vxCreateStationGroup(hid_t location, std::string_view path, hid_t& group);
int vxCreateGroupForMesh(hid_t location, std::string_view path, hid_t& group);
int vxCreateGroupForGrid(hid_t location, std::string_view path, hid_t& group);
int vxCreateGroupForXsec(hid_t location, std::string_view path, hid_t& group);
int vxOpenGroup(hid_t location, const std::string& path, hid_t& group);
int vxCloseGroup(hid_t group);
int vxGetGroupAbsolutePathSize(hid_t group, int& size);
int vxGetGroupAbsolutePath(hid_t group, int size, std::string& path);
int vxpGetGroupType(hid_t group, std::string& type);
bool vxpIsGroupType(hid_t group, const char* type);
int vxpGetGroupPath(hid_t object, std::string& path);

// State of one search through a group tree, passed by reference so that the recursion adds to the
// same totals. Two fields change meaning with the mode: paths of 5 and 9 characters give number 2
// and length 10 when counting, and those values serve as capacity and entry size when collecting.
struct VxGroupSearch {
  std::string type;  // the wanted "Grouptype"
  bool count_only = true;
  bool descend_all = false;
  int number = 0;  // found (count mode) or capacity (collect mode)
  int length = 0;  // longest path + 1 (count mode) or entry size (collect mode)
  // Kept apart from number, which holds the capacity while collecting.
  int collected = 0;
  // Points to the caller's list and is not owned; it may stay null while only counting.
  std::vector<std::string>* paths = nullptr;
};
int vxpRecurseCountGroups(hid_t start, VxGroupSearch& search);
// First half of a two-step query: count and longest become the capacity and entry_size of
// vxpGetGroupPathsOfType. Both calls need the same type and descend_all, or the sizes describe a
// different set of groups.
int vxpCountGroupsOfType(hid_t start, const char* type, int& count, int& longest, bool descend_all);
int vxpGetGroupPathsOfType(hid_t start, const char* type, int capacity, int entry_size,
                           std::vector<std::string>& paths, bool descend_all);
// The public calls follow the same two steps: a size query such as this one yields the count and
// max_length to pass to the matching path query.
int vxGrpPthsSzForMeshes(hid_t location, int& count, int& max_length);
int vxGrpPthsSzForGrids(hid_t location, int& count, int& max_length);
int vxGrpPthsSzForXsecs(hid_t location, int& count, int& max_length);
int vxGrpPthsSzForGeomPths(hid_t location, int& count, int& max_length);
int vxGetGroupPathsForMeshes(hid_t location, int count, int max_length,
                             std::vector<std::string>& paths);
int vxGetGroupPathsForGrids(hid_t location, int count, int max_length,
                            std::vector<std::string>& paths);
int vxGetGroupPathsForXsecs(hid_t location, int count, int max_length,
                            std::vector<std::string>& paths);
int vxGrpPthsForGeomPths(hid_t location, int count, int max_length,
                         std::vector<std::string>& paths);

// ---- Dataset-parameter record and dataset creation ---------------------------------------------
inline constexpr hsize_t VX_UNLIMITED = H5S_UNLIMITED;
// Each filter has its own bit, so both fit in filter_flags: szip is 1, shuffle is 2, and together
// they make 3. A further filter would need an unused bit.
inline constexpr unsigned VX_FILTER_SZIP = 1u << 0;
inline constexpr unsigned VX_FILTER_SHUFFLE = 1u << 1;

// Describes a dataset before it exists. The usual order is vxpInitDatasetParams, vxpSetDatasetDim
// for each dimension, the optional fill and filter setters, then a create call. The setters only
// record the wishes; HDF5 judges them when the dataspace and property list are built.
struct VxDatasetParams {
  // Must equal the length of dims and maxdims, and of chunk_dims when chunked, because HDF5
  // receives the rank and bare pointers and reads that many entries.
  int rank = 0;
  std::vector<hsize_t> dims;     // current size per dimension
  std::vector<hsize_t> maxdims;  // maximum size; VX_UNLIMITED for none
  // HDF5 needs chunked storage for filters and for a maximum size above the current one, so
  // vxpGrowDataset depends on it too.
  bool chunked = false;
  std::vector<hsize_t> chunk_dims;  // present only when chunked
  // Only -1 turns the filter off; level 0 still adds it, without compressing.
  int deflate_level = -1;           // −1: no deflate filter
  // An OR of VX_FILTER_ bits. It survives vxpResizeDatasetParams, unlike the fill fields below.
  unsigned filter_flags = 0;
  // Guards the next two fields, which are read only when this is true.
  bool fill_set = false;
  // Describes the value in memory, not in the file. The record never closes it, so it has to stay
  // open until creation.
  hid_t fill_type = 0;
  const void* fill_value = nullptr;  // the caller's; must outlive the creation
};
int vxpInitDatasetParams(VxDatasetParams& params, int rank, bool chunked, int deflate_level);
// Prepares a record for another dataset. Going from rank 2 to rank 3 discards the sizes, so each
// dimension must be set again; staying at rank 2 with the same chunking keeps them.
int vxpResizeDatasetParams(VxDatasetParams& params, int rank, bool chunked, int deflate_level);
void vxpFreeDatasetParams(VxDatasetParams& params);
int vxpSetDatasetDim(VxDatasetParams& params, int index, hsize_t size, hsize_t max_size,
                     hsize_t chunk_size);
// Keeps only the pointer. The value is read when the property list is built, so changing it before
// then changes the fill value.
int vxpSetDatasetFillValue(VxDatasetParams& params, hid_t memory_type, const void* value);
int vxpSetDatasetSzip(VxDatasetParams& params, bool on);
int vxpSetDatasetShuffle(VxDatasetParams& params, bool on);
hid_t vxpCreateDataspace(const VxDatasetParams& params);
hid_t vxpCreateDatasetPropertyList(const VxDatasetParams& params);
// Returns 0 on success, where the record setters return 1, so callers should test for a negative
// result. The caller closes the dataset.
int vxpCreateDataset(hid_t location, const char* name, const VxDatasetParams& params,
                     hid_t stored_type, hid_t& dataset);
// Closes the dataset before returning. If the write fails, the dataset that was created stays in
// the file.
int vxpCreateAndWriteDataset(hid_t location, const char* name, const VxDatasetParams& params,
                             hid_t stored_type, hid_t memory_type, const void* values);
int vxpGetDataspaceInfoFromName(hid_t location, const char* name, int& rank,
                                std::vector<hsize_t>& dims, std::vector<hsize_t>& maxdims);
// Removes links, not objects: something also linked from elsewhere remains. It stops at the first
// failure, with the earlier links already gone.
int vxpDeleteGroupContents(hid_t group);
// Grows a dataset to at least `sizes` in each dimension; never shrinks it.
herr_t vxpGrowDataset(hid_t dataset, std::span<const hsize_t> sizes);

// ---- Properties and one-dimensional datasets ---------------------------------------------------
int vxCreatePropertyGroup(hid_t location, hid_t& group);
int vxOpenPropertyGroup(hid_t location, hid_t& group);
int vxWritePropertyString(hid_t group, const char* name, int count, int length,
                          const char* strings);
int vxWritePropertyUint(hid_t group, const char* name, int n, const unsigned* values,
                        int compression);
int vxWritePropertyInt(hid_t group, const char* name, int n, const int* values, int compression);
int vxWritePropertyFloat(hid_t group, const char* name, int n, const float* values,
                         int compression);
int vxWritePropertyDouble(hid_t group, const char* name, int n, const double* values,
                          int compression);
int vxDoesPropWNameExist(hid_t group, const char* name, bool& exists);
// Yields the n that the numeric readers below take, so the caller can size the buffer first.
int vxGetPropertyNumber(hid_t group, const char* name, int& n);
int vxGetPropertyStringLength(hid_t group, const char* name, int& count, int& length);
int vxGetPropertyType(hid_t group, const char* name, int& type);
int vxReadPropertyString(hid_t group, const char* name, int count, int max_length,
                         std::vector<std::string>& strings);
// Count and length are results here, whereas vxReadPropertyString expects its sizes from the
// caller, who can get them from vxGetPropertyStringLength.
int vxReadPropertyStringAlloc(hid_t group, const char* name, int& count, int& length,
                              std::vector<std::string>& strings);
int vxReadPropertyUint(hid_t group, const char* name, int n, unsigned* values);
int vxReadPropertyInt(hid_t group, const char* name, int n, int* values);
int vxReadPropertyFloat(hid_t group, const char* name, int n, float* values);
int vxReadPropertyDouble(hid_t group, const char* name, int n, double* values);
// The void pointer hides the element type from the compiler, so memory_type has to match what
// values really points to.
int vxpReadDataset1D(hid_t location, const char* name, int n, H5T_class_t type_class,
                     hid_t memory_type, void* values);
int vxpReadDataset1DAsDouble(hid_t location, const char* name, int n, double* values);
int vxpReadDataset1DAsFloat(hid_t location, const char* name, int n, float* values);
int vxpReadDatasetThroughIndices(hid_t location, const char* name, int rank,
                                 std::span<const hsize_t> dims, double* destination);
int vxpReadIntDatasetDims(hid_t location, const char* name, int rank, std::span<const hsize_t> dims,
                          int* values);
// The integer writers let the caller choose the stored type, which may differ from the type in
// memory; the float and double writers have no such parameter.
int vxpWriteIntDataset(hid_t location, const char* name, hid_t stored_type,
                       const VxDatasetParams& params, const int* values);
int vxpWriteUintDataset(hid_t location, const char* name, hid_t stored_type,
                        const VxDatasetParams& params, const unsigned* values);
int vxpWriteUcharDataset(hid_t location, const char* name, hid_t stored_type,
                         const VxDatasetParams& params, const unsigned char* values);
int vxpWriteFloatDataset(hid_t location, const char* name, const VxDatasetParams& params,
                         const float* values);
int vxpWriteDoubleDataset(hid_t location, const char* name, const VxDatasetParams& params,
                          const double* values);
int vxpWriteStringArrayDataset(hid_t location, const char* name, int count, int length,
                               const char* strings);

// ---- Coordinates, reference time, calendar -----------------------------------------------------
int vxCreateCoordinateGroup(hid_t location, hid_t& group);
int vxOpenCoordinateGroup(hid_t location, hid_t& group);
int vxWriteReftime(hid_t group, double julian);
int vxReadReftime(hid_t group, double& julian);
int vxUseReftime(hid_t group, bool& uses);
int vxCalendarToJulian(bool era, int year, int month, int day, int hour, int minute, int second,
                       double& julian);
// The results come first and the input julian comes last, so the argument order matches
// vxCalendarToJulian.
int vxJulianToCalendar(bool& era, int& year, int& month, int& day, int& hour, int& minute,
                       int& second, double julian);

// ---- Handles -----------------------------------------------------------------------------------
// The library's 32-bit ids are handles into one table that holds the HDF5 identifier, its kind
// (VX_KIND_...) and the handle of its file. HDF5's own identifiers are 64-bit and never narrowed.
namespace vexa::detail {
// A default entry counts as closed: its identifier is invalid and open is false.
struct HandleEntry {
  hid_t id = H5I_INVALID_HID;
  int kind = 0;
  int file = 0;  // the file's handle; a file's own handle for a file
  bool open = false;
};
// Registers an open identifier and returns its new handle.
int adopt(hid_t id, int kind, int file_handle);
// The open entry of a handle, or nullptr for an unknown, closed, zero or negative one.
const HandleEntry* find_handle(int handle);
// The HDF5 identifier of an open file or group handle, or H5I_INVALID_HID.
hid_t location_of(int handle);
// The file handle that a child of this location belongs to (0 when the handle is invalid).
int file_handle_of(int handle);
// The three drop calls differ in reach: one handle, the handles of one file, or the whole table.
void drop_handle(int handle);
void drop_file_handles(int file_handle);
void drop_all_handles();
// Returns a separate list, so a caller can drop handles while going through it.
std::vector<int> open_handles_of_file(int file_handle);
}  // namespace vexa::detail

// Coordinate-group accessors.
int vxSetHorizDatum(hid_t group, int value);
int vxSetHorizUnits(hid_t group, int value);
int vxSetVertDatum(hid_t group, int value);
int vxSetVertUnits(hid_t group, int value);
int vxSetLat(hid_t group, int value);
int vxSetLon(hid_t group, int value);
int vxSetUtmZone(hid_t group, int value);
int vxSetSpcZone(hid_t group, int value);
int vxSetHpgnArea(hid_t group, int value);
int vxSetEllipse(hid_t group, int value);
// The getters return a status and deliver the value by reference, so a stored negative number
// cannot be mistaken for an error.
int vxGetHorizDatum(hid_t group, int& value);
int vxGetHorizUnits(hid_t group, int& value);
int vxGetVertDatum(hid_t group, int& value);
int vxGetVertUnits(hid_t group, int& value);
int vxGetLat(hid_t group, int& value);
int vxGetLon(hid_t group, int& value);
int vxGetUtmZone(hid_t group, int& value);
int vxGetSpcZone(hid_t group, int& value);
int vxGetHpgnArea(hid_t group, int& value);
int vxGetEllipse(hid_t group, int& value);
int vxSetCppLat(hid_t group, double value);
int vxSetCppLon(hid_t group, double value);
int vxSetMajorR(hid_t group, double value);
int vxSetMinorR(hid_t group, double value);
int vxGetCppLat(hid_t group, double& value);
int vxGetCppLon(hid_t group, double& value);
int vxGetMajorR(hid_t group, double& value);
int vxGetMinorR(hid_t group, double& value);
int vxVectorsInLocalCoords(hid_t group);
// Delivers its answer as an int, unlike vxGetLocal, which uses a bool.
int vxAreVectorsInLocalCoords(hid_t group, int& flag);
int vxGetCoordsVersion(hid_t group, int& version);
int vxGetLocal(hid_t group, bool& local);
int vxSetLocal(hid_t group, bool local);
int vxSetWkt(hid_t group, std::string_view text);
int vxGetWktLength(hid_t group, int& length);
// The string grows as needed, so no buffer has to be sized with vxGetWktLength first.
int vxGetWkt(hid_t group, std::string& text);
