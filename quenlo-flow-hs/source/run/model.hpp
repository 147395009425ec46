#pragma once
// Everything a run of the explicit program holds. Only run/ sees the whole of it; every other
// routine takes the pieces it needs.

#include <memory>
#include "boundary/boundary_update.hpp"

#include "flow/structures.hpp"
#include "forcing/wave_forcing.hpp"
#include "output/observations.hpp"
#include "output/output_lists.hpp"
#include "output/solution_file.hpp"
#include "output/statistics.hpp"
#include "output/transport_statistics.hpp"
#include "state/boundaries.hpp"
#include "state/cells.hpp"
#include "state/clock.hpp"
#include "state/flow.hpp"
#include "state/forcing_records.hpp"
#include "state/settings.hpp"
#include "transport/transport_setup.hpp"

namespace flowhs {

struct ThreadCounts {
  int num_procs = 1;    // processors the threading runtime reports
  int max_threads = 1;  // the largest team it would start
};

struct Model {
  ThreadCounts threads;
  Settings settings;
  ModelValues values;
  Cells cells;
  Clock clock;
  FlowState flow;
  CellForcing forcing;
  CellWaves waves;
  Boundaries boundaries;
  ExtrapolationLists extrapolation;
  StructureFaces structures;
  WindCurveState wind_curve;
  GriddedWeather weather;
  WaveRecords wave_records;
  std::shared_ptr<WaveDatasetReader> wave_file;        // the wave datasets
  std::shared_ptr<WaveDatasetReader> rad_stress_file;  // the radiation-stress dataset
  Array<float> salinity;                               // ppt per cell, with salinity transport only
  TransportState transport;                            // sediment transport and bed change
  TransportStats transport_statistics;                 // with statistics and sediment on
  bool outputs_on = false;  // the global outputs are written (not in the in-memory cases)
  OutputLists output_lists;
  SolutionFile solution;
  Observations observations;
  int hot_start_record = 0;        // the record a hot start reads, from 1
  double next_auto_hot_start = 0;  // h
  SimStats statistics;
};

}  // namespace flowhs
