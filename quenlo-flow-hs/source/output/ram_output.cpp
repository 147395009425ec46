/*
 * Writes velocity and depth blocks as text, each when its own output list has a time in the
 * current step. Velocities are first computed in parallel into an array and then printed serially,
 * which keeps the lines in cell order. The numbers go through a formatter that builds the
 * fixed-width exponent form by hand.
 */
#include "output/ram_output.hpp"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "common/array.hpp"
#include "common/format.hpp"
#include "common/parallel.hpp"

namespace flowhs {

std::string field_e16_8e3(double value) {
  // d.ddddddde±x from the library, shifted one place to 0.dddddddd; zero keeps exponent 0.
  const std::string s = fmt::format("{:.7e}", std::abs(value));
  // Moving the point one place left raises the exponent by one: 0.02 prints as 2.0000000e-02 and
  // becomes 0.20000000E-001.
  const int exponent = value == 0.0 ? 0 : std::atoi(s.c_str() + s.find('e') + 1) + 1;
  const std::string digits = s.substr(0, 1) + s.substr(2, 7);
  const std::string text = fmt::format("{}0.{}E{}{:03d}", value < 0.0 ? "-" : "", digits,
                                       exponent < 0 ? '-' : '+', std::abs(exponent));
  // A negative number with a three-digit exponent fills all 16 columns; a positive one gets a
  // leading blank, so the columns line up.
  return text.size() < 16 ? std::string(16 - text.size(), ' ') + text : text;
}

namespace {

// The list's time when it lies from the clock to just under one step later, else a negative.
double due_now(const OutputList& list, const Clock& clock) {
  if (!list.on || list.next < 1 || list.next > static_cast<int>(list.times.size())) return -1.0;
  const double t = list.times[static_cast<std::size_t>(list.next - 1)];
  const double now = clock.sim_time_hours;
  // Unlike OutputList::due, this has no half-step margin and ignores times behind the clock. At
  // clock 2.0 with a 360 s step it accepts 2.0 up to just under 2.1.
  return now <= t && t < now + clock.until_next_seconds() / 3600.0 ? t : -1.0;
}

std::string time_line(double t) { return "TIME:  " + quenlo::field_fixed(t, 15, 5); }

std::string position(const Cells& cells, int i) {
  return " " + quenlo::field_fixed(cells.cell_x(i), 15, 5) + " " +
         quenlo::field_fixed(cells.cell_y(i), 15, 5);
}

}  // namespace

void WRITE_RAM_OUTPUT(const Cells& cells, const FlowState& flow, const OutputList& velocity_list,
                      const OutputList& bed_list, const Clock& clock,
                      const RamOutputOptions& options, std::ostream& velocity_file,
                      std::ostream& depth_file) {
  if (!options.on) return;
  const int n = cells.ncells;
  if (const double t = due_now(velocity_list, clock); t >= 0.0) {
    // Cell i owns elements 2i − 1 and 2i, so no two threads write the same one.
    Array<float> uv(2 * n);
    // Dry cells show −999 for both components.
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
    for (int i = 1; i <= n; ++i) {
      float u = -999.0f, v = -999.0f;
      if (cells.depth(i) + flow.eta(i) > options.drying_depth) {
        // At faces the cell's own u and v are printed as stored; otherwise each is averaged with
        // the neighbour's opposite face.
        if (options.vectors_at_faces) {
          u = flow.u(i);
          v = flow.v(i);
        } else {
          u = 0.5f * (flow.u(i) + flow.u(cells.neighbor(i, east)));
          v = 0.5f * (flow.v(i) + flow.v(cells.neighbor(i, north)));
        }
      }
      uv(2 * i - 1) = u;
      uv(2 * i) = v;
    }
    velocity_file << time_line(t) << '\n';
    for (int i = 1; i <= n; ++i)
      velocity_file << position(cells, i) << " "
                    << field_e16_8e3(static_cast<double>(uv(2 * i - 1))) << " "
                    << field_e16_8e3(static_cast<double>(uv(2 * i))) << '\n';
  }
  // Tested apart from the velocity list, so either block can appear alone. Depths are printed for
  // dry cells too.
  if (const double t = due_now(bed_list, clock); t >= 0.0) {
    depth_file << time_line(t) << '\n';
    for (int i = 1; i <= n; ++i)
      depth_file << position(cells, i) << " " << field_e16_8e3(cells.depth(i)) << '\n';
  }
}

}  // namespace flowhs
