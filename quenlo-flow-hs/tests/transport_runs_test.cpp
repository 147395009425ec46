// Whole runs of the explicit scheme with sediment transport and bed change.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "common/error.hpp"
#include "flow_case.hpp"
#include "scratch.hpp"

namespace flowhs {
namespace {

using namespace flowhs::testing;

struct BasinResult {
  double budget = 0;  // Σ area·(f·C·h/0.7 − (1 − porosity)·Δdepth), m³, f the morphology factor
  double bed_change = 0;   // Σ area·|Δdepth|, m³
  double mean_change = 0;  // m
  std::vector<double> depth;
};

// A closed, wet basin over an uneven bed under a strong wind, with the total-load model at every
// step and the bed updated every `morph_seconds`.
BasinResult wind_basin(double dt, double hours, double morph_seconds) {
  constexpr int nx = 12, ny = 6;
  GridArrays grid = rectangle(nx, ny, 40.0, 1.5f, 0.02f);
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      const auto p = static_cast<std::size_t>((j - 1) * nx + i - 1);
      grid.bathymetry[p] = 1.2f + 0.4f * std::sin(0.9f * static_cast<float>(i)) +
                           0.2f * std::cos(1.3f * static_cast<float>(j));
    }
  Settings cards = case_settings(dt, hours);
  cards.run.duration_ramp = 0.05;
  cards.forcing.wind_curve_given = true;
  cards.forcing.wind_curve_times = {0.0f, 100.0f};
  cards.forcing.wind_curve_speeds = {30.0f, 30.0f};
  cards.forcing.wind_curve_directions = {250.0f, 250.0f};
  TransportSettings& t = cards.transport;
  t.calc_sediment_transport = 1;
  t.sed_tran_formulation = 4;
  t.bed_load_scale_factor = 1.0;
  t.susp_load_scale_factor = 1.0;
  t.morph_update_interval = morph_seconds;
  t.sediment_grain_size = 0.0001;
  t.morph_accel_factor = 100.0;
  Model m = make_model(cards, grid, [](Model&) {});
  const Array<double> start = m.cells.depth;
  RUN_TIME_LOOP(m);
  BasinResult r;
  const double porosity = 1.0 - 1.0 / t.porosity_factor;
  for (int i = 1; i <= m.cells.ncells; ++i) {
    const double area = m.cells.dx(i) * m.cells.dy(i);
    const double dh = m.cells.depth(i) - start(i);
    const NetRecord& rec = m.transport.net.net(i);
    r.budget += area * (t.morph_accel_factor * rec.Ctn * rec.D / static_cast<double>(0.7f) -
                        (1.0 - porosity) * dh);
    r.bed_change += area * std::abs(dh);
    r.depth.push_back(m.cells.depth(i));
  }
  r.mean_change = r.bed_change / (m.cells.ncells * 1600.0);
  return r;
}

// What the water carries and what the bed gave balance, with a bed update every step and every
// 30 s; steps of 0.7 s and 0.5 s give the same bed.
TEST(NetBasin, SedimentBudgetClosesAndTheStepDoesNotMatter) {
  const BasinResult every_step = wind_basin(0.7, 1.0, 0.0);
  ASSERT_GT(every_step.mean_change, 1e-3);
  EXPECT_LT(std::abs(every_step.budget), 1e-3 * every_step.bed_change);
  const BasinResult thirty = wind_basin(0.7, 1.0, 30.0);
  EXPECT_LT(std::abs(thirty.budget), 1e-3 * thirty.bed_change);
  const BasinResult finer = wind_basin(0.5, 1.0, 0.0);
  double diff = 0.0, size = 0.0;
  for (std::size_t k = 0; k < finer.depth.size(); ++k) {
    diff += std::abs(finer.depth[k] - every_step.depth[k]);
    size += 1.0;
  }
  EXPECT_LT(diff / size, 0.05 * every_step.mean_change);
}

// The uniform channel of the flow cases (2 m deep, 0.5 m/s, n = 0.025) along +x, 50 cells of
// 100 m, with sediment of the given formulation; `hump` raises the bed of cells 20–24.
Model sediment_channel(double hours, double morph_seconds, bool hump, int formulation,
                       const std::function<void(TransportSettings&)>& more = {}) {
  constexpr int n = 50;
  GridArrays grid = sloping_channel(n, 100.0);
  if (hump)
    for (int k = 20; k <= 24; ++k) grid.bathymetry[static_cast<std::size_t>(k - 1)] -= 0.4f;
  Settings cards = channel_sediment_settings(10.0, hours, formulation);
  TransportSettings& t = cards.transport;
  t.a_coefficient_watanabe = 0.1;
  t.morph_update_interval = morph_seconds;
  if (formulation == 5) {  // mud eroded above 0.1 N/m², at rest on the bed
    t.cohesive_e = 1.0f;
    t.cohesive_tcrit_erosion = 0.1f;
    t.cohesive_tcrit_deposition = 0.05f;
    t.cohesive_ws_max = 1.0f;
    t.cohesive_conc_max = 1.0e6f;
    t.cohesive_conc_peak = 300.0f;
    t.morph_accel_factor = 0.0;
  }
  if (more) more(t);
  return make_model(cards, grid, [&](Model& model) { add_channel_ends(model, n, hours); });
}

// Before any bed update the interior rate is Watanabe's A·(τ − τcr)·U/(ρ·g) with the current
// stress (ρ/8)·0.24/log10(12h/ks)²·U².
TEST(WatanabeChannel, InteriorRateIsTheFormula) {
  Model m = sediment_channel(12.0, 1.0e6, false, 1);
  RUN_TIME_LOOP(m);
  const double h = 2.0, u = 0.5, ks = 2.5 * 0.0002, rho = 1025.0, g = static_cast<double>(9.8f);
  const double fc = 0.24 / std::pow(std::log10(12.0 * h / ks), 2.0);
  const double tau = rho / 8.0 * fc * u * u, tau_cr = 1625.0 * g * 0.0002 * 0.05;
  const double expected = 0.1 * (tau - tau_cr) * u / (rho * g);
  for (int k : {10, 25, 40}) {
    const int c = m.cells.grid_to_cell(k);
    EXPECT_NEAR(m.transport.equilibrium.qsx(c), expected, 0.01 * expected) << "cell " << k;
    EXPECT_NEAR(m.transport.equilibrium.qsy(c), 0.0, 1e-12);
  }
}

// Over a hump the bed moves but bed load never leaves the grid: Σ depth·area is unchanged.
TEST(WatanabeChannel, HumpMovesWithoutLosingBed) {
  Model m = sediment_channel(3.0, 600.0, true, 1);
  const auto volume = [&] {
    double v = 0.0;
    for (int i = 1; i <= m.cells.ncells; ++i) v += m.cells.depth(i) * m.cells.dx(i) * m.cells.dy(i);
    return v;
  };
  const double before = volume();
  const double hump_before = m.cells.depth(m.cells.grid_to_cell(20));
  RUN_TIME_LOOP(m);
  EXPECT_NE(m.cells.depth(m.cells.grid_to_cell(20)), hump_before);
  EXPECT_NEAR(volume(), before, 1e-6 * before);
}

// The load of the last update over `dt` s carried across the faces from the cells that `inside`
// holds to those it does not, less what came the other way, conc·m³.
template <class Inside>
double carried_out(const Cells& c, const ScalarTransport& tr, double dt, const Inside& inside) {
  double out = 0.0;
  for (int i = 1; i <= c.ncells; ++i) {
    if (!inside(i)) continue;
    const int w = c.neighbor(i, west), e = c.neighbor(i, east);
    const int s = c.neighbor(i, south), n = c.neighbor(i, north);
    if (!inside(w)) out -= static_cast<double>(tr.flux_x(i)) * dt;
    if (!inside(e)) out += static_cast<double>(tr.flux_x(e)) * dt;
    if (!inside(s)) out -= static_cast<double>(tr.flux_y(i)) * dt;
    if (!inside(n)) out += static_cast<double>(tr.flux_y(n)) * dt;
  }
  return out;
}

// Sand volumes of a run of the sandy tidal basin below, m³ of sediment.
struct SandBudget {
  double bed_loss = 0;  // given by the bed: depth gained over the morphology factor, less the
                        // change not yet applied
  double load = 0;      // in suspension at the end
  double exported = 0;  // carried out through the boundary faces
  double rock = 0;      // of the bed below the hard bottom at the end
  double toe = 0;       // bed and suspended load across the flat's toe, either way
};

// The cards of a run with suspended sand (A-D) of 0.1 mm, its load factors 1.
Settings fine_sand_settings(double dt, double hours) {
  Settings cards = case_settings(dt, hours);
  TransportSettings& t = cards.transport;
  t.calc_sediment_transport = 1;
  t.sed_tran_formulation = 3;
  t.bed_load_scale_factor = 1.0;
  t.susp_load_scale_factor = 1.0;
  t.sediment_grain_size = 0.0001;
  return cards;
}

// A basin of 20 × 10 cells of 100 m, its mouth the west column, filled and emptied by a tide of
// 200 m³/s through a flow string: a channel of bare rock (hard bottom at the bed) from 3 m at the
// mouth to 2.3 m at column 3, then, from the toe at column 4, a flat of 0.1 mm sand rising from
// 1 m deep to 1 m above the datum at the head. Suspended sand (A-D) every `sed_seconds`, the bed
// updated every `morph_seconds`.
SandBudget sandy_basin(double tides, double sed_seconds, double morph_seconds) {
  constexpr int nx = 20, ny = 10, toe = 4;
  constexpr double period = 12.42;  // h
  GridArrays grid = rectangle(nx, ny, 100.0, 3.0f, 0.022f);
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      const double x = i;
      const double d = i < toe ? 3.0 - (x - 1) / (toe - 1) : 1.0 - 2.0 * (x - toe) / (nx - toe);
      grid.bathymetry[static_cast<std::size_t>((j - 1) * nx + i - 1)] =
          static_cast<float>(d + 0.1 * std::sin(1.7 * j));
    }
  grid.d50.assign(grid.bathymetry.size(), 0.0001f);
  const double hours = tides * period;
  Settings cards = fine_sand_settings(5.0, hours);
  cards.run.duration_ramp = 1.2;
  cards.boundaries.q_strings.push_back({"basin_mp.h5", "mouth"});
  TransportSettings& t = cards.transport;
  t.sed_tran_interval = sed_seconds;
  t.morph_update_interval = morph_seconds;
  Model m = make_model(cards, grid, [&](Model& model) {
    std::vector<int> mouth;
    for (int j = 1; j <= ny; ++j) mouth.push_back(model.cells.grid_to_cell((j - 1) * nx + 1));
    std::vector<float> times, flow;
    for (int k = 0; k <= static_cast<int>(hours * 4.0) + 4; ++k) {
      times.push_back(static_cast<float>(k) * 0.25f);
      flow.push_back(
          static_cast<float>(200.0 / ny * std::cos(2.0 * std::numbers::pi * k * 0.25 / period)));
    }
    QString q;
    q.cells = cell_list(mouth);
    q.times = series(times);
    q.flow = series(flow);
    model.boundaries.q_strings.push_back(q);
  });
  TransportState& ts = m.transport;
  const Cells& c = m.cells;
  ts.hard_bottom_on = true;
  for (int i = 1; i <= c.ncells; ++i)
    ts.hard_bottom_depth(i) = c.cell_col(i) < toe ? c.depth(i) : 1.0e6;
  const Array<double> start = c.depth;
  SandBudget b;
  for (int step = 1; step <= m.clock.nsteps; ++step) {
    TIME_STEP(m, step);
    if (ts.schedule.sed_count != 0) continue;
    const ScalarTransport& tr = ts.suspended.transport;
    const auto dt = static_cast<double>(static_cast<float>(ts.schedule.sed_interval));
    b.exported += carried_out(c, tr, dt, [&](int k) { return !c.is_ghost(k); });
    for (int i = 1; i <= c.ncells; ++i) {
      const int w = c.neighbor(i, west);
      if (c.cell_col(i) == toe) {
        const double bed_in = std::max(ts.equilibrium.qsx(w), 0.0) * dt * c.dy(i);
        const double bed_out = std::min(ts.equilibrium.qsx(i), 0.0) * dt * c.dy(i);
        b.toe += std::abs(static_cast<double>(tr.flux_x(i)) * dt) + bed_in - bed_out;
      }
    }
  }
  for (int i = 1; i <= c.ncells; ++i) {
    const double area = c.dx(i) * c.dy(i);
    b.bed_loss += area * ((c.depth(i) - start(i)) / ts.morph_factor - ts.equilibrium.bed_change(i));
    b.load += static_cast<double>(ts.suspended.conc(i)) * ts.suspended.transport.volume(i);
    b.rock += area * std::max(0.0, c.depth(i) - ts.hard_bottom_depth(i)) / ts.morph_factor;
  }
  return b;
}

