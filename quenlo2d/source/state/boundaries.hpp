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

struct TidalGate {
  std::vector<int> cells;
  float elevation = 0.0f;  // m
};

struct Boundaries {
  std::vector<BoundaryEntry> walls;              // ghost faces that belong to no string
  StringList flux_strings;                       // river inflow
  StringList wse_strings;                        // water level
  StringList crossshore_strings;                 // cross-shore
  std::vector<int> crossshore_string_direction;  // direction code per cross-shore string
  std::vector<int> crossshore_wse_slot;          // water-level string of each offshore end
  std::vector<int> crossshore_wse_entry;         // its position in the flat water-level list
  std::vector<TidalGate> tidal_gates;
  // Every boundary face: walls, flux, water level, cross-shore, in that order.
  quenlo::Array<int> boundary_face_cell, boundary_face_index, boundary_face_direction;
  int boundary_face_count = 0;
};

}  // namespace quenlo2d
