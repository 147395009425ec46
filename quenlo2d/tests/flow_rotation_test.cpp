// The flow under the earth's rotation: a closed basin left to itself only loses energy, and a
// uniform current turns through its inertial circle as the implicit step allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "flow/face_values.hpp"
#include "flow_case.hpp"
#include "state/constants.hpp"

namespace quenlo2d {
namespace {

using testing::FlowCase;
using testing::Layout;

// Potential energy of the departure from the mean level and kinetic energy, summed over the wet
// cells, J/(kg/m³).
double energy(const Model& m) {
  const CellGrid& g = m.grid;
  double mean = 0.0, area = 0.0, sum = 0.0;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    if (m.flow.idry(i) != 1) continue;
    mean += g.cell_area(i) * m.flow.p(i) / default_grav;
    area += g.cell_area(i);
  }
  mean /= area;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    if (m.flow.idry(i) != 1) continue;
    const double eta = m.flow.p(i) / default_grav - mean;
    const double u = m.flow.u(i), v = m.flow.v(i);
    sum += g.cell_area(i) * 0.5 * (default_grav * eta * eta + m.flow.h(i) * (u * u + v * v));
  }
  return sum;
}

// A 1 cm hump, 20 km across, in a closed basin of 10 × 10 cells of 2 km, 2 m deep, at latitude
// 60° with almost no bed friction. Rotation only exchanges energy between the two components, so
// the energy never rises above the start's, at a long step and at a short one. The test guards
// the cells' velocities against a pattern that their faces do not carry, which the Coriolis
// coupling would feed until the energy grows without bound.
TEST(FlowRotation, AClosedBasinOnlyLosesEnergy) {
  for (const auto& [dt, hours] : {std::pair{300, 72}, std::pair{60, 24}}) {
    Layout l;
    l.ni = 10;
    l.nj = 10;
    l.size = 2000.0f;
    l.depth = [](float, float) { return 2.0f; };
    FlowCase run(testing::layout_tel(l), "HYDRO_TIMESTEP " + std::to_string(dt) +
                                             "\nDURATION_RUN " + std::to_string(hours) +
                                             "\nAVERAGE_LATITUDE 60\nMANNINGS_N_CONSTANT 0.001\n");
    run.set_level([](float x, float y) {
      const float r2 = (x - 10000.0f) * (x - 10000.0f) + (y - 10000.0f) * (y - 10000.0f);
      return 0.01f * std::exp(-r2 / (2.0f * 20000.0f * 20000.0f));
    });
    const double start = energy(run.model);
    double most = start;
    FLOW_TIME_LOOP(run.model, [&](const Model& m) { most = std::max(most, energy(m)); });
    EXPECT_LE(most, start * (1.0 + 1.0e-4)) << "dt " << dt;
    EXPECT_LT(energy(run.model), start) << "dt " << dt;
  }
}

// The mean level of the active cells, m.
double mean_level(const Model& m) {
  const CellGrid& g = m.grid;
  double mean = 0.0, area = 0.0;
  for (int p = 1; p <= g.num_active_cells; ++p) {
    mean += g.cell_area(p) * m.flow.p(p) / default_grav;
    area += g.cell_area(p);
  }
  return mean / area;
}

// The energy the faces hold: the kinetic energy of each face's velocity over the water that
// lies half in each cell beside it (a face toward a ghost moves its cell's water on both sides,
// as its momentum does), and the potential energy of the cells about `level`, J/(kg/m³).
double face_energy(const Model& m, double level) {
  const CellGrid& g = m.grid;
  double sum = 0.0;
  for (int p = 1; p <= g.num_active_cells; ++p) {
    for (int k = 1; k <= g.ncface(p); ++k) {
      const int d = g.face_direction(p, k), n = g.face_neighbor(p, k);
      const bool ghost = n > g.num_active_cells;
      if (d != 3 && d != 4 && !ghost) continue;
      const int across = ghost ? p : n;
      const Array<float>& along = d % 2 == 1 ? g.cell_dx : g.cell_dy;
      const double water = 0.5 * g.ds(p, k) *
                           (m.flow.h(p) * g.cell_area(p) / along(p) +
                            m.flow.h(across) * g.cell_area(across) / along(across));
      const double u = m.flow.face_flux(p, k) / (g.ds(p, k) * m.flow.face_depth(p, k));
      sum += 0.5 * water * u * u;
    }
  }
  for (int p = 1; p <= g.num_active_cells; ++p) {
    const double eta = m.flow.p(p) / default_grav - level;
    sum += 0.5 * g.cell_area(p) * default_grav * eta * eta;
  }
  return sum;
}