// What the sandy flat gives is in the water or has left through the mouth, whether the bed moves
// every transport step or after ten, and the bare rock gives next to nothing.
TEST(SandyBasin, BedLoadInTheWaterAndExportBalance) {
  for (double morph : {60.0, 600.0}) {
    const SandBudget b = sandy_basin(2.0, 60.0, morph);
    ASSERT_GT(b.toe, 10.0) << "bed every " << morph << " s";
    EXPECT_GT(b.exported, 0.05 * b.bed_loss) << morph;
    EXPECT_LT(std::abs(b.load + b.exported - b.bed_loss), 1e-5 * b.toe) << morph;
    EXPECT_LT(b.rock, 0.01 * b.toe) << morph;
  }
}

// Down the channel to its level-string outlet, sand (A-D) or mud raised by the current is in the
// water of the computed cells or has crossed their faces, into the outlet cell or, from the river's
// ghost, the other way. The outlet cell's water is not balanced (it takes its neighbour's
// concentration), so its bed trades only bed load; were it to trade suspended load too, what it
// raised would vanish, 1 % of the sand and 2 % of the mud leaving through the outlet in 6 h.
TEST(SuspendedChannel, WhatTheBedGivesIsInTheWaterOrHasLeftIt) {
  for (int formulation : {3, 5}) {
    SCOPED_TRACE("formulation " + std::to_string(formulation));
    Model m = sediment_channel(6.0, 1.0e6, false, formulation,
                               [](TransportSettings& t) { t.sed_tran_interval = 60.0; });
    const Cells& c = m.cells;
    const TransportState& ts = m.transport;
    const auto computed = [&](int k) { return !c.is_ghost(k) && c.flag(k, cell_active); };
    double exported = 0.0, through_outlet = 0.0;
    for (int step = 1; step <= m.clock.nsteps; ++step) {
      TIME_STEP(m, step);
      if (ts.schedule.sed_count != 0) continue;
      const ScalarTransport& tr = ts.suspended.transport;
      const auto dt = static_cast<double>(static_cast<float>(ts.schedule.sed_interval));
      exported += carried_out(c, tr, dt, computed);
      for (int i = 1; i <= c.ncells; ++i) {
        const int e = c.neighbor(i, east);
        if (computed(i) && !c.is_ghost(e) && !computed(e))
          through_outlet += static_cast<double>(tr.flux_x(e)) * dt;
      }
    }
    double bed_loss = 0.0, load = 0.0;
    for (int i = 1; i <= c.ncells; ++i) {
      bed_loss -= c.dx(i) * c.dy(i) * ts.equilibrium.bed_change(i);
      if (computed(i))
        load += static_cast<double>(ts.suspended.conc(i)) * ts.suspended.transport.volume(i);
    }
    ASSERT_GT(through_outlet, 0.5 * bed_loss);
    EXPECT_NEAR(load + exported, bed_loss, 1e-5 * bed_loss);
  }
}

