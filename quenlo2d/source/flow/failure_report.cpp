/*
 * Turns the state of one cell into text: a header saying which equation failed and where goes to
 * the message log, then a block of label and value lines goes first to the console and then to the
 * diagnostic output.
 */
#include "flow/failure_report.hpp"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "common/log.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

void EQUATION_ERROR_REPORT(const CellGrid& grid, const FlowState& flow, float grav,
                           const Equation& eq, int p, int equation, bool with_indices) {
  // Cell centres are held in the grid's local frame, so they are converted before being printed as
  // coordinates.
  const WorldPoint at = world_from_local(grid, grid.cell_x(p), grid.cell_y(p));
  std::vector<std::string> header{"", fmt::format("ERROR in solving equation: {}", equation),
                                  fmt::format("Cell ID: {}", grid.mapid(p)),
                                  fmt::format("Coordinates: {} {}", at.x, at.y)};
  if (with_indices) header.push_back(fmt::format(" i: {}, j: {}", grid.cell_i(p), grid.cell_j(p)));
  for (const std::string& line : header) log::message(line);
  std::string faces;
  // The number of faces varies from cell to cell, so this line is built in a loop; a cell with six
  // faces prints six coefficients.
  for (int k = 1; k <= grid.ncface(p); ++k) faces += fmt::format(" {}", eq.acoef(p, k));
  // Labels and values alternate, and each value line must keep the order of the names above it.
  const std::vector<std::string> block{
      "u(i),v(i),uv(i),u1(i),v1(i)",
      fmt::format(" {} {} {} {} {}", flow.u(p), flow.v(p), flow.uv(p), flow.u1(p), flow.v1(p)),
      "zb(i),p(i)/grav,h(i),h1(i)",
      fmt::format(" {} {} {} {}", flow.zb(p), flow.p(p) / grav, flow.h(p), flow.h1(p)),
      "(acoef(i,k),k=1,ncface(i))",
      faces,
      "su(i),sp(i)",
      fmt::format(" {} {}", eq.su(p), eq.sp(p)),
      "cfrict(i),forcex(i),forcey(i)",
      fmt::format(" {} {} {}", flow.cfrict(p), flow.forcex(p), flow.forcey(p)),
      "idry(i),idry1(i)",
      fmt::format(" {} {}", flow.idry(p), flow.idry1(p)),
      "vis(i),uelwc(i)",
      fmt::format(" {} {}", flow.vis(p), flow.uelwc(p)),
  };
  for (const std::string& line : block) log::console(line);
  for (const std::string& line : block) log::diagnostic(line);
}

}  // namespace quenlo2d
