#pragma once
// Tecplot block files of the whole grid: a snapshot file that holds the latest state, and a
// history file that gains one zone, titled by the time in hours, at each history step.
#include <memory>
#include <string>

#include "common/files.hpp"
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

// What the blocks show besides the flow; a null pointer leaves the variables out.
struct TecplotFields {
  const CellGrid& grid;
  const FlowState& flow;
  const quenlo::Array<float>* salinity = nullptr;  // ppt
  // The wave fields of a run with inline waves: stresses x and y, height, period, orbital
  // velocity, direction (rad, flow frame) and dissipation.
  const quenlo::Array<float>* waves[7] = {};
  const quenlo::Array<float>* wind_stress_x = nullptr;  // N/m^2
  const quenlo::Array<float>* wind_stress_y = nullptr;
  const quenlo::Array<float>* air_pressure = nullptr;  // Pa
};

// The history file, open from its first zone to the end of the run.
struct TecplotHistory {
  std::unique_ptr<quenlo::OutputFile> file;
};

// Rewrites the snapshot file with the present state.
void TECPLOT_SNAPSHOT(const TecplotFields& fields, const std::string& file);

// Adds one zone at `time` (s); the first call replaces any old history file.
void TECPLOT_HISTORY(const TecplotFields& fields, const std::string& file, double time,
                     TecplotHistory& history);

// One block: title, variables, zone line and the values of every cell, ghosts included.
std::string tecplot_block(const TecplotFields& fields, const std::string& zone_line, bool history);

}  // namespace quenlo2d
