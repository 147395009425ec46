// Cross-sections: per-section identification, geometry points, line and point properties with
// their tables of kinds and enumerations, and topography profiles. Every value is a property (a
// one-dimensional integer, double or fixed-width string dataset) in the subgroups of a
// cross-section group. Section groups are named by their parent's name and the section index
// counted from 0 ("CrossSectionGeometry0"), enumeration groups "Material Enums0" and on.
#include <string>

#include "vexa/detail/geometry.hpp"

using namespace vexa::detail;

namespace {

// Where a property lies: a subgroup of the cross-section group, or an indexed group inside one.
enum class Place {
  // The first four values stand for a parent subgroup itself, and the index that travels with such
  // a property is ignored. A Place becomes a path through two functions, parent_of and prefix_of,
  // so a new value has to be considered in both.
  xsecs,
  line,
  point,
  profiles,
  // From here on the property lies one level deeper, in a numbered group inside the parent. Index
  // 2 leads to LineProperties/LineProperties2 for line_section and to "LineProperties/Material
  // Enums2" for line_enum, so line, line_section and line_enum share a parent and differ in what
  // follows it.
  geometry_section,
  line_section,
  point_section,
  line_enum
};
// Decides which C++ type stands behind the untyped pointers of Input and Output: int for integer,
// double for real, char for text. It also selects the unit of a buffer's capacity, values for the
// two numeric kinds and bytes for text.
enum class Kind { integer, real, text };

// One stored dataset, described by where it lies, what it is called and what it contains. The
// public routines pass a row to set_property or get_property, which hold all the logic, so adding
// a property takes a row and thin wrappers but no new reading or writing code.
struct XsectProperty {
  Place place;
  // Exact link name inside the holder group, spaces and full stops included. The getters look it
  // up with link_exists, so a changed spelling makes data already on file look like a property
  // that was not stored, which is reported as success.
  const char* name;
  Kind kind;
};

// The one table of the family: every setter, getter and length getter is a row of it.
constexpr XsectProperty kCsId = {Place::xsecs, "CS ID", Kind::integer};
// Rows with Place::xsecs lie directly in the XSECS group, as whole arrays covering the
// cross-sections together, so their wrappers take no section index.
constexpr XsectProperty kCsName = {Place::xsecs, "CS Name", Kind::text};
constexpr XsectProperty kReachName = {Place::xsecs, "Reach Name", Kind::text};
constexpr XsectProperty kTopoId = {Place::xsecs, "Topo ID", Kind::text};
constexpr XsectProperty kStation = {Place::xsecs, "Station", Kind::real};
constexpr XsectProperty kType = {Place::xsecs, "Type", Kind::integer};
constexpr XsectProperty kPtype = {Place::xsecs, "pType", Kind::integer};
constexpr XsectProperty kCsDbLink = {Place::xsecs, "CSDBlink", Kind::integer};
constexpr XsectProperty kNote = {Place::xsecs, "Note", Kind::text};
// From here the rows belong to a single section: index 3 puts this one at
// "CrossSectionGeometry/CrossSectionGeometry3/Geometry X". The four coordinates are separate
// datasets, and nothing here compares their lengths with one another.
constexpr XsectProperty kGeomX = {Place::geometry_section, "Geometry X", Kind::real};
constexpr XsectProperty kGeomY = {Place::geometry_section, "Geometry Y", Kind::real};
constexpr XsectProperty kGeomD = {Place::geometry_section, "Geometry D", Kind::real};
constexpr XsectProperty kGeomZ = {Place::geometry_section, "Geometry Z", Kind::real};
// Per-section line data, in LineProperties0, LineProperties1 and so on. The integer and the real
// value of a line property have a dataset each, because a row has exactly one Kind.
constexpr XsectProperty kLineFrom = {Place::line_section, "Line Prop. From", Kind::real};
constexpr XsectProperty kLineTo = {Place::line_section, "Line Prop. To", Kind::real};
constexpr XsectProperty kLineType = {Place::line_section, "Line Prop. Type", Kind::integer};
constexpr XsectProperty kLineIvalue = {Place::line_section, "Line Prop. I-Value", Kind::integer};
constexpr XsectProperty kLineFvalue = {Place::line_section, "Line Prop. F-Value", Kind::real};
// With Place::line the dataset lies in LineProperties itself, next to the numbered groups, so this
// table is shared by the sections instead of being repeated in each.
constexpr XsectProperty kLineId = {Place::line, "Line Prop. ID", Kind::integer};
constexpr XsectProperty kLineName = {Place::line, "Line Prop. Name", Kind::text};
constexpr XsectProperty kLineDesc = {Place::line, "Line Prop. Description", Kind::text};
constexpr XsectProperty kLineCategory = {Place::line, "Line Prop. Category", Kind::integer};
constexpr XsectProperty kLineDefault = {Place::line, "Line Prop. F-Default", Kind::real};
constexpr XsectProperty kLineExclusive = {Place::line, "Line Prop. Exclusive", Kind::integer};
// Carries the same dataset name as kLineId without clashing with it, since this one lies inside a
// "Material Enums" group and kLineId in LineProperties. The Place is what tells the two apart, so
// the rows are not interchangeable.
constexpr XsectProperty kEnumId = {Place::line_enum, "Line Prop. ID", Kind::integer};
constexpr XsectProperty kEnumMatId = {Place::line_enum, "Line Prop. Enum", Kind::integer};
constexpr XsectProperty kEnumName = {Place::line_enum, "Line Prop. Name", Kind::text};
// Point data follows the pattern of the line data: measure and type per section in the numbered
// groups, then ID, name, description and exclusive flag once in PointProperties.
constexpr XsectProperty kPointMeasure = {Place::point_section, "Point Prop. Measure", Kind::real};
constexpr XsectProperty kPointType = {Place::point_section, "Point Prop. Type", Kind::integer};
constexpr XsectProperty kPointId = {Place::point, "Point Prop. ID", Kind::integer};
constexpr XsectProperty kPointName = {Place::point, "Point Prop. Name", Kind::text};
constexpr XsectProperty kPointDesc = {Place::point, "Point Prop. Desc", Kind::text};
constexpr XsectProperty kPointExclusive = {Place::point, "Point Prop. Exclusive", Kind::integer};
// Profiles has no numbered groups; both of its texts lie directly in the parent.
constexpr XsectProperty kTopoName = {Place::profiles, "Topo Name", Kind::text};
constexpr XsectProperty kTopoDesc = {Place::profiles, "Topo Desc", Kind::text};

// Group names as they appear in the file. For geometry, lines and points the same constant serves
// as parent name and as prefix of the numbered groups, so changing one changes both levels of the
// path.
constexpr const char* kXsecs = "XSECS";
constexpr const char* kGeometry = "CrossSectionGeometry";
constexpr const char* kLines = "LineProperties";
constexpr const char* kPoints = "PointProperties";
constexpr const char* kProfiles = "Profiles";
constexpr const char* kEnums = "Material Enums";
// Has the same text as kXsecs but names a dataset, not a group: the number of cross-sections is
// stored at XSECS/XSECS.
constexpr const char* kNumXsects = "XSECS";
// Two different counts: this one lies in LineProperties and says how many "Material Enums" groups
// there are, while kNumEnums lies inside each such group and is set for one index at a time.
constexpr const char* kNumEnumGroups = "Line Prop. Number";
constexpr const char* kNumEnums = "Number of Enums";

// The switch names every Place and has no default, which lets a compiler that checks enum switches
// point out a value added later without a parent.
const char* parent_of(Place place) {
  switch (place) {
    case Place::xsecs: return kXsecs;
    case Place::line:
    case Place::line_section:
    case Place::line_enum: return kLines;
    case Place::point:
    case Place::point_section: return kPoints;
    case Place::profiles: return kProfiles;
    case Place::geometry_section: return kGeometry;
  }
  // Reached by none of the enumerators above; it gives the function a return value on the path
  // after the switch.
  return kXsecs;
}

// The name of the indexed group inside the parent, or nullptr for a property of the parent.
const char* prefix_of(Place place) {
  // A null result makes open_holder stop at the parent. A new indexed Place therefore needs its
  // own case here: if it fell into the default, its index would be dropped and all its sections
  // would share one dataset in the parent.
  switch (place) {
    case Place::geometry_section: return kGeometry;
    case Place::line_section: return kLines;
    case Place::point_section: return kPoints;
    case Place::line_enum: return kEnums;
    default: return nullptr;
  }
}

// Decimal digits without padding or separator, so index 0 gives "CrossSectionGeometry0" and index
// 12 "CrossSectionGeometry12". Creation and opening both go through this function, which keeps the
// two spellings the same.
std::string indexed(const char* prefix, int index) { return prefix + std::to_string(index); }

// The group that holds a property, opened; HDF5's status when it (or its parent) is missing.
struct Holder {
  // Both levels are held together so that one object covers direct and indexed properties. Members
  // are destroyed in reverse order, so the section goes before its parent.
  OwnedGroup parent;
  OwnedGroup section;
  // Falls back to the parent when no section is open. That is right for a property of the parent,
  // but after a failed open of an indexed group it would also give the parent, so the id may be
  // used only once open_holder has succeeded.
  hid_t id() const { return section.ok() ? section.get() : parent.get(); }
};

// Opens the parent first and then, if the Place has a prefix, the numbered group inside it.
// Nothing is created here: the groups must already exist, the numbered ones through
// vxSetNumOfXsects or vxSetXsectLineEnumGroup, or the failed open becomes the result. On success
// the result is 0 and holder.id() is the group to work in.
int open_holder(hid_t xsec, Place place, int index, Holder& holder) {
  holder.parent.reset(H5Gopen2(xsec, parent_of(place), H5P_DEFAULT));
  if (!holder.parent.ok()) return status_of(holder.parent.get());
  const char* prefix = prefix_of(place);
  // The index is not looked at for a property of the parent; the wrappers of such properties pass
  // 0.
  if (prefix == nullptr) return 0;
  holder.section.reset(H5Gopen2(holder.parent.get(), indexed(prefix, index).c_str(), H5P_DEFAULT));
  return holder.section.ok() ? 0 : status_of(holder.section.get());
}

// What a setter writes: n numbers at a compression level, or `count` texts of `length`
// characters each, back to back.
struct Input {
  // The fields are filled by designated initializers in set_numbers and set_texts, which C++
  // accepts only in declaration order, so reordering the members breaks those calls.
  int n = 0;
  // Untyped; set_property casts it back according to the property's Kind. The compiler cannot
  // check that step, so a wrapper must hand over the element type its row declares.
  const void* values = nullptr;
  // Used for numbers only; the text branch does not pass it on.
  int compression = -1;
  // Characters per text without a terminating NUL; not used for numbers.
  int length = 0;
};

// What a getter fills: the count (for texts also the stored width) and, when `values` is given,
// the caller's buffer of `capacity` values (bytes for texts).
struct Output {
  // Must point to a variable, because get_property writes through it without a test. The get_
  // helpers take its address from a reference, which guarantees that.
  int* n = nullptr;
  // Null for numbers, which have no width.
  int* length = nullptr;
  // Null asks for the sizes alone: get_property then fills the count, and the width if wanted, and
  // reads no data. get_lengths works this way.
  void* values = nullptr;
  std::size_t capacity = 0;
};

// The one setter of the family.
int set_property(hid_t xsec, const XsectProperty& property, int index, const Input& in) {
  // The holder lives until the function returns, so the group stays open during the write. Opening
  // comes first, which means that a missing group is reported ahead of an invalid text count.
  Holder holder;
  const int status = open_holder(xsec, property.place, index, holder);
  if (status < 0) return status;
  // The numeric kinds write and return inside the switch with n passed on unchecked; only text
  // leaves it, to be repacked first.
  switch (property.kind) {
    case Kind::integer:
      return vxWritePropertyInt(holder.id(), property.name, in.n,
                                static_cast<const int*>(in.values), in.compression);
    case Kind::real:
      return vxWritePropertyDouble(holder.id(), property.name, in.n,
                                   static_cast<const double*>(in.values), in.compression);
    case Kind::text: break;
  }
  // Has to come before the casts below: a negative count or length converted to std::size_t would
  // become a huge size. A length of 0 is accepted and gives slots that hold just their NUL.
  if (in.n < 1 || in.length < 0) return VX_ERR_TOO_FEW_VALUES;
  // Each text in a slot of length + 1 bytes, the last of them NUL.
  const auto width = static_cast<std::size_t>(in.length);
  // The source has no separators, so text i starts at i * width, whereas its slot starts at i *
  // (width + 1).
  const auto* text = static_cast<const char*>(in.values);
  // Filling with NULs up front supplies every terminator, and the loop then overwrites only the
  // first width bytes of each slot. The product is formed in std::size_t, not in int.
  std::string slots(static_cast<std::size_t>(in.n) * (width + 1), '\0');
  for (std::size_t i = 0; i < static_cast<std::size_t>(in.n); ++i) {
    // Replaces width bytes by width bytes, so the string keeps its size and later slots do not
    // move. With two texts of length 3, "abcdef" becomes "abc", NUL, "def", NUL: the second pass
    // copies from offset 3 to offset 4. The count is explicit, so padding or a NUL within a text
    // is copied like any other byte.
    slots.replace(i * (width + 1), width, text + i * width, width);
  }
  // The length passed on is the number of characters, without the NUL that each slot has in
  // addition.
  return vxWritePropertyString(holder.id(), property.name, in.n, in.length, slots.c_str());
}

// Reads `count` texts of the stored width straight into the caller's slots.
int read_texts(hid_t group, const char* name, int count, int width, char* text) {
  // H5T_C_S1 is a predefined type one byte long that cannot be modified, hence the copy. Its size
  // is then set to the width of a slot, so that consecutive texts land width bytes apart in the
  // caller's buffer. HDF5 refuses a size of zero, so a width of 0 ends in the −1 below.
  OwnedType memory(H5Tcopy(H5T_C_S1));
  if (!memory.ok() || H5Tset_size(memory.get(), static_cast<std::size_t>(width)) < 0 ||
      H5Tset_strpad(memory.get(), H5T_STR_NULLTERM) < 0) {
    return -1;
  }
  // The block begins at 0 and spans count elements of the one-dimensional dataset, which is all of
  // it when count comes from get_property. The buffer must hold count * width bytes; get_property
  // checks that before calling.
  const hsize_t start = 0, size = static_cast<hsize_t>(count);
  return vxpReadDsetBlock(group, name, 1, H5T_STRING, memory.get(), &start, &size, text);
}

// The one getter of the family. A property that is not stored leaves the outputs unchanged and
// succeeds; a failed read gives its status; a buffer too small for what is stored gives −4304.
int get_property(hid_t xsec, const XsectProperty& property, int index, const Output& out) {
  Holder holder;
  // Unlike a missing property, a missing group is a failure, and the outputs are still untouched
  // at this point.
  const int opened = open_holder(xsec, property.place, index, holder);
  if (opened < 0) return opened;
  const hid_t group = holder.id();
  // Tested before the size is asked, so that an absent property does not turn into an error. Since
  // success with unchanged outputs is all the caller sees, it should preset the count, for
  // instance to 0, to recognise this case.
  if (!link_exists(group, property.name)) return opened;
  int count = 0, width = 0;
  // The sizes go into locals first, so a failed query leaves the caller's variables alone. For
  // numbers width stays 0 and is not used below.
  const int sized = property.kind == Kind::text
                        ? vxGetPropertyStringLength(group, property.name, count, width)
                        : vxGetPropertyNumber(group, property.name, count);
  if (sized < 0) return sized;
  *out.n = count;
  // Count and width are handed out before the capacity is checked. A caller whose buffer proves
  // too small therefore still learns what it needs and can try again with a larger one.
  if (out.length != nullptr) *out.length = width;
  if (out.values == nullptr) return opened;
  // Capacity is counted in values for numbers and in bytes for texts, so only texts are multiplied
  // by their width. Three texts of width 11 need 33 bytes, and a capacity of 32 is refused; three
  // doubles need a capacity of 3.
  const std::size_t needed = static_cast<std::size_t>(count) *
                             (property.kind == Kind::text ? static_cast<std::size_t>(width) : 1);
  // Nothing is read on this path, so a short buffer is not partly filled. A larger capacity than
  // needed is fine, and the surplus is not included in the read.
  if (needed > out.capacity) return VX_ERR_BAD_DATASET;
  int read = 0;
  switch (property.kind) {
    case Kind::integer:
      read = vxReadPropertyInt(group, property.name, count, static_cast<int*>(out.values));
      break;
    case Kind::real:
      read = vxReadPropertyDouble(group, property.name, count, static_cast<double*>(out.values));
      break;
    case Kind::text:
      read = read_texts(group, property.name, count, width, static_cast<char*>(out.values));
      break;
  }
  return read < 0 ? read : opened;
}

// Drops the element type, which only the row's Kind restores later. kStation, for example, is
// Kind::real, so its values have to come from a const double pointer, as the signature of
// vxSetStation ensures.
int set_numbers(hid_t xsec, const XsectProperty& property, int index, int n, const void* values,
                int compression) {
  return set_property(xsec, property, index,
                      {.n = n, .values = values, .compression = compression});
}

// Leaves compression at its default, which the text branch of set_property does not use.
int set_texts(hid_t xsec, const XsectProperty& property, int index, int count, int length,
              const char* text) {
  return set_property(xsec, property, index, {.n = count, .values = text, .length = length});
}

// A null pointer for values turns the call into a query for the count, whatever the capacity is.
int get_numbers(hid_t xsec, const XsectProperty& property, int index, int& n, void* values,
                std::size_t capacity) {
  return get_property(xsec, property, index, {.n = &n, .values = values, .capacity = capacity});
}

// The capacity is the size of the whole buffer in bytes, not the number of texts or the room for
// one of them.
int get_texts(hid_t xsec, const XsectProperty& property, int index, int& count, int& length,
              char* text, std::size_t capacity) {
  return get_property(xsec, property, index,
                      {.n = &count, .length = &length, .values = text, .capacity = capacity});
}

// Shares get_property with the full getters, so count and width are the same values that sizing a
// buffer of count * length bytes requires.
int get_lengths(hid_t xsec, const XsectProperty& property, int index, int& count, int& length) {
  return get_property(xsec, property, index, {.n = &count, .length = &length});
}

// Indexed groups inside one parent, created (or opened) from 0 to number − 1.
struct IndexedGroups {
  // The parent must exist already; set_count_with_groups opens it and creates only the numbered
  // groups inside.
  const char* parent;
  const char* prefix;
  // Handed to vxpCreateGroup for each group of the family; it plays no part in the group's name.
  const char* type;
};

// A call with number 2 creates groups 0 and 1 in each of the three parents, six in all. Sections
// thus share one index across geometry, lines and points. Profiles is absent because it has no
// numbered groups.
constexpr IndexedGroups kSectionGroups[] = {{kGeometry, kGeometry, "GeomGroup"},
                                            {kLines, kLines, "LineGroup"},
                                            {kPoints, kPoints, "PointGroup"}};
// These groups lie in LineProperties beside the per-section ones; the different prefix keeps
// "Material Enums0" and "LineProperties0" apart.
constexpr IndexedGroups kEnumGroups[] = {{kLines, kEnums, "LineGroup"}};

// Stores a count in the holder group and creates the indexed groups it counts, each parent opened
// once. With `keep_same`, a count already stored with the same value is left as it is; any other
// refused write (a count is written once) or failed group creation is the status, though every
// group is still attempted.
int set_count_with_groups(hid_t xsec, const char* holder_name, const char* count_name, int number,
                          int compression, std::span<const IndexedGroups> families,
                          bool keep_same) {
  // Holds the result of the count write alone and stays 0 when the write is skipped. Failures are
  // collected separately in failure, so a non-negative write status can be returned at the end.
  int status = 0;
  {
    // Limited to its own block, so the holder is released before the parents are opened; for the
    // enumeration groups both are LineProperties. A holder that cannot be opened ends the call
    // before any group is created.
    OwnedGroup holder(H5Gopen2(xsec, holder_name, H5P_DEFAULT));
    if (!holder.ok()) return status_of(holder.get());
    int stored = 0;
    // The tests run left to right and stop at the first that fails: the dataset is read only if it
    // exists, and stored is compared only after a successful read. If the read fails, the count is
    // treated as not stored and the write is attempted.
    const bool already = keep_same && link_exists(holder.get(), count_name) &&
                         vxReadPropertyInt(holder.get(), count_name, 1, &stored) >= 0 &&
                         stored == number;
    if (!already) {
      status = vxWritePropertyInt(holder.get(), count_name, 1, &number, compression);
    }
  }
  // The first failure is the one reported; later ones do not replace it. A refused count does not
  // stop the loop: with 3 stored and 5 requested, the result is negative although groups 3 and 4
  // are attempted as well. A failure status therefore does not mean that the file is unchanged.
  int failure = status < 0 ? status : 0;
  for (const IndexedGroups& family : families) {
    OwnedGroup parent(H5Gopen2(xsec, family.parent, H5P_DEFAULT));
    if (!parent.ok()) {
      if (failure == 0) failure = status_of(parent.get());
      // A missing parent costs only its own family; the remaining ones are still processed.
      continue;
    }
    // A number of 0 or less creates no groups. Nothing is removed either, so groups from an
    // earlier, larger number stay.
    for (int i = 0; i < number; ++i) {
      // Reset on every pass, so the test below closes only an id that this call of vxpCreateGroup
      // has set. The group merely has to exist afterwards; the setters open it again by name.
      hid_t group = H5I_INVALID_HID;
      const int created =
          vxpCreateGroup(parent.get(), indexed(family.prefix, i), family.type, group);
      if (group >= 0) H5Gclose(group);
      if (created < 0 && failure == 0) failure = created;
    }
  }
  // Without a failure the result is that of the count write, which need not be 0.
  return failure < 0 ? failure : status;
}

// One integer of a holder group, read without asking its count; unchanged when not stored.
int get_single(hid_t xsec, Place place, int index, const char* name, int& number) {
  // Counts are not rows of the property table, so they take this shorter path: the same holder and
  // the same rule for a missing dataset, but no size query and no capacity check, since one value
  // is expected.
  Holder holder;
  const int opened = open_holder(xsec, place, index, holder);
  if (opened < 0) return opened;
  if (!link_exists(holder.id(), name)) return opened;
  // Read into a local so that number keeps its previous value when the read fails.
  int value = 0;
  const int read = vxReadPropertyInt(holder.id(), name, 1, &value);
  if (read < 0) return read;
  number = value;
  return opened;
}

}  // namespace

