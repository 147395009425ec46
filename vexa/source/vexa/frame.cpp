// Library-wide state: the error stack and the collector of HDF5's errors, the file float and double
// types, the read-portion size and the write-suppression switch.
#include <cstdio>
#include <optional>

#include "vexa/detail/core.hpp"

namespace {

// Holds the state shared by the whole library and the routines that read and change it. Once the
// collector is installed, a failing HDF5 call triggers vxpCollectHdf5Errors, which walks HDF5's
// own stack and pushes formatted lines onto the list kept here; callers ask for the count and then
// copy the list. QuietErrors takes the collector out for the length of a scope, so that tests for
// existence leave no messages.
struct FrameState {
  bool types_chosen = false;
  bool big_endian = false;
  std::optional<std::vector<std::string>> errors;  // absent until the first push
  std::int64_t read_portion_size = 2'000'000;
  bool suppress_writes = false;
  int suppression_value = 0;
};

FrameState& frame() {
  // Built on the first call, so it is ready even when the initialiser of another static object
  // asks for it.
  static FrameState state;
  return state;
}

}  // namespace

namespace vexa::detail {

QuietErrors::QuietErrors() {
  // The present handler is saved before it is removed, and the destructor puts it back. Nested
  // scopes therefore unwind correctly.
  H5Eget_auto2(H5E_DEFAULT, &function_, &data_);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}

QuietErrors::~QuietErrors() { H5Eset_auto2(H5E_DEFAULT, function_, data_); }

bool link_exists(hid_t location, const char* name) {
  if (name == nullptr || *name == '\0') return false;
  QuietErrors quiet;
  // H5Lexists answers with a negative value on failure, so a failed query counts as absent.
  return H5Lexists(location, name, H5P_DEFAULT) > 0;
}

// H5Lexists needs the links before the last one to exist, so the path is tested step by step: for
// "A/B" first "A", then "A/B". An empty path or a leading slash gives an empty first part and so
// false.
bool group_exists(hid_t location, std::string_view path) {
  QuietErrors quiet;
  std::string prefix;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    const std::size_t slash = path.find('/', begin);
    const std::string_view part = path.substr(
        begin, slash == std::string_view::npos ? std::string_view::npos : slash - begin);
    if (part.empty()) break;
    if (!prefix.empty()) prefix += '/';
    prefix += part;
    if (H5Lexists(location, prefix.c_str(), H5P_DEFAULT) <= 0) return false;
    if (slash == std::string_view::npos) break;
    begin = slash + 1;
  }
  if (prefix.empty()) return false;
  // A link may lead to a dataset or to nothing, so the object behind the full path is looked at
  // too.
  H5O_info_t info;
  if (H5Oget_info_by_name2(location, prefix.c_str(), &info, H5O_INFO_BASIC, H5P_DEFAULT) < 0) {
    return false;
  }
  return info.type == H5O_TYPE_GROUP;
}

bool attribute_exists(hid_t location, const char* name) {
  QuietErrors quiet;
  return H5Aexists(location, name) > 0;
}

}  // namespace vexa::detail

// ---- Error stack -------------------------------------------------------------------------------

void vxpInitErrorStack() {
  auto& errors = frame().errors;
  errors.emplace();
  errors->reserve(VX_MAX_MESSAGES);
}

// Returns to the state without a list, where vxpCopyErrorMessages gives -1 even for a count of 0.
void vxpFreeErrorStack() { frame().errors.reset(); }

void vxpPushErrorMessage(std::string_view text) {
  auto& errors = frame().errors;
  if (!errors) vxpInitErrorStack();
  // When the list is full, newer messages are dropped and the earliest stay.
  if (static_cast<int>(errors->size()) >= VX_MAX_MESSAGES) return;
  errors->emplace_back(text.substr(0, VX_MESSAGE_LENGTH));
}

int vxpNumErrorMessages() {
  const auto& errors = frame().errors;
  return errors ? static_cast<int>(errors->size()) : 0;
}

// The count must equal the current number of messages exactly; otherwise the result is -1 and the
// output is left alone.
int vxpCopyErrorMessages(int count, std::vector<std::string>& messages) {
  const auto& errors = frame().errors;
  if (!errors || count != static_cast<int>(errors->size())) return -1;
  messages = *errors;
  return 1;
}

