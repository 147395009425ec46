#pragma once
// The steering cycle: at each steering time a wave run between the two transfers (or the next
// record of the wave datasets), and at every flow step the wave state of the cells interpolated
// in time, limited by the depth, given its wave length and orbital velocity, and ramped.
#include <array>
#include <string>

#include "boundary/boundary_series.hpp"
#include "boundary/tidal_constituents.hpp"
#include "coupling/coupling_state.hpp"
#include "coupling/roller.hpp"
#include "coupling/steering_restart.hpp"
#include "grid/cell_grid.hpp"
#include "state/boundaries.hpp"
#include "state/boundary_forcing.hpp"
#include "state/cell_waves.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"
#include "wave/run/wave_model.hpp"

namespace quenlo2d {

// Everything the coupling owns.
struct Coupling {
  SteeringClock clock;
  WaveGridCoupling wave_grid;
  RollerSettings roller;
  RollerGrid roller_grid;
  quenlo::wave::WaveModel wave;
};

// What the steering cycle reads of the rest of the model.
struct SteeringContext {
  const CellGrid& grid;
  const HydroSettings& hydro;
  const Boundaries& boundaries;
  const BoundarySeries& series;
  const TidalConstituents& tides;
  const std::string& grid_file;
  const std::string& case_path;
  double reference_time = 0.0;  // Julian days
  double time = 0.0;            // s
  float ramp_factor = 1.0f;
  bool sediment_on = false;
  bool coldstart = true;
  // The bed at the start (sediment runs), m: the waves' depth follows the bed's change from it.
  const quenlo::Array<float>* zb_initial = nullptr;
  // The level series of the ASCII route, slot by slot (null on the cards route), m.
  const FlatSeries* ascii_levels = nullptr;
  double start_time = 0.0;  // s, the run's start (a hot start's restored time)
};

// The mean water level over the water-level boundary slots at time t (s), ramped, m. The series
// slots take their levels from the cards' series, or on the ASCII route from `ascii_levels`.
float MEAN_BOUNDARY_WSE(const Boundaries& boundaries, const BoundarySeries& series,
                        const TidalConstituents& tides, double t, float ramp_factor,
                        const FlatSeries* ascii_levels = nullptr);

// One record of the run-mode-4 wave datasets into one wave state: each of the datasets that
// `fields` marks (height, period, direction, dissipation, forcing) is read on its own, and one
// without that record leaves only its own arrays unchanged. False when none holds the record;
// `time` is the record's time in the first dataset that holds it. Directions are read in
// degrees of the world frame and turned into the flow frame; the forcing is taken as it stands.
bool load_wave_record(const CellGrid& grid, const std::string& grid_file,
                      const SteeringSettings& steering, const WaveRecordFields& fields, int record,
                      WaveFields& target, float& time);

// The first wave run and the coupling's set-up (run mode 3), or the first two dataset records
// (run mode 4), leaving the steering state ready for the first step. In run mode 3 a hot start
// gives the coupling's state that its file held, if any (`restored`).
void STEERING_START(const SteeringContext& ctx, SteeringSettings& steering, const FlowState& flow,
                    CellWaves& waves, Coupling& coupling,
                    const SteeringRestart* restored = nullptr);

// Once per flow step while waves are active.
void STEERING_STEP(const SteeringContext& ctx, SteeringSettings& steering, const FlowState& flow,
                   CellWaves& waves, Coupling& coupling);

// The wave state of the current time from the older and newer states.
void waves_at_time(const CellGrid& grid, const FlowState& flow, double time, float ramp_factor,
                   const SteeringClock& clock, bool sediment_on, CellWaves& waves);

}  // namespace quenlo2d