// ---- Counts and groups -------------------------------------------------------------------------

int vxSetNumOfXsects(hid_t group, int number, int compression) {
  // Call this before any per-section setter, since those only open the numbered groups. The
  // parents XSECS, CrossSectionGeometry, LineProperties and PointProperties must exist beforehand.
  // The final true allows the call to be repeated with the same number, which then succeeds on the
  // count and goes through the groups again.
  return set_count_with_groups(group, kXsecs, kNumXsects, number, compression, kSectionGroups,
                               true);
}
int vxGetNumOfXsects(hid_t group, int& number) {
  // Place::xsecs has no numbered groups, so the 0 is a mere placeholder.
  return get_single(group, Place::xsecs, 0, kNumXsects, number);
}
int vxSetXsectLineEnumGroup(hid_t group, int number, int compression) {
  // Here an existing count is not tolerated even when it is equal: the write is attempted each
  // time, so a repeated call reports the refusal. The numbered groups made here are what
  // vxSetXsectLineEnum and the enumeration setters open.
  return set_count_with_groups(group, kLines, kNumEnumGroups, number, compression, kEnumGroups,
                               false);
}
int vxGetXsectLineEnumGroup(hid_t group, int& number) {
  return get_single(group, Place::line, 0, kNumEnumGroups, number);
}
// Needs the "Material Enums" group of this index, made by vxSetXsectLineEnumGroup. The number is
// stored as given and is not derived from the enumeration arrays, which are written by separate
// calls.
int vxSetXsectLineEnum(hid_t group, int index, int number, int compression) {
  Holder holder;
  const int status = open_holder(group, Place::line_enum, index, holder);
  if (status < 0) return status;
  return vxWritePropertyInt(holder.id(), kNumEnums, 1, &number, compression);
}
int vxGetXsectLineEnum(hid_t group, int index, int& number) {
  return get_single(group, Place::line_enum, index, kNumEnums, number);
}

