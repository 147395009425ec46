#pragma once
// The one list of what a restart file holds: the datasets of the group "Datasets", each with its
// units and the cell fields it is written from and read back into. The writer walks the list in
// order, and the reader reads every entry of it; a model that adds state to the restart adds
// its lines to `restart_fields`.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/array.hpp"
#include "grid/cell_grid.hpp"
#include "sediment/sediment_settings.hpp"
#include "sediment/sediment_state.hpp"
#include "state/cell_waves.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

inline constexpr const char* kRestartGroup = "Datasets/";

// Entries of one kind: when one is absent from a start-up file, the reader skips the later
// entries of its kind (a bed is read whole or not at all).
enum class RestartKind {
  single,
  concentration,
  thickness,
  fraction,
  faces,
  dry_cells,
  salinity,
  load_correction,
  wall_friction,
  waves
};

// The waves on the cells at a coupling time of a run with the wave model inside: the wave state
// the next wave run starts from, and, with sediment, the cells wet since the last wave run
// (1 wet). What a hot start read, held until the coupling is set up.
struct RestartWaves {
  WaveFields fields;
  // The near-bed orbital velocity (m/s) and the wave length (m) of the moment, as the step
  // left them for the bed shear and the sand.
  quenlo::Array<float> orbital_velocity, wave_length;
  quenlo::Array<float> wet_since_wave_run;
  // With sediment, the wave model's still-water depth on its own grid (ni x nj, m), which each
  // wave run takes from the moved bed where the flow was wet since the run before; empty where
  // the file holds none.
  quenlo::Array2<float> wave_still_depth;
  bool found = false;
};

// The group of the restart file that holds the wave grid's fields, and its still depth.
inline constexpr const char* kWaveGridGroup = "Wave_Grid";
inline constexpr const char* kWaveStillDepth = "Still_Depth";

struct RestartField {
  std::string name;
  const char* units;
  std::span<float> x;       // the field over every cell, or its x component
  std::span<float> y = {};  // the y component of a vector
  bool negated = false;     // stored as minus the field (a depth from a bed level)
  RestartKind kind = RestartKind::single;
  // What the reader does when the dataset is absent; by default the field keeps its value.
  std::function<void()> when_missing = {};
  const char* found_text = nullptr;  // the reader's line for a dataset found, before its path
};

// The state that a restart carries. The sediment and salinity fields are null while those
// models are not in the run.
struct RestartState {
  FlowState& flow;
  quenlo::Array<float>* salinity = nullptr;  // ppt
  // The salinity of the water each cell holds (ppt): in a dry cell that of its film, which its
  // shown salinity (its wet neighbours' mean) is not. Null without salinity.
  quenlo::Array<float>* film_salinity = nullptr;
  SedimentState* sediment = nullptr;  // the bed level and the sediment state
  const SedimentSettings* sediment_settings = nullptr;
  // Set by the reader when the file gives no concentration: the start computes equilibrium.
  bool conc_from_equilibrium = false;
  // Set by the reader when the file lacks the faces' fluxes and velocities (the faces then start
  // from the cells) or the wet flags and films (they start from the levels).
  bool faces_from_cells = false;
  bool films_from_levels = false;
  // The wet flags of the step, 1 wet and 0 dry: those the step began with, which its levels
  // no longer give where a cell has just filled or emptied.
  quenlo::Array<float> wet_flags;
  // The wall friction velocity of each face slot, 0 where the face has never met a wall: the
  // file's form of FlowState::ustar_wall. Sized and filled only in a run with wall friction.
  FaceArray<float> wall_friction;
  // The ghost across each boundary face of an active cell, as the step left it: gravity times
  // its level (m^2/s^2) and its velocity (m/s), 0 where the face has no ghost behind it. What
  // the boundaries set there during the step, which the next step reads before it sets them
  // again.
  FaceArray<float> ghost_p, ghost_u, ghost_v;
  FaceArray<float> ghost_salinity;    // ppt, with salinity
  bool salinity_from_cells = false;   // the file lacks the films' and ghosts' salinity
  bool load_correction_read = false;  // the sediment's total-load correction came from the file
  // The longshore current of each cross-shore string entry (m/s, flow axes) by its face slot,
  // which the strings' balance starts each step from; sized only in a run with such strings.
  FaceArray<float> longshore_u, longshore_v;
  // The waves of a coupling time; null when the file holds none (no wave model in the run, or a
  // restart between coupling times). The reader clears `found` when they are absent.
  RestartWaves* waves = nullptr;
  bool with_wet_since_wave_run = false;  // the sediment's wet record is kept with them
};

// The fields that the file holds in another form than the flow, before a write: the wet flags,
// the ghosts by face slot and, with `wall_friction`, the wall friction by face slot.
void gather_restart_forms(const CellGrid& grid, const FlowState& flow, bool wall_friction,
                          RestartState& state);
// Sizes those fields before a read.
void size_restart_forms(const FlowState& flow, bool wall_friction, RestartState& state);
// The ghosts behind the boundary faces take the values the file kept of them.
void scatter_ghosts(const CellGrid& grid, const RestartState& state, FlowState& flow);
// The ghosts' salinity, and the films' (the previous level of every cell), after a read.
void scatter_salinity(const CellGrid& grid, const RestartState& state,
                      quenlo::Array<float>& salinity, quenlo::Array<float>& previous);
// The wall friction read back into the flow, after a read: faces with a value take it.
void scatter_wall_friction(const RestartState& state, FlowState& flow);

// The datasets in the order they are written: water pressure and currents, the bed, the
// concentrations, each layer's thickness and class fractions, the salinity; then the rest of
// what the next step reads: the faces' fluxes and velocities (a face field is one dataset per
// face slot, "Face_Flux (1)" ...), the wet flags and films of the cells, with wall friction the
// walls' friction velocities, and at a coupling time the waves. Files written before these were
// stored lack them and still read.
std::vector<RestartField> restart_fields(RestartState& state);

}  // namespace quenlo2d
