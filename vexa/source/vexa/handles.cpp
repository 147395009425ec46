// The table of handles: the only way a program names an HDF5 object of the library.
#include "vexa/detail/core.hpp"

namespace vexa::detail {
namespace {

// Built on first use. Entries are only ever marked closed and never erased, so a handle number is
// not given out twice: after handles 1 to 3 the next is 4, even if all three were dropped.
std::vector<HandleEntry>& table() {
  static std::vector<HandleEntry> entries;  // handle h is entries[h - 1]
  return entries;
}

}  // namespace

int adopt(hid_t id, int kind, int file_handle) {
  auto& entries = table();
  entries.push_back({id, kind, file_handle, true});
  const int handle = static_cast<int>(entries.size());
  // A file is its own owner: its callers pass 0 and the entry gets its own number, so
  // drop_file_handles and open_handles_of_file include the file itself.
  if (kind == VX_KIND_FILE) entries.back().file = handle;
  return handle;
}

// The pointer leads into the vector, so a later adopt() can invalidate it.
const HandleEntry* find_handle(int handle) {
  auto& entries = table();
  if (handle <= 0 || handle > static_cast<int>(entries.size())) return nullptr;
  const HandleEntry& entry = entries[static_cast<std::size_t>(handle - 1)];
  // HDF5 is asked as well, since an id can be closed without its entry being dropped.
  if (!entry.open || H5Iis_valid(entry.id) <= 0) return nullptr;
  return &entry;
}

hid_t location_of(int handle) {
  const HandleEntry* entry = find_handle(handle);
  if (entry == nullptr || (entry->kind != VX_KIND_FILE && entry->kind != VX_KIND_GROUP)) {
    return H5I_INVALID_HID;
  }
  return entry->id;
}

int file_handle_of(int handle) {
  const HandleEntry* entry = find_handle(handle);
  return entry == nullptr ? 0 : entry->file;
}

void drop_handle(int handle) {
  auto& entries = table();
  if (handle > 0 && handle <= static_cast<int>(entries.size())) {
    entries[static_cast<std::size_t>(handle - 1)].open = false;
  }
}

void drop_file_handles(int file_handle) {
  for (HandleEntry& entry : table()) {
    if (entry.file == file_handle) entry.open = false;
  }
}

void drop_all_handles() {
  for (HandleEntry& entry : table()) entry.open = false;
}

std::vector<int> open_handles_of_file(int file_handle) {
  std::vector<int> handles;
  const auto& entries = table();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int handle = static_cast<int>(i) + 1;
    if (entries[i].file == file_handle && find_handle(handle) != nullptr) {
      handles.push_back(handle);
    }
  }
  return handles;
}

}  // namespace vexa::detail