// ---- Setters -----------------------------------------------------------------------------------

int vxSetCsId(hid_t group, int n, const int* values, int compression) {
  // The setters below differ only in the row they name. Those without an index parameter pass 0,
  // which open_holder ignores because their Place has no prefix.
  return set_numbers(group, kCsId, 0, n, values, compression);
}
int vxSetCsName(hid_t group, int count, int length, const char* text) {
  // The text is count * length characters back to back, and no NUL is needed between or after
  // them. This level cannot know how long the buffer really is; VX_SET_CS_NAME checks that first.
  return set_texts(group, kCsName, 0, count, length, text);
}
int vxSetReachName(hid_t group, int count, int length, const char* text) {
  return set_texts(group, kReachName, 0, count, length, text);
}
int vxSetTopoId(hid_t group, int count, int length, const char* text) {
  return set_texts(group, kTopoId, 0, count, length, text);
}
int vxSetStation(hid_t group, int n, const double* values, int compression) {
  return set_numbers(group, kStation, 0, n, values, compression);
}
int vxSetType(hid_t group, int n, const int* values, int compression) {
  return set_numbers(group, kType, 0, n, values, compression);
}
int vxSetPtype(hid_t group, int n, const int* values, int compression) {
  return set_numbers(group, kPtype, 0, n, values, compression);
}
int vxSetPCsDbLink(hid_t group, int n, const int* values, int compression) {
  return set_numbers(group, kCsDbLink, 0, n, values, compression);
}
int vxSetNote(hid_t group, int count, int length, const char* text) {
  return set_texts(group, kNote, 0, count, length, text);
}
int vxSetXsectGeomX(hid_t group, int index, int n, const double* values, int compression) {
  // The index counts from 0 and picks the section's own group, so each section may have a
  // different number of points.
  return set_numbers(group, kGeomX, index, n, values, compression);
}
int vxSetXsectGeomY(hid_t group, int index, int n, const double* values, int compression) {
  return set_numbers(group, kGeomY, index, n, values, compression);
}
int vxSetXsectGeomD(hid_t group, int index, int n, const double* values, int compression) {
  return set_numbers(group, kGeomD, index, n, values, compression);
}
int vxSetXsectGeomZ(hid_t group, int index, int n, const double* values, int compression) {
  return set_numbers(group, kGeomZ, index, n, values, compression);
}
int vxSetXsectLineFrom(hid_t group, int index, int n, const double* values, int compression) {
  return set_numbers(group, kLineFrom, index, n, values, compression);
}
int vxSetXsectLineTo(hid_t group, int index, int n, const double* values, int compression) {
  return set_numbers(group, kLineTo, index, n, values, compression);
}
int vxSetXsectLineType(hid_t group, int index, int n, const int* values, int compression) {
  return set_numbers(group, kLineType, index, n, values, compression);
}
int vxSetXsectLineIvalue(hid_t group, int index, int n, const int* values, int compression) {
  return set_numbers(group, kLineIvalue, index, n, values, compression);
}
int vxSetXsectLineFvalue(hid_t group, int index, int n, const double* values, int compression) {
  return set_numbers(group, kLineFvalue, index, n, values, compression);
}
int vxSetXsectLineId(hid_t group, int n, const int* values, int compression) {
  // No index from here to vxSetXsectLineExclusive: these arrays describe the kinds of line
  // property once for all sections.
  return set_numbers(group, kLineId, 0, n, values, compression);
}
int vxSetXsectLineName(hid_t group, int count, int length, const char* text) {
  return set_texts(group, kLineName, 0, count, length, text);
}
int vxSetXsectLineDesc(hid_t group, int count, int length, const char* text) {
  return set_texts(group, kLineDesc, 0, count, length, text);
}
int vxSetXsectLineCategory(hid_t group, int n, const int* values, int compression) {
  return set_numbers(group, kLineCategory, 0, n, values, compression);
}
int vxSetXsectLineDefault(hid_t group, int n, const double* values, int compression) {
  return set_numbers(group, kLineDefault, 0, n, values, compression);
}
int vxSetXsectLineExclusive(hid_t group, int n, const int* values, int compression) {
  return set_numbers(group, kLineExclusive, 0, n, values, compression);
}
int vxSetXsectLineEnumId(hid_t group, int index, int n, const int* values, int compression) {
  // For the enumeration setters the index counts "Material Enums" groups, not cross-sections.
  return set_numbers(group, kEnumId, index, n, values, compression);
}
int vxSetXsectLineEnumMatId(hid_t group, int index, int n, const int* values, int compression) {
  return set_numbers(group, kEnumMatId, index, n, values, compression);
}
int vxSetXsectLineEnumName(hid_t group, int index, int count, int length, const char* text) {
  return set_texts(group, kEnumName, index, count, length, text);
}
int vxSetXsectPointMeasure(hid_t group, int index, int n, const double* values, int compression) {
  return set_numbers(group, kPointMeasure, index, n, values, compression);
}
int vxSetXsectPointType(hid_t group, int index, int n, const int* values, int compression) {
  return set_numbers(group, kPointType, index, n, values, compression);
}
int vxSetXsectPointId(hid_t group, int n, const int* values, int compression) {
  return set_numbers(group, kPointId, 0, n, values, compression);
}
int vxSetXsectPointName(hid_t group, int count, int length, const char* text) {
  return set_texts(group, kPointName, 0, count, length, text);
}
int vxSetXsectPointDesc(hid_t group, int count, int length, const char* text) {
  return set_texts(group, kPointDesc, 0, count, length, text);
}
int vxSetXsectPointExclusive(hid_t group, int n, const int* values, int compression) {
  return set_numbers(group, kPointExclusive, 0, n, values, compression);
}
int vxSetXsectTopoName(hid_t group, int count, int length, const char* text) {
  // Depends only on the Profiles group being there; no count has to be set first.
  return set_texts(group, kTopoName, 0, count, length, text);
}
int vxSetXsectTopoDesc(hid_t group, int count, int length, const char* text) {
  return set_texts(group, kTopoDesc, 0, count, length, text);
}

