#pragma once
// The sediment state of a run: what is carried from step to step, per cell, per cell and class,
// and per cell, class and layer. The set-up sizes and fills it once; the sediment step updates
// it. Cells run over the active cells and then the ghost cells; class 1 .. nsed; layer 1 is the
// mixing layer.
#include <vector>

#include "common/array.hpp"
#include "sediment/sed_strings.hpp"
#include "state/cell_waves.hpp"
#include "state/face_array.hpp"

namespace quenlo2d {

using quenlo::Array;
using quenlo::Array2;
using quenlo::Array3;

struct SedimentState {
  int nsed = 1;
  int nlayers = 1;

  // Per class.
  Array<float> grain_diameter;   // dk, m
  Array<float> fall_velocity;    // ws, m/s
  Array<float> dstar_class;      // dimensionless grain size
  Array<float> taucr_class;      // critical bed shear stress, N/m^2
  Array<float> class_limits;     // nsed + 1 bounds, m
  Array<float> class_limits_ln;  // their natural logarithms

  // Per cell and class.
  Array2<float> Ctk, Ctk1;           // total-load concentration now and at the last step, kg/m^3
  Array2<float> Ctkstar;             // capacity in the actual bed, kg/m^3
  Array2<float> CtstarP;             // capacity of a bed of the class alone, kg/m^3
  Array2<float> suspended_fraction;  // suspended share of the capacity
  Array2<float> hiding_factor;       // hiding and exposure, 1 on a single-size bed
  Array2<float> total_load_corr;     // total-load correction, now
  Array2<float> total_load_corr1;    // and at the last step
  Array2<float> Sb;                  // bed-slope and wave-driven source, kg/m^2/s
  Array2<float> bedslope_coef;       // bed-slope transport coefficient
  Array2<float> pbk1;                // mixing-layer fractions at the start of the step
  Array2<float> dzk;                 // bed change carried by each class, m
  Array2<float> pbk_exch;            // fractions crossing the bottom of the mixing layer
  Array2<float> Qws, wave_transport_rate;  // wave-induced rate, m^2/s (wave transport on only)

  Array3<float> pbk;  // (cell, class, layer) class fractions of each layer

  Array2<float> db, db1;  // (cell, layer) layer thicknesses now and at the step start, m

  // Per cell.
  Array<float> dz;          // bed change of the current step, m, deposition positive
  Array<float> zb1;         // bed elevation at the start of the step, m
  Array<float> zb_initial;  // bed elevation at a cold start, m
  // The part of the bed changes that the single-precision bed elevation could not hold, m: the
  // bed is zb plus this, and it is added to the next change, so that no small change is lost.
  Array<float> bed_remainder;
  Array<float> alphat;                  // total-load adaptation coefficient
  Array<float> mixing_layer_thickness;  // m
  Array<float> hardzb;                  // hard-bottom elevation, m; -999 where there is none
  Array<float> d16_cell, d35_cell, d50_cell, d84_cell, d90_cell;  // m
  Array<float> dstar_cell, fall_velocity_cell;
  Array<float> total_suspended_fraction;              // concentration-weighted suspended share
  Array<float> total_concentration, total_capacity;   // kg/m^3
  Array<float> total_transport_x, total_transport_y;  // m^2/s of grains
  Array<float> adapt_length_total_cell, adapt_length_bed_cell, adapt_length_susp_cell;  // m
  FaceArray<float> face_diffusivity;  // sediment diffusivity of each face, m^2/s

  std::vector<int> hard_bottom_cells;        // active cells with a hard bottom
  std::vector<float> hard_bottom_elevation;  // of the dataset's cells, in grid-file order, m

  SedStrings sed_strings;  // sediment flux and source strings with their rate series

  bool wave_active = false;     // waves act on the transport
  bool constant_waves = false;  // the constant-wave cards give them (no wave model runs)

  // Sand carried out through the boundaries since the run began, m³ of grains, net; a restart
  // file keeps it.
  double sed_balance_cumulative = 0.0;

  // Iteration scalars of the latest step.
  float errCtk = 0.0f;
  float errpbk = 0.0f;
  float tlcf_constant = 0.25f;
  bool first_step = true;  // no sediment step has run yet
};

}  // namespace quenlo2d
