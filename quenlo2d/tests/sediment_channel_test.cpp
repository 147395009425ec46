// Sand in a straight channel of uniform flow, through the program's sediment step: the flow is
// set in the state, the channel's west end let in and its east end let out.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "run/flow_run.hpp"
#include "run/reports.hpp"
#include "run/select_input.hpp"
#include "scratch.hpp"
#include "sediment/step/bed_processes.hpp"
#include "sediment/step/sediment_step.hpp"

namespace quenlo2d {
namespace {

using quenlo::testing::ScratchFolder;

constexpr int ni = 30, nj = 3;
constexpr float dx = 10.0f, depth = 2.0f, speed = 1.0f;

std::string channel_tel() {
  auto id = [&](int i, int j) {
    return i >= 1 && i <= ni && j >= 1 && j <= nj ? (j - 1) * ni + i : 0;
  };
  std::ostringstream text;
  text << "channel\n0 0 0 " << ni * nj << "\n";
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      text << id(i, j) << " " << (i - 0.5f) * dx << " " << (j - 0.5f) * dx << " " << dx << " " << dx
           << " " << id(i, j + 1) << " 0 " << id(i + 1, j) << " 0 " << id(i, j - 1) << " 0 "
           << id(i - 1, j) << " 0 " << depth << "\n";
    }
  }
  return text.str();
}

struct Channel {
  ScratchFolder folder;
  Model model;
  float u;  // the flow's speed, m/s

  explicit Channel(const std::string& cards, float flow_speed = speed) : u(flow_speed) {
    folder.write("channel.tel", channel_tel());
    folder.write("channel.qlcards",
                 "HYDRO_TIMESTEP 60\nDURATION_RUN 1\nUSE_WALL_FRICTION_TERMS OFF\n"
                 "MANNINGS_N_CONSTANT 0.025\nTURBULENCE_MODEL CONSTANT\n"
                 "EDDY_VISCOSITY_CONSTANT 0.01\nCALC_SEDIMENT_TRANSPORT ON\n"
                 "SEDIMENT_GRAIN_SIZE 0.2\nADAPTATION_LENGTH_TOTAL 100\n"
                 "MORPH_ACCEL_FACTOR 0\n" +
                     cards);
    std::istringstream no_input;
    SELECT_INPUT_FILE({(folder / "channel.qlcards").string()}, no_input, model);
    RunTimers timers;
    FLOW_INIT(model, timers);
    open_ends();
    set_flow();
  }

  // The west faces of the first column become a river string, the east faces of the last a
  // water-level string.
  void open_ends() {
    Boundaries& b = model.boundaries;
    std::vector<BoundaryEntry> walls, west_end, east_end;
    for (const BoundaryEntry& e : b.walls) {
      const int dir = model.grid.face_direction(e.cell, e.face);
      if (dir == west) {
        west_end.push_back(e);
      } else if (dir == east) {
        east_end.push_back(e);
      } else {
        walls.push_back(e);
      }
    }
    b.walls = walls;
    b.flux_strings.add_string(west_end);
    b.wse_strings.add_string(east_end);
  }

  // Uniform flow along +x; ghosts of the open ends carry it too.
  void set_flow() {
    FlowState& f = model.flow;
    const CellGrid& g = model.grid;
    for (int i = 1; i <= g.num_cells; ++i) {
      f.u(i) = u;
      f.v(i) = 0.0f;
      f.uv(i) = u;
      f.zb(i) = -depth;
      f.p(i) = 0.0f;
    }
    FLOW_STATE_REFRESH(model);
    for (int i = 1; i <= g.num_active_cells; ++i) {
      for (int k = 1; k <= g.ncface(i); ++k) {
        const int dir = g.face_direction(i, k);
        f.face_flux(i, k) = dir == east || dir == west ? u * depth * g.ds(i, k) : 0.0f;
        f.face_depth(i, k) = depth;
      }
    }
  }

  void run_steps(int steps) {
    Model& m = model;
    m.clock.ramp_factor = 1.0f;
    m.clock.time_hours = 10.0;
    for (int s = 0; s < steps; ++s) {
      const SedimentContext context{m.grid,     m.hydro,        m.boundaries,
                                    m.sediment, m.sed_profiles, m.clock};
      KrylovWorkspace* work = m.flow_work.krylov_ready ? &m.flow_work.krylov : nullptr;
      ASSERT_TRUE(SEDIMENT(context, m.flow, m.sed, m.waves, m.equation, work).ok());
      m.flow.h1 = m.flow.h;
    }
  }

