#pragma once
// State of the non-equilibrium total-load model: one depth-averaged total-load concentration per
// cell, relaxing towards the transport capacity over an adaptation length while the flow carries
// it, and the bed-change rate its exchange with the bed has summed since the last bed update.

#include <cstdint>

#include "common/array.hpp"
#include "transport/capacity.hpp"

namespace flowhs {

using quenlo::Array;
using quenlo::Array2;

// The lasting transport record of one cell, active or ghost. "Old level" is the state at the end
// of the previous transport step.
struct NetRecord {
  double Ctstar = 0;  // capacity (equilibrium) concentration of the step, volume fraction
  double Ct = 0;      // concentration at the start of the step
  double Ctn = 0;     // concentration at the end of the step (kept, and saved by the hot start)
  double D = 0;       // total depth at the old level, m
  double rs = 1;      // suspended share of the capacity, qs/qt
  double qx = 0;      // unit discharge through the west face at the old level, m²/s, + east
  double qy = 0;      // the same through the south face, + north
  double Bst = 0.75;  // total-load correction factor of the old level
  double rate = 0;    // bed-change rate summed since the last bed update, m/s, + erosion
};

// Options of the transport step, from the cards.
struct NetSettings {
  int capacity_formula = 1;   // 0 release Lund set, 1 Lund, 2 Watanabe, 3 van Rijn, 4 Wu
  int advection_scheme = 2;   // 0 off, 1 upwind, 2 hybrid linear/parabolic
  int inflow_bc = 0;          // 0 zero gradient, 1 equilibrium
  double loading_factor = 1;  // multiplier of the equilibrium inflow concentration
  double bed_load_scale = 1, susp_load_scale = 1;
  bool with_ripples = true;
  int adaptation_coeff_mode = 1;  // 1 Lin, 2 Armanini and di Silvio
  int adaptation_bed_mode = 2;    // 1 length in m, 2 a number of depths
  double adaptation_length_bed = 10.0;
  int adaptation_total_mode = 1;  // 0 fixed length, 1 max(Ls, Lb), 2 weighted by rs
  double adaptation_length_total = 20.0;
  bool variable_d50 = false;  // per-cell grain sizes, with hiding and exposure
  double hiding_exposure_coef = static_cast<double>(0.7f);
  double slope_coefficient = 0;  // bed-slope transport coefficient
  int bedslope_scheme = 3;       // full-option step only: 0 off, 1 higher bed, 3 mean (2 off)
  int diffusion_scheme = 1;      // full-option step only: 0 off
  double drying_depth = 0.05;    // m
  double sed_interval = 0;       // s, one transport step
  bool waves_on = false;
};

// Where a cell touches the outside, per active cell: column 1 for y, column 2 for x.
enum StencilCode : int {
  stencil_interior = 0,
  stencil_open_high = 1,    // north (y) or east (x) neighbour is a ghost of an open boundary
  stencil_open_low = 2,     // south or west, open
  stencil_closed_high = 3,  // north or east, closed
  stencil_closed_low = 4,   // south or west, closed
};

// Arrays of one transport step, allocated once with the state.
struct NetWork {
  Array<int> code;  // 1 dry before and after, 2 dried, 3 wetted, 4 wet before and after
  Array<double> Dn, Uc, Kc, Ast;
  Array<double> F, G;        // advective flux through the west and south faces, m²/s
  Array<double> M, N;        // diffusive term on the west and south faces (reversed sign), m²/s
  Array<double> SBXP, SBYP;  // bed-slope flux through the west and south faces, m²/s
  Array<double> ux, vy;      // velocity components of the cell, m/s
  Array<double> snapshot;    // depths at the start of an avalanching sweep, m
  // (ncells) 1 where the step capped a capacity, failed, or where the bed update limited the
  // change; read after the cell loop for the messages.
  Array<std::uint8_t> capped, failed, limited;
};

struct NetState {
  Array<NetRecord> net;             // (ncells_total)
  Array2<int> stencil_code;         // (ncells, 2) see StencilCode
  Array<double> hard_bottom_depth;  // (ncells) deepest depth the bed may reach, m; 1e6 none
  Array<double> qsx, qsy;           // (ncells) total-load transport rate, m²/s of sediment
  NetWork work;
};

}  // namespace flowhs
