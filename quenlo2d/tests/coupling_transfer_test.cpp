/*
 * Checks the path that wave results take onto the flow cells. The geometric helpers are tested
 * alone first. TwoGrids then calls STEERING_INIT, which places the cells of each grid in the
 * other's frame; INTPCOEF_WAVFL turns those positions into stencil indices and weights, and
 * waves_at_time blends the older and newer wave fields on the cells. The last test covers the mean
 * level over the boundary strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "coupling/interp_coefficients.hpp"
#include "coupling/steering_setup.hpp"
#include "coupling/steering_step.hpp"
#include "coupling/wave_to_flow.hpp"
#include "scratch.hpp"

namespace quenlo2d {
namespace {

using quenlo::testing::ScratchFolder;

TEST(CouplingTriangles, WeightsAndMismatchHoldFarFromTheOrigin) {
  for (double offset : {0.0, 20000.0}) {
    // A 10 m triangle 20 km away cancels in single precision; the weights must stay exact.
    const double s = offset == 0.0 ? 1.0 : 10.0;
    const double x[3] = {offset, offset + s, offset}, y[3] = {offset, offset, offset + s};
    // The point sits a quarter of the way along both legs, so corners 1 and 2 weigh 0.25 each and
    // the right-angle corner takes the remaining 0.5.
    double w[3];
    TRIANGLE_WEIGHTS(x, y, offset + 0.25 * s, offset + 0.25 * s, w);
    EXPECT_NEAR(w[0], 0.5, 1e-9);
    EXPECT_NEAR(w[1], 0.25, 1e-9);
    EXPECT_NEAR(w[2], 0.25, 1e-9);
    EXPECT_NEAR(TRIANGLE_AREA_MISMATCH(x, y, offset + 0.25 * s, offset + 0.25 * s), 0.0, 1e-9);
    // The mismatch is relative to the triangle's area: from (s, s) the three sub-triangles each
    // have the full area, so their sum exceeds it by 2. A point inside gives 0.
    EXPECT_NEAR(TRIANGLE_AREA_MISMATCH(x, y, offset + s, offset + s), 2.0, 1e-9);
  }
}

TEST(CouplingTaper, FallsFromOneToZeroAtTheDistance) {
  EXPECT_NEAR(extrapolation_taper(25.0f, 100.0f), 0.8536f, 1e-4f);
  EXPECT_NEAR(extrapolation_taper(75.0f, 100.0f), 0.1464f, 1e-4f);
  EXPECT_FLOAT_EQ(extrapolation_taper(150.0f, 100.0f), 0.0f);
  // A taper distance of zero must give 0 rather than a division by zero.
  EXPECT_FLOAT_EQ(extrapolation_taper(10.0f, 0.0f), 0.0f);
}

TEST(CouplingSmoothing, KeepsUniformFieldsAndMirrorsEdges) {
  Array2<float> f(3, 3, 2.0f);
  SMOOTH_WAVE_FIELD(3, 3, f, 4);
  EXPECT_FLOAT_EQ(f(2, 2), 2.0f);
  Array2<float> g(3, 3, 0.0f);
  g(1, 1) = 6.0f;
  g(2, 1) = 3.0f;
  g(1, 2) = 3.0f;
  SMOOTH_WAVE_FIELD(3, 3, g, 1);
  // The corner weighs itself by 4 and its two neighbours inside the grid by 1 each, and divides by
  // 6: 30 / 6 = 5.
  EXPECT_FLOAT_EQ(g(1, 1), (4.0f * 6.0f + 3.0f + 3.0f) / 6.0f);
  Array<float> x(1), y(1);
  x(1) = 1.0f;
  // The vector (1, 0) becomes (0, -1), its components along axes turned 90 degrees
  // counter-clockwise.
  ROTATE_WAVE_VECTORS(90.0f, x, y);
  EXPECT_NEAR(x(1), 0.0f, 1e-6f);
  EXPECT_NEAR(y(1), -1.0f, 1e-6f);
}

// A row of flow cells 10 m apart on a wave grid of 10 m cells, grids turned against each other.
struct TwoGrids {
  CellGrid grid;
  WaveGridCoupling c;
  CellWaves waves;
  Array<float> zb;
  TwoGrids(double flow_angle, int cells) {
    grid.num_active_cells = grid.num_cells = cells;
    grid.cell_x.resize(cells);
    grid.cell_y.resize(cells);
    for (int k = 1; k <= cells; ++k) {
      // Centres fall at x = 5, 15, 25 and y = 5, so at a flow angle of 0 they coincide with the
      // first wave cell centres.
      grid.cell_x(k) = 5.0f + 10.0f * static_cast<float>(k - 1);
      grid.cell_y(k) = 5.0f;
    }
    zb.resize(cells, -1.0f);
    quenlo::wave::WaveGrid wg;
    wg.wave_ni = wg.wave_nj = 20;
    wg.wave_cell_dx.resize(20, 10.0f);
    wg.wave_cell_dy.resize(20, 10.0f);
    Array2<float> still(20, 20, 3.0f);
    const SteeringInitInput in{grid, zb, 0.02f, false, {0.0, 0.0, flow_angle}, {0.0, 0.0, 0.0},
                               "",   ""};
    STEERING_INIT(in, wg, still, waves, c);
  }
};

TEST(CouplingSetup, PlacesFlowCellsInTheWaveFrame) {
  TwoGrids same(0.0, 3);
  EXPECT_FLOAT_EQ(same.c.cell_xw(2), 15.0f);
  EXPECT_FLOAT_EQ(same.c.wave_xc(3), 25.0f);
  EXPECT_FLOAT_EQ(same.c.wave_centre_x_flow(3, 1), 25.0f);
  TwoGrids turned(90.0, 3);
  // Flow cell 2 at (15, 5), turned 90 degrees counter-clockwise about the shared origin, lands at
  // (-5, 15).
  EXPECT_NEAR(turned.c.cell_xw(2), -5.0f, 1e-4f);
  EXPECT_NEAR(turned.c.cell_yw(2), 15.0f, 1e-4f);
  EXPECT_EQ(same.waves.wet_since_steer(1), 1);
  EXPECT_FLOAT_EQ(same.waves.now.Wper(1), 1.0f);
  EXPECT_FLOAT_EQ(same.waves.Wlen(1), 1.0f);
}

TEST(CouplingCoefficients, CentresTakeOneWaveCellAndTheCacheIsRewrittenOnlyOnChange) {
  ScratchFolder folder;
  TwoGrids two(0.0, 3);
  two.c.wavfl_file = (folder / "Intpcoef_wavfl.bin").string();
  SteeringSettings steering;
  INTPCOEF_WAVFL(two.grid, steering, two.c);
  EXPECT_EQ(two.c.wavfl_index(2, 1), 1);  // centre of wave cell (2, 1) met first by stencil 1
  // The stencil starts at the centre x = 5 and ends at x = 15, where the flow cell lies, so its
  // second slot carries the whole weight.
  EXPECT_NEAR(two.c.wavfl_weight(2, 2), 1.0f, 1e-6f);
  EXPECT_EQ(std::filesystem::file_size(two.c.wavfl_file), 36u + 40u * 3u);
  const auto written = std::filesystem::last_write_time(two.c.wavfl_file);
  INTPCOEF_WAVFL(two.grid, steering, two.c);
  EXPECT_EQ(std::filesystem::last_write_time(two.c.wavfl_file), written);
  // A moved grid with the same counts gets new coefficients and a new file.
  two.c.cell_xw(1) = 7.5f;
  INTPCOEF_WAVFL(two.grid, steering, two.c);
  // From x = 7.5 the share of the second column is (7.5 - 5) / 10 = 0.25.
  EXPECT_NEAR(two.c.wavfl_weight(1, 2), 0.25f, 1e-6f);
  // Beyond the grid the nearest border cell is tapered over twice the largest width.
  two.c.cell_xw(3) = -15.0f;
  two.c.cell_yw(3) = 5.0f;
  INTPCOEF_WAVFL(two.grid, steering, two.c);
  EXPECT_EQ(two.c.wavfl_index(3, 1), 1);
  // The nearest centre, x = 5, is 20 m away, exactly the taper distance, so the weight has fallen
  // to 0 while the index still names the border cell.
  EXPECT_NEAR(two.c.wavfl_weight(3, 1), extrapolation_taper(20.0f, 20.0f), 1e-6f);
}

TEST(CouplingTime, InterpolatesRenormalisesLimitsAndRamps) {
  TwoGrids two(0.0, 2);
  FlowState flow;
  flow.h.resize(2, 1.0f);
  flow.u.resize(2);
  flow.v.resize(2);
  flow.idry.resize(2, 1);
  flow.idry(2) = 0;
  CellWaves& w = two.waves;
  w.older.Wunitx.fill(1.0f);
  w.newer.Wunity.fill(1.0f);
  w.older.Whgt.fill(3.0f);
  w.newer.Whgt.fill(3.0f);
  w.older.wavestrx.fill(1.0f);
  w.newer.wavestrx.fill(1.0f);
  w.older.Wper.fill(8.0f);
  w.newer.Wper.fill(8.0f);
  SteeringClock clock;
  clock.steer_time_next = 10800.0;
  waves_at_time(two.grid, flow, 2700.0, 0.25f, clock, false, w);
  // A quarter of the way to the next steering time the blend is (0.75, 0.25); divided by its
  // length 0.791 it is a unit vector again, at atan(1/3) = 0.322 rad.
  EXPECT_NEAR(w.now.Wunitx(1), 0.949f, 1e-3f);
  EXPECT_NEAR(w.now.Wunity(1), 0.316f, 1e-3f);
  EXPECT_NEAR(w.wavangle(1), 0.322f, 1e-3f);
  EXPECT_NEAR(w.now.Whgt(1), 0.75f, 1e-6f);
  EXPECT_NEAR(w.now.wavestrx(1), 0.25f, 1e-6f);
  EXPECT_FLOAT_EQ(w.now.wavestrx(2), 0.0f);  // dry
  // The ramp of 0.25 scales height and stress alike, 3 to 0.75 and 1 to 0.25, but dryness clears
  // the stress and leaves the height.
  EXPECT_NEAR(w.now.Whgt(2), 0.75f, 1e-6f);
  // The wave length meets the linear dispersion relation in the flow's depth of 1 m.
  const double omega = 2.0 * 3.141592653589793 / 8.0;
  // Newton's iteration starts from the long-wave number; the depth of 1 m drops out of the
  // formulas.
  double k = omega / std::sqrt(9.806);
  for (int it = 0; it < 50; ++it) {
    const double t = std::tanh(k);
    k -= (9.806 * k * t - omega * omega) / (9.806 * (t + k * (1.0 - t * t)));
  }
  EXPECT_NEAR(w.Wlen(1), 2.0 * 3.141592653589793 / k, 0.002 * 2.0 * 3.141592653589793 / k);
}

TEST(CouplingBoundary, MeanLevelOfASeriesStringHoldsItsEnds) {
  Boundaries b;
  b.wse_string_type = {1};
  BoundarySeries s;
  s.hdriver.resize(1);
  s.hdriver[0].series.times = {0.0, 1.0};
  s.hdriver[0].series.values = {1.0, 2.0};
  TidalConstituents tides;
  // Series times are in hours and the query is in seconds: 1800 s gives 1.5, halved by the ramp.
  EXPECT_NEAR(MEAN_BOUNDARY_WSE(b, s, tides, 1800.0, 0.5f), 0.75f, 1e-5f);
  EXPECT_NEAR(MEAN_BOUNDARY_WSE(b, s, tides, -10.0, 1.0f), 1.0f, 1e-5f);
  EXPECT_NEAR(MEAN_BOUNDARY_WSE(b, s, tides, 7200.0, 1.0f), 2.0f, 1e-5f);
  EXPECT_EQ(s.hdriver[0].series.interval, 1);
  // The ASCII route keeps its series flat, slot by slot, in seconds; a tidal slot beside it.
  b.wse_string_type = {1, 2};
  BoundarySeries none;
  FlatSeries flat;
  flat.end = quenlo::Array<int>(0, 1, 0);
  // Slot n ends at end(n), so end(0) = 0 lets slot 1 start at the first entry.
  flat.end(1) = 2;
  flat.times = quenlo::Array<double>(2);
  flat.values = quenlo::Array<float>(2);
  flat.times(2) = 3600.0;
  flat.values(1) = 1.0f;
  flat.values(2) = 3.0f;
  // The series gives 2 and the tide without constituents 0, so the mean is 1; at 9000 s the held 3
  // gives 1.5, ramped to 0.75.
  EXPECT_NEAR(MEAN_BOUNDARY_WSE(b, none, tides, 1800.0, 1.0f, &flat), 1.0f, 1e-5f);
  EXPECT_NEAR(MEAN_BOUNDARY_WSE(b, none, tides, 9000.0, 0.5f, &flat), 0.75f, 1e-5f);
}

}  // namespace
}  // namespace quenlo2d
