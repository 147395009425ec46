/*
 * Prints the numbers behind a failed transport step to the console, for the cell given in the
 * failure record, and changes no state. Both reports read the work arrays and cell records as the
 * step left them, so they must run before another step overwrites them. A failing step returns
 * before its end-of-step copy, so D, qx, qy and Bst are still old-level values.
 */
#include "transport/net_failure.hpp"

#include <fmt/format.h>

#include "common/log.hpp"

namespace flowhs {

namespace {

void line(const std::string& label, double value) {
  quenlo::log::console(fmt::format(" {} {}", label, value));
}

}  // namespace

void DISP_ERROR_CTSTAR(const NetFailureReportInput& in) {
  const int i = in.failure.cell;
  const Cells& c = in.cells;
  const auto& net = in.state.net;
  // Discharges sit on west and south faces, so a cell's east and north faces are read from those
  // neighbours.
  const int e = c.neighbor(i, east), n = c.neighbor(i, north);
  quenlo::log::console("");
  quenlo::log::console(fmt::format(" Col {}, Row {}", c.cell_col(i), c.cell_row(i)));
  line("Uc", in.state.work.Uc(i));
  line("Uw", in.waves_on ? static_cast<double>(in.waves.wave_orbital_velocity(i)) : 0.0);
  line("qx", net(i).qx);
  line("qx(nce)", net(e).qx);
  line("qy", net(i).qy);
  line("qy(ncn)", net(n).qy);
  // This is the old-level depth; depth plus etan below gives the new one, so the two can differ.
  line("totdepth", net(i).D);
  line("depthn", c.depth(i));
  line("etan", in.flow.etan(i));
}

void DISP_ERROR_CTN(const NetFailureReportInput& in) {
  const int i = in.failure.cell;
  const Cells& c = in.cells;
  const auto& net = in.state.net;
  const NetWork& w = in.state.work;
  const NetFailure& f = in.failure;
  const int n = c.neighbor(i, north), e = c.neighbor(i, east);
  const int s = c.neighbor(i, south), wc = c.neighbor(i, west);
  // Cells count from 1; a neighbour number of zero or less prints as 0.0.
  const auto at = [&](int k, double NetRecord::*field) { return k > 0 ? net(k).*field : 0.0; };
  quenlo::log::console("");
  quenlo::log::console(fmt::format(" Col {}, row {}", c.cell_col(i), c.cell_row(i)));
  const char* names[5] = {"(i)", "(ncn)", "(nce)", "(ncs)", "(ncw)"};
  // Same order as the labels above.
  const int cells5[5] = {i, n, e, s, wc};
  for (int k = 0; k < 5; ++k) line(std::string("Ct") + names[k], at(cells5[k], &NetRecord::Ct));
  for (int k = 0; k < 5; ++k) line(std::string("rs") + names[k], at(cells5[k], &NetRecord::rs));
  line("Bst", net(i).Bst);
  line("Ctstar", net(i).Ctstar);
  line("Kc", w.Kc(i));
  line("Ast", w.Ast(i));
  line("net(i)%D", net(i).D);
  line("Dn(i)", w.Dn(i));
  line("etan ", in.flow.etan(i));
  line("depth ", c.depth(i));
  const auto group = [&](const char* name, double value, const char* a, double va, const char* b,
                         double vb) {
    quenlo::log::console("");
    line(name, value);
    line(a, va);
    line(b, vb);
  };
  quenlo::log::console("");
  line("En", f.En);
  line("E", f.E);
  line("S", f.S);
  // Normally FX = (F(nce) − F(i))/dx: 0.05 and 0.02 over 10 m give 0.003. Outflow through an open
  // side uses the cell's own Ct instead.
  group("FX", f.FX, "F(i)", w.F(i), "F(nce)", w.F(e));
  group("GY", f.GY, "G(i)", w.G(i), "G(ncn)", w.G(n));
  group("MX", f.MX, "M(i)", w.M(i), "M(nce)", w.M(e));
  group("NY", f.NY, "N(i)", w.N(i), "N(ncn)", w.N(n));
  group("SBX", f.SBX, "SBXP(i)", w.SBXP(i), "SBXP(nce)", w.SBXP(e));
  group("SBY", f.SBY, "SBYP(i)", w.SBYP(i), "SBYP(ncn)", w.SBYP(n));
}

}  // namespace flowhs