// Still water whose middle cell holds four times the water its load was last balanced over, as
// on a rising tide: sand settling so fast that the limit binds takes 99 % of that load in one
// interval, no more, and what the water keeps is the rest.
TEST(SandyBasin, AnIntervalSettlesNoMoreThanTheWaterHeld) {
  GridArrays grid = rectangle(3, 1, 100.0, 1.0f, 0.02f);
  grid.d50.assign(3, 0.0001f);
  Model m = make_model(fine_sand_settings(5.0, 1.0), grid, [](Model&) {});
  SuspendedState& s = m.transport.suspended;
  for (int i = 1; i <= m.cells.ncells_total; ++i) s.conc(i) = 1.0e-3f;
  const int c = m.cells.grid_to_cell(2);
  s.transport.volume(c) *= 0.25;
  const double held = 1.0e-3 * s.transport.volume(c);
  constexpr double interval = 3600.0;
  ST_adeq(m.cells, m.flow, m.waves, m.transport.equilibrium_settings, interval,
          m.transport.equilibrium, s);
  ASSERT_EQ(s.erosion(c), 0.0f);
  UPDATE_SUSPENDED_CONC(m.cells, m.flow, static_cast<float>(interval), s);
  const double settled = static_cast<double>(s.deposition(c)) * interval * 1.0e4;
  EXPECT_NEAR(settled, 0.99 * held, 1e-4 * held);
  EXPECT_NEAR(static_cast<double>(s.conc(c)) * s.transport.volume(c), 0.01 * held, 1e-4 * held);
}