// The same basin over months, at latitude 60° with almost no friction and at 30° with
// Manning's 0.025, and with a block of cells split into four against its north wall: once the
// hump's waves have died away the rotating water keeps what is left, and nothing makes it grow
// again. Neither the cells' energy rises above its lowest by more than 1e-4 of the start's, nor,
// at any step, the faces' own: the Coriolis force and the pressure do no work on the water
// between them. (When each face took the relaxed cell velocities' pressure sums with it, a
// cell-scale swirl grew from day 9 by a third a day, above the start's by day 37; when the two
// half faces of a larger cell at the block's edge carried fluxes of their own, a current along
// the block grew to a tenth of the start's energy in 30 days.)
TEST(FlowRotation, OverMonthsTheEnergyNeverRisesAgain) {
  struct Case {
    int dt, days;
    bool refined;
    const char* cards;
  };
  const char* const high = "AVERAGE_LATITUDE 60\nMANNINGS_N_CONSTANT 0.001\n";
  for (const Case& c : {Case{1800, 60, false, high},
                        Case{1800, 60, false, "AVERAGE_LATITUDE 30\nMANNINGS_N_CONSTANT 0.025\n"},
                        Case{300, 20, false, high}, Case{1800, 30, true, high}}) {
    Layout l;
    l.ni = 10;
    l.nj = 10;
    l.size = 2000.0f;
    l.depth = [](float, float) { return 2.0f; };
    if (c.refined) {
      l.i0 = 3;
      l.i1 = 7;
      l.j0 = 8;
      l.j1 = 10;
    }
    FlowCase run(testing::layout_tel(l), "HYDRO_TIMESTEP " + std::to_string(c.dt) +
                                             "\nDURATION_RUN " + std::to_string(24 * c.days) +
                                             "\n" + c.cards);
    run.set_level([](float x, float y) {
      const float r2 = (x - 10000.0f) * (x - 10000.0f) + (y - 10000.0f) * (y - 10000.0f);
      return 0.01f * std::exp(-r2 / (2.0f * 20000.0f * 20000.0f));
    });
    const double start = energy(run.model);
    double lowest = start, rise = 0.0, faces = face_energy(run.model, mean_level(run.model));
    double face_rise = 0.0;
    FLOW_TIME_LOOP(run.model, [&](const Model& m) {
      const double e = energy(m), f = face_energy(m, mean_level(m));
      lowest = std::min(lowest, e);
      rise = std::max(rise, e - lowest);
      face_rise = std::max(face_rise, f - faces);
      faces = f;
    });
    EXPECT_LE(rise, 1.0e-4 * start) << c.cards << "dt " << c.dt << (c.refined ? ", refined" : "");
    EXPECT_LE(face_rise, 1.0e-6 * start)
        << c.cards << "dt " << c.dt << (c.refined ? ", refined" : "");
  }
}

// The basin with a string that holds the level at datum on four cells of its west side: the
// hump's water leaves through it, and the faces' energy about the string's level never rises at
// any step over 60 days. (When the face toward the string's ghost turned the ghost's half of its
// water too, a swirl along the string grew from day 10 to four times the energy left there by
// day 60.)
TEST(FlowRotation, ALevelStringTakesTheEnergyAwayOverMonths) {
  Layout l;
  l.ni = 10;
  l.nj = 10;
  l.size = 2000.0f;
  l.depth = [](float, float) { return 2.0f; };
  const auto west = testing::cells_where(
      l, [](float x, float y) { return x < 2000.0f && y > 6000.0f && y < 14000.0f; });
  FlowCase run(testing::layout_tel(l),
               "HYDRO_TIMESTEP 1800\nDURATION_RUN 1440\nDURATION_RAMP 0\nAVERAGE_LATITUDE 60\n"
               "MANNINGS_N_CONSTANT 0.001\nPARAMS_FILE basin_mp.h5\n"
               "HDRIVER_CELLSTRING basin_mp.h5 \"West\"\n",
               {{"West", west, {0.0f, 10000.0f}, "WaterLevel", {0.0f, 0.0f}}});
  run.set_level([](float x, float y) {
    const float r2 = (x - 10000.0f) * (x - 10000.0f) + (y - 10000.0f) * (y - 10000.0f);
    return 0.01f * std::exp(-r2 / (2.0f * 20000.0f * 20000.0f));
  });
  const double start = face_energy(run.model, 0.0);
  double faces = start, face_rise = 0.0;
  FLOW_TIME_LOOP(run.model, [&](const Model& m) {
    const double f = face_energy(m, 0.0);
    face_rise = std::max(face_rise, f - faces);
    faces = f;
  });
  EXPECT_LE(face_rise, 1.0e-6 * start);
  EXPECT_LT(faces, 0.01 * start);
}

