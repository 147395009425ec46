// Rubble-mound cells in the flow, and in the transport of the equilibrium and A-D formulations.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/momentum.hpp"
#include "flow_case.hpp"
#include "transport/equilibrium.hpp"

namespace flowhs {
namespace {

using namespace flowhs::testing;

// The bed change of a mound cell fills its pores; other cells keep theirs.
TEST(RubbleMound, BedChangeFillsOnlyThePores) {
  EquilibriumState st;
  st.bed_change = quenlo::Array<double>(3);
  st.bed_change(1) = 0.01;
  st.bed_change(2) = 0.01;
  st.bed_change(3) = -0.02;
  ST_rubble_mound_bed(cell_list({2, 3}), {0.2f, 0.5f}, st);
  EXPECT_DOUBLE_EQ(st.bed_change(1), 0.01);
  EXPECT_NEAR(st.bed_change(2), 0.0125, 1e-9);
  EXPECT_NEAR(st.bed_change(3), -0.04, 1e-9);
}

constexpr int positions = 51, mound = 26;
constexpr double cell_size = 10.0, interval = 20.0;  // m, s

// A channel of 10 m cells, 2 m deep, carrying 1 m²/s of river water along +x past a rubble
// mound at position 26 whose base lies 8 m deep, so that the bed falls into it from the west
// more steeply than the angle of repose. The channel starts behind an inactive first position,
// so that cell numbers and grid positions differ. The bed stays fixed; transport runs every 20 s,
// in which the water crosses one cell, so that the suspended load stays stable.
Model mound_channel(int formulation) {
  GridArrays grid = sloping_channel(positions, cell_size);
  grid.cell_types[0] = 0;
  const double hours = 0.5;
  Settings cards = channel_sediment_settings(0.5, hours, formulation);
  StructureSettings& st = cards.structures;
  st.structures_on = st.rubble_mound_on = true;
  st.rm_cells = {mound};
  st.rm_porosity = {0.4f};
  st.rm_value = {-1.0f};
  st.rm_hc = {2000.0f};
  st.rm_base = 8.0f;
  TransportSettings& t = cards.transport;
  t.a_coefficient_watanabe = 1.0;
  t.water_temperature = 15.0;
  t.concentration_profile = 1;
  t.sed_tran_interval = interval;
  t.morph_update_interval = 1.0e6;
  return make_model(cards, grid,
                    [&](Model& model) { add_channel_ends(model, positions, hours, 10.0f, 2); });
}

// Into the mound from its west neighbour: the slope transport a thousandth of the excess volume
// per interval, as the transport step computes it.
double slope_transport_into_mound(const Model& m, double repose_tan) {
  const int w = m.cells.grid_to_cell(mound - 1), c = m.cells.grid_to_cell(mound);
  const double dw = m.cells.dx(w), dc = m.cells.dx(c);
  const float slope = static_cast<float>(2.0 * (m.cells.depth(c) - m.cells.depth(w)) / (dw + dc));
  const float tan_repose = static_cast<float>(repose_tan);
  EXPECT_GT(slope, tan_repose);
  const double excess = (static_cast<double>(slope) - static_cast<double>(tan_repose)) * 0.5 *
                        (dw + dc) / (1.0 / dw + 1.0 / dc);
  return 0.001 * excess / interval;
}

// The mound keeps what reaches it from the west: WATANABE and LUND_VARNOK their whole load, the
// bed load of the cell upstream plus the slope transport; A-D, whose bed load stops at the
// structure, the slope transport added after that stop.
TEST(RubbleMound, KeepsTheTransportThatItsFormulationLetsIn) {
  for (const int formulation : {1, 2, 3}) {
    Model m = mound_channel(formulation);
    RUN_TIME_LOOP(m);
    const Array<double>& qsx = m.transport.equilibrium.qsx;
    const double upstream = qsx(m.cells.grid_to_cell(mound - 2));
    const double into = qsx(m.cells.grid_to_cell(mound - 1));
    const double slope = slope_transport_into_mound(m, m.transport.equilibrium_settings.repose_tan);
    ASSERT_GT(upstream, 0.01 * slope) << "formulation " << formulation;
    if (formulation == 3)
      EXPECT_NEAR(into, slope, 1e-9 * slope);
    else
      EXPECT_NEAR(into - slope, upstream, 0.01 * upstream) << "formulation " << formulation;
  }
}

// A dry mound cell at the east and north edges of the grid: the faces it shares with the ghosts
// beyond are on the structure's face list, but their discharge is the boundary's, and the
// dry-face limit (west and south faces of active cells) leaves it, inflow or outflow.
TEST(RubbleMound, LeavesTheBoundaryDischargeOfAGhostFace) {
  GridArrays grid = rectangle(3, 2, 10.0, 2.0f, 0.025f);
  Settings cards = case_settings(1.0, 0.1);
  StructureSettings& st = cards.structures;
  st.structures_on = st.rubble_mound_on = true;
  st.rm_cells = {6};  // the north-east corner
  st.rm_porosity = {0.4f};
  st.rm_value = {-1.0f};
  st.rm_hc = {2000.0f};
  st.rm_base = -1.0f;  // a metre above the water: dry
  Model m = make_model(cards, grid, [](Model&) {});
  const int c = m.cells.grid_to_cell(6);
  ASSERT_FALSE(m.cells.depth(c) + m.flow.eta(c) > cards.hydro.drying_depth);
  const int east_ghost = m.cells.neighbor(c, east), north_ghost = m.cells.neighbor(c, north);
  ASSERT_TRUE(m.cells.is_ghost(east_ghost) && m.cells.is_ghost(north_ghost));
  const MomentumOptions options{.use_advection = false, .use_mixing = false, .hydro_dt = 1.0};
  for (const float q : {0.02f, -0.02f}) {
    m.flow.qxn(east_ghost) = q;
    m.flow.qyn(north_ghost) = q;
    MOMENTUM_STEP(m.cells, options, m.structures, m.forcing, m.salinity, m.flow);
    EXPECT_EQ(m.flow.qxn(east_ghost), q);
    EXPECT_EQ(m.flow.qyn(north_ghost), q);
  }
}

}  // namespace
}  // namespace flowhs