// A closed basin under a turning wind keeps a uniform salinity uniform.
TEST(Salinity, UniformStaysUniformInAClosedBasin) {
  GridArrays grid = rectangle(10, 6, 50.0, 2.0f, 0.025f);
  for (std::size_t p = 0; p < grid.bathymetry.size(); ++p)
    grid.bathymetry[p] = 1.5f + 0.1f * static_cast<float>(p % 7);
  Settings cards = case_settings(2.0, 1.0);
  cards.forcing.wind_curve_given = true;
  cards.forcing.wind_curve_times = {0.0f, 100.0f};
  cards.forcing.wind_curve_speeds = {20.0f, 20.0f};
  cards.forcing.wind_curve_directions = {200.0f, 300.0f};
  cards.transport.calc_salinity = true;
  cards.transport.salinity_ic = 32.0f;
  Model m = make_model(cards, grid, [](Model&) {});
  RUN_TIME_LOOP(m);
  double moved = 0.0;
  for (int i = 1; i <= m.cells.ncells; ++i) {
    EXPECT_NEAR(m.salinity(i), 32.0f, 1e-3f) << "cell " << i;
    moved = std::max(moved, std::abs(static_cast<double>(m.flow.qxn(i))));
  }
  EXPECT_GT(moved, 0.01);
}

