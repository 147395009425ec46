#pragma once
// The hydrodynamic state of the explicit scheme. Levels and depths are double; fluxes, velocities
// and coefficients single. `qx` and `u` belong to the west face of their cell, `qy` and `v` to its
// south face; the rest to the cell centre. Every array has ncells_total entries.

#include <cstdint>

#include "common/array.hpp"

namespace flowhs {

using quenlo::Array;
using quenlo::Array2;

struct FlowState {
  Array<double> eta, etan;  // water level at the current and the new time level, m above datum
  Array<float> qx, qy;      // unit discharge on the west and south faces, m²/s, + toward +x, +y
  Array<float> qxn, qyn;    // the same at the new time level
  Array<float> u, v;        // velocity on the west and south faces, m/s
  Array<float> eddy_viscosity;  // horizontal eddy viscosity, m²/s
  Array<float> wave_friction;   // wave part of the squared friction speed, m²/s² (with waves)
  Array<std::uint8_t> wet;      // 1 wet, 0 dry
  Array<float> rho_rel;         // density relative to fresh water (-)
  // Momentum fluxes per unit width: xx and yy through the centre, yx and xy through the
  // south-west corner, m³/s². Present when advection or mixing is on.
  Array<float> flux_xx, flux_yy, flux_yx, flux_xy;
  // Scratch of the continuity step: 1 where a cell would give more water in the step than it
  // holds above the film; then, only in a run where that happens, the share of its outflow that
  // each cell can give (-).
  Array<std::uint8_t> short_of_water;
  Array<float> outflow_share;
};

// Surface and wave forcing that the momentum step reads, per cell. A run without wind,
// pressure, radiation stress or wave datasets has none of these fields: all would stay 0.
struct CellForcing {
  Array<float> wind_stress_x, wind_stress_y;  // kinematic wind stress, m²/s²
  Array<float> pressure_head;                 // atmospheric pressure as metres of water
  Array2<float> wave_force;                   // (ncells_total, 2) x and y wave force, m²/s²

  bool on() const { return !wind_stress_x.empty(); }
};

// Wave fields read from the wave model's datasets, interpolated to the clock, per cell; present
// only in a run with wave datasets.
struct CellWaves {
  Array<float> wave_height;            // depth-limited and ramped, m
  Array<float> wave_period;            // s
  Array<float> wave_direction;         // degrees, grid-relative
  Array<float> wave_dissipation;       // ramped
  Array<int> wave_breaking;            // 1 breaking, 0 not
  Array<float> wave_length;            // m; 1 where there is no wave
  Array<float> wave_orbital_velocity;  // near-bed amplitude, m/s
};

}  // namespace flowhs