// ---- Getters -----------------------------------------------------------------------------------

int vxGetCsId(hid_t group, int& n, int* values, std::size_t capacity) {
  // The getters mirror the setters row by row. n is an output, replaced by the stored count; the
  // room available is given by capacity alone.
  return get_numbers(group, kCsId, 0, n, values, capacity);
}
int vxGetCsName(hid_t group, int& count, int& length, char* text, std::size_t capacity) {
  // Here capacity is in bytes. The texts arrive in slots of length bytes each, with length being
  // the stored width that the call returns.
  return get_texts(group, kCsName, 0, count, length, text, capacity);
}
int vxGetReachName(hid_t group, int& count, int& length, char* text, std::size_t capacity) {
  return get_texts(group, kReachName, 0, count, length, text, capacity);
}
int vxGetTopoId(hid_t group, int& count, int& length, char* text, std::size_t capacity) {
  return get_texts(group, kTopoId, 0, count, length, text, capacity);
}
int vxGetStation(hid_t group, int& n, double* values, std::size_t capacity) {
  return get_numbers(group, kStation, 0, n, values, capacity);
}
int vxGetType(hid_t group, int& n, int* values, std::size_t capacity) {
  return get_numbers(group, kType, 0, n, values, capacity);
}
int vxGetPtype(hid_t group, int& n, int* values, std::size_t capacity) {
  return get_numbers(group, kPtype, 0, n, values, capacity);
}
int vxGetPCsDbLink(hid_t group, int& n, int* values, std::size_t capacity) {
  return get_numbers(group, kCsDbLink, 0, n, values, capacity);
}
int vxGetNote(hid_t group, int& count, int& length, char* text, std::size_t capacity) {
  return get_texts(group, kNote, 0, count, length, text, capacity);
}
int vxGetXsectGeomX(hid_t group, int index, int& n, double* values, std::size_t capacity) {
  return get_numbers(group, kGeomX, index, n, values, capacity);
}
int vxGetXsectGeomY(hid_t group, int index, int& n, double* values, std::size_t capacity) {
  return get_numbers(group, kGeomY, index, n, values, capacity);
}
int vxGetXsectGeomD(hid_t group, int index, int& n, double* values, std::size_t capacity) {
  return get_numbers(group, kGeomD, index, n, values, capacity);
}
int vxGetXsectGeomZ(hid_t group, int index, int& n, double* values, std::size_t capacity) {
  return get_numbers(group, kGeomZ, index, n, values, capacity);
}
int vxGetXsectLineFrom(hid_t group, int index, int& n, double* values, std::size_t capacity) {
  return get_numbers(group, kLineFrom, index, n, values, capacity);
}
int vxGetXsectLineTo(hid_t group, int index, int& n, double* values, std::size_t capacity) {
  return get_numbers(group, kLineTo, index, n, values, capacity);
}
int vxGetXsectLineType(hid_t group, int index, int& n, int* values, std::size_t capacity) {
  return get_numbers(group, kLineType, index, n, values, capacity);
}
int vxGetXsectLineIvalue(hid_t group, int index, int& n, int* values, std::size_t capacity) {
  return get_numbers(group, kLineIvalue, index, n, values, capacity);
}
int vxGetXsectLineFvalue(hid_t group, int index, int& n, double* values, std::size_t capacity) {
  return get_numbers(group, kLineFvalue, index, n, values, capacity);
}
int vxGetXsectLineId(hid_t group, int& n, int* values, std::size_t capacity) {
  return get_numbers(group, kLineId, 0, n, values, capacity);
}
int vxGetXsectLineName(hid_t group, int& count, int& length, char* text, std::size_t capacity) {
  return get_texts(group, kLineName, 0, count, length, text, capacity);
}
int vxGetXsectLineDesc(hid_t group, int& count, int& length, char* text, std::size_t capacity) {
  return get_texts(group, kLineDesc, 0, count, length, text, capacity);
}
int vxGetXsectLineCategory(hid_t group, int& n, int* values, std::size_t capacity) {
  return get_numbers(group, kLineCategory, 0, n, values, capacity);
}
int vxGetXsectLineDefault(hid_t group, int& n, double* values, std::size_t capacity) {
  return get_numbers(group, kLineDefault, 0, n, values, capacity);
}
int vxGetXsectLineExclusive(hid_t group, int& n, int* values, std::size_t capacity) {
  return get_numbers(group, kLineExclusive, 0, n, values, capacity);
}
int vxGetXsectLineEnumId(hid_t group, int index, int& n, int* values, std::size_t capacity) {
  return get_numbers(group, kEnumId, index, n, values, capacity);
}
int vxGetXsectLineEnumMatId(hid_t group, int index, int& n, int* values, std::size_t capacity) {
  return get_numbers(group, kEnumMatId, index, n, values, capacity);
}
int vxGetXsectLineEnumName(hid_t group, int index, int& count, int& length, char* text,
                           std::size_t capacity) {
  return get_texts(group, kEnumName, index, count, length, text, capacity);
}
int vxGetXsectPointMeasure(hid_t group, int index, int& n, double* values, std::size_t capacity) {
  return get_numbers(group, kPointMeasure, index, n, values, capacity);
}
int vxGetXsectPointType(hid_t group, int index, int& n, int* values, std::size_t capacity) {
  return get_numbers(group, kPointType, index, n, values, capacity);
}
int vxGetXsectPointId(hid_t group, int& n, int* values, std::size_t capacity) {
  return get_numbers(group, kPointId, 0, n, values, capacity);
}
int vxGetXsectPointName(hid_t group, int& count, int& length, char* text, std::size_t capacity) {
  return get_texts(group, kPointName, 0, count, length, text, capacity);
}
int vxGetXsectPointDesc(hid_t group, int& count, int& length, char* text, std::size_t capacity) {
  return get_texts(group, kPointDesc, 0, count, length, text, capacity);
}
int vxGetXsectPointExclusive(hid_t group, int& n, int* values, std::size_t capacity) {
  return get_numbers(group, kPointExclusive, 0, n, values, capacity);
}
int vxGetXsectTopoName(hid_t group, int& count, int& length, char* text, std::size_t capacity) {
  return get_texts(group, kTopoName, 0, count, length, text, capacity);
}
int vxGetXsectTopoDesc(hid_t group, int& count, int& length, char* text, std::size_t capacity) {
  return get_texts(group, kTopoDesc, 0, count, length, text, capacity);
}