// A cell's centre, size and velocity at the end of a run, m and m/s.
struct CellVelocity {
  float x, y, size, u, v;
};

// Where a run left its vortex: the centre of the hump's energy, m, and every cell's velocity.
struct VortexEnd {
  double x = 0.0, y = 0.0;
  std::vector<CellVelocity> cells;
};

// A 1 cm hump, 20 km across, with its geostrophic current, about (x0, x0) in a closed basin of
// 2 m at 60° N with almost no friction, run for `days` on `layout`.
VortexEnd balanced_vortex(const Layout& layout, float x0, int days, const std::string& more = "") {
  FlowCase run(testing::layout_tel(layout),
               "HYDRO_TIMESTEP 3600\nDURATION_RUN " + std::to_string(24 * days) +
                   "\nAVERAGE_LATITUDE 60\nMANNINGS_N_CONSTANT 0.001\n" + more);
  constexpr float radius = 15000.0f;
  auto level = [x0](float x, float y) {
    return 0.01f * std::exp(-((x - x0) * (x - x0) + (y - x0) * (y - x0)) / (radius * radius));
  };
  const CellGrid& g = run.model.grid;
  const float c = default_grav / run.model.hydro.coriolis;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    const float x = g.cell_x(i), y = g.cell_y(i), slope = -2.0f * level(x, y) / (radius * radius);
    run.model.flow.u(i) = -c * slope * (y - x0);
    run.model.flow.v(i) = c * slope * (x - x0);
  }
  run.set_level(level);
  FLOW_TIME_LOOP(run.model);
  VortexEnd end;
  double sum = 0.0;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    end.cells.push_back(
        {g.cell_x(i), g.cell_y(i), g.cell_dx(i), run.model.flow.u(i), run.model.flow.v(i)});
    const double eta = run.model.flow.p(i) / default_grav;
    if (eta <= 0.0) continue;
    const double w = eta * eta * g.cell_area(i);
    end.x += w * g.cell_x(i);
    end.y += w * g.cell_y(i);
    sum += w;
  }
  end.x /= sum;
  end.y /= sum;
  return end;
}

// A square basin of n × n cells of 2 km, 2 m deep, with the block of columns and rows `block`
// (first and last column, first and last row) split into four.
Layout vortex_basin(int n, std::array<int, 4> block) {
  Layout l;
  l.ni = l.nj = n;
  l.size = 2000.0f;
  l.depth = [](float, float) { return 2.0f; };
  l.i0 = block[0];
  l.i1 = block[1];
  l.j0 = block[2];
  l.j1 = block[3];
  return l;
}

