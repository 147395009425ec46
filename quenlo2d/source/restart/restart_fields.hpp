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
#include "coupling/steering_restart.hpp"
#include "grid/cell_grid.hpp"
#include "sediment/sediment_settings.hpp"
#include "sediment/sediment_state.hpp"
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
  ghost_faces,
  dry_cells,
  salinity,
  load_correction,
  wall_friction,
  waves,          // those of the next steering time
  waves_between,  // those of the last steering time and in force
};

// The group of the restart file that holds the wave model's state on its own grid and the
// steering clock: the still depth as the float property "Still_Depth" (with its two sizes in
// "Size"), the clock as the double property "Steering_Clock", the ghost cells' waves as the float
// property "Ghost_Waves".
inline constexpr const char* kWaveGridGroup = "Wave_Grid";
inline constexpr const char* kWaveStillDepth = "Still_Depth";
inline constexpr const char* kSteeringClock = "Steering_Clock";
inline constexpr const char* kGhostWaves = "Ghost_Waves";

// The group that holds, in a run with sediment, the sand carried out through the boundaries
// since the run began (m³ of grains, net), the double property "Boundary_Efflux": the running
// sediment balance of a restarted run goes on from it.
inline constexpr const char* kSedimentBalanceGroup = "Sediment_Balance";
inline constexpr const char* kBoundaryEfflux = "Boundary_Efflux";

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
  // The memory of each boundary face that its ghost keeps (m/s; the faces beyond north and east
  // boundaries), 0 elsewhere; the flux that the ghost holds of the face (m^3/s) and its eddy
  // viscosity (m^2/s).
  FaceArray<float> ghost_face_velocity, ghost_face_flux, ghost_viscosity;
  bool ghost_faces_read = false;      // the file held the ghosts' face memory and viscosity
  FaceArray<float> ghost_salinity;    // ppt, with salinity
  bool salinity_from_cells = false;   // the file lacks the films' and ghosts' salinity
  bool load_correction_read = false;  // the sediment's total-load correction came from the file
  bool suspended_share_read = false;  // and the suspended share of the load
  // The longshore current of each cross-shore string entry (m/s, flow axes) by its face slot,
  // which the strings' balance starts each step from; sized only in a run with such strings.
  FaceArray<float> longshore_u, longshore_v;
  // The coupling's state in a run with the wave model inside, null in any other run. The reader
  // sets what it found.
  SteeringRestart* waves = nullptr;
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
// The ghosts' face memory and eddy viscosity, after a read.
void scatter_ghost_faces(const CellGrid& grid, const RestartState& state, FlowState& flow);
// The wall friction read back into the flow, after a read: faces with a value take it.
void scatter_wall_friction(const RestartState& state, FlowState& flow);

// The datasets in the order they are written: water pressure and currents; with sediment the
// bed, the concentrations, each layer's thickness and class fractions, and what the next step
// reads of the last (the total-load correction, the bed remainder, the bed change and the
// suspended share); with salinity the cells', the films' and the ghosts' salinity; the faces'
// fluxes and velocities (a face field is one dataset per face slot, "Face_Flux (1)" ...), the
// ghosts, the wet flags and films, with cross-shore strings their longshore currents and with
// wall friction the walls' friction velocities; with the wave model inside, the waves on the
// cells. Files written before some of these were kept lack them and still read.
std::vector<RestartField> restart_fields(RestartState& state);

}  // namespace quenlo2d