  int cell(int i, int j) const { return (j - 1) * ni + i; }
};

// The equilibrium concentration of 0.2 mm sand: inflow at capacity keeps the whole channel at
// the capacity of each formula.
TEST(SedimentChannel, CarriesTheCapacityOfEachFormula) {
  const char* formulas[] = {"LUND-VARNOK", "VAN_RIJN", "WATANABE", "SOULSBY", "WU"};
  const float expected[] = {0.588f, 0.427f, 0.319f, 0.533f, 0.256f};
  for (int f = 0; f < 5; ++f) {
    Channel channel(std::string("TRANSPORT_FORMULA ") + formulas[f] + "\n");
    channel.run_steps(20);
    const SedimentState& sed = channel.model.sed;
    for (int i : {1, 15, 30}) {
      const int c = channel.cell(i, 2);
      EXPECT_NEAR(sed.Ctk(c, 1), expected[f], 0.02f * expected[f]) << formulas[f] << " cell " << i;
      EXPECT_NEAR(sed.Ctk(c, 1), sed.Ctkstar(c, 1), 1e-4f * expected[f]) << formulas[f];
    }
  }
}

// Inflow at f times capacity relaxes toward capacity over the adaptation length, whatever the
// speed: with 10 m cells and a length of 100 m, C/C* = 1 + (f - 1) 1.1^-i in cell i.
TEST(SedimentChannel, InflowRelaxesOverTheAdaptationLength) {
  struct Case {
    const char* cards;
    float f;
    float speed;  // m/s
  };
  const Case cases[] = {{"SEDIMENT_INFLOW_BC CLEAR_WATER\n", 0.0f, 1.0f},
                        {"SEDIMENT_INFLOW_LOADING_FACTOR 0.5\n", 0.5f, 1.0f},
                        {"SEDIMENT_INFLOW_LOADING_FACTOR 1.5\n", 1.5f, 1.0f},
                        {"SEDIMENT_INFLOW_BC CLEAR_WATER\n", 0.0f, 0.6f}};
  for (const Case& c : cases) {
    Channel channel(std::string("TRANSPORT_FORMULA VAN_RIJN\n") + c.cards, c.speed);
    channel.run_steps(30);
    const SedimentState& sed = channel.model.sed;
    for (int i = 1; i <= ni; ++i) {
      const int cell = channel.cell(i, 2);
      const float ratio = sed.Ctk(cell, 1) / sed.Ctkstar(cell, 1);
      EXPECT_NEAR(ratio, 1.0f + (c.f - 1.0f) * std::pow(1.1f, -static_cast<float>(i)), 0.01f)
          << c.cards << c.speed << " m/s, cell " << i;
    }
  }
}

// Clear water erodes the bed: in every step the sand lost by the bed is the sand that leaves
// at the outlet plus what the water column gains.
TEST(SedimentChannel, BedLossEqualsOutflowPlusStorage) {
  Channel channel(
      "TRANSPORT_FORMULA VAN_RIJN\nSEDIMENT_INFLOW_BC CLEAR_WATER\nMORPH_ACCEL_FACTOR 1\n");
  Model& m = channel.model;
  const SedimentSettings& s = m.sediment;
  for (int step = 1; step <= 5; ++step) {
    channel.run_steps(1);
    const SedimentState& sed = m.sed;
    double bed = 0.0, storage = 0.0, outflow = 0.0;
    for (int i = 1; i <= m.grid.num_active_cells; ++i) {
      const double area = m.grid.cell_area(i);
      bed -= static_cast<double>(sed.dz(i)) * area * s.sed_density * (1.0 - s.sed_porosity);
      storage += area * depth *
                 (static_cast<double>(sed.Ctk(i, 1) / sed.total_load_corr(i, 1)) -
                  static_cast<double>(sed.Ctk1(i, 1) / sed.total_load_corr1(i, 1)));
    }
    for (int j = 1; j <= nj; ++j) {
      outflow +=
          m.clock.dt * speed * depth * dx * static_cast<double>(sed.Ctk(channel.cell(ni, j), 1));
    }
    EXPECT_GT(bed, 0.0);
    EXPECT_NEAR(bed, outflow + storage, 0.01 * outflow) << "step " << step;
    // The balance report closes on the same sums, for the step and for the run.
    const SedimentContext context{m.grid,     m.hydro,        m.boundaries,
                                  m.sediment, m.sed_profiles, m.clock};
    const SedimentBalance balance = SED_BALANCE_REPORT(context, m.flow, m.sed);
    EXPECT_GT(balance.efflux, 0.0);
    EXPECT_LT(balance.erosion, 0.0);
    EXPECT_LT(std::fabs(balance.percent_error), 1.0) << "step " << step;
    EXPECT_LT(std::fabs(balance.cumulative_percent_error), 1.0) << "step " << step;
  }
}