// The vortex centred on the west edge of a refined block, on 40 × 40 cells of 2 km. The faces
// across the edge turn the current as the cells beside them do, so it stays where it is, as on a
// uniform grid (when the faces took their rotation from an interpolation of the cells, it drifted
// 3 km north along the edge in 10 days). And it keeps its current: within 30 km of the centre no
// cell's velocity (a large cell's against the mean of the four it covers) departs from a run on
// 1 km cells by more than 1.2 times the most that the uniform 2 km grid's does (when the two half
// faces of each large cell beside the edge carried the same flux, a current sheared along the
// edge lost its shear there, and the refined grid departed 1.5 times as far).
TEST(FlowRotation, ABalancedVortexStaysOnARefinementEdge) {
  const Layout l = vortex_basin(40, {21, 30, 11, 30});
  const VortexEnd refined = balanced_vortex(l, 40000.0f, 10);
  EXPECT_LT(std::hypot(refined.x - 40000.0, refined.y - 40000.0), 300.0)
      << refined.x << ", " << refined.y;

  Layout coarse = l;
  coarse.i1 = coarse.j1 = -1;
  Layout fine = coarse;
  fine.ni = fine.nj = 80;
  fine.size = 1000.0f;
  const VortexEnd uniform = balanced_vortex(coarse, 40000.0f, 10);
  const VortexEnd reference = balanced_vortex(fine, 40000.0f, 10);
  // The 1 km run's cell that holds a point, by column and row.
  auto slot = [](float x, float y) {
    return static_cast<std::size_t>(y / 1000.0f) * 80 + static_cast<std::size_t>(x / 1000.0f);
  };
  std::vector<const CellVelocity*> at(std::size_t{80} * 80, nullptr);
  float top = 0.0f;
  for (const CellVelocity& c : reference.cells) {
    at[slot(c.x, c.y)] = &c;
    top = std::max(top, std::hypot(c.u, c.v));
  }
  // The largest departure from the 1 km run within 30 km of the centre, as a share of its top
  // speed; a 2 km cell against the mean of the four it covers.
  auto departure = [&](const VortexEnd& run) {
    double most = 0.0;
    for (const CellVelocity& c : run.cells) {
      if (std::hypot(c.x - 40000.0f, c.y - 40000.0f) > 30000.0f) continue;
      const float quarter = c.size > 1500.0f ? 500.0f : 0.0f;
      float u = 0.0f, v = 0.0f;
      for (const float dy : {-quarter, quarter}) {
        for (const float dx : {-quarter, quarter}) {
          u += 0.25f * at[slot(c.x + dx, c.y + dy)]->u;
          v += 0.25f * at[slot(c.x + dx, c.y + dy)]->v;
        }
      }
      most = std::max(most, static_cast<double>(std::hypot(c.u - u, c.v - v)));
    }
    return most / static_cast<double>(top);
  };
  EXPECT_LE(departure(refined), 1.2 * departure(uniform))
      << departure(refined) << " against the uniform grid's " << departure(uniform);
}

// The same vortex on 20 × 20 cells whose refined block's west edge runs through its centre, for
// two days, with the momentum relaxed by 0.8 and by 0.5: the converged steps, and so the runs, are
// the same within 1e-3 of the top speed (2e-5 measured). When the two half faces of a large cell
// kept α times the difference their small cells' velocities bring, the runs parted by 1.4 % of it.
TEST(FlowRotation, AVortexOnARefinementEdgeDoesNotDependOnTheMomentumRelaxation) {
  const Layout l = vortex_basin(20, {11, 16, 6, 15});
  const VortexEnd a = balanced_vortex(l, 20000.0f, 2, "RELAX_COEF 0.8 0.8 0.8\n");
  const VortexEnd b = balanced_vortex(l, 20000.0f, 2, "RELAX_COEF 0.5 0.5 0.8\n");
  ASSERT_EQ(a.cells.size(), b.cells.size());
  float top = 0.0f, most = 0.0f;
  for (std::size_t i = 0; i < a.cells.size(); ++i) {
    top = std::max(top, std::hypot(a.cells[i].u, a.cells[i].v));
    most = std::max(most, std::hypot(a.cells[i].u - b.cells[i].u, a.cells[i].v - b.cells[i].v));
  }
  EXPECT_LT(most, 1.0e-3f * top) << most << " of " << top;
}

// On a grid with a refined block beside a wall, the Coriolis force of every face between two
// wet cells, times the face's velocity and the water it holds, sums over the grid to nought
// but rounding, whatever the velocities.
TEST(FlowRotation, TheFacesRotationDoesNoWork) {
  Layout l;
  l.ni = l.nj = 8;
  l.size = 2000.0f;
  l.depth = [](float x, float y) { return 2.0f + 0.0001f * x - 0.00005f * y; };
  l.i0 = 3;
  l.i1 = 5;
  l.j0 = 6;
  l.j1 = 8;
  FlowCase run(testing::layout_tel(l),
               "HYDRO_TIMESTEP 600\nDURATION_RUN 1\n"
               "AVERAGE_LATITUDE 45\nMANNINGS_N_CONSTANT 0.001\n");
  run.set_level([](float x, float y) { return 0.01f * std::sin(x / 3000.0f + y / 7000.0f); });
  FLOW_TIME_LOOP(run.model);
  Model& m = run.model;
  const CellGrid& g = m.grid;
  const float f = m.hydro.coriolis;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    m.flow.u_face_mean(i) = face_mean_velocity(g, m.flow, i, Component::u);
    m.flow.v_face_mean(i) = face_mean_velocity(g, m.flow, i, Component::v);
  }
  double work = 0.0, scale = 0.0;
  for (int p = 1; p <= g.num_active_cells; ++p) {
    for (int k = 1; k <= g.ncface(p); ++k) {
      const int d = g.face_direction(p, k), n = g.face_neighbor(p, k);
      if ((d != 3 && d != 4) || n > g.num_active_cells) continue;
      const bool along_y = d == 3;
      const double water = 0.5 * g.ds(p, k) *
                           (face_water_per_length(g, m.flow, p, along_y) +
                            face_water_per_length(g, m.flow, n, along_y));
      const double u = m.flow.face_flux(p, k) / (g.ds(p, k) * m.flow.face_depth(p, k));
      const double w = water * u * face_coriolis(g, m.flow, f, p, k);
      work += w;
      scale += std::fabs(w);
    }
  }
  ASSERT_GT(scale, 0.0);
  EXPECT_LT(std::fabs(work), 1.0e-5 * scale);
}

