/*
 * Scans su, sp and the face coefficients of each active cell for NaN and stops only after the last
 * cell, so one run reports them all.
 */
#include "run/equation_check.hpp"

#include <cmath>
#include <iostream>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "flow/failure_report.hpp"

namespace quenlo2d {

void CHECK_EQUATION(const CellGrid& g, const FlowState& flow, float grav, const Equation& e, int eq,
                    bool with_indices, const std::function<void()>& write_debug_datasets) {
  bool found = false;
  for (int i = 1; i <= g.num_active_cells; ++i) {
    auto check = [&](float value) {
      // Infinity passes this test; only NaN counts as bad.
      if (!std::isnan(value)) return;
      EQUATION_ERROR_REPORT(g, flow, grav, e, i, eq, with_indices);
      found = true;
    };
    check(e.su(i));
    check(e.sp(i));
    for (int k = 1; k <= g.ncface(i); ++k) check(e.acoef(i, k));
  }
  if (!found) return;
  // An empty function is allowed and skips the dump; calling it would throw.
  if (write_debug_datasets) write_debug_datasets();
  quenlo::log::console(" Press <RETURN> to continue");
  quenlo::log::flush();
  quenlo::wait_for_return(std::cin);
  quenlo::stop_run("an equation holds values that are not numbers");
}

}  // namespace quenlo2d
