#pragma once
// Along-string flow on the water-level strings. Face k joins string cells k and k+1 and carries
// a unit discharge along the string, driven by the along-string wind stress and wave force; the
// volume it moves adjusts the levels of the string cells, which are then added to the prescribed
// boundary levels.

#include <string>
#include <vector>

#include "boundary/strings.hpp"

namespace flowhs {

struct WabcRecord {
  std::string name;  // "SWABC_3", "TWABC_1", "MWABC_2": the base of its hot-start datasets
  Array<float> q;    // unit discharge through face k, positive from cell k+1 into cell k, m²/s
  Array<float> eta;  // accumulated level adjustment of string cell k, m
  Array<float> del;  // distance between the centres of cells k and k+1, m
  Array<float> wdth;  // width of face k, m; 0 where the two cells are no edge neighbours
  Array<float> qn;    // discharge through face k at the new time level, m²/s
  Array<int> sgn;     // +1 when the way from cell k+1 to cell k is +x or +y, −1 when negative
  Array<int> cell;    // the cell whose west (rad 1) or south (rad 2) face is face k
  Array<int> rad;     // 1 face crossed in x, 2 in y, 0 no face
};

struct WabcRecords {
  std::vector<WabcRecord> swabc;  // one per water-level string
  std::vector<WabcRecord> twabc;  // the tidal string, at most one
  std::vector<WabcRecord> mwabc;  // one per multiple water-level string
};

// Cell widths as the records need them.
struct WabcGrid {
  const Array2<int>& neighbors;  // (cell, side)
  const Array<double>& dx;       // m
  const Array<double>& dy;       // m
};

// The face geometry of one string. Face n and faces between cells that are no edge neighbours
// have zero width, so they carry nothing.
WabcRecord make_wabc_record(const WabcGrid& grid, const std::string& name,
                            const Array<int>& cells);

// The records of every water-level, tidal and multiple water-level string, built only when wind
// or wave forcing can drive them.
WabcRecords build_wabc_records(const WabcGrid& grid, const Boundaries& boundaries,
                               bool forcing_on);

}  // namespace flowhs
