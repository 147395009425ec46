// Grid-wide coefficient routines and the rows of dry cells and boundaries, on a row of cells
// carrying a uniform flux along +x.
#include <gtest/gtest.h>

#include "numerics/coefficients.hpp"
#include "numerics/face_schemes.hpp"
#include "numerics/transport_equation.hpp"

namespace quenlo2d {
namespace {

// Five active cells in a row (1 … 5, west to east), ghosts 6 … 17 around them; cell 3 is the
// one simple cell whose east and west neighbours are active.
struct Row {
  CellGrid grid;
  FlowState flow;
  Equation eq;
};

Row make_row(float flux, float conductance) {
  Row r;
  CellGrid& g = r.grid;
  g.num_active_cells = 5;
  g.num_cells = 17;
  g.ncface = Array<std::int8_t>(1, 17, 4);
  g.face_neighbor = make_face_array<int>(17);
  g.face_direction = make_face_array<std::int8_t>(17);
  g.idjface = make_face_array<std::int8_t>(17);
  g.face_length_over_distance = make_face_array<float>(17, 1.0f);
  g.gate_mask = Array<std::int8_t>(1, 17, 1);
  int ghost = 5;
  for (int i = 1; i <= 5; ++i) {
    g.face_neighbor(i, north) = ++ghost;
    g.face_neighbor(i, south) = ++ghost;
    g.face_neighbor(i, east) = i < 5 ? i + 1 : ++ghost;
    g.face_neighbor(i, west) = i > 1 ? i - 1 : ++ghost;
    for (int k = 1; k <= 4; ++k) {
      g.face_direction(i, k) = static_cast<std::int8_t>(k);
      g.idjface(i, k) = static_cast<std::int8_t>((k + 1) % 4 + 1);  // the opposite slot
    }
  }
  g.num_simple_cells = 1;
  g.simple_cells = Array<int>(1, 1, 3);
  g.num_joint_cells = 4;
  g.joint_cells = Array<int>(4);
  g.joint_cells(1) = 1, g.joint_cells(2) = 2, g.joint_cells(3) = 4, g.joint_cells(4) = 5;
  FlowState& f = r.flow;
  f.face_flux = make_face_array<float>(17);
  f.face_viscosity = make_face_array<float>(17, conductance);
  f.face_depth = make_face_array<float>(17, 1.0f);
  f.idry = Array<int>(1, 17, 1);
  for (int i = 1; i <= 5; ++i) f.face_flux(i, east) = f.face_flux(i, west) = flux;
  r.eq = make_equation(17);
  return r;
}

TEST(Coefficients, HlpaCorrectsTheSimpleCellAndUpwindsElsewhere) {
  const float flux = 2.0f;
  Row r = make_row(flux, 0.5f);
  Array<float> phi(17);
  for (int i = 1; i <= 5; ++i) phi(i) = static_cast<float>((i - 1) * (i - 1));  // 0 1 4 9 16
  r.eq.su.fill(99.0f);
  COEFFHLPA(r.grid, r.flow, phi, r.eq);
  // East face (outflow): U 4, D 9, UU 1; west face (inflow): U 1, D 4, UU 0.
  const float expected = -flux * (5.0f * 3.0f / 8.0f) + flux * (3.0f * 1.0f / 4.0f);
  EXPECT_FLOAT_EQ(r.eq.su(3), expected);
  EXPECT_FLOAT_EQ(r.eq.acoef(3, east), 0.5f);         // outflow: diffusion alone
  EXPECT_FLOAT_EQ(r.eq.acoef(3, west), 0.5f + flux);  // inflow: diffusion plus the flux
  EXPECT_FLOAT_EQ(r.eq.acoef(3, north), 0.5f);        // ghost neighbour: hybrid, no flux
  EXPECT_EQ(r.eq.su(2), 0.0f);                        // joint cells carry no correction
  EXPECT_FLOAT_EQ(r.eq.acoef(2, west), exponential_coefficient(flux, 0.5f, west));

  r.flow.idry(4) = 0;  // a dry downstream neighbour turns the east face back to hybrid
  COEFFHLPA(r.grid, r.flow, phi, r.eq);
  EXPECT_FLOAT_EQ(r.eq.su(3), flux * 0.75f);
  EXPECT_FLOAT_EQ(r.eq.acoef(3, east), 0.0f);  // hybrid: outflow at |P| = 4 is upwind
}

TEST(Coefficients, HybridAndExponentialFillEveryFace) {
  Row r = make_row(3.0f, 1.0f);
  r.eq.acoef(2, 6) = 7.0f;  // a slot beyond the cell's faces
  COEFFHYBRID(r.grid, r.flow, r.eq);
  EXPECT_EQ(r.eq.acoef(2, 6), 7.0f);
  EXPECT_FLOAT_EQ(r.eq.acoef(2, east), 0.0f);  // |F| ≥ 2D: pure upwind
  EXPECT_FLOAT_EQ(r.eq.acoef(2, west), 3.0f);
  COEFFEXPON(r.grid, r.flow, r.eq);
  EXPECT_EQ(r.eq.acoef(2, 6), 0.0f);  // a joint cell's six slots are cleared
  EXPECT_FLOAT_EQ(r.eq.acoef(3, east), exponential_coefficient(3.0f, 1.0f, east));
  EXPECT_FLOAT_EQ(r.eq.acoef(3, west) - r.eq.acoef(3, east), 3.0f);  // upwind difference = F
}

// Cells 2 and 4 are dry. Wet cell 3 between them, with walls north and south, has just wetted
// and holds no water, so its row has neither storage nor a face: it takes its neighbours' mean,
// as a dry cell does, instead of leaving the solve an empty row. Wet cell 5, with storage, keeps
// its own row but for the face toward dry cell 4.
TEST(Coefficients, WetCellWithoutWaterOrFacesTakesItsNeighbours) {
  Row r = make_row(0.0f, 1.0f);
  r.flow.idry(2) = r.flow.idry(4) = 0;
  r.eq.acoef.fill(1.0f);
  r.eq.acoef(3, north) = r.eq.acoef(3, south) = 0.0f;
  r.eq.su.fill(0.0f);
  r.eq.sp.fill(-2.0f);
  r.eq.sp(3) = 0.0f;
  Array<float> phi(17);
  for (int i = 1; i <= 5; ++i) phi(i) = static_cast<float>(i);
  TRANSPORT_DRY_CELLS(r.grid, r.flow, false, phi, r.eq);
  EXPECT_EQ(r.eq.sp(3), 0.0f);
  EXPECT_EQ(r.eq.acoef(3, east), 1.0f);  // toward the dry cells, as a dry cell's mean
  EXPECT_EQ(r.eq.acoef(3, west), 1.0f);
  EXPECT_EQ(r.eq.acoef(5, west), 0.0f);  // no exchange with dry cell 4
  EXPECT_EQ(r.eq.acoef(5, north), 1.0f);
  EXPECT_EQ(r.eq.sp(5), -2.0f);
}

// Cell 3 is an open gate facing east. With a wet neighbour its row takes the mean of its wet
// neighbours; with its neighbours and the ghosts north and south of it dry, it keeps its value.
TEST(Coefficients, OpenGateCellWithoutWetNeighboursKeepsItsValue) {
  for (const bool wet_west : {true, false}) {
    Row r = make_row(0.0f, 1.0f);
    r.grid.gate_mask(3) = 0;
    r.flow.idry(2) = wet_west ? 1 : 0;
    r.flow.idry(4) = 0;
    r.flow.idry(r.grid.face_neighbor(3, north)) = 0;
    r.flow.idry(r.grid.face_neighbor(3, south)) = 0;
    Boundaries b;
    TidalGate gate;
    gate.cells = {3};
    gate.direction = east;
    gate.open = {1};
    b.tidal_gates.push_back(gate);
    Array<float> phi(17), inflow(17);
    for (int i = 1; i <= 17; ++i) phi(i) = 10.0f + static_cast<float>(i);
    r.eq.acoef.fill(1.0f);
    r.eq.su.fill(0.0f);
    r.eq.sp.fill(-1.0f);
    TRANSPORT_BOUNDARY_VALUES(r.grid, r.flow, b, inflow, phi, r.eq);
    float diagonal = -r.eq.sp(3), known = r.eq.su(3);
    for (int k = 1; k <= 4; ++k) {
      diagonal += r.eq.acoef(3, k);
      known += r.eq.acoef(3, k) * phi(r.grid.face_neighbor(3, k));
    }
    EXPECT_FLOAT_EQ(known / diagonal, wet_west ? phi(2) : phi(3)) << "wet west: " << wet_west;
  }
}

}  // namespace
}  // namespace quenlo2d
