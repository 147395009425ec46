#pragma once
// From the grid file's arrays to the cells the explicit scheme computes: active cells in
// position order, one ghost behind each open face, neighbours, geometry, bed and friction, the
// corner and wall lists, and the initial flow state.

#include <vector>

#include "state/cells.hpp"
#include "state/flow.hpp"
#include "state/settings.hpp"

namespace flowhs {

// What the grid file holds, per position p = (j − 1)·ncols + i unless stated.
struct GridArrays {
  std::vector<float> coords_i;    // (ncols) east edge of each column, m from the origin
  std::vector<float> coords_j;    // (nrows) north edge of each row, m
  std::vector<int> cell_types;    // > 0 computed
  std::vector<float> bathymetry;  // still-water depth, positive down, m
  std::vector<float> manning_n;
  std::vector<float> latitude;      // degrees
  std::vector<float> d50;           // grain size, m
  std::vector<float> stem_density;  // with vegetation only
};

struct GridOptions {
  double grid_angle = 0.0;  // degrees, clockwise
  double origin_x = 0.0, origin_y = 0.0;
  double drying_depth = 0.05;
  bool use_advection = true;
  bool use_mixing = true;
  bool use_wall_friction = true;
  bool vegetation = false;
  bool momentum_flux_arrays = true;  // the four momentum-flux arrays are needed
  bool waves = true;                 // wave datasets add to the friction speed
  double eddy_viscosity_horizontal = 0.4f;
};

// Numbers the cells and builds everything indexed by cell. Fatal when the arrays do not match
// the grid size.
Cells BUILD_CELLS(const GridArrays& grid, const GridOptions& options);

// The runs of `Cells::structured_rows`, from the neighbour table: runs of two or more active
// cells whose four neighbours, the north neighbour of the west one and the east and west
// neighbours of the south one lie at ±1 along the run and at one fixed step to the row above
// and one to the row below.
Array2<int> FIND_STRUCTURED_ROWS(const Cells& cells);

// The flow state at rest: levels 0 (raised to a thin film of water over high ground), all
// discharges and coefficients 0, every cell wet. The wave friction is kept only with waves.
FlowState INITIALIZE_FLOW_STATE(const Cells& cells, const GridOptions& options);
CellForcing INITIALIZE_CELL_FORCING(const Cells& cells);
CellWaves INITIALIZE_CELL_WAVES(const Cells& cells);

}  // namespace flowhs
