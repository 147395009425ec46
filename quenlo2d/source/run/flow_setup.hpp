#pragma once
// The set-up stages of the flow run that this folder owns.
#include "run/model.hpp"

namespace quenlo2d {

// The telescoping grid when its file exists, else the grid file; then the friction input by type
// and the connectivity.
void BUILD_GRID(Model& model);

// The hydrodynamic starting state: velocities, previous levels, friction in all three forms,
// iteration counts, threads and the adaptive-step bounds.
void HYDRO_INIT(const CellGrid& grid, HydroSettings& hydro, Clock& clock, FlowState& flow);

// The hydrodynamic settings report.
void HYDRO_PRINT(const Model& model);

}  // namespace quenlo2d