// ---- Length getters ----------------------------------------------------------------------------

int vxGetCsNameLen(hid_t group, int& count, int& length) {
  // Intended as the first of two calls: the result gives count * length, the number of bytes the
  // matching text getter needs. For a property that is not stored both variables keep their old
  // values.
  return get_lengths(group, kCsName, 0, count, length);
}
int vxGetReachNameLen(hid_t group, int& count, int& length) {
  return get_lengths(group, kReachName, 0, count, length);
}
int vxGetTopoIdLen(hid_t group, int& count, int& length) {
  return get_lengths(group, kTopoId, 0, count, length);
}
int vxGetNoteLen(hid_t group, int& count, int& length) {
  return get_lengths(group, kNote, 0, count, length);
}
int vxGetXsectLineNameLen(hid_t group, int& count, int& length) {
  return get_lengths(group, kLineName, 0, count, length);
}
int vxGetXsectLineDescLen(hid_t group, int& count, int& length) {
  return get_lengths(group, kLineDesc, 0, count, length);
}
int vxGetXsectLineEnumNameLen(hid_t group, int index, int& count, int& length) {
  return get_lengths(group, kEnumName, index, count, length);
}
int vxGetXsectPointNameLen(hid_t group, int& count, int& length) {
  return get_lengths(group, kPointName, 0, count, length);
}
int vxGetXsectPointDescLen(hid_t group, int& count, int& length) {
  return get_lengths(group, kPointDesc, 0, count, length);
}
int vxGetXsectTopoNameLen(hid_t group, int& count, int& length) {
  return get_lengths(group, kTopoName, 0, count, length);
}
int vxGetXsectTopoDescLen(hid_t group, int& count, int& length) {
  return get_lengths(group, kTopoDesc, 0, count, length);
}

