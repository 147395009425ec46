/*
 * Handles names whose folders may be separated by either slash. The path routines turn backslashes
 * into "/" before the library looks for folders, while the splitter works on the raw text and
 * keeps the separators as written.
 */
#include "common/paths.hpp"

#include <algorithm>

namespace quenlo {

std::filesystem::path to_path(std::string_view name) {
  std::string text(name);
  std::replace(text.begin(), text.end(), '\\', '/');
  return std::filesystem::path(text);
}

// Trailing blanks are dropped first: "in\grid.v2.TXT  " gives path "in\", base "grid.v2" and
// extension "TXT".
SplitName SPLIT_FILE_NAME(std::string_view name) {
  SplitName split;
  std::size_t length = name.size();
  while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == '\t')) --length;
  const std::string_view text = name.substr(0, length);
  const auto dot = text.rfind('.');
  const auto slash = text.find_last_of("/\\");
  if (dot != std::string_view::npos) {
    split.has_extension = true;
    split.extension = std::string(text.substr(dot + 1));
  }
  std::size_t base_start = 0;
  if (slash != std::string_view::npos) {
    split.path = std::string(text.substr(0, slash + 1));
    base_start = slash + 1;
  }
  // Without the second test, a dot inside the folder would make the length wrap round.
  if (dot != std::string_view::npos && dot > base_start)
    split.base = std::string(text.substr(base_start, dot - base_start));
  return split;
}

std::filesystem::path resolve_in(const std::filesystem::path& folder, std::string_view name) {
  std::filesystem::path file = to_path(name);
  // A relative name with a folder, like "sub/a.dat", is not looked for inside `folder`.
  if (file.has_parent_path() || file.is_absolute()) return file;
  return to_path(folder.native()) / file;
}

std::string lower_extension(std::string_view name) {
  const SplitName split = SPLIT_FILE_NAME(name);
  std::string ext = split.extension;
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace quenlo