int vxGetNumErrorMessages(int& count) {
  count = vxpNumErrorMessages();
  return count;
}

int vxGetErrorMessages(int count, std::vector<std::string>& messages) {
  return vxpCopyErrorMessages(count, messages);
}

namespace {

std::string message_text(hid_t message) {
  char text[256] = "";
  if (H5Eget_msg(message, nullptr, text, sizeof text) < 0) return {};
  return text;
}

void push_formatted(const char* format, auto... values) {
  // One byte more than a stored message may have, for the terminating zero; snprintf cuts longer
  // lines to fit.
  char line[VX_MESSAGE_LENGTH + 1];
  std::snprintf(line, sizeof line, format, values...);
  vxpPushErrorMessage(line);
}

}  // namespace

// Turns one record into three messages. Missing texts become empty ones, as %s must not get a null
// pointer, and the result 0 lets the walk go on to the next record.
herr_t vxpHdf5ErrorWalkCallback(unsigned n, const H5E_error2_t* record, void*) {
  const char* file = record->file_name ? record->file_name : "";
  const char* function = record->func_name ? record->func_name : "";
  const char* description = record->desc ? record->desc : "";
  push_formatted("%*s#%03u: %s line %u in %s(): %s\n", 2, "", n, file, record->line, function,
                 description);
  push_formatted("%*smajor(%02d): %s\n", 4, "", static_cast<int>(record->maj_num),
                 message_text(record->maj_num).c_str());
  push_formatted("%*sminor(%02d): %s\n", 4, "", static_cast<int>(record->min_num),
                 message_text(record->min_num).c_str());
  return 0;
}

herr_t vxpCollectHdf5Errors(hid_t stack, void*) {
  // Upward begins at the most specific error and ends at the API call, so the origin is stored
  // first and survives when the list fills up.
  return H5Ewalk2(stack, H5E_WALK_UPWARD, vxpHdf5ErrorWalkCallback, nullptr);
}

void vxpInstallErrorCollector() { H5Eset_auto2(H5E_DEFAULT, vxpCollectHdf5Errors, nullptr); }

// ---- File types --------------------------------------------------------------------------------

bool vxpTypesInitialized() { return frame().types_chosen; }

void vxpInitDefaultFileTypes() { vxpSelectFileTypes(false); }

void vxpSelectFileTypes(bool big_endian) {
  H5open();
  frame().big_endian = big_endian;
  frame().types_chosen = true;
}

int vxSelectFileTypes(bool big_endian) {
  vxpSelectFileTypes(big_endian);
  return 1;
}

// The predefined types are looked up at each use, so they stay valid across a shutdown of HDF5.
hid_t vxpFileFloatType() { return frame().big_endian ? H5T_IEEE_F32BE : H5T_IEEE_F32LE; }
hid_t vxpFileDoubleType() { return frame().big_endian ? H5T_IEEE_F64BE : H5T_IEEE_F64LE; }
hid_t vxGetFileFloatType() { return vxpFileFloatType(); }
hid_t vxGetFileDoubleType() { return vxpFileDoubleType(); }

// ---- Read portions and write suppression -------------------------------------------------------

std::int64_t vxpGetReadPortionSize() { return frame().read_portion_size; }
void vxpSetReadPortionSize(std::int64_t size) { frame().read_portion_size = size; }
std::int64_t vxGetReadPortionSize() { return vxpGetReadPortionSize(); }
// The range check is made only here; vxpSetReadPortionSize stores what it is given.
int vxSetReadPortionSize(std::int64_t size) {
  if (size < 1) return -1;
  vxpSetReadPortionSize(size);
  return 1;
}

void vxpSetWriteSuppression(int value) {
  frame().suppress_writes = true;
  frame().suppression_value = value;
}
bool vxpWriteSuppressionOn() { return frame().suppress_writes; }
int vxpWriteSuppressionValue() { return frame().suppression_value; }
// A value of 0 leaves writes active although vxpWriteSuppressionOn already reports true, so the
// two questions are not interchangeable.
bool vxpSuppressWrites() { return frame().suppress_writes && frame().suppression_value != 0; }

void vxpDebugPrint(const char* text, int number) {
  std::FILE* file = std::fopen("c:\\dbg.txt", "a");
  if (file == nullptr) return;
  std::fprintf(file, "%s:%d\n", text, number);
  std::fclose(file);
}
