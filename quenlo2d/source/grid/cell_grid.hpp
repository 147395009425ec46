#pragma once
// The cell grid: active cells 1..num_active_cells, then ghost cells up to num_cells; faces per
// cell 1..ncface (4 on a regular cell, 5 or 6 at a refinement transition).
#include <cstdint>

#include "common/array.hpp"
#include "state/face_array.hpp"

namespace quenlo2d {

struct CellGrid {
  int num_active_cells = 0;
  int num_cells = 0;            // active plus ghost cells; length of every per-cell array
  int grid_file_cells = 0;      // cells of the grid file, active or not
  int ni = 0, nj = 0;           // columns and rows of a structured grid
  float mean_cell_area = 0.0f;  // m^2 over the active cells
  int num_simple_cells = 0, num_joint_cells = 0;
  float grid_angle = 0.0f;                           // degrees, as stored
  float grid_origin_x = 0.0f, grid_origin_y = 0.0f;  // world position of the local origin, m

  quenlo::Array<float> cell_x, cell_y;    // centre in local coordinates, m
  quenlo::Array<float> cell_dx, cell_dy;  // size along local x and y, m
  quenlo::Array<float> cell_area;         // m^2
  quenlo::Array<std::int8_t> ncface;      // faces in use
  quenlo::Array<int> mapid;               // file id of each active cell
  quenlo::Array<int> cell_i, cell_j;      // column and row on a structured grid
  FaceArray<int> face_neighbor;           // the cell across the face; 0 for none
  FaceArray<std::int8_t> face_direction;  // 1 north, 2 east, 3 south, 4 west
  FaceArray<std::int8_t> idjface;         // the neighbour's face that points back
  FaceArray<float> ds;                    // face length, m
  FaceArray<float> face_weight;           // share of the neighbour in a face value
  FaceArray<float> face_center_distance;  // m
  FaceArray<float> face_length_over_distance;
  quenlo::Array<int> file_cell_index;          // file id -> active cell, 0 when not active
  quenlo::Array<int> simple_cells;             // four faces and four regular neighbours
  quenlo::Array<int> joint_cells;              // at or beside a refinement transition
  quenlo::Array<std::int8_t> flux_ghost_flag;  // 1 for a ghost behind a river string
  quenlo::Array<std::int8_t> gate_mask;        // 0 in tidal-gate cells, 1 elsewhere
  quenlo::Array<int> parent;  // parent active cell of each ghost, 0 for active cells

  bool is_ghost(int cell) const { return cell > num_active_cells; }
};

// World coordinates from local and back; the angle is in degrees as stored.
struct WorldPoint {
  double x = 0.0, y = 0.0;
};
WorldPoint world_from_local(const CellGrid& grid, float x, float y);
WorldPoint local_from_world(const CellGrid& grid, double x, double y);

}  // namespace quenlo2d
