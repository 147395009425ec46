#pragma once
// The open boundaries of the explicit model: cell strings read from the parameter file, each with
// its cells and time series, and what the explicit scheme must know of their faces.
//
// Kinds of string:
//   water-level string        one level series for the whole string
//   tidal string (one)        levels from the tidal constituents; only its cells are held here
//   multiple water-level      one level series per cell
//   water-level-and-velocity  four velocity series per cell, one per side
//   flow string               one flow series for the whole string (per cell; the update
//                             multiplies it by the cell count)
// Every string but the water-level-and-velocity ones also carries a salinity series when salinity
// is on. Series times are hours; the series are never changed, only their interval cursors move.

#include <string>
#include <vector>

#include "common/array.hpp"

namespace flowhs {

using quenlo::Array;
using quenlo::Array2;
using quenlo::Array3;

// Neighbour sides, as in every neighbour table of the program.
enum Side : int { north = 1, east = 2, south = 3, west = 4 };

// The file and group of one string card.
struct StringSource {
  std::string file;
  std::string group;
};

struct HString {
  int cell_count = 0;
  int time_count = 0;
  int interval = 1;
  Array<int> cells;    // cell numbers, in file order
  Array<float> times;  // hours
  Array<float> level;  // water level, m
};

struct QString {
  int cell_count = 0;
  int time_count = 0;
  int interval = 1;
  bool flux_in_y = false;  // the flow crosses south faces (y flux) rather than west faces
  Array<int> cells;        // the cells whose west (x) or south (y) face carries the flow
  Array<float> times;      // hours
  Array<float> flow;       // per string cell, m³/s (times cell_count for the whole string)
};

struct MultiHString {
  int cell_count = 0;
  int time_count = 0;
  int interval = 1;
  Array<int> cells;
  Array<float> times;   // hours, shared by all cells
  Array2<float> level;  // (cell j of the string, time k), m
};

struct MultiVString {
  int cell_count = 0;
  int time_count = 0;
  int interval = 1;
  Array<int> cells;
  Array<float> times;       // hours
  Array3<float> velocity;   // (time k, cell j, side s), m/s; sides north, east, south, west
};

struct SalinitySeries {
  int time_count = 0;
  int interval = 1;
  Array<float> times;     // hours
  Array<float> salinity;  // ppt
};

// One entry of the face lists of the water-level-and-velocity strings.
struct StringPosition {
  int string = 0;    // string number, from 1
  int position = 0;  // the cell's position in that string, from 1
};

// Classes 1–4: cells whose north, east, south or west neighbour is active; class 5: corners whose
// two adjacent neighbours are both ghosts (up to four per cell).
struct MultiVFaces {
  std::vector<StringPosition> classes[5];
  Array<float> weight;  // time weight of each string, set by the per-step update
};

// What the card files say about the strings.
struct BoundaryCards {
  std::vector<StringSource> h_strings, multi_h_strings, multi_v_strings, q_strings;
  bool has_tidal_string = false;   // both the tidal cell string and its constituents given
  StringSource tidal_string;
  Array<int> tidal_string_cells;   // grid-file ids, as the card handler read them
  bool calc_salinity = false;
  float salinity_ic = 0.0f;        // ppt, the value of a defaulted salinity series
};

// The boundary strings in memory, filled once before the time loop.
struct Boundaries {
  std::vector<HString> h_strings;
  std::vector<MultiHString> multi_h_strings;
  std::vector<MultiVString> multi_v_strings;
  std::vector<QString> q_strings;
  bool has_tidal_string = false;
  Array<int> tidal_string_cells;  // cell numbers
  // Water-level strings, the tidal string, the multiple water-level strings, then the flow
  // strings; empty when salinity is off.
  std::vector<SalinitySeries> salt_series;
  bool salt_wse_bc_on = false;
  bool salt_flow_bc_on = false;
  MultiVFaces multi_v_faces;
};

// The grid as the boundary preparation sees it.
struct StringGrid {
  int ncells = 0;                    // active cells 1…ncells; higher numbers are ghosts
  const Array<int>& grid_to_cell;    // per grid position, 0 where not computed
  const Array2<int>& neighbors;      // (cell, side)
};

// Per cell: 1 the west-face x flux is computed, 2 the south-face y flux, 3 the cell itself.
using FaceFlags = Array2<unsigned char>;

// ---- Cell preparation -----------------------------------------------------------------------

// Grid-file ids to cell numbers. An id outside the grid, or of a position that is not an active
// cell, is an ERROR naming `what`.
void convert_string_cells(const StringGrid& grid, const std::string& what, Array<int>& cells);

// Water-level cells are not computed as interior cells, and their west and south momentum faces
// are not computed where those lead out of the grid or to the string cell before or after.
void clear_string_face_flags(const StringGrid& grid, const Array<int>& cells, FaceFlags& flags);

// The open side of a flow string: the side on which most of its cells have a ghost neighbour.
// Among tied sides those whose opposite neighbours are active win, then the last of north, east,
// south, west. A north or east string then lists the cells beyond that side, so that its flow is
// always the west- or south-face flux of the listed cells.
Side flow_string_open_side(const StringGrid& grid, const Array<int>& cells);
void prepare_flow_string(const StringGrid& grid, QString& string);

// The face lists of all water-level-and-velocity strings.
void build_multi_v_faces(const StringGrid& grid, const std::vector<MultiVString>& strings,
                         MultiVFaces& faces);

// ---- Series set-up --------------------------------------------------------------------------

// Stops the run when a forcing series ends before the run does (equality passes).
void check_end_of_forcing(const Array<float>& times, double run_end_hours);

// The salinity series of a string group without one: salinity_ic from hour 0 to `last_time`.
SalinitySeries default_salinity_series(float salinity_ic, float last_time);

// How many salinity series the strings need (0 when salinity is off).
int salinity_series_count(const BoundaryCards& cards);

}  // namespace flowhs
