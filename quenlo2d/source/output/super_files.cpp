/*
 * Writes results as text "super files", three for each dataset: a .sup file naming the other two,
 * an .xy file with the cell positions and a .dat file with the values over time. SUP_INIT_ALL
 * creates them afresh and has to run before any step is written. SUP_WRITE_STEP then adds the flow
 * fields of one output time. A .dat file ends in the ENDDS line after every completed write, and
 * append_step depends on that line to find where the next step goes.
 */
#include "output/super_files.hpp"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "common/error.hpp"
#include "common/files.hpp"
#include "common/format.hpp"
#include "common/paths.hpp"

namespace quenlo2d {

namespace {

// The newline is part of the marker, so the check in append_step compares six bytes and fails on a
// file with other line endings.
constexpr std::string_view kEnd = "ENDDS\n";

// The name serves as file suffix and as the key that super_file_sets tests, so a renamed set would
// slip past its condition. The number goes into both the .xy and the .dat file and must be the
// same in each.
constexpr SuperFileSet kSets[] = {
    {"eddy", 17266, false},   {"elev", 17288, false},   {"vel", 17244, true},
    {"depth", 17212, false},  {"morph", 17213, false},  {"Ct", 17211, false},
    {"trans", 17222, true},   {"sal", 17277, false},    {"height", 17280, false},
    {"period", 17281, false}, {"wave_vec", 17282, true}};

// Without a blank, find returns npos and the whole text is kept. The result is a view into the
// caller's text and must not outlive it.
std::string_view up_to_blank(std::string_view text) { return text.substr(0, text.find(' ')); }

// The grid angle as the single-precision factor of the rotation to world axes.
float angle_radians(const CellGrid& grid) {
  return grid.grid_angle * static_cast<float>(std::numbers::pi / 180.0);
}

void write_whole(const std::string& file, const std::string& text, quenlo::OutputFile::Mode mode) {
  quenlo::OutputFile out(file, mode);
  out.write(text);
  out.close();
}

// Appends to a .dat file that already holds its opening lines, and leaves it closed by the marker
// so that the first step can be added.
void dataset_header(const std::string& case_name, int object_id, std::string_view set, int count,
                    double reference_julian, const char* kind) {
  std::string text = fmt::format("{}\nOBJID {:5d}\nND {:6d}\nNC {:6d}\nNAME \"{}\"\n", kind,
                                 object_id, count, count, up_to_blank(set));
  text += "RT_JULIAN " + quenlo::field_fixed(reference_julian, 15, 3) + "\nTIMEUNITS hours\n";
  text += kEnd;
  write_whole(super_file_name(case_name, set, ".dat"), text, quenlo::OutputFile::Mode::append);
}

// Replaces the closing "ENDDS" of a dataset file by one time step and closes it again.
void append_step(const std::string& file, const std::string& step) {
  // Opening for both reading and writing keeps the existing content and fails if the file is
  // missing. Binary mode makes the offsets below plain byte counts.
  std::fstream out(quenlo::to_path(file), std::ios::in | std::ios::out | std::ios::binary);
  if (!out) quenlo::fatal_error("ERROR: cannot reopen the super-file dataset " + file);
  out.seekg(0, std::ios::end);
  const auto size = static_cast<std::streamoff>(out.tellg());
  const auto back = static_cast<std::streamoff>(kEnd.size());
  std::string tail(kEnd.size(), ' ');
  // A file shorter than the marker leaves the tail blank, so it is refused by the comparison
  // below.
  if (size >= back) {
    out.seekg(size - back);
    out.read(tail.data(), back);
  }
  if (tail != kEnd) quenlo::fatal_error("ERROR: " + file + " does not end in ENDDS");
  // The seek is needed to switch the stream from reading to writing, and it puts the step over the
  // old marker: in a file of 100 bytes writing begins at byte 94. Since the marker is written
  // again after the step, the file never gets shorter and no old bytes are left behind.
  out.seekp(size - back);
  out.write(step.data(), static_cast<std::streamsize>(step.size()));
  out.write(kEnd.data(), static_cast<std::streamsize>(kEnd.size()));
  out.close();
  // Checked after the close, because buffered data may only reach the disk then.
  if (out.fail()) quenlo::fatal_error("ERROR: could not write to " + file);
}

// NaN stands for a cell without a value and is written as -999.
void value_line(fmt::memory_buffer& b, float v) {
  if (std::isnan(v)) {
    fmt::format_to(std::back_inserter(b), "{:>8}\n", "-999.");
  } else {
    fmt::format_to(std::back_inserter(b), "{:12.6f}\n", v);
  }
}

}  // namespace

// Keeps the order of the table. The sets eddy, elev, vel and depth have no condition, which
// matches SUP_WRITE_STEP writing those four every time.
std::vector<SuperFileSet> super_file_sets(const SuperFileConditions& c) {
  std::vector<SuperFileSet> sets;
  for (const SuperFileSet& s : kSets) {
    const std::string_view n = s.name;
    const bool sediment = n == "morph" || n == "Ct" || n == "trans";
    const bool wave = n == "height" || n == "period" || n == "wave_vec";
    if (sediment && !c.sediment_on) continue;
    if (n == "sal" && !c.salinity_on) continue;
    if (wave && !c.wave_active) continue;
    sets.push_back(s);
  }
  return sets;
}

// Case "bay run", set "vel" and extension ".dat" give "bay_vel.dat". Case names that share their
// first word therefore share their files.
std::string super_file_name(const std::string& case_name, std::string_view set,
                            std::string_view extension) {
  return std::string(up_to_blank(case_name)) + "_" + std::string(up_to_blank(set)) +
         std::string(extension);
}

void SUP_WRITE_SUPER(const std::string& case_name, std::string_view set) {
  const std::string text = "SUPER\nSCAT2D\t\"" + super_file_name(case_name, set, ".xy") +
                           "\"\nDATA    \"" + super_file_name(case_name, set, ".dat") + "\"\n";
  write_whole(super_file_name(case_name, set, ".sup"), text, quenlo::OutputFile::Mode::replace);
}

void SUP_WRITE_XY(const CellGrid& grid, const std::string& case_name, int object_id,
                  std::string_view set) {
  const int n = grid.num_active_cells;
  fmt::memory_buffer b;
  fmt::format_to(std::back_inserter(b),
                 "SCAT2D\nBEGSET\nNAME  \"Results\"\nID {:5d}\nDELEV 0.0000e+000\nIXY {:6d}\n",
                 object_id, n);
  const float a = angle_radians(grid);
  const float ca = std::cos(a), sa = std::sin(a);
  // Cells are listed from the last to the first, and each line carries its cell number.
  for (int c = n; c >= 1; --c) {
    // Rotates the cell position by the grid angle before adding the origin. At 90 degrees, a cell
    // at (10, 0) on the grid lies 10 above the origin in y.
    const float x = grid.grid_origin_x + grid.cell_x(c) * ca - grid.cell_y(c) * sa;
    const float y = grid.grid_origin_y + grid.cell_x(c) * sa + grid.cell_y(c) * ca;
    // Three decimals keep a world coordinate of up to a million metres to float precision.
    fmt::format_to(std::back_inserter(b), "{} {:.3f} {:.3f}\n", c, x, y);
  }
  fmt::format_to(std::back_inserter(b), "TRIANGLES 0\n");
  write_whole(super_file_name(case_name, set, ".xy"), fmt::to_string(b),
              quenlo::OutputFile::Mode::replace);
}

void SUP_DAT_HEADER_SCALAR(const std::string& case_name, int object_id, std::string_view set,
                           int count, double reference_julian) {
  dataset_header(case_name, object_id, set, count, reference_julian, "BEGSCL");
}

void SUP_DAT_HEADER_VECTOR(const std::string& case_name, int object_id, std::string_view set,
                           int count, double reference_julian) {
  dataset_header(case_name, object_id, set, count, reference_julian, "BEGVEC");
}

void SUP_INIT_ALL(const CellGrid& grid, const std::string& case_name, double reference_julian,
                  const SuperFileConditions& conditions) {
  for (const SuperFileSet& s : super_file_sets(conditions)) {
    SUP_WRITE_SUPER(case_name, s.name);
    SUP_WRITE_XY(grid, case_name, s.object_id, s.name);
    // Replacing the file here drops the steps of an earlier run; the header calls that follow only
    // append.
    write_whole(super_file_name(case_name, s.name, ".dat"), "DATASET\nOBJTYPE \"scat2d\"\n",
                quenlo::OutputFile::Mode::replace);
    if (s.vector) {
      SUP_DAT_HEADER_VECTOR(case_name, s.object_id, s.name, grid.num_active_cells,
                            reference_julian);
    } else {
      SUP_DAT_HEADER_SCALAR(case_name, s.object_id, s.name, grid.num_active_cells,
                            reference_julian);
    }
  }
}

// The values carry no cell numbers, so they must be written in ascending order and be as many as
// the count given in the header.
void SUP_WRITE_SCALAR(const CellGrid& grid, const std::string& case_name,
                      const quenlo::Array<float>& values, std::string_view set, double time_hours) {
  fmt::memory_buffer b;
  fmt::format_to(std::back_inserter(b), "TS 0 {:12.4f}\n", time_hours);
  for (int c = 1; c <= grid.num_active_cells; ++c) value_line(b, values(c));
  append_step(super_file_name(case_name, set, ".dat"), fmt::to_string(b));
}

void SUP_WRITE_VECTOR(const CellGrid& grid, const std::string& case_name,
                      const quenlo::Array<float>& x, const quenlo::Array<float>& y,
                      std::string_view set, double time_hours) {
  const float a = angle_radians(grid);
  const float ca = std::cos(a), sa = std::sin(a);
  fmt::memory_buffer b;
  fmt::format_to(std::back_inserter(b), "TS 0 {:12.4f}\n", time_hours);
  for (int c = 1; c <= grid.num_active_cells; ++c) {
    // A NaN in x marks the whole vector as missing, and both components are written as -999 to
    // keep one line for each cell.
    if (std::isnan(x(c))) {
      fmt::format_to(std::back_inserter(b), "{:>8}{:>8}\n", "-999", "-999");
      continue;
    }
    // Components along the grid axes are turned by the same angle as the positions in the .xy
    // file. At 90 degrees, (1, 0) becomes (0, 1).
    const float wx = x(c) * ca - y(c) * sa;
    const float wy = x(c) * sa + y(c) * ca;
    fmt::format_to(std::back_inserter(b), "{:12.6f}{:12.6f}\n", wx, wy);
  }
  append_step(super_file_name(case_name, set, ".dat"), fmt::to_string(b));
}

void SUP_WRITE_STEP(const CellGrid& grid, const std::string& case_name, const FlowState& flow,
                    double time_hours, quenlo::Array<float>& scratch) {
  SUP_WRITE_SCALAR(grid, case_name, flow.vis, "eddy", time_hours);
  SUP_WRITE_SCALAR(grid, case_name, flow.eta, "elev", time_hours);
  SUP_WRITE_VECTOR(grid, case_name, flow.u, flow.v, "vel", time_hours);
  if (scratch.size() != grid.num_cells) scratch.resize(grid.num_cells);
  // Depth is the bed elevation with its sign changed, so a bed at -3 m is written as 3. The
  // previous content of scratch is lost.
  for (int c = 1; c <= grid.num_cells; ++c) scratch(c) = -flow.zb(c);
  SUP_WRITE_SCALAR(grid, case_name, scratch, "depth", time_hours);
}

}  // namespace quenlo2d
