// The coordinate-system group, the local-coordinates mark of vectors and the reference time.
#include "vexa/detail/core.hpp"

using namespace vexa::detail;

namespace {

constexpr const char* kCoordinatesName = "Coordinates";
// Written into each group that vxCreateCoordinateGroup makes; vxGetCoordsVersion reports 1 for a
// group without it.
constexpr int kCoordinatesVersion = 2;

// The integer and double helpers treat one value as an array of length 1. They differ on a second
// write: the integer one replaces the value, the double one fails.
int write_int(hid_t group, const char* name, int value) {
  return vxpWriteAttributeInt(group, name, 1, &value);
}
int read_int(hid_t group, const char* name, int& value) {
  return vxpReadAttributeInt(group, name, 1, &value);
}
int write_double(hid_t group, const char* name, double value) {
  return vxpWriteAttributeDouble(group, name, 1, &value);
}
int read_double(hid_t group, const char* name, double& value) {
  return vxpReadAttributeDouble(group, name, 1, &value);
}

}  // namespace

// Creates the group and stamps its version at once. A status that is not negative but comes
// without a valid handle is turned into -1.
int vxCreateCoordinateGroup(hid_t location, hid_t& group) {
  const int status = vxpCreateGroup(location, kCoordinatesName, kCoordinatesName, group);
  if (status < 0 || group <= 0) return status < 0 ? status : -1;
  const int written = write_int(group, "Version", kCoordinatesVersion);
  // The attribute writer reports success as 0, while this function reports it as 1; other values
  // pass through.
  return written == 0 ? 1 : written;
}

int vxOpenCoordinateGroup(hid_t location, hid_t& group) {
  return vxOpenGroup(location, kCoordinatesName, group);
}

// Integer codes: created or overwritten in place.
int vxSetHorizDatum(hid_t group, int value) { return write_int(group, "HorizontalDatum", value); }
int vxSetHorizUnits(hid_t group, int value) { return write_int(group, "HorizontalUnits", value); }
int vxSetVertDatum(hid_t group, int value) { return write_int(group, "VerticalDatum", value); }
int vxSetVertUnits(hid_t group, int value) { return write_int(group, "VerticalUnits", value); }
// Shares the attribute name "Latitude" with vxSetCppLat, as vxSetLon shares "Longitude" with
// vxSetCppLon. The stored class decides which getter works: an integer latitude read through
// vxGetCppLat gives VX_ERR_WRONG_TYPE_CLASS.
int vxSetLat(hid_t group, int value) { return write_int(group, "Latitude", value); }
int vxSetLon(hid_t group, int value) { return write_int(group, "Longitude", value); }
int vxSetUtmZone(hid_t group, int value) { return write_int(group, "UtmZone", value); }
int vxSetSpcZone(hid_t group, int value) { return write_int(group, "SpcZone", value); }
int vxSetHpgnArea(hid_t group, int value) { return write_int(group, "HpgnArea", value); }
int vxSetEllipse(hid_t group, int value) { return write_int(group, "Ellipse", value); }
// The getters return a negative status when the attribute is absent or of another class.
int vxGetHorizDatum(hid_t group, int& value) { return read_int(group, "HorizontalDatum", value); }
int vxGetHorizUnits(hid_t group, int& value) { return read_int(group, "HorizontalUnits", value); }
int vxGetVertDatum(hid_t group, int& value) { return read_int(group, "VerticalDatum", value); }
int vxGetVertUnits(hid_t group, int& value) { return read_int(group, "VerticalUnits", value); }
int vxGetLat(hid_t group, int& value) { return read_int(group, "Latitude", value); }
int vxGetLon(hid_t group, int& value) { return read_int(group, "Longitude", value); }
int vxGetUtmZone(hid_t group, int& value) { return read_int(group, "UtmZone", value); }
int vxGetSpcZone(hid_t group, int& value) { return read_int(group, "SpcZone", value); }
int vxGetHpgnArea(hid_t group, int& value) { return read_int(group, "HpgnArea", value); }
int vxGetEllipse(hid_t group, int& value) { return read_int(group, "Ellipse", value); }

// Double values: written once; a second write fails.
int vxSetCppLat(hid_t group, double value) { return write_double(group, "Latitude", value); }
int vxSetCppLon(hid_t group, double value) { return write_double(group, "Longitude", value); }
int vxSetMajorR(hid_t group, double value) { return write_double(group, "MajorR", value); }
int vxSetMinorR(hid_t group, double value) { return write_double(group, "MinorR", value); }
// Needs a latitude stored as a floating-point number, as vxSetCppLat does.
int vxGetCppLat(hid_t group, double& value) { return read_double(group, "Latitude", value); }
int vxGetCppLon(hid_t group, double& value) { return read_double(group, "Longitude", value); }
int vxGetMajorR(hid_t group, double& value) { return read_double(group, "MajorR", value); }
int vxGetMinorR(hid_t group, double& value) { return read_double(group, "MinorR", value); }

// The mark is the value 1 in "LocalCoords"; writing it again does no harm because integers are
// overwritten.
int vxVectorsInLocalCoords(hid_t group) { return write_int(group, "LocalCoords", 1); }

// The flag is 0 unless the stored value is exactly 1. For a group that was never marked the status
// is negative as well, so a caller who just wants the answer should look at the flag.
int vxAreVectorsInLocalCoords(hid_t group, int& flag) {
  flag = 0;
  int value = 0;
  const int status = read_int(group, "LocalCoords", value);
  if (status >= 0 && value == 1) flag = 1;
  return status;
}

// A failed read counts as version 1 and the status is 0 in either case, so a caller cannot tell a
// stored 1 from an absent attribute.
int vxGetCoordsVersion(hid_t group, int& version) {
  if (read_int(group, "Version", version) < 0) version = 1;
  return 0;
}

// On failure local keeps the value the caller gave it, which can serve as a default. A stored
// integer other than 1 reads as false.
int vxGetLocal(hid_t group, bool& local) {
  int value = 0;
  const int status = read_int(group, "Local", value);
  if (status >= 0) local = value == 1;
  return status;
}

int vxSetLocal(hid_t group, bool local) { return write_int(group, "Local", local ? 1 : 0); }

// Can be set once per group, since string attributes are not overwritten.
int vxSetWkt(hid_t group, std::string_view text) {
  return vxpWriteAttributeString(group, "WKT", text);
}

// Reads the whole text to measure it. The length is in bytes without the terminating NUL: "LOCAL"
// gives 5, though 6 bytes are stored.
int vxGetWktLength(hid_t group, int& length) {
  std::vector<std::string> texts;
  const int status = vxpReadAttributeString(group, "WKT", 1, texts);
  if (status >= 0) length = static_cast<int>(texts.front().size());
  return status;
}

// The string is sized here, so vxGetWktLength need not be called first; on failure text stays as
// it was.
int vxGetWkt(hid_t group, std::string& text) {
  std::vector<std::string> texts;
  const int status = vxpReadAttributeString(group, "WKT", 1, texts);
  if (status >= 0) text = texts.front();
  return status;
}

// A double attribute, so a second reference time for the same group is refused and the first one
// stays.
int vxWriteReftime(hid_t group, double julian) { return write_double(group, "Reftime", julian); }

int vxReadReftime(hid_t group, double& julian) { return read_double(group, "Reftime", julian); }

// The status is 1 either way; whether the group has a reference time is told by uses alone, which
// makes this the call to ask before vxReadReftime.
int vxUseReftime(hid_t group, bool& uses) { return vxpDoesAttributeExist(group, "Reftime", uses); }
