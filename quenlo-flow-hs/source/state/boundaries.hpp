#pragma once
// Open-boundary strings: their cells and time series (built once at set-up) and the cursors the
// per-step updates advance. Series times are hours; levels metres; velocities m/s; salinity ppt.
// Cell lists hold cell numbers of the explicit grid once the set-up has converted the file ids.

#include <array>
#include <vector>

#include "common/array.hpp"

namespace flowhs {

using quenlo::Array;
using quenlo::Array2;
using quenlo::Array3;

// One water-level string: one level series for all its cells.
struct HString {
  int interval = 1;    // the series interval in use, times(interval)..times(interval + 1)
  Array<int> cells;    // file order
  Array<float> times;  // h
  Array<float> level;  // m ("WaterLevel")
  int cell_count() const { return cells.size(); }
  int time_count() const { return times.size(); }
};

// One flow string: a flow per cell that the update multiplies by the cell count.
struct QString {
  int interval = 1;
  bool flux_in_y = false;   // true: the flow sets qy on south faces; false: qx on west faces
  Array<int> cells;         // the cells whose west (x) or south (y) face carries the flow
  Array<float> times;       // h
  Array<float> flow;        // m³/s per cell ("Flow")
  bool warned_dry = false;  // the all-dry warning has been given
  int cell_count() const { return cells.size(); }
  int time_count() const { return times.size(); }
};

// One multiple water-level string: one level series per cell, on shared times.
struct MultiHString {
  int interval = 1;
  Array<int> cells;
  Array<float> times;   // h
  Array2<float> level;  // (cell_count, time_count) m
  int cell_count() const { return cells.size(); }
  int time_count() const { return times.size(); }
};

// One water-level-and-velocity string: four velocity series (per side) per cell.
struct MultiVString {
  int interval = 1;
  Array<int> cells;
  Array<float> times;      // h
  Array3<float> velocity;  // (time_count, cell_count, 4) m/s, sides N, E, S, W
  int cell_count() const { return cells.size(); }
  int time_count() const { return times.size(); }
};

// The salinity series of one string.
struct SalinitySeries {
  int interval = 1;
  Array<float> times;     // h ("Sal_Times")
  Array<float> salinity;  // ppt ("Salinity")
};

// The along-boundary flux between consecutive cells of one water-level string, and the level
// change it has moved into each cell. Entry k is the pair (cell k, cell k + 1); entry n is 0.
struct WabcRecord {
  std::array<char, 10> name{};  // "SWABC_1" and so on, blank padded
  Array<float> Q;               // along-boundary unit flux, + from cell k+1 toward cell k, m²/s
  Array<float> ETA;             // accumulated level adjustment of cell k, m
  Array<float> DEL;             // distance between the centres of cells k and k+1, m
  Array<float> WDTH;            // width of the section between them, m
  Array<float> QN;              // flux of the current step, m²/s
  Array<int> SGN;               // +1 or -1: orientation of the pair
  Array<int> CELL;              // cell whose wind and wave force act on the flux; 0 for no flux
  Array<int> RAD;               // 1 the pair lies along x, 2 along y; 0 when not neighbours
};

struct Boundaries {
  std::vector<HString> h_strings;
  std::vector<QString> q_strings;
  std::vector<MultiHString> multi_h_strings;
  std::vector<MultiVString> multi_v_strings;
  // Salinity enters at water-level-type strings and at flow strings; set from the strings when
  // salinity is on, otherwise as the salinity cards left them.
  bool salt_wse_bc_on = false, salt_flow_bc_on = false;
  std::vector<SalinitySeries> salt_series;  // h strings, tidal, multi-h strings, q strings
  Array<int> tidal_string_cells;            // cell numbers

  // Faces of the water-level-and-velocity strings that take prescribed velocities. Classes
  // 1..4: cells whose N, E, S or W neighbour is active; class 5: corners between two ghosts.
  struct MultiVFace {
    int string = 0;    // string number, from 1
    int position = 0;  // the cell's position in the string, from 1
  };
  std::array<std::vector<MultiVFace>, 5> multi_v_faces;
  Array<float> multi_v_weight;  // per string, the time weight of this step

  // Water-level offset series of MODIFY_BC_CONSTANT / MODIFY_BC_VARIABLE.
  int bc_adjust_interval = 1;
  float bc_level_offset = 0.0f;  // m, this step's offset

  // Along-boundary setup records: one per h string, one for the tidal string, one per multi-h.
  std::vector<WabcRecord> swabc_records, twabc_records, mwabc_records;
};

}  // namespace flowhs
