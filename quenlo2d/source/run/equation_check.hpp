#pragma once
// Debug mode: an assembled equation with a value that is not a number stops the run with a
// report of every bad cell, before the linear solver sees it.
#include "run/model.hpp"

namespace quenlo2d {

// The state of cell `cell` where equation `eq` (1 pressure correction, 2 U, 3 V) failed, to the
// console and the diagnostic file.
void EQUATION_ERROR_REPORT(const Model& model, int cell, int eq);

// Reports each bad value of `model.equation` over the active cells, then stops the run if there
// was any; returns only for a clean equation.
void CHECK_EQUATION(const Model& model, int eq);

}  // namespace quenlo2d
