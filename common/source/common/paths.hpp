#pragma once
// File names from cards and control files: "/" and "\" both separate folders.

#include <filesystem>
#include <string>
#include <string_view>

namespace quenlo {

// A file name as written in an input, with "\" read as a folder separator.
std::filesystem::path to_path(std::string_view name);

// A name split at its last folder separator and its last ".".
struct SplitName {
  std::string path;       // the folder, with its trailing separator; empty when there is none
  std::string base;       // between the folder and the last "."; empty when there is no "."
  std::string extension;  // after the last "."; empty when there is no "."
  bool has_extension = false;
};
SplitName SPLIT_FILE_NAME(std::string_view name);

// `name` itself when it names a folder of its own, otherwise `name` inside `folder`; either may
// separate its folders by "\".
std::filesystem::path resolve_in(const std::filesystem::path& folder, std::string_view name);

// The lower-case extension of a name, without its ".".
std::string lower_extension(std::string_view name);

}  // namespace quenlo
