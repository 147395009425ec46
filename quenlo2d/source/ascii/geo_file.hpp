#pragma once
// The grid file (.geo) lists every cell, active and ghost, with its centre, water level, bed and
// friction value and its size and face count, then every face of every active cell with its
// neighbour and direction, then the origin and angle of the grid. The boundary file (.bnd) lists
// the boundary faces in four groups: walls, flux strings, water-level strings and cross-shore
// strings, each face as a cell and the number of one of its faces.
#include <filesystem>

#include "common/records.hpp"
#include "grid/cell_grid.hpp"
#include "state/boundaries.hpp"
#include "state/flow_state.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

struct GeoTarget {
  CellGrid& grid;
  FlowState& flow;
  Boundaries& boundaries;
  SteeringSettings& steering;  // receives the origin and angle of the file
};

// Reads the grid file from its second record (the counts are read and the cell arrays made) and
// then the whole boundary file. `friction_input_type` says what the friction column holds:
// 1 a drag coefficient, 2 Manning's n, 3 a roughness height (stored as a roughness length, a
// thirtieth of it). The water levels become p with the run's gravity `grav`.
void READ_GEO_FILE(quenlo::TextReader& geo, const std::filesystem::path& bnd_file,
                   int friction_input_type, float grav, GeoTarget target);

}  // namespace quenlo2d