// A uniform 0.1 m/s at the start in a closed basin of 21 × 21 cells of 100 km, 10 m deep, at
// latitude 60°, watched at the centre, which the walls' waves do not reach in two inertial
// periods. Backward Euler with the bed friction Cd·|U|/h turns the current each step by
// 1/(1 + (Cd·|U|/h + i·f)·Δt): the run's period is that of the same recursion within 1 %, and its
// speed after two periods is the recursion's within 3 %.
TEST(FlowRotation, InertialOscillationTurnsAsTheImplicitStepAllows) {
  const double f = 2.0 * earth_rotation_rate * std::sin(60.0 * std::numbers::pi / 180.0);
  const double period = 2.0 * std::numbers::pi / f;
  for (const double dt : {120.0, 600.0}) {
    Layout l;
    l.ni = 21;
    l.nj = 21;
    l.size = 100000.0f;
    l.depth = [](float, float) { return 10.0f; };
    FlowCase run(testing::layout_tel(l),
                 "HYDRO_TIMESTEP " + std::to_string(dt) + "\nDURATION_RUN " +
                     std::to_string(2.0 * period / 3600.0 + 0.3) + "\nAVERAGE_LATITUDE 60\n");
    for (int i = 1; i <= run.model.grid.num_cells; ++i) run.model.flow.u(i) = 0.1f;
    run.set_level([](float, float) { return 0.0f; });
    const auto middle = testing::cells_where(l, [](float x, float y) {
      return std::fabs(x - 1.05e6f) < 1.0f && std::fabs(y - 1.05e6f) < 1.0f;
    });
    ASSERT_EQ(middle.size(), 1u);
    const int centre = run.cell(middle[0]);
    std::complex<double> recursion(0.1, 0.0);
    std::vector<double> crossings, recursion_crossings;
    double previous_u = 0.1, previous_recursion = 0.1, previous_time = 0.0;
    double speed = 0.0, expected = 0.0;
    FLOW_TIME_LOOP(run.model, [&](const Model& m) {
      const double t = m.clock.time, u = m.flow.u(centre), v = m.flow.v(centre);
      const double drag = m.flow.cfrict(centre) / m.flow.h(centre) * dt;
      std::complex<double> next = recursion;
      for (int pass = 0; pass < 20; ++pass)
        next = recursion / (1.0 + drag * std::abs(next) + std::complex<double>(0.0, f * dt));
      recursion = next;
      auto cross = [&](double now, double before, std::vector<double>& list) {
        if ((now < 0.0) != (before < 0.0))
          list.push_back(previous_time + (t - previous_time) * before / (before - now));
      };
      cross(u, previous_u, crossings);
      cross(recursion.real(), previous_recursion, recursion_crossings);
      previous_u = u;
      previous_recursion = recursion.real();
      previous_time = t;
      if (t <= 2.0 * period) {
        speed = std::hypot(u, v);
        expected = std::abs(recursion);
      }
    });
    ASSERT_GE(crossings.size(), 4u) << "dt " << dt;
    ASSERT_EQ(crossings.size(), recursion_crossings.size()) << "dt " << dt;
    const double run_period = crossings.back() - crossings.front();
    const double recursion_period = recursion_crossings.back() - recursion_crossings.front();
    EXPECT_NEAR(run_period, recursion_period, 0.01 * recursion_period) << "dt " << dt;
    EXPECT_NEAR(speed, expected, 0.03 * expected) << "dt " << dt;
  }
}

}  // namespace
}  // namespace quenlo2d
