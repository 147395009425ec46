// Helpers of the interface routines: handles in and out, trimmed texts, checked spans.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vexa/detail/core.hpp"

namespace vexa::detail {

// Names, paths, units and ids reach the file without their trailing blanks.
inline std::string trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// The HDF5 identifier of a dataset-group or group handle (both are groups in HDF5).
inline hid_t group_of(int handle) {
  const HandleEntry* entry = find_handle(handle);
  return entry != nullptr && entry->kind == VX_KIND_GROUP ? entry->id : H5I_INVALID_HID;
}

// Registers a group that a core operation opened below `parent` and stores its handle in `out`.
// Returns the handle when the operation succeeded, else its status.
inline int hand_out_group(int status, hid_t group, int parent, int& out) {
  if (group > 0) {
    out = adopt(group, VX_KIND_GROUP, file_handle_of(parent));
  } else {
    out = status < 0 ? status : -1;
  }
  return status < 0 ? status : out;
}

// Whether a caller's span holds at least `count` entries (a count below 1 is left to the core).
template <class T>
bool holds(std::span<T> values, long long count) {
  return count < 1 || values.size() >= static_cast<std::size_t>(count);
}

// A group search at a location handle: the count and longest path length, or the paths.
// -1 for a handle that is not an open file or group.
inline int search_size(int (*search)(hid_t, int&, int&), int location, int& count,
                       int& max_length) {
  const hid_t id = location_of(location);
  return id < 0 ? -1 : search(id, count, max_length);
}

inline int search_paths(int (*search)(hid_t, int, int, std::vector<std::string>&), int location,
                        int count, int max_length, std::vector<std::string>& paths) {
  const hid_t id = location_of(location);
  return id < 0 ? -1 : search(id, count, max_length, paths);
}

}  // namespace vexa::detail
