#pragma once
// The whole model of one run. Only the routines of this folder see all of it; every other
// routine takes the parts it reads and writes.
#include <optional>

#include "boundary/boundary_series.hpp"
#include "boundary/tidal_constituents.hpp"
#include "common/records.hpp"
#include "coupling/steering_step.hpp"
#include "flow/flow_work.hpp"
#include "flow/vegetation.hpp"
#include "grid/cell_grid.hpp"
#include "output/global_output.hpp"
#include "output/observation_series.hpp"
#include "output/output_cards.hpp"
#include "output/statistics.hpp"
#include "output/tecplot.hpp"
#include "restart/hotstart_settings.hpp"
#include "restart/restart_fields.hpp"
#include "salinity/salinity_settings.hpp"
#include "salinity/salinity_state.hpp"
#include "sediment/profile_tables.hpp"
#include "sediment/sediment_settings.hpp"
#include "sediment/sediment_state.hpp"
#include "state/boundaries.hpp"
#include "state/boundary_forcing.hpp"
#include "state/clock.hpp"
#include "state/flow_state.hpp"
#include "state/output_switches.hpp"
#include "state/settings.hpp"
#include "weather/weather_state.hpp"
#include "weather/wind_settings.hpp"

namespace quenlo2d {

// One group of observation-cell output as the settings report shows it.
struct ObservationGroupReport {
  bool on = false;
  double increment = 0.0;  // s
};

struct Model {
  RunFiles files;
  SteeringSettings steering;
  HydroSettings hydro;
  ForcingSwitches forcing_switches;
  StartDate start_date;
  Clock clock;
  CellGrid grid;
  FlowState flow;
  Equation equation;
  AtmosphericForcing forcing;
  WindSettings wind;
  WeatherState weather;
  Boundaries boundaries;
  BoundaryForcing boundary_forcing;
  TidalConstituents tides;
  OutputSwitches output;
  SedimentSettings sediment;
  SedimentState sed;          // sized by the sediment set-up when sediment is on
  ProfileTable sed_profiles;  // the total-load correction's profile table
  SalinitySettings salinity;
  SalinityState sal;  // sized by the salinity set-up when salinity is on
  // The water-level file of the ASCII route, open while it has snapshots to give.
  std::optional<quenlo::TextReader> wse_feed;
  BoundaryCards boundary_cards;    // the boundary cards as read
  BoundarySeries boundary_series;  // the strings' cells and series from the parameter file
  OutputSettings output_settings;  // time lists, output groups, observation cells
  OutputBuffers output_buffers;
  VegetationSettings vegetation;
  CellWaves waves;    // the wave state of the cells (runs with waves)
  Coupling coupling;  // steering, the wave model, its grid and the roller
  FlowWork flow_work;
  bool coldstart = true;
  bool debug_mode = false;    // each assembled equation is checked for values that are not numbers
  bool obs_cells_on = false;  // observation cells are written
  // Time series, flow rate, transport and bed groups of the observation cells.
  ObservationGroupReport observation_groups[4];
  double last_output_time = -1.0;  // h; outputs are written only after this time
  HotStartSettings hotstart;
  HotStartSchedule hotstart_schedule;
  Statistics statistics;
  ObservationSet observation_series;  // the observation groups ready to sample
  TecplotHistory tecplot_history;
  quenlo::Array<float> output_scratch;  // one field of the text outputs
};

}  // namespace quenlo2d
