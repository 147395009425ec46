#pragma once
// The finite-volume step shared by salinity, suspended sand and cohesive sediment: upwind
// advection with the mean face discharges of an interval and horizontal diffusion, balanced over
// each computed cell's water volume. Concentrations are single precision; geometry, volumes and
// discharge sums double.

#include "state/cells.hpp"
#include "state/flow.hpp"

namespace flowhs {

struct ScalarTransport {
  Array<float> conc_new;         // new value of the last update
  Array<float> diffusivity;      // horizontal diffusion coefficient, m²/s
  Array<double> volume;          // water volume at the last update, m³
  Array<double> sum_qx, sum_qy;  // face discharge × step since the last update, m³/m
  Array<float> flux_x, flux_y;   // flux through the west and south faces, conc·m³/s
};

// Arrays for every cell, the volumes from the level `eta`.
ScalarTransport make_scalar_transport(const Cells& cells, const Array<double>& eta);

// Adds this step's new face discharges of every cell, ghosts included, to the sums.
void add_discharges(const FlowState& flow, double hydro_dt, ScalarTransport& st);

// Turns the sums into the interval's mean discharges.
void mean_discharges(double elapsed, ScalarTransport& st);

// Advances `conc` of the computed cells over `elapsed` seconds and clears the sums. The east and
// north faces onto ghost cells carry the upwind flux of the ghost's discharge, as the west and
// south ones do, so what flows out through a boundary takes its load along. Each computed cell
// starts from `held` (what it holds, conc·m³) when given, else from `conc` times its volume.
void ADVECT_AND_DIFFUSE(const Cells& cells, const FlowState& flow, float elapsed,
                        ScalarTransport& st, Array<float>& conc,
                        const Array<double>* held = nullptr);

// Cells that are not computed (the cells of water-level strings) take the value of a computed
// neighbour, east or west and then north or south; with none, an active one.
void fill_uncomputed_cells(const Cells& cells, Array<float>& conc);

// Water volumes after the bed has changed.
void refresh_volumes(const Cells& cells, const Array<double>& etan, ScalarTransport& st);

}  // namespace flowhs
