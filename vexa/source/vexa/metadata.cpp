// The metadata text: the properties of a "Metadata" group (title, abstract, purpose, start date,
// topics, comments, and the "Profile", "Source" and "Spatial" groups inside it) as one mark-up
// text, without separators. Stored text is inserted as it stands: it may hold mark-up on purpose.
#include <cstdio>

#include "vexa/detail/geometry.hpp"

using namespace vexa::detail;

namespace {

// The one append of every builder: <tag>value</tag>.
void append_element(std::string& text, std::string_view tag, std::string_view value) {
  // An empty value still writes the opening and closing tags, so a property that is not stored
  // shows up as an empty element.
  text.append("<").append(tag).append(">").append(value);
  text.append("</").append(tag).append(">");
}

// Every string of a text property; none when it is not stored or cannot be read.
std::vector<std::string> strings_of(hid_t group, const char* name) {
  std::vector<std::string> strings;
  if (!link_exists(group, name)) return strings;
  int count = 0, length = 0;
  // A failed read may have filled part of the list; clearing it leaves callers with all the
  // strings or none.
  if (vxReadPropertyStringAlloc(group, name, count, length, strings) < 0) strings.clear();
  return strings;
}

std::string first_string_of(hid_t group, const char* name) {
  std::vector<std::string> strings = strings_of(group, name);
  // Further strings of the property are dropped, and a missing property becomes an empty string.
  return strings.empty() ? std::string() : strings.front();
}

// A one-value double property, or false when it is not stored.
bool double_of(hid_t group, const char* name, double& value) {
  // The link is tested first, so a property that is not stored is never read and value keeps what
  // the caller put there.
  return link_exists(group, name) && vxReadPropertyDouble(group, name, 1, &value) >= 0;
}

// Month, day and year of a Julian day, blank-padded.
std::string calendar_date(double julian) {
  bool era = true;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The conversion also yields the era and the time of day; neither reaches the text.
  vxJulianToCalendar(era, year, month, day, hour, minute, second, julian);
  char date[40];
  // 5 March 2004 prints as " 3/ 5/2004". The buffer holds even three int values of full length: 33
  // characters, two slashes and the closing null make 36.
  std::snprintf(date, sizeof date, "%2d/%2d/%4d", month, day, year);
  return date;
}

int open_below(hid_t location, const char* name, OwnedGroup& group) {
  group.reset(H5Gopen2(location, name, H5P_DEFAULT));
  return group.ok() ? 0 : status_of(group.get());
}

int build_profile(hid_t metadata, std::string& text) {
  struct Field {
    const char* property;
    const char* tag;
  };
  // The order of the table is the order of the elements in the text.
  static constexpr Field kFields[] = {{"Address", "address"},
                                      {"Address Type", "addresstype"},
                                      {"Contact Person", "contactperson"},
                                      {"Contact Position", "contactposition"},
                                      {"Email", "email"},
                                      {"Fax", "fax"},
                                      {"Organization", "organization"},
                                      {"Phone", "phone"}};
  OwnedGroup profile;
  const int status = open_below(metadata, "Profile", profile);
  if (status < 0) return status;
  // The text is replaced, not extended, and only once the group is open, so a failed open leaves
  // the caller's string as it was.
  text = "<profile>";
  for (const Field& field : kFields) {
    append_element(text, field.tag, first_string_of(profile.get(), field.property));
  }
  text += "</profile>";
  return status;
}

int build_source(hid_t metadata, std::string& text) {
  OwnedGroup source;
  const int status = open_below(metadata, "Source", source);
  if (status < 0) return status;
  text = "<source>";
  // Each stored string becomes its own element, and none is written when there are no strings. The
  // user-defined element below is written once in either case.
  for (const std::string& generated : strings_of(source.get(), "KORVAL Generated")) {
    append_element(text, "korvalgenerated", generated);
  }
  append_element(text, "userdefined", first_string_of(source.get(), "User Defined"));
  text += "</source>";
  return status;
}

int build_spatial(hid_t metadata, std::string& text) {
  struct Bound {
    const char* property;
    const char* tag;
  };
  static constexpr Bound kBounds[] = {{"Bottom Bound", "bottombound"},
                                      {"Left Bound", "leftbound"},
                                      {"Right Bound", "rightbound"},
                                      {"Top Bound", "topbound"}};
  OwnedGroup spatial;
  const int status = open_below(metadata, "Spatial", spatial);
  if (status < 0) return status;
  text = "<spatial>";
  for (const Bound& bound : kBounds) {
    double value = 0;
    // Starting empty makes a missing bound an empty element instead of a bound of 0. The size
    // covers the largest double, whose 309 digits, sign, point and six decimals need 318
    // characters with the null; 12.5 prints as 12.500000.
    char printed[400] = "";
    if (double_of(spatial.get(), bound.property, value)) {
      std::snprintf(printed, sizeof printed, "%.6lf", value);
    }
    append_element(text, bound.tag, printed);
  }
  text += "</spatial>";
  return status;
}

int build_metadata(hid_t location, std::string& text) {
  OwnedGroup metadata;
  const int status = open_below(location, "Metadata", metadata);
  if (status < 0) return status;
  const hid_t group = metadata.get();
  // The text is gathered in a local string and moved out at the end, so the caller's string
  // changes only on success.
  std::string built = "<metadata>";
  append_element(built, "title", first_string_of(group, "Title"));
  append_element(built, "abstract", first_string_of(group, "Abstract"));
  append_element(built, "purpose", first_string_of(group, "Purpose"));
  double start = 0;  // a missing start date reads as Julian day 0
  double_of(group, "Start Date", start);
  append_element(built, "startdate", calendar_date(start));
  // One element per topic in stored order, and none for an empty list; the comments below follow
  // the same rule.
  for (const std::string& topic : strings_of(group, "Generic Topics")) {
    append_element(built, "generictopic", topic);
  }
  for (const std::string& comment : strings_of(group, "Generic Comments")) {
    append_element(built, "genericcomment", comment);
  }
  for (int (*block)(hid_t, std::string&) : {build_profile, build_source, build_spatial}) {
    // A fresh string for each block, so nothing is carried over from one block to the next.
    std::string part;
    QuietErrors quiet;  // a missing block is left out
    // A block that fails does not change the returned status. The single-block routines below do
    // return that failure to their caller.
    if (block(group, part) >= 0) built += part;
  }
  built += "</metadata>";
  text = std::move(built);
  return status;
}

}  // namespace

// Takes the group that contains "Metadata", while the three routines below take the "Metadata"
// group itself.
int vxGetMetadataXml(int group, std::string& text) { return on_group(build_metadata, group, text); }
int vxGetMetadataProfileXml(int metadata, std::string& text) {
  return on_group(build_profile, metadata, text);
}
int vxGetMetadataSourceXml(int metadata, std::string& text) {
  return on_group(build_source, metadata, text);
}
int vxGetMetadataSpatialXml(int metadata, std::string& text) {
  return on_group(build_spatial, metadata, text);
}
