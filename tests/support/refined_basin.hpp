#pragma once
// Telescoping grid files of rectangular basins of square cells in which chosen coarse cells are
// split into four, for runs across a refinement.
#include <string>
#include <utility>
#include <vector>

namespace quenlo::testing {

// A square cell: centre (m), side (m) and depth (m).
struct SquareCell {
  float x = 0.0f, y = 0.0f, size = 0.0f, depth = 5.0f;
};

// The ni × nj cells of `size` m of a basin with its south-west corner at the origin, row by
// row from the south, with each coarse cell (i, j) of `refined` (from 1) split into four
// cells of half the side, which follow in the order SW, SE, NW, NE.
std::vector<SquareCell> basin_cells(int ni, int nj, float size,
                                    const std::vector<std::pair<int, int>>& refined = {},
                                    float depth = 5.0f);

// The record of cell (i, j) of such a basin (from 1); a refined cell has no record of its own.
int basin_cell_id(int ni, int nj, const std::vector<std::pair<int, int>>& refined, int i, int j);

// The cells as a telescoping grid file (ids in list order), with the neighbours found from
// their edges: up to two per side, clockwise from the north-west corner of the cell.
std::string telescoping_cells_text(const std::vector<SquareCell>& cells);

// A 3 x 3 grid of 2 m cells whose centre is split into four 1 m cells, as a .tel file: coarse
// cells 1..8 around the centre, fine cells 9 (SW), 10 (SE), 11 (NE) and 12 (NW).
std::string split_centre_tel();

}  // namespace quenlo::testing
