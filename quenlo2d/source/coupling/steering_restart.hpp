#pragma once
// The coupling's state between two wave runs as a restart file keeps it, and its return at a
// hot start: the waves on the cells at the last and at the next steering time and those in force,
// the steering clock, and what the next wave run reads of the wave model's own state.
#include <vector>

#include "coupling/coupling_state.hpp"
#include "grid/cell_grid.hpp"
#include "state/cell_waves.hpp"

namespace quenlo2d {

struct Coupling;

// The coupling's state at the end of a step, the cells' fields by active cell.
struct SteeringRestart {
  WaveFields older, newer;                  // the waves at the last and at the next steering time
  WaveFields now;                           // those in force: limited by the depth and ramped
  quenlo::Array<float> wave_angle;          // rad, flow frame, of the waves in force
  quenlo::Array<float> wave_length;         // m
  quenlo::Array<float> orbital_velocity;    // m/s, near the bed
  quenlo::Array<float> wet_since_wave_run;  // 1 where the cell was wet since the last wave run
  // With sediment, the wave model's still depth on its own grid (ni x nj, m), which the next
  // wave run takes from the moved bed; empty where the file holds none.
  quenlo::Array2<float> still_depth;
  // The ghost cells' waves, which no dataset of the cells holds: for each ghost in turn the
  // eight fields of the older, the newer and the present state and the present angle. Empty
  // where the file holds none; the ghosts then take the waves of their boundary cells.
  std::vector<float> ghost_waves;
  SteeringClock clock;
  int steering_cycle = 0;  // the wave runs made so far, the first at the run's origin
  // What a restart file gave: the waves of the next steering time (all that files of a coupling
  // time held before the rest was kept), and the rest of the state with the clock.
  bool newer_found = false;
  bool between_found = false;

  void resize(int n);
};

// The values that `ghost_waves` holds for each ghost cell.
inline constexpr int kGhostWaveValues = 3 * 8 + 1;

// The state to keep, from the cells' waves and the coupling.
SteeringRestart kept_steering(const CellGrid& grid, const CellWaves& waves,
                              const Coupling& coupling, int steering_cycle, bool sediment_on);

// Puts a restored state back: the active cells take its fields and the ghost cells theirs, or
// without them those of the cell they stand beside; the clock and the wave model's still depth
// follow.
void restore_steering(const CellGrid& grid, const SteeringRestart& kept, bool sediment_on,
                      CellWaves& waves, Coupling& coupling);

}  // namespace quenlo2d
