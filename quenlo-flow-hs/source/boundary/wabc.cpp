/*
 * Builds the records that hold the flow along the water-level strings, one per string and in the
 * strings' order, since the setup step later pairs them by position. The strings must already hold
 * cell numbers, because each face is found by asking which neighbour of cell k is cell k + 1.
 */
#include "boundary/wabc.hpp"

#include <algorithm>

namespace flowhs {

WabcRecord make_wabc_record(const Cells& cells, const std::string& name,
                            const Array<int>& string_cells) {
  const int n = string_cells.size();
  WabcRecord r;
  // The name has a fixed length: short ones are filled up with blanks, long ones cut.
  r.name.fill(' ');
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), r.name.size()), r.name.begin());
  for (Array<float>* a : {&r.Q, &r.ETA, &r.DEL, &r.WDTH, &r.QN}) *a = Array<float>(n);
  for (Array<int>* a : {&r.SGN, &r.CELL, &r.RAD}) *a = Array<int>(n);
  for (int k = 1; k < n; ++k) {
    const int c1 = string_cells(k);
    const int c2 = string_cells(k + 1);
    // Distance between the two cell centres: heights of 10 and 20 give 15.
    const auto across_y = static_cast<float>(0.5 * (cells.dy(c1) + cells.dy(c2)));
    const auto across_x = static_cast<float>(0.5 * (cells.dx(c1) + cells.dx(c2)));
    auto set = [&](int sgn, int rad, int cell, float del, double wdth) {
      r.SGN(k) = sgn;
      r.RAD(k) = rad;
      r.CELL(k) = cell;
      r.DEL(k) = del;
      r.WDTH(k) = static_cast<float>(wdth);
    };
    // CELL is the one of the two cells that has the shared edge as its south or west face, and SGN
    // is +1 when that is cell k. If cell k + 1 lies north, the edge is its south face, hence CELL
    // c2 and SGN -1.
    if (cells.neighbor(c1, south) == c2) {
      set(+1, 2, c1, across_y, cells.dx(c1));
    } else if (cells.neighbor(c1, north) == c2) {
      set(-1, 2, c2, across_y, cells.dx(c1));
    } else if (cells.neighbor(c1, west) == c2) {
      set(+1, 1, c1, across_x, cells.dy(c1));
    } else if (cells.neighbor(c1, east) == c2) {
      set(-1, 1, c2, across_x, cells.dy(c1));
    } else {
      set(0, 0, 0, across_x, 0.0);  // no shared edge: no face, no flux
    }
  }
  return r;
}

void INITIALIZE_WABC(const Cells& cells, bool forcing_on, Boundaries& boundaries) {
  // Cleared even when forcing is off, so no record of an earlier call survives and the setup step
  // finds nothing to move.
  boundaries.swabc_records.clear();
  boundaries.twabc_records.clear();
  boundaries.mwabc_records.clear();
  if (!forcing_on) return;
  for (std::size_t i = 0; i < boundaries.h_strings.size(); ++i) {
    boundaries.swabc_records.push_back(
        make_wabc_record(cells, "SWABC_" + std::to_string(i + 1), boundaries.h_strings[i].cells));
  }
  if (!boundaries.tidal_string_cells.empty()) {
    boundaries.twabc_records.push_back(
        make_wabc_record(cells, "TWABC_1", boundaries.tidal_string_cells));
  }
  for (std::size_t i = 0; i < boundaries.multi_h_strings.size(); ++i) {
    boundaries.mwabc_records.push_back(make_wabc_record(cells, "MWABC_" + std::to_string(i + 1),
                                                        boundaries.multi_h_strings[i].cells));
  }
}

}  // namespace flowhs
