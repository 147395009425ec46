#pragma once
// Input files of the coupled program for tests: a structured grid file, the same grid as a
// telescoping file, card files, and a whole basin fed through a string.
#include <filesystem>
#include <functional>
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

// The same grid as a channel whose bed falls toward its east edge by `slope`, from where the
// last cell edge lies `outlet_depth` metres below the datum.
StructuredGrid sloped_channel(int ni, int nj, float size, float slope, float outlet_depth);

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

// A boundary string of a parameter file: its grid-file cells (none for a wind curve) and, when
// `values_name` ("Flow", "WaterLevel" or a curve's "Magnitude") is given, its series of times (h)
// and values.
struct StringGroup {
  std::string path;
  std::vector<int> cells;
  std::vector<float> times;
  const char* values_name = nullptr;
  std::vector<float> values;
  const char* second_name = nullptr;  // a second series, as a wind curve's "Direction"
  std::vector<float> second;
  std::vector<float> salinity;  // ppt at `times`, as "Sal_Times" and "Salinity", when given
};

// Writes the strings as the groups of a new parameter file.
void write_string_groups(const std::filesystem::path& file, const std::vector<StringGroup>& groups);

// One string of cells with a steady water level (0 m at 0 s, 0.1 m at 100 s, then held) as the
// group "Offshore" of a new parameter file; with a salinity (ppt) when it is not negative.
void write_level_string(const std::filesystem::path& file, const std::vector<int>& cells,
                        float salinity = -1.0f);

// A basin of square cells fed through one string along its west column, in `folder`: the grid
// file bay_grid.h5, the string "Offshore" of bay_mp.h5 (as write_level_string writes it) and
// bay.qlcards, which holds the grid's cards, `cards`, the string's card, then `more`.
struct WestFedBasin {
  int ni = 0, nj = 0;
  float size = 10.0f;                             // cell side, m
  std::function<float(int i, int j)> depth = {};  // m; empty: 5 m everywhere
  float salinity = -1.0f;                         // of the string, ppt; negative: none
  std::string cards;                              // the cards before the string's
};
void write_west_fed_basin(const std::filesystem::path& folder, const WestFedBasin& basin,
                          const std::string& more = "");

// A wave model's simulation, options, depth and spectrum files `stem`.sim/.opt/.dep/.spc in
// `folder`: ni × nj cells of 10 m with the depth of column i, the grid's y origin at `y0`, and
// one condition with its energy in one frequency and direction. `options` replaces the options
// file.
void write_wave_files(const std::filesystem::path& folder, const std::string& stem, int ni, int nj,
                      double y0, const std::function<double(int)>& depth,
                      const std::string& options = "1 !ibre\n1 !irs\n0 !akap\n0 !kout\n");

}  // namespace quenlo::testing
