#include "run/equation_check.hpp"

#include <fmt/format.h>

#include <cmath>
#include <iostream>
#include <string>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"

namespace quenlo2d {

namespace {

// A label line and a free-format line of values.
void block(const char* label, const std::string& values) {
  quenlo::log::message(std::string(" ") + label);
  quenlo::log::message(" " + values);
}

}  // namespace

void EQUATION_ERROR_REPORT(const Model& m, int i, int eq) {
  const CellGrid& g = m.grid;
  const FlowState& f = m.flow;
  const Equation& e = m.equation;
  namespace log = quenlo::log;
  log::message("");
  log::message(fmt::format(" ERROR in solving equation: {}", eq));
  log::message(fmt::format(" Cell ID: {}", g.mapid.empty() ? 0 : g.mapid(i)));
  const WorldPoint world = world_from_local(g, g.cell_x(i), g.cell_y(i));
  std::string where = fmt::format(" Coordinates: {} {}", world.x, world.y);
  if (!m.hydro.telescoping && m.files.card_file_input && !g.cell_i.empty()) {
    where += fmt::format(" i: {}, j: {}", g.cell_i(i), g.cell_j(i));
  }
  log::message(where);
  block("u(i),v(i),uv(i),u1(i),v1(i)",
        fmt::format("{} {} {} {} {}", f.u(i), f.v(i), f.uv(i), f.u1(i), f.v1(i)));
  block("zb(i),p(i)/grav,h(i),h1(i)",
        fmt::format("{} {} {} {}", f.zb(i), f.p(i) / grav, f.h(i), f.h1(i)));
  std::string coefficients;
  for (int k = 1; k <= g.ncface(i); ++k) coefficients += fmt::format("{} ", e.acoef(i, k));
  block("(acoef(i,k),k=1,ncface(i))", coefficients);
  block("su(i),sp(i)", fmt::format("{} {}", e.su(i), e.sp(i)));
  block("cfrict(i),forcex(i),forcey(i)",
        fmt::format("{} {} {}", f.cfrict(i), f.forcex(i), f.forcey(i)));
  block("idry(i),idry1(i)", fmt::format("{} {}", f.idry(i), f.idry1(i)));
  block("vis(i),uelwc(i)", fmt::format("{} {}", f.vis(i), f.uelwc(i)));
  log::flush();
}

void CHECK_EQUATION(const Model& m, int eq) {
  const CellGrid& g = m.grid;
  const Equation& e = m.equation;
  bool found = false;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    auto check = [&](float value) {
      if (!std::isnan(value)) return;
      EQUATION_ERROR_REPORT(m, i, eq);
      found = true;
    };
    check(e.su(i));
    check(e.sp(i));
    for (int k = 1; k <= g.ncface(i); ++k) check(e.acoef(i, k));
  }
  if (!found) return;
  quenlo::log::console(" Press <RETURN> to continue");
  quenlo::wait_for_return(std::cin);
  quenlo::stop_run("an equation holds values that are not numbers");
}

}  // namespace quenlo2d
