/*
 * Lays out a basin of square cells, some split into four, and writes it as telescoping text. A
 * cell's id is its position in the list plus one, which telescoping_cells_text uses for rows and
 * neighbours alike. basin_cell_id computes the same number without building the list, so its walk
 * must stay in step with basin_cells.
 */
#include "refined_basin.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace quenlo::testing {

namespace {

bool is_refined(const std::vector<std::pair<int, int>>& refined, int i, int j) {
  return std::find(refined.begin(), refined.end(), std::pair{i, j}) != refined.end();
}

// Overlap of the open intervals (a0, a1) and (b0, b1) of more than a rounding.
bool overlap(float a0, float a1, float b0, float b1) {
  return std::min(a1, b1) - std::max(a0, b0) > 1e-3f;
}

}  // namespace

std::vector<SquareCell> basin_cells(int ni, int nj, float size,
                                    const std::vector<std::pair<int, int>>& refined, float depth) {
  std::vector<SquareCell> cells;
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      const float x = (static_cast<float>(i) - 0.5f) * size;
      const float y = (static_cast<float>(j) - 0.5f) * size;
      if (!is_refined(refined, i, j)) {
        cells.push_back({x, y, size, depth});
        continue;
      }
      const float q = 0.25f * size;
      // The quarters come in the order south-west, south-east, north-west, north-east. A cell of
      // size 10 centred on (5, 5) gives centres at 2.5 and 7.5, each with size 5.
      for (auto [dx, dy] : {std::pair{-q, -q}, {q, -q}, {-q, q}, {q, q}}) {
        cells.push_back({x + dx, y + dy, 0.5f * size, depth});
      }
    }
  }
  return cells;
}

// With ni = 3 and (2, 1) refined, its quarters take ids 2 to 5, so (3, 1) is 6 and (1, 2) is 7. A
// refined cell has no single id and gives 0, as does one outside the basin.
int basin_cell_id(int ni, int nj, const std::vector<std::pair<int, int>>& refined, int i, int j) {
  int id = 0;
  for (int jj = 1; jj <= nj; ++jj) {
    for (int ii = 1; ii <= ni; ++ii) {
      const bool split = is_refined(refined, ii, jj);
      if (ii == i && jj == j) return split ? 0 : id + 1;
      id += split ? 4 : 1;
    }
  }
  return 0;
}

std::string telescoping_cells_text(const std::vector<SquareCell>& cells) {
  const int n = static_cast<int>(cells.size());
  std::string text = fmt::format("basin\n0 0 0 {}\n", n);
  for (int a = 0; a < n; ++a) {
    const SquareCell& c = cells[static_cast<std::size_t>(a)];
    const float h = 0.5f * c.size;
    // The neighbours across each side, ordered along the clockwise walk round the cell.
    std::vector<std::pair<float, int>> side[4];  // north, east, south, west
    for (int b = 0; b < n; ++b) {
      const SquareCell& d = cells[static_cast<std::size_t>(b)];
      const float k = 0.5f * d.size;
      // Requiring a real overlap along the side rules out cells that touch only at a corner.
      const bool x_overlap = overlap(c.x - h, c.x + h, d.x - k, d.x + k);
      const bool y_overlap = overlap(c.y - h, c.y + h, d.y - k, d.y + k);
      // The sort key is negated for east and south, so ascending order runs north to south and
      // east to west there.
      if (x_overlap && std::fabs(d.y - k - (c.y + h)) < 1e-3f) side[0].push_back({d.x, b + 1});
      if (y_overlap && std::fabs(d.x - k - (c.x + h)) < 1e-3f) side[1].push_back({-d.y, b + 1});
      if (x_overlap && std::fabs(d.y + k - (c.y - h)) < 1e-3f) side[2].push_back({-d.x, b + 1});
      if (y_overlap && std::fabs(d.x + k - (c.x - h)) < 1e-3f) side[3].push_back({d.y, b + 1});
    }
    text += fmt::format("{} {} {} {} {}", a + 1, c.x, c.y, c.size, c.size);
    for (auto& s : side) {
      std::sort(s.begin(), s.end());
      // Only two ids fit on a side, which is enough where a cell meets neighbours of at least half
      // its size.
      text += fmt::format(" {} {}", s.size() > 0 ? s[0].second : 0, s.size() > 1 ? s[1].second : 0);
    }
    text += fmt::format(" {}\n", c.depth);
  }
  return text;
}

// A 3 x 3 block of cells of size 2 whose centre is split into cells 9 to 12, numbered
// counterclockwise from the south-west, unlike basin_cells. Cell 4, west of the centre, lists 12
// then 9 on its east side.
std::string split_centre_tel() {
  // Slots: N(west,east) E(north,south) S(east,west) W(south,north).
  return "split centre\n0 0 0 12\n"
         "1 1 1 2 2 4 0 2 0 0 0 0 0 5\n"
         "2 3 1 2 2 9 10 3 0 0 0 1 0 5\n"
         "3 5 1 2 2 5 0 0 0 0 0 2 0 5\n"
         "4 1 3 2 2 6 0 12 9 1 0 0 0 5\n"
         "5 5 3 2 2 8 0 0 0 3 0 10 11 5\n"
         "6 1 5 2 2 0 0 7 0 4 0 0 0 5\n"
         "7 3 5 2 2 0 0 8 0 11 12 6 0 5\n"
         "8 5 5 2 2 0 0 0 0 5 0 7 0 5\n"
         "9 2.5 2.5 1 1 12 0 10 0 2 0 4 0 5\n"
         "10 3.5 2.5 1 1 11 0 5 0 2 0 9 0 5\n"
         "11 3.5 3.5 1 1 7 0 5 0 10 0 12 0 5\n"
         "12 2.5 3.5 1 1 7 0 11 0 9 0 4 0 5\n";
}

}  // namespace quenlo::testing