// ---- Interface routines ------------------------------------------------------------------------

namespace {

// The interface routines take spans, whose size is known, while the core setters take bare
// pointers; the length has to be checked here, before it is lost. T is deduced from both the core
// function and the span, so pairing an int setter with a span of doubles does not compile.
template <class T>
int write_numbers(int (*core)(hid_t, int, const T*, int), int group, int n,
                  std::span<const T> values, int compression) {
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return on_group(core, group, n, values.data(), compression);
}

// The same with an index in front of the count. It needs its own template because the core
// function's type differs.
template <class T>
int write_numbers_at(int (*core)(hid_t, int, int, const T*, int), int group, int index, int n,
                     std::span<const T> values, int compression) {
  if (!holds(values, n)) return VX_ERR_OUT_OF_RANGE;
  return on_group(core, group, index, n, values.data(), compression);
}

// The text holds `count` strings of `length` characters.
bool holds_texts(std::string_view text, int count, int length) {
  // Invalid counts and lengths pass on purpose: set_property answers them with
  // VX_ERR_TOO_FEW_VALUES, and the casts in the next line would turn negative numbers into huge
  // ones. Otherwise 2 texts of length 3 need 6 characters, so a view of 5 is refused, while a
  // longer one is accepted and its tail ignored.
  return count < 1 || length < 0 ||
         text.size() >= static_cast<std::size_t>(count) * static_cast<std::size_t>(length);
}

// Accepts text before length, as the interface routines do, and passes them on in the core order
// of count, length, text. The view need not end in a NUL, since the core works from count and
// length.
int write_texts(int (*core)(hid_t, int, int, const char*), int group, int count,
                std::string_view text, int length) {
  if (!holds_texts(text, count, length)) return VX_ERR_OUT_OF_RANGE;
  return on_group(core, group, count, length, text.data());
}

// Needs no check of its own: the span's size travels along as the capacity, which get_property
// compares with the stored count. A default-constructed span has a null data pointer and thus asks
// only for the count.
template <class T>
int read_numbers(int (*core)(hid_t, int&, T*, std::size_t), int group, int& n,
                 std::span<T> values) {
  return on_group(core, group, n, values.data(), values.size());
}

template <class T>
int read_numbers_at(int (*core)(hid_t, int, int&, T*, std::size_t), int group, int index, int& n,
                    std::span<T> values) {
  return on_group(core, group, index, n, values.data(), values.size());
}

// An overload of the read_texts further up, since the unnamed namespaces of one source file are
// the same namespace; the function pointer in first place tells them apart. For a span of char the
// size equals the capacity in bytes.
int read_texts(int (*core)(hid_t, int&, int&, char*, std::size_t), int group, int& count,
               std::span<char> text, int& length) {
  return on_group(core, group, count, length, text.data(), text.size());
}

}  // namespace

// The count routines have no array to check and go straight to on_group with the matching core
// function.
int VX_SET_NUM_OF_XSECTS(int group, int number, int compression) {
  return on_group(vxSetNumOfXsects, group, number, compression);
}
int VX_GET_NUM_OF_XSECTS(int group, int& number) {
  return on_group(vxGetNumOfXsects, group, number);
}
int VX_SET_XSECT_LINE_ENUM_GROUP(int group, int number, int compression) {
  return on_group(vxSetXsectLineEnumGroup, group, number, compression);
}
int VX_GET_XSECT_LINE_ENUM_GROUP(int group, int& number) {
  return on_group(vxGetXsectLineEnumGroup, group, number);
}
int VX_SET_XSECT_LINE_ENUM(int group, int index, int number, int compression) {
  return on_group(vxSetXsectLineEnum, group, index, number, compression);
}
int VX_GET_XSECT_LINE_ENUM(int group, int index, int& number) {
  return on_group(vxGetXsectLineEnum, group, index, number);
}

