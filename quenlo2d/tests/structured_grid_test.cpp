/*
 * Writes small grids to scratch files, reads them back through the grid-file or the telescoping
 * route, and checks the cells that come out. Both builders fill a Built owned by the caller and
 * end in GRID_CONNECT, after which the tests look at neighbours and ghosts. The grid-file route
 * also needs HydroSettings for its dataset paths and friction. Refused input has to throw a
 * FatalError and print its message, so those tests capture standard output around the build.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/error.hpp"
#include "grid/allocate.hpp"
#include "grid/connect.hpp"
#include "grid/structured.hpp"
#include "grid/telescoping.hpp"
#include "model_files.hpp"
#include "scratch.hpp"

namespace quenlo2d {
namespace {

using quenlo::testing::StructuredGrid;
using quenlo::testing::uniform_grid;

struct Built {
  CellGrid grid;
  FlowState flow;
  Equation equation;
  Boundaries boundaries;
};

// With constant false the dataset path is filled in, but friction_constant still holds value;
// friction_constant_given is what tells the two inputs apart.
HydroSettings grid_cards(int friction_type = 2, bool constant = true, float value = 0.025f) {
  HydroSettings hydro;
  hydro.bathymetry_path = quenlo::testing::kDepthPath;
  hydro.cell_types_path = quenlo::testing::kCellTypesPath;
  hydro.friction_input_type = friction_type;
  hydro.friction_constant_given = constant;
  hydro.friction_constant = value;
  if (!constant) hydro.friction_dataset_path = quenlo::testing::kFrictionPath;
  return hydro;
}

// The order matters: the read sets num_cells, which sizes the arrays, and the cells are placed in
// those arrays before they are connected.
void build_structured(const StructuredGrid& file_grid, const HydroSettings& hydro, Built& b) {
  quenlo::testing::ScratchFolder folder;
  quenlo::testing::write_grid_file(folder / "bay_grid.h5", file_grid);
  FileGrid file;
  GRID_READ_VEXA((folder / "bay_grid.h5").string(), hydro, b.grid, file);
  ALLOC_CELL_ARRAYS(b.grid.num_cells, kStructuredFaces, b.grid, b.flow, b.equation);
  GRID_CELLS_CARTESIAN(hydro, file, b.grid, b.flow);
  GRID_CONNECT(b.grid, b.boundaries, b.flow);
}

void build_telescoping(const StructuredGrid& file_grid, Built& b) {
  quenlo::testing::ScratchFolder folder;
  folder.write("bay.tel", quenlo::testing::telescoping_text(file_grid));
  READ_TEL_FILE(folder / "bay.tel", b.grid, b.flow, b.equation);
  GRID_CONNECT(b.grid, b.boundaries, b.flow);
}

// A grid file and the same grid as a telescoping file give the same cells, ghosts and faces;
// a full grid has one ghost per edge cell side, also a single row or column.
TEST(StructuredGrid, SameConnectivityAsTheTelescopingFile) {
  struct Case {
    int ni, nj;
    std::vector<int> types;
    int cells;
  };
  // In the last case i runs fastest, so entries 6 and 11 are cells (2, 2) and (3, 3). The inner
  // hole gives its neighbours 4 ghosts; the one on the last row gives 3 and loses its own edge
  // ghost: 14 + 4 + 3 - 1 = 20 ghosts beside 10 active cells.
  const Case cases[] = {
      {4, 3, {}, 4 * 3 + 2 * (4 + 3)},
      {5, 1, {}, 5 + 2 * (5 + 1)},
      {1, 4, {}, 4 + 2 * (1 + 4)},
      // A hole of type 0 and one of type -1: their four neighbours each get a ghost there.
      {4, 3, {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, -1, 1}, 10 + 14 + 6},
  };
  for (const Case& k : cases) {
    StructuredGrid file_grid = uniform_grid(k.ni, k.nj, 10.0f);
    file_grid.cell_types = k.types;
    Built s, t;
    build_structured(file_grid, grid_cards(), s);
    build_telescoping(file_grid, t);
    SCOPED_TRACE(std::to_string(k.ni) + " x " + std::to_string(k.nj));
    // Fatal checks, because the loops below index both grids with the counts of the first.
    ASSERT_EQ(s.grid.num_cells, k.cells);
    ASSERT_EQ(t.grid.num_cells, s.grid.num_cells);
    ASSERT_EQ(t.grid.num_active_cells, s.grid.num_active_cells);
    EXPECT_EQ(s.grid.num_joint_cells, 0);
    for (int i = 1; i <= s.grid.num_cells; ++i) {
      EXPECT_EQ(s.grid.ncface(i), t.grid.ncface(i)) << i;
      EXPECT_FLOAT_EQ(s.grid.cell_x(i), t.grid.cell_x(i)) << i;
      EXPECT_FLOAT_EQ(s.grid.cell_y(i), t.grid.cell_y(i)) << i;
      EXPECT_EQ(s.flow.zb(i), -5.0f) << i;
      ASSERT_EQ(s.grid.face_neighbor.size2(), t.grid.face_neighbor.size2());
      for (int f = 1; f <= s.grid.face_neighbor.size2(); ++f) {
        EXPECT_EQ(s.grid.face_neighbor(i, f), t.grid.face_neighbor(i, f)) << i << " " << f;
        EXPECT_EQ(s.grid.face_direction(i, f), t.grid.face_direction(i, f)) << i << " " << f;
        EXPECT_EQ(s.grid.idjface(i, f), t.grid.idjface(i, f)) << i << " " << f;
        EXPECT_EQ(s.grid.ds(i, f), t.grid.ds(i, f)) << i << " " << f;
        EXPECT_EQ(s.grid.face_weight(i, f), t.grid.face_weight(i, f)) << i << " " << f;
      }
    }
  }
}

// Coordinates are the far edges of the cells, counted from 0: edges 10, 30, 60 give widths 10, 20,
// 30 and centres 5, 20, 45, and the single row edge 4 gives the centre 2.
TEST(StructuredGrid, ColumnWidthsFollowTheEdges) {
  StructuredGrid file_grid;
  file_grid.coords_i = {10, 30, 60};
  file_grid.coords_j = {4};
  Built b;
  build_structured(file_grid, grid_cards(), b);
  const float width[] = {10, 20, 30}, centre[] = {5, 20, 45};
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(b.grid.cell_dx(c), width[c - 1]);
    EXPECT_EQ(b.grid.cell_x(c), centre[c - 1]);
    EXPECT_EQ(b.grid.cell_y(c), 2.0f);
  }
  // The east ghost of the last column lies one cell width further east.
  EXPECT_EQ(b.grid.cell_x(b.grid.face_neighbor(3, 2)), 75.0f);
}

// Friction input by type, from a dataset or a constant, ghosts included; a roughness height is
// kept as a roughness length.
TEST(StructuredGrid, PlacesFrictionByTypeOnCellsAndGhosts) {
  StructuredGrid file_grid = uniform_grid(3, 2);
  file_grid.friction = {0.3f, 0.6f, 0.9f, 1.2f, 1.5f, 1.8f};
  Built dataset, constant;
  build_structured(file_grid, grid_cards(3, false), dataset);
  build_structured(file_grid, grid_cards(1, true, 0.004f), constant);
  for (int i = 1; i <= dataset.grid.num_cells; ++i) {
    const int owner = i > dataset.grid.num_active_cells ? dataset.grid.parent(i) : i;
    // The length is the height over 30, and a ghost has its parent's value: cell 4 reads 1.2, so
    // it and its ghosts hold 0.04.
    EXPECT_FLOAT_EQ(dataset.flow.roughness_length(i), 0.3f * static_cast<float>(owner) / 30.0f);
    EXPECT_EQ(constant.flow.cfrict(i), 0.004f);
  }
}

TEST(StructuredGrid, RefusesAnIsolatedCellAndABadStructure) {
  // Cell (3, 3) of a 5 x 5 grid has inactive cells on all four sides.
  StructuredGrid lone = uniform_grid(5, 5);
  lone.cell_types.assign(25, 1);
  // The ids count along i first: 13 is the middle cell, 12 and 14 lie beside it, 8 and 18 in the
  // rows before and after.
  for (int id : {8, 12, 14, 18}) lone.cell_types[static_cast<std::size_t>(id - 1)] = 0;
  Built b;
  // GoogleTest allows one stdout capture at a time, so each capture is read back before the next
  // one starts.
  testing::internal::CaptureStdout();
  EXPECT_THROW(build_structured(lone, grid_cards(), b), quenlo::FatalError);
  EXPECT_NE(
      testing::internal::GetCapturedStdout().find("ERROR: Invalid ocean cell at i=     3 j=     3"),
      std::string::npos);

  // Both datasets have 5 values for 6 cells: they agree with each other but not with the grid.
  StructuredGrid mismatch = uniform_grid(3, 2);
  mismatch.cell_types.assign(5, 1);
  mismatch.depth.assign(5, 5.0f);
  Built m;
  testing::internal::CaptureStdout();
  EXPECT_THROW(build_structured(mismatch, grid_cards(), m), quenlo::FatalError);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                " MAPPING ERROR: Grid structure is not understood by this code"),
            std::string::npos);

  HydroSettings wrong_path = grid_cards();
  wrong_path.bathymetry_path = "Bay/Elevation";
  Built w;
  testing::internal::CaptureStdout();
  EXPECT_THROW(build_structured(uniform_grid(2, 2), wrong_path, w), quenlo::FatalError);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                " --The BATHYMETRY_DATASET path (Bay/Elevation) does not exist"),
            std::string::npos);
}

}  // namespace
}  // namespace quenlo2d
