#pragma once
// The advanced-options file: an optional second card file beside the main one, read right after
// it, whose 61 cards override the same cards of the main file. Switch words and names are taken
// as written (upper and lower case differ), and ten of its cards say on the console what they
// changed.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "state/settings.hpp"

namespace flowhs {

// The main card file's name less its last 8 characters, followed by "-NEW.QLCARDS".
std::filesystem::path advanced_file_name(const std::string& card_file);

// The keywords the advanced-options file accepts.
std::span<const std::string_view> advanced_keywords();

// Reads the file and applies its cards. An unknown keyword is reported and passed over.
void READ_ADVANCED(const std::filesystem::path& file, Settings& settings);

}  // namespace flowhs