// Clear water for an hour over a graded bed of 0.15, 0.3 and 0.6 mm sand and an empty fourth
// class: in every step each class's loss from the bed is its outflow plus its storage, within
// a percent of the total outflow, and the mixing layer's fractions sum to 1.
TEST(SedimentChannel, GradedBedLossEqualsOutflowPlusStorageByClass) {
  Channel channel(
      "TRANSPORT_FORMULA VAN_RIJN\nSEDIMENT_INFLOW_BC CLEAR_WATER\nMORPH_ACCEL_FACTOR 1\n"
      "MULTIPLE_GRAIN_SIZES 4 0.15 0.3 0.6 1.2\nBED_COMPOSITION_INPUT HISTOGRAM\n"
      "SEDIMENT_SIZE_CLASS_FRACTIONS 4 1 1 1 0\n");
  Model& m = channel.model;
  const SedimentSettings& s = m.sediment;
  ASSERT_EQ(m.sed.nsed, 4);
  ASSERT_GE(m.sed.nlayers, 4);
  for (int step = 1; step <= 60; ++step) {
    channel.run_steps(1);
    const SedimentState& sed = m.sed;
    double total_outflow = 0.0;
    double bed[5] = {}, storage[5] = {}, outflow[5] = {};
    for (int k = 1; k <= 4; ++k) {
      for (int i = 1; i <= m.grid.num_active_cells; ++i) {
        const double area = m.grid.cell_area(i);
        bed[k] -=
            static_cast<double>(sed.dzk(i, k)) * area * s.sed_density * (1.0 - s.sed_porosity);
        storage[k] += area * depth *
                      (static_cast<double>(sed.Ctk(i, k) / sed.total_load_corr(i, k)) -
                       static_cast<double>(sed.Ctk1(i, k) / sed.total_load_corr1(i, k)));
      }
      for (int j = 1; j <= nj; ++j) {
        outflow[k] +=
            m.clock.dt * speed * depth * dx * static_cast<double>(sed.Ctk(channel.cell(ni, j), k));
      }
      total_outflow += outflow[k];
    }
    for (int k = 1; k <= 4; ++k) {
      EXPECT_NEAR(bed[k], outflow[k] + storage[k], 0.01 * total_outflow)
          << "class " << k << " step " << step;
    }
    EXPECT_LT(std::fabs(bed[4]), 1e-6 * total_outflow) << "the empty class stays empty";
    for (int i = 1; i <= m.grid.num_active_cells; ++i) {
      double sum = 0.0, change = 0.0;
      for (int k = 1; k <= 4; ++k) {
        sum += static_cast<double>(sed.pbk(i, k, 1));
        change += static_cast<double>(sed.dzk(i, k));
      }
      EXPECT_NEAR(sum, 1.0, 1e-5) << "cell " << i;
      EXPECT_NEAR(change, static_cast<double>(sed.dz(i)), 1e-6 * std::fabs(sed.dz(i)) + 1e-12);
    }
  }
}