int VX_SET_CS_ID(int group, int n, std::span<const int> values, int compression) {
  // Yields VX_ERR_OUT_OF_RANGE before the core is entered if the span does not hold n values, so
  // nothing is written in that case.
  return write_numbers(vxSetCsId, group, n, values, compression);
}
int VX_SET_CS_NAME(int group, int count, std::string_view text, int length) {
  return write_texts(vxSetCsName, group, count, text, length);
}
int VX_SET_REACH_NAME(int group, int count, std::string_view text, int length) {
  return write_texts(vxSetReachName, group, count, text, length);
}
int VX_SET_TOPO_ID(int group, int count, std::string_view text, int length) {
  return write_texts(vxSetTopoId, group, count, text, length);
}
int VX_SET_STATION(int group, int n, std::span<const double> values, int compression) {
  return write_numbers(vxSetStation, group, n, values, compression);
}
int VX_SET_TYPE(int group, int n, std::span<const int> values, int compression) {
  return write_numbers(vxSetType, group, n, values, compression);
}
int VX_SET_PTYPE(int group, int n, std::span<const int> values, int compression) {
  return write_numbers(vxSetPtype, group, n, values, compression);
}
int VX_SET_P_CS_DB_LINK(int group, int n, std::span<const int> values, int compression) {
  return write_numbers(vxSetPCsDbLink, group, n, values, compression);
}
int VX_SET_NOTE(int group, int count, std::string_view text, int length) {
  return write_texts(vxSetNote, group, count, text, length);
}
int VX_SET_XSECT_GEOM_X(int group, int index, int n, std::span<const double> values,
                        int compression) {
  return write_numbers_at(vxSetXsectGeomX, group, index, n, values, compression);
}
int VX_SET_XSECT_GEOM_Y(int group, int index, int n, std::span<const double> values,
                        int compression) {
  return write_numbers_at(vxSetXsectGeomY, group, index, n, values, compression);
}
int VX_SET_XSECT_GEOM_D(int group, int index, int n, std::span<const double> values,
                        int compression) {
  return write_numbers_at(vxSetXsectGeomD, group, index, n, values, compression);
}
int VX_SET_XSECT_GEOM_Z(int group, int index, int n, std::span<const double> values,
                        int compression) {
  return write_numbers_at(vxSetXsectGeomZ, group, index, n, values, compression);
}
int VX_SET_XSECT_LINE_FROM(int group, int index, int n, std::span<const double> values,
                           int compression) {
  return write_numbers_at(vxSetXsectLineFrom, group, index, n, values, compression);
}
int VX_SET_XSECT_LINE_TO(int group, int index, int n, std::span<const double> values,
                         int compression) {
  return write_numbers_at(vxSetXsectLineTo, group, index, n, values, compression);
}
int VX_SET_XSECT_LINE_TYPE(int group, int index, int n, std::span<const int> values,
                           int compression) {
  return write_numbers_at(vxSetXsectLineType, group, index, n, values, compression);
}
int VX_SET_XSECT_LINE_IVALUE(int group, int index, int n, std::span<const int> values,
                             int compression) {
  return write_numbers_at(vxSetXsectLineIvalue, group, index, n, values, compression);
}
int VX_SET_XSECT_LINE_FVALUE(int group, int index, int n, std::span<const double> values,
                             int compression) {
  return write_numbers_at(vxSetXsectLineFvalue, group, index, n, values, compression);
}
int VX_SET_XSECT_LINE_ID(int group, int n, std::span<const int> values, int compression) {
  return write_numbers(vxSetXsectLineId, group, n, values, compression);
}
int VX_SET_XSECT_LINE_NAME(int group, int count, std::string_view text, int length) {
  return write_texts(vxSetXsectLineName, group, count, text, length);
}
int VX_SET_XSECT_LINE_DESC(int group, int count, std::string_view text, int length) {
  return write_texts(vxSetXsectLineDesc, group, count, text, length);
}
int VX_SET_XSECT_LINE_CATEGORY(int group, int n, std::span<const int> values, int compression) {
  return write_numbers(vxSetXsectLineCategory, group, n, values, compression);
}
int VX_SET_XSECT_LINE_DEFAULT(int group, int n, std::span<const double> values, int compression) {
  return write_numbers(vxSetXsectLineDefault, group, n, values, compression);
}
int VX_SET_XSECT_LINE_EXCLUSIVE(int group, int n, std::span<const int> values, int compression) {
  return write_numbers(vxSetXsectLineExclusive, group, n, values, compression);
}
int VX_SET_XSECT_LINE_ENUM_ID(int group, int index, int n, std::span<const int> values,
                              int compression) {
  return write_numbers_at(vxSetXsectLineEnumId, group, index, n, values, compression);
}
int VX_SET_XSECT_LINE_ENUM_MAT_ID(int group, int index, int n, std::span<const int> values,
                                  int compression) {
  return write_numbers_at(vxSetXsectLineEnumMatId, group, index, n, values, compression);
}
int VX_SET_XSECT_LINE_ENUM_NAME(int group, int index, int count, std::string_view text,
                                int length) {
  // The only text property with an index, which write_texts has no room for; its check and call
  // are therefore spelled out here and must stay in step with it.
  if (!holds_texts(text, count, length)) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxSetXsectLineEnumName, group, index, count, length, text.data());
}
int VX_SET_XSECT_POINT_MEASURE(int group, int index, int n, std::span<const double> values,
                               int compression) {
  return write_numbers_at(vxSetXsectPointMeasure, group, index, n, values, compression);
}
int VX_SET_XSECT_POINT_TYPE(int group, int index, int n, std::span<const int> values,
                            int compression) {
  return write_numbers_at(vxSetXsectPointType, group, index, n, values, compression);
}
int VX_SET_XSECT_POINT_ID(int group, int n, std::span<const int> values, int compression) {
  return write_numbers(vxSetXsectPointId, group, n, values, compression);
}
int VX_SET_XSECT_POINT_NAME(int group, int count, std::string_view text, int length) {
  return write_texts(vxSetXsectPointName, group, count, text, length);
}
int VX_SET_XSECT_POINT_DESC(int group, int count, std::string_view text, int length) {
  return write_texts(vxSetXsectPointDesc, group, count, text, length);
}
int VX_SET_XSECT_POINT_EXCLUSIVE(int group, int n, std::span<const int> values, int compression) {
  return write_numbers(vxSetXsectPointExclusive, group, n, values, compression);
}
int VX_SET_XSECT_TOPO_NAME(int group, int count, std::string_view text, int length) {
  return write_texts(vxSetXsectTopoName, group, count, text, length);
}
int VX_SET_XSECT_TOPO_DESC(int group, int count, std::string_view text, int length) {
  return write_texts(vxSetXsectTopoDesc, group, count, text, length);
}

