// The flow under the earth's rotation: a closed basin left to itself only loses energy, and a
// uniform current turns through its inertial circle as the implicit step allows.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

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