// Clear water over 5 cm of sand on rock: through twelve hours the bed near the inlet wears down
// to the rock but cuts less than 2 mm into it, single-size or graded, in every advection scheme.
TEST(SedimentChannel, ClearWaterStopsAtTheHardBottom) {
  const char* beds[] = {"",
                        "MULTIPLE_GRAIN_SIZES 3 0.15 0.3 0.6\nBED_COMPOSITION_INPUT HISTOGRAM\n"
                        "SEDIMENT_SIZE_CLASS_FRACTIONS 3 1 1 1\n"};
  for (const char* bed : beds)
    for (const char* scheme : {"HYBRID", "EXPONENTIAL", "HLPA"}) {
      SCOPED_TRACE(bed);
      Channel channel(std::string("ADVECTION_SCHEME ") + scheme +
                      "\nTRANSPORT_FORMULA VAN_RIJN\nSEDIMENT_INFLOW_BC CLEAR_WATER\n"
                      "MORPH_ACCEL_FACTOR 1\n" +
                      bed);
      Model& m = channel.model;
      m.sed.hard_bottom_cells.clear();
      for (int i = 1; i <= m.grid.num_active_cells; ++i) {
        m.sed.hardzb(i) = m.flow.zb(i) - 0.05f;
        m.sed.hard_bottom_cells.push_back(i);
      }
      channel.run_steps(720);
      float deepest = 1.0f;
      for (int i = 1; i <= m.grid.num_active_cells; ++i) {
        deepest = std::min(deepest, m.flow.zb(i) - m.sed.hardzb(i));
      }
      EXPECT_GT(deepest, -0.002f) << scheme;
      const int inlet = channel.cell(1, 2);
      EXPECT_LT(m.flow.zb(inlet) - m.sed.hardzb(inlet), 0.002f) << scheme;
    }
}

// A pit in the bed draws bed load from its neighbours: the downslope source is positive in the
// pit, negative around it, conserves mass, and is off with a slope coefficient below 1e-4.
TEST(SedimentChannel, BedLoadSlidesIntoAPit) {
  for (const char* cards : {"", "SLOPE_COEFFICIENT 0\n"}) {
    Channel channel(std::string("TRANSPORT_FORMULA VAN_RIJN\n") + cards);
    Model& m = channel.model;
    const int pit = channel.cell(15, 2);
    m.flow.zb(pit) -= 0.2f;
    channel.run_steps(1);
    const SedimentState& sed = m.sed;
    double total = 0.0;
    for (int i = 1; i <= m.grid.num_active_cells; ++i) {
      total += static_cast<double>(sed.Sb(i, 1) * m.grid.cell_area(i));
    }
    if (*cards != 0) {
      EXPECT_EQ(sed.Sb(pit, 1), 0.0f);
      continue;
    }
    EXPECT_GT(sed.Sb(pit, 1), 0.0f);
    for (int c :
         {channel.cell(14, 2), channel.cell(16, 2), channel.cell(15, 1), channel.cell(15, 3)}) {
      EXPECT_LT(sed.Sb(c, 1), 0.0f);
    }
    EXPECT_EQ(sed.Sb(channel.cell(5, 2), 1), 0.0f);
    EXPECT_NEAR(total, 0.0, 1e-6 * static_cast<double>(sed.Sb(pit, 1) * m.grid.cell_area(pit)));
  }
}

// With the bed-slope friction on, the friction's slope factor is that of the bed as the step
// leaves it, not of the bed the run started from: sqrt(1 + zbx^2 + zby^2) on a tilted bed.
TEST(SedimentChannel, SlopeFrictionFollowsTheBed) {
  Channel channel("TRANSPORT_FORMULA VAN_RIJN\nBED_SLOPE_FRICTION_FACTOR ON\n");
  Model& m = channel.model;
  ASSERT_EQ(m.flow.bed_slope_factor.size(), m.grid.num_cells);
  EXPECT_EQ(m.flow.bed_slope_factor(channel.cell(15, 2)), 1.0f);
  constexpr float zbx = 0.005f, zby = 0.05f;
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= ni; ++i) {
      m.flow.zb(channel.cell(i, j)) +=
          zbx * (static_cast<float>(i) - 15.0f) * dx + zby * (static_cast<float>(j) - 2.0f) * dx;
    }
  }
  channel.run_steps(1);
  const float expected = std::sqrt(1.0f + zbx * zbx + zby * zby);
  for (int i = 2; i < ni; ++i) {
    EXPECT_NEAR(m.flow.bed_slope_factor(channel.cell(i, 2)), expected, 1e-6f) << i;
  }
}

