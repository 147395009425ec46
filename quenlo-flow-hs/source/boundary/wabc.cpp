#include "boundary/wabc.hpp"

namespace flowhs {

WabcRecord make_wabc_record(const WabcGrid& grid, const std::string& name,
                            const Array<int>& cells) {
  const int n = cells.size();
  WabcRecord r;
  r.name = name;
  for (Array<float>* a : {&r.q, &r.eta, &r.del, &r.wdth, &r.qn}) *a = Array<float>(n);
  for (Array<int>* a : {&r.sgn, &r.cell, &r.rad}) *a = Array<int>(n);
  for (int k = 1; k < n; ++k) {
    const int c1 = cells(k);
    const int c2 = cells(k + 1);
    const auto across_y = static_cast<float>(0.5 * (grid.dy(c1) + grid.dy(c2)));
    const auto across_x = static_cast<float>(0.5 * (grid.dx(c1) + grid.dx(c2)));
    auto set = [&](int sgn, int rad, int cell, float del, double wdth) {
      r.sgn(k) = sgn;
      r.rad(k) = rad;
      r.cell(k) = cell;
      r.del(k) = del;
      r.wdth(k) = static_cast<float>(wdth);
    };
    if (grid.neighbors(c1, south) == c2) {
      set(+1, 2, c1, across_y, grid.dx(c1));
    } else if (grid.neighbors(c1, north) == c2) {
      set(-1, 2, c2, across_y, grid.dx(c1));
    } else if (grid.neighbors(c1, west) == c2) {
      set(+1, 1, c1, across_x, grid.dy(c1));
    } else if (grid.neighbors(c1, east) == c2) {
      set(-1, 1, c2, across_x, grid.dy(c1));
    } else {
      // No shared edge: a face of zero width between cells of the usual spacing moves nothing.
      set(0, 0, c1, across_x, 0.0);
    }
  }
  return r;
}

WabcRecords build_wabc_records(const WabcGrid& grid, const Boundaries& boundaries,
                               bool forcing_on) {
  WabcRecords records;
  if (!forcing_on) return records;
  for (std::size_t i = 0; i < boundaries.h_strings.size(); ++i) {
    records.swabc.push_back(make_wabc_record(grid, "SWABC_" + std::to_string(i + 1),
                                             boundaries.h_strings[i].cells));
  }
  if (boundaries.has_tidal_string) {
    records.twabc.push_back(make_wabc_record(grid, "TWABC_1", boundaries.tidal_string_cells));
  }
  for (std::size_t i = 0; i < boundaries.multi_h_strings.size(); ++i) {
    records.mwabc.push_back(make_wabc_record(grid, "MWABC_" + std::to_string(i + 1),
                                             boundaries.multi_h_strings[i].cells));
  }
  return records;
}

}  // namespace flowhs