// River water of 10 ppt entering a channel of fresh water: the salinity stays within 0…10 and,
// until the front nears the outlet, the stored salt is 10 ppt times the volume let in.
TEST(Salinity, RiverInflowCarriesItsSalt) {
  constexpr int n = 50;
  constexpr double hours = 1.0;
  GridArrays grid = rectangle(n, 1, 100.0, 2.0f, 0.025f);
  for (int k = 1; k <= n; ++k)
    grid.bathymetry[static_cast<std::size_t>(k - 1)] =
        static_cast<float>(2.0 - 6.2e-5 * 100.0 * (n - k));
  Settings cards = case_settings(10.0, hours);
  cards.boundaries.h_strings.push_back({"channel_mp.h5", "outlet"});
  cards.boundaries.q_strings.push_back({"channel_mp.h5", "river"});
  cards.transport.calc_salinity = true;
  cards.transport.salinity_ic = 0.0f;
  Model m = make_model(cards, grid, [&](Model& model) {
    add_channel_ends(model, n, 10.0);
    SalinitySeries sea, fresh;
    sea.times = fresh.times = series({0.0f, 10.0f});
    sea.salinity = series({0.0f, 0.0f});
    fresh.salinity = series({10.0f, 10.0f});
    model.boundaries.salt_series = {sea, fresh};
  });
  double salt0 = 0.0;
  for (int i = 1; i <= n; ++i) salt0 += m.salinity(i) * m.transport.salinity.transport.volume(i);
  double let_in = 0.0;  // m³ through the river face
  for (int step = 1; step <= m.clock.nsteps; ++step) {
    TIME_STEP(m, step);
    let_in += static_cast<double>(m.flow.qxn(m.cells.grid_to_cell(1))) * 100.0 * 10.0;
  }
  double salt = 0.0;
  for (int i = 1; i <= m.cells.ncells; ++i) {
    EXPECT_GE(m.salinity(i), -1e-4f);
    EXPECT_LE(m.salinity(i), 10.0f + 1e-4f);
    if (m.cells.flag(i, cell_active))
      salt += m.salinity(i) * m.transport.salinity.transport.volume(i);
  }
  EXPECT_LT(m.salinity(m.cells.grid_to_cell(n - 2)), 1e-4f);  // the front is still upstream
  EXPECT_NEAR(salt - salt0, 10.0 * let_in, 1e-3 * 10.0 * let_in);
}

// Mud eroded above its critical stress from a clear inflow: in the steady state the concentration
// climbs along the channel by dC/dx = E/q, E = M·(τ − τce) with τ = (ρ/8)·fc·U².
TEST(CohesiveChannel, SteadySlopeIsErosionOverDischarge) {
  quenlo::testing::ScratchFolder folder;
  const auto clear = folder.write("inflow.txt", "time conc\n0.0 0\n6.0 0\n");
  Model m = sediment_channel(6.0, 1.0e6, false, 5, [&](TransportSettings& t) {
    t.cohes_bc_file = clear.string();
    t.cohes_flow_bc_on = true;
  });
  const Array<double> start = m.cells.depth;
  RUN_TIME_LOOP(m);
  const double fc = 0.24 / std::pow(std::log10(12.0 * 2.0 / 1.0e-4), 2.0);
  const double tau = 1025.0 / 8.0 * fc * 0.25;
  const double erosion = (tau - 0.1) / 3.6e6;
  const auto conc = [&](int k) {
    return static_cast<double>(m.transport.suspended.conc(m.cells.grid_to_cell(k)));
  };
  for (int k : {15, 25, 35}) {
    const double slope = (conc(k + 1) - conc(k - 1)) / 200.0;
    EXPECT_NEAR(slope, erosion / 1.0, 0.01 * erosion) << "cell " << k;
  }
  for (int i = 1; i <= m.cells.ncells; ++i) EXPECT_EQ(m.cells.depth(i), start(i));
}