// Steady waves across the channel stir the sand and drive a wave-induced transport along their
// direction; where the load is at capacity the actual rate is the potential one, and over a
// uniform bed between walls it changes no bed.
TEST(SedimentChannel, ConstantWavesAcrossTheChannelCarrySand) {
  Channel calm("TRANSPORT_FORMULA LUND-VARNOK\n");
  calm.run_steps(20);
  Channel waves(
      "TRANSPORT_FORMULA LUND-VARNOK\nWAVE_INDUCED_SED_TRANS ON\nCONSTANT_WAVE_HEIGHT 0.5\n"
      "CONSTANT_WAVE_PERIOD 6\nCONSTANT_WAVE_DIRECTION 90\n");
  waves.run_steps(20);
  const SedimentState& sed = waves.model.sed;
  ASSERT_TRUE(sed.wave_active);
  const int c = waves.cell(15, 2);
  EXPECT_GT(waves.model.waves.Worb(c), 0.1f);
  EXPECT_GT(std::fabs(sed.Ctkstar(c, 1) - calm.model.sed.Ctkstar(c, 1)),
            0.02f * calm.model.sed.Ctkstar(c, 1));
  EXPECT_GT(sed.Qws(c, 1), 0.0f);
  EXPECT_NEAR(sed.wave_transport_rate(c, 1), sed.Qws(c, 1), 0.01f * sed.Qws(c, 1));
  for (int j = 1; j <= nj; ++j) {
    EXPECT_NEAR(sed.Sb(waves.cell(15, j), 1), 0.0f, 1e-6f * waves.model.sediment.sed_density);
  }
}

// Under Watanabe's formula the wave stress adds to the current's along its direction: waves
// that follow the current stir more sand than waves that oppose it, and waves across it add
// their stress at right angles.
TEST(SedimentChannel, WatanabeWavesFollowingTheCurrentStirMoreThanOpposingOnes) {
  float capacity[3] = {};
  const char* directions[] = {"0", "90", "180"};
  for (int d = 0; d < 3; ++d) {
    Channel channel(std::string("TRANSPORT_FORMULA WATANABE\nCONSTANT_WAVE_HEIGHT 0.5\n"
                                "CONSTANT_WAVE_PERIOD 6\nCONSTANT_WAVE_DIRECTION ") +
                    directions[d] + "\n");
    channel.run_steps(1);
    ASSERT_TRUE(channel.model.sed.wave_active);
    capacity[d] = channel.model.sed.CtstarP(channel.cell(15, 2), 1);
  }
  EXPECT_GT(capacity[0], capacity[1]);
  EXPECT_GT(capacity[1], capacity[2]);
}

// A cliff steeper than the angle of repose slides until no slope exceeds it, and the bed keeps
// its volume.
TEST(SedimentChannel, AvalanchingFlattensACliffAndKeepsTheVolume) {
  Channel channel("USE_AVALANCHING ON\nAVALANCHE_MAX_ITERATIONS 5000\n");
  Model& m = channel.model;
  const CellGrid& g = m.grid;
  for (int j = 1; j <= nj; ++j) {
    for (int i = 1; i <= 15; ++i) m.flow.zb(channel.cell(i, j)) = -depth + 12.0f;
  }
  double before = 0.0;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    before += static_cast<double>(m.flow.zb(i) * g.cell_area(i));
  }
  const SedimentContext context{m.grid, m.hydro, m.boundaries, m.sediment, m.sed_profiles, m.clock};
  const int sweeps = AVALANCHE_BED(context, m.sed, m.flow);
  EXPECT_LT(sweeps, 5000);
  double after = 0.0, moved = 0.0;
  const float repose = std::tan(32.0f * 3.14159265f / 180.0f);
  for (int i = 1; i <= g.num_active_cells; ++i) {
    after += static_cast<double>(m.flow.zb(i) * g.cell_area(i));
    const float start = g.cell_x(i) < 150.0f ? -depth + 12.0f : -depth;
    moved += 0.5 * std::fabs(static_cast<double>((m.flow.zb(i) - start) * g.cell_area(i)));
    for (int k = 1; k <= g.ncface(i); ++k) {
      const int nb = g.face_neighbor(i, k);
      if (nb > g.num_active_cells) continue;
      const float slope = std::fabs(m.flow.zb(i) - m.flow.zb(nb)) / g.face_center_distance(i, k);
      EXPECT_LT(slope, repose + 1e-3f) << "cell " << i;
    }
  }
  EXPECT_GT(moved, 0.0);
  EXPECT_NEAR(after, before, 1e-4 * moved);
}

}  // namespace
}  // namespace quenlo2d
