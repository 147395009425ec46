#include "ascii/ascii_files.hpp"

#include <filesystem>
#include <string>

#include "common/log.hpp"

namespace quenlo2d {

namespace {

constexpr std::size_t kNameLength = 200;  // longer names are cut
constexpr std::size_t kShownCaseName = 32;

std::string cut(std::string name) {
  if (name.size() > kNameLength) name.resize(kNameLength);
  return name;
}

AsciiFiles names_with_prefix(const std::string& prefix) {
  return {cut(prefix + ".geo"), cut(prefix + ".bnd"), cut(prefix + ".riv"), cut(prefix + ".wse"),
          cut(prefix + ".flp"), cut(prefix + ".his"), cut(prefix + ".dat")};
}

}  // namespace

std::string ascii_stem(const std::string& case_name) {
  return case_name.substr(0, case_name.find(' '));
}

AsciiFiles ASCII_FILE_NAMES(const std::string& folder, const std::string& case_name) {
  std::string shown = case_name.substr(0, kShownCaseName);
  shown.resize(kShownCaseName, ' ');
  quenlo::log::console("Case name for this run: " + shown);
  return names_with_prefix(folder + ascii_stem(case_name));
}

AsciiFiles export_file_names(const std::string& case_name) {
  AsciiFiles names = names_with_prefix(ascii_stem(case_name));
  names.history_file.clear();
  names.tecplot_file.clear();
  return names;
}

void READ_CELL_COUNTS(quenlo::TextReader& geo, CellGrid& grid) {
  quenlo::Record counts = geo.read_values(2, "the cell counts");
  const int active = counts.integer_at(1);
  const int all = counts.integer_at(2);
  if (active < 1) counts.fail("the number of active cells must be at least 1");
  if (all < active) counts.fail("the number of cells must not be below the active cells");
  // Each cell takes at least a number and a separator in the file: a larger count is refused
  // before the grid's arrays are sized from it (a file merely cut short fails at its end).
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(geo.path(), ec);
  if (!ec && static_cast<double>(all) > static_cast<double>(bytes) / 2.0)
    counts.fail("the number of cells " + std::to_string(all) + " is more than the file holds");
  grid.num_active_cells = active;
  grid.num_cells = all;
}

}  // namespace quenlo2d