// Without a given inflow concentration the river brings in the mud of the cell it enters: the
// eroded mud of the first cell is not diluted by clear water, so the whole channel holds more
// than with a clear inflow.
TEST(CohesiveChannel, InflowWithoutASeriesCarriesTheBoundaryCellsMud) {
  quenlo::testing::ScratchFolder folder;
  const auto clear = folder.write("inflow.txt", "time conc\n0.0 0\n2.0 0\n");
  Model open = sediment_channel(2.0, 1.0e6, false, 5);
  Model given = sediment_channel(2.0, 1.0e6, false, 5, [&](TransportSettings& t) {
    t.cohes_bc_file = clear.string();
    t.cohes_flow_bc_on = true;
  });
  RUN_TIME_LOOP(open);
  RUN_TIME_LOOP(given);
  const int first = open.cells.grid_to_cell(1);
  const int ghost = open.cells.neighbor(first, west);
  ASSERT_TRUE(open.cells.is_ghost(ghost));
  EXPECT_EQ(open.transport.suspended.conc(ghost), open.transport.suspended.conc(first));
  EXPECT_GT(open.transport.suspended.conc(first), 0.0f);
  EXPECT_GT(open.transport.suspended.conc(first), 1.5f * given.transport.suspended.conc(first));
}

// Without erosion or deposition, mud entering at 500 mg/l fills the channel at that value.
TEST(CohesiveChannel, InflowFillsTheChannel) {
  quenlo::testing::ScratchFolder folder;
  const auto file = folder.write("inflow.txt", "time conc\n0.0 500\n12.0 500\n");
  Model m = sediment_channel(12.0, 1.0e6, false, 5, [&](TransportSettings& t) {
    t.cohesive_tcrit_erosion = 100.0f;
    t.cohesive_tcrit_deposition = 0.0f;
    t.cohes_bc_file = file.string();
    t.cohes_flow_bc_on = true;
  });
  ASSERT_TRUE(m.transport.cohesive_inflow_on);
  RUN_TIME_LOOP(m);
  const float expected = static_cast<float>(500.0 / 2650000.0);
  for (int k = 1; k < 50; ++k)
    EXPECT_NEAR(m.transport.suspended.conc(m.cells.grid_to_cell(k)), expected, 1e-3f * expected)
        << "cell " << k;
}

}  // namespace
}  // namespace flowhs

namespace flowhs {
namespace {

// A run hot-started at 12.5 h for 1 h ends at 13.5 h: a mud series must reach that end, and one
// that covers only the first hour of the day is refused once the run passes its last record.
// A record may continue over several lines.
TEST(CohesiveChannel, InflowSeriesMustReachTheEndOfAHotStartedRun) {
  quenlo::testing::ScratchFolder folder;
  Model m = sediment_channel(1.0, 1.0e6, false, 5);
  const double run_end = 12.5 + 1.0;
  const auto series = [&](const char* text) {
    return OPEN_COHESIVE_INFLOW(folder.write("inflow.txt", text).string(), m.boundaries.q_strings,
                                m.cells, 2650.0, run_end);
  };
  CohesiveInflow reaching = series("time conc\n0.0 100\n13.5 100\n");
  for (double t : {12.5, 13.0, 13.5}) UPDATE_COHES_FLOW_BC(t, reaching, m.transport.suspended.conc);
  EXPECT_TRUE(reaching.ended);
  // A record may run on over the next line; what follows its last number is ignored.
  CohesiveInflow wrapped = series("time conc\n0.0\n  100\n13.5, 300 mg/l\n");
  UPDATE_COHES_FLOW_BC(6.75, wrapped, m.transport.suspended.conc);
  EXPECT_FLOAT_EQ(m.transport.suspended.conc(wrapped.inflow_cells[0][0]),
                  static_cast<float>(200.0 / 2650000.0));
  CohesiveInflow short_series = series("time conc\n0.0 100\n1.0 100\n");
  EXPECT_THROW(UPDATE_COHES_FLOW_BC(12.5, short_series, m.transport.suspended.conc),
               quenlo::FatalError);
}

}  // namespace
}  // namespace flowhs
