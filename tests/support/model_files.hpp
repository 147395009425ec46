#pragma once
// Input files of the coupled program for tests: a structured grid file, the same grid as a
// telescoping file, and card files.
#include <filesystem>
#include <string>
#include <vector>

namespace quenlo::testing {

// A structured grid: edge coordinates, cell types (I fastest), depth and, optionally, a
// bed-friction dataset, all in the group "Bay".
struct StructuredGrid {
  std::vector<float> coords_i, coords_j;  // east and north cell edges, m
  std::vector<int> cell_types;            // empty: every cell active
  std::vector<float> depth;               // empty: 5 m everywhere
  std::vector<float> friction;            // empty: no friction dataset
  int ni() const { return static_cast<int>(coords_i.size()); }
  int nj() const { return static_cast<int>(coords_j.size()); }
};

// ni x nj cells of `size` metres.
StructuredGrid uniform_grid(int ni, int nj, float size = 10.0f);

// The dataset and property paths that the cards of a grid file name.
inline constexpr const char* kDepthPath = "Bay/Depth";
inline constexpr const char* kCellTypesPath = "Bay/PROPERTIES/CellTypes";
inline constexpr const char* kFrictionPath = "Bay/Friction";

// Writes the grid file.
void write_grid_file(const std::filesystem::path& file, const StructuredGrid& grid);

// The cards that point at the grid file's depth and cell types.
std::string grid_file_cards();

// The same grid as a telescoping file (inactive cells get the depth -999).
std::string telescoping_text(const StructuredGrid& grid);

}  // namespace quenlo::testing