int VX_GET_CS_ID(int group, int& n, std::span<int> values) {
  return read_numbers(vxGetCsId, group, n, values);
}
int VX_GET_CS_NAME(int group, int& count, std::span<char> text, int& length) {
  return read_texts(vxGetCsName, group, count, text, length);
}
int VX_GET_REACH_NAME(int group, int& count, std::span<char> text, int& length) {
  return read_texts(vxGetReachName, group, count, text, length);
}
// Takes length before text, unlike the other text getters of the interface, where the span comes
// first. The call below restores the order that read_texts expects.
int VX_GET_TOPO_ID(int group, int& count, int& length, std::span<char> text) {
  return read_texts(vxGetTopoId, group, count, text, length);
}
int VX_GET_STATION(int group, int& n, std::span<double> values) {
  return read_numbers(vxGetStation, group, n, values);
}
int VX_GET_TYPE(int group, int& n, std::span<int> values) {
  return read_numbers(vxGetType, group, n, values);
}
int VX_GET_PTYPE(int group, int& n, std::span<int> values) {
  return read_numbers(vxGetPtype, group, n, values);
}
int VX_GET_P_CS_DB_LINK(int group, int& n, std::span<int> values) {
  return read_numbers(vxGetPCsDbLink, group, n, values);
}
int VX_GET_NOTE(int group, int& count, std::span<char> text, int& length) {
  return read_texts(vxGetNote, group, count, text, length);
}
int VX_GET_XSECT_GEOM_X(int group, int index, int& n, std::span<double> values) {
  return read_numbers_at(vxGetXsectGeomX, group, index, n, values);
}
int VX_GET_XSECT_GEOM_Y(int group, int index, int& n, std::span<double> values) {
  return read_numbers_at(vxGetXsectGeomY, group, index, n, values);
}
int VX_GET_XSECT_GEOM_D(int group, int index, int& n, std::span<double> values) {
  return read_numbers_at(vxGetXsectGeomD, group, index, n, values);
}
int VX_GET_XSECT_GEOM_Z(int group, int index, int& n, std::span<double> values) {
  return read_numbers_at(vxGetXsectGeomZ, group, index, n, values);
}
int VX_GET_XSECT_LINE_FROM(int group, int index, int& n, std::span<double> values) {
  return read_numbers_at(vxGetXsectLineFrom, group, index, n, values);
}
int VX_GET_XSECT_LINE_TO(int group, int index, int& n, std::span<double> values) {
  return read_numbers_at(vxGetXsectLineTo, group, index, n, values);
}
int VX_GET_XSECT_LINE_TYPE(int group, int index, int& n, std::span<int> values) {
  return read_numbers_at(vxGetXsectLineType, group, index, n, values);
}
int VX_GET_XSECT_LINE_IVALUE(int group, int index, int& n, std::span<int> values) {
  return read_numbers_at(vxGetXsectLineIvalue, group, index, n, values);
}
int VX_GET_XSECT_LINE_FVALUE(int group, int index, int& n, std::span<double> values) {
  return read_numbers_at(vxGetXsectLineFvalue, group, index, n, values);
}
int VX_GET_XSECT_LINE_ID(int group, int& n, std::span<int> values) {
  return read_numbers(vxGetXsectLineId, group, n, values);
}
int VX_GET_XSECT_LINE_NAME(int group, int& count, std::span<char> text, int& length) {
  return read_texts(vxGetXsectLineName, group, count, text, length);
}
int VX_GET_XSECT_LINE_DESC(int group, int& count, std::span<char> text, int& length) {
  return read_texts(vxGetXsectLineDesc, group, count, text, length);
}
int VX_GET_XSECT_LINE_CATEGORY(int group, int& n, std::span<int> values) {
  return read_numbers(vxGetXsectLineCategory, group, n, values);
}
int VX_GET_XSECT_LINE_DEFAULT(int group, int& n, std::span<double> values) {
  return read_numbers(vxGetXsectLineDefault, group, n, values);
}
int VX_GET_XSECT_LINE_EXCLUSIVE(int group, int& n, std::span<int> values) {
  return read_numbers(vxGetXsectLineExclusive, group, n, values);
}
int VX_GET_XSECT_LINE_ENUM_ID(int group, int index, int& n, std::span<int> values) {
  return read_numbers_at(vxGetXsectLineEnumId, group, index, n, values);
}
int VX_GET_XSECT_LINE_ENUM_MAT_ID(int group, int index, int& n, std::span<int> values) {
  return read_numbers_at(vxGetXsectLineEnumMatId, group, index, n, values);
}
int VX_GET_XSECT_LINE_ENUM_NAME(int group, int index, int& count, std::span<char> text,
                                int& length) {
  // Spelled out because read_texts takes no index. Text and length change places between this
  // signature and the core's.
  return on_group(vxGetXsectLineEnumName, group, index, count, length, text.data(), text.size());
}
int VX_GET_XSECT_POINT_MEASURE(int group, int index, int& n, std::span<double> values) {
  return read_numbers_at(vxGetXsectPointMeasure, group, index, n, values);
}
int VX_GET_XSECT_POINT_TYPE(int group, int index, int& n, std::span<int> values) {
  return read_numbers_at(vxGetXsectPointType, group, index, n, values);
}
int VX_GET_XSECT_POINT_ID(int group, int& n, std::span<int> values) {
  return read_numbers(vxGetXsectPointId, group, n, values);
}
int VX_GET_XSECT_POINT_NAME(int group, int& count, std::span<char> text, int& length) {
  return read_texts(vxGetXsectPointName, group, count, text, length);
}
int VX_GET_XSECT_POINT_DESC(int group, int& count, std::span<char> text, int& length) {
  return read_texts(vxGetXsectPointDesc, group, count, text, length);
}
int VX_GET_XSECT_POINT_EXCLUSIVE(int group, int& n, std::span<int> values) {
  return read_numbers(vxGetXsectPointExclusive, group, n, values);
}
int VX_GET_XSECT_TOPO_NAME(int group, int& count, std::span<char> text, int& length) {
  return read_texts(vxGetXsectTopoName, group, count, text, length);
}
int VX_GET_XSECT_TOPO_DESC(int group, int& count, std::span<char> text, int& length) {
  return read_texts(vxGetXsectTopoDesc, group, count, text, length);
}

int VX_GET_CS_NAME_LEN(int group, int& count, int& length) {
  // The length routines take no buffer, so they go to on_group directly, as the count routines do.
  return on_group(vxGetCsNameLen, group, count, length);
}
int VX_GET_REACH_NAME_LEN(int group, int& count, int& length) {
  return on_group(vxGetReachNameLen, group, count, length);
}
int VX_GET_TOPO_ID_LEN(int group, int& count, int& length) {
  return on_group(vxGetTopoIdLen, group, count, length);
}
int VX_GET_NOTE_LEN(int group, int& count, int& length) {
  return on_group(vxGetNoteLen, group, count, length);
}
int VX_GET_XSECT_LINE_NAME_LEN(int group, int& count, int& length) {
  return on_group(vxGetXsectLineNameLen, group, count, length);
}
int VX_GET_XSECT_LINE_DESC_LEN(int group, int& count, int& length) {
  return on_group(vxGetXsectLineDescLen, group, count, length);
}
int VX_GET_XSECT_LINE_ENUM_NAME_LEN(int group, int index, int& count, int& length) {
  // The one length query that needs an index, because enumeration names are stored separately in
  // each "Material Enums" group and may differ in width from one to the next.
  return on_group(vxGetXsectLineEnumNameLen, group, index, count, length);
}
int VX_GET_XSECT_POINT_NAME_LEN(int group, int& count, int& length) {
  return on_group(vxGetXsectPointNameLen, group, count, length);
}
int VX_GET_XSECT_POINT_DESC_LEN(int group, int& count, int& length) {
  return on_group(vxGetXsectPointDescLen, group, count, length);
}
int VX_GET_XSECT_TOPO_NAME_LEN(int group, int& count, int& length) {
  return on_group(vxGetXsectTopoNameLen, group, count, length);
}
int VX_GET_XSECT_TOPO_DESC_LEN(int group, int& count, int& length) {
  return on_group(vxGetXsectTopoDescLen, group, count, length);
}
