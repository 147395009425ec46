#pragma once
// Boundary cell strings as the grid connectivity and the flow solver read them: each kind is one
// flat list of entries, string after string, with the position at which each string begins.
#include <string>
#include <vector>

#include "common/array.hpp"

namespace quenlo2d {

// One face of a boundary cell.
struct BoundaryEntry {
  int cell = 0;       // active cell
  int face = 0;       // face slot of the cell that leads out of the grid
  int direction = 0;  // direction code of that face
};

// Strings of one kind: entries(first(s) .. first(s+1)-1) belong to string s (s from 1).
struct StringList {
  std::vector<BoundaryEntry> entries;  // flat, from index 0
  std::vector<int> first{0};           // first[s-1] is where string s begins; size count+1
  int count() const { return static_cast<int>(first.size()) - 1; }
  int begin_of(int s) const { return first[static_cast<std::size_t>(s - 1)]; }
  int end_of(int s) const { return first[static_cast<std::size_t>(s)]; }
  void add_string(const std::vector<BoundaryEntry>& cells) {
    entries.insert(entries.end(), cells.begin(), cells.end());
    first.push_back(static_cast<int>(entries.size()));
  }
};

// One tidal gate: cells that open and close together, the weir that carries the flow through
// them and the schedule of their opening.
struct TidalGate {
  std::vector<int> cells;  // computational cell numbers (the gate positions)
  float elevation = 0.0f;  // m; the bed of the gate cells is raised to at least this
  int direction = 0;       // face direction code of the gate's front, 1..4 (0: none)
  float coef = 0.0f;       // first weir factor
  float width = 0.0f;      // second weir factor (the two multiply)
  float crest = 0.0f;      // crest elevation, m
  // Schedule 1 (periodic), h: open from open_start for open_duration in every period.
  float open_start = 0.0f, period = 0.0f, open_duration = 0.0f;
  // Schedule 2 (windows), h: open within [window_start, window_start + window_duration].
  std::vector<float> window_start, window_duration;
  std::vector<int> open;  // per cell: 1 while open, rebuilt by the wetting and drying
  int opposite() const { return direction >= 1 && direction <= 4 ? (direction + 1) % 4 + 1 : 0; }
};

// Water-level slot types.
enum class WseSlotType : int { series = 1, tidal = 2, nested_with_velocity = 3, nested = 4 };

struct Boundaries {
  std::vector<BoundaryEntry> walls;              // ghost faces that belong to no string
  StringList flux_strings;                       // river inflow
  StringList wse_strings;                        // water level
  StringList crossshore_strings;                 // cross-shore
  std::vector<int> crossshore_string_direction;  // direction code per cross-shore string
  std::vector<int> crossshore_wse_slot;          // water-level string of each offshore end
  std::vector<int> crossshore_wse_entry;         // its position in the flat water-level list
  std::vector<TidalGate> tidal_gates;
  int tidal_gate_scheme = 0;  // 1 periodic, 2 windows; any other value: the gates never open

  // Values of the current time, by water-level slot s at [s-1] (one slot per string):
  std::vector<int> wse_string_type;             // WseSlotType
  std::vector<float> wse_value;                 // boundary water level, m (ramped)
  std::vector<float> wse_u_value, wse_v_value;  // nested velocities of type-3 slots, m/s
  // By flat water-level entry e at [e]:
  // Per-entry level and velocity of type-3 slots on the older input route, whose snapshots give
  // each entry its own values (empty on the card route), m and m/s:
  std::vector<float> wse_entry_value;
  std::vector<float> wse_entry_u, wse_entry_v;
  std::vector<float> wse_string_level;  // level carried along the string, m
  // By flat cross-shore entry e at [e]:
  std::vector<float> crossshore_level;            // m
  std::vector<float> crossshore_u, crossshore_v;  // longshore current of the entry, m/s
  // Pressure-correction coefficient of each level entry's face (m·s: flux per unit of the
  // correction across it), by flat entry, for the faces whose flux answers the level within the
  // iterations; 0 where the face's flux is given (a nested inflow, an inflowing longshore
  // current, a cross-shore string without rotation) or a side is dry. Formed at every iteration.
  std::vector<float> wse_face_coefficient, crossshore_face_coefficient;
  // Every boundary face: walls, flux, water level, cross-shore, in that order.
  quenlo::Array<int> boundary_face_cell, boundary_face_index, boundary_face_direction;
  int boundary_face_count = 0;
};

}  // namespace quenlo2d
