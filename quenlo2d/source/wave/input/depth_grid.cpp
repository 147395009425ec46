/*
 * Sets up the wave grid from the depth file: its cell counts, cell widths and depths with their
 * extremes, and the water level of the first condition laid on top. READ_DEPTH_GRID has to run
 * before READ_OUTPUT_CELLS, which checks each listed cell against the grid counts stored here. The
 * depths and the level lie in their files with the highest row first, so the loops that read them
 * count j down. The water-level stream stays open in the model after its first field, standing
 * where the next one begins.
 */
#include "wave/input/depth_grid.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"

namespace quenlo::wave {

bool read_top_row_first(ValueStream& file, int ni, int nj, std::string_view subject,
                        Array2<float>& field, FieldRecords records, bool* bad) {
  // With nj = 3 the first ni values go to row 3 and the last ni to row 1.
  for (int j = nj; j >= 1; --j) {
    for (int i = 1; i <= ni; ++i) {
      const auto value = bad != nullptr ? file.next_or_bad(*bad) : file.next(subject);
      if (!value) return false;
      field(i, j) = static_cast<float>(*value);
    }
    if (records == FieldRecords::one_per_row) file.end_record();
  }
  file.end_record();
  return true;
}

void fill_level_gaps(Array2<float>& level) {
  const int ni = level.size1(), nj = level.size2();
  auto missing = [](float v) { return std::abs(v) >= missing_level; };
  // A single gap between 0.4 and 0.6 becomes 0.5. Two gaps side by side along j are each other's
  // missing neighbour, so neither is filled here; they end at 0, as do gaps in rows 1 and nj.
  for (int i = 1; i <= ni; ++i)
    for (int j = 2; j <= nj - 1; ++j)
      if (missing(level(i, j)) && !missing(level(i, j + 1)) && !missing(level(i, j - 1)))
        level(i, j) = 0.5f * (level(i, j + 1) + level(i, j - 1));
  // Zeroing has to wait until the averaging is done, or a zeroed gap would pass for a valid
  // neighbour and pull the average down.
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i)
      if (missing(level(i, j))) level(i, j) = 0.0f;
}

void READ_DEPTH_GRID(const WaveRunContext& run, WaveModel& model) {
  WaveGrid& g = model.grid;
  ValueStream file(to_path(model.files[slot_depth]));
  const auto header = file.next_line();
  if (!header) fatal_error("ERROR: " + model.files[slot_depth] + ": the depth file is empty");
  const auto fields = split_fields(header->substr(0, std::min<std::size_t>(header->size(), 150)));
  // Header fields that are absent stay 0, and the first unreadable one ends the scan. A header of
  // "120 80 25" therefore leaves dy at 0 and gives square cells, while "120 80" leaves dx at 0 and
  // is refused below.
  double values[4] = {0, 0, 0, 0};
  for (std::size_t n = 0; n < 4 && n < fields.size(); ++n) {
    const auto v = parse_real(fields[n]);
    if (!v) break;
    values[n] = *v;
  }
  const auto whole_ni = integer_part(values[0]), whole_nj = integer_part(values[1]);
  if (!whole_ni || !whole_nj)
    fatal_error(
        fmt::format("ERROR: {}: the wave grid's cell counts must be whole numbers, found {} "
                    "and {}",
                    model.files[slot_depth], values[0], values[1]));
  const int ni = *whole_ni, nj = *whole_nj;
  const float dx = static_cast<float>(values[2]), dy = static_cast<float>(values[3]);
  // The limits are tested before any array is sized from the counts.
  if (ni > max_grid_cells || nj > max_grid_cells) {
    for (const char* line :
         {"****************************************************",
          "This version of QUENLO-Wave is statically dimensioned",
          "and has a limit of NI = 2500, NJ = 2500",
          "in the near future a dynamically dimensioned version", "will become available. ",
          "****************************************************"})
      log::console(line);
    fatal_error(fmt::format("ERROR: {}: wave grid of {} x {} cells is too large",
                            model.files[slot_depth], ni, nj));
  }
  if (ni < 3 || nj < 3 || dx <= 0.0f)
    fatal_error(
        fmt::format("ERROR: {}, line 1: the wave grid needs at least 3 x 3 cells and a "
                    "positive cell size, found {} {} {}",
                    model.files[slot_depth], ni, nj, dx));
  g.wave_ni = ni;
  g.wave_nj = nj;
  g.wave_cell_size = dx;
  if (model.options.ivexa == 0 && model.open.wave_field)
    model.open.wave_field->line(fmt::format(" {} {} {}", ni, nj, dx));

  WaveInputFields& in = model.input;
  in.wave_depth.resize(ni, nj);
  g.max_depth = 0.0f;
  g.boundary_max_depth = 0.0f;
  g.min_depth = 10000.0f;
  g.boundary_min_depth = 10000.0f;
  for (int j = nj; j >= 1; --j) {
    for (int i = 1; i <= ni; ++i) {
      const auto v = file.next("depth");
      if (!v)
        fatal_error(fmt::format("ERROR: {}: the depth file ends inside row {}",
                                model.files[slot_depth], j));
      float d = static_cast<float>(*v);
      // Column 1 is the seaward boundary. Its extremes take the value as read, before the cuts
      // below: a value of -50 gives a boundary minimum of -50 but a grid minimum of no less than
      // -20.
      if (i == 1) {
        g.boundary_min_depth = std::min(g.boundary_min_depth, d);
        g.boundary_max_depth = std::max(g.boundary_max_depth, d);
      }
      // Land is negative depth and is cut at -20. With iwet 1 everything under 0.01 then becomes
      // -10, both a film of 0.005 and land just cut to -20.
      d = std::max(d, -20.0f);
      if (model.options.iwet == 1 && d < 0.01f) d = -10.0f;
      in.wave_depth(i, j) = d;
      g.min_depth = std::min(g.min_depth, d);
      g.max_depth = std::max(g.max_depth, d);
    }
    file.end_record();
  }
  g.calm_height_limit = g.max_depth > 3.0f ? 0.05f : 0.001f;
  // Wave height at the boundary is held to 0.78 of its greatest depth, the usual breaking ratio:
  // 10 m of water gives 7.8 m. For nested input NEST_BOUNDARY overwrites this with the mean height
  // of the nest points.
  g.boundary_height_cap = 0.78f * g.boundary_max_depth;
  // Copied before any water level is added, so this field keeps the depth without a level.
  in.still_depth = in.wave_depth;

  // The water level of the first condition; later fields follow in the same file.
  in.water_level.resize(ni, nj);
  in.wave_grid_u.resize(ni, nj);
  in.wave_grid_v.resize(ni, nj);
  model.loop.eta_file_on = false;
  if (run.run_mode != 3 && std::filesystem::exists(to_path(model.files[slot_water_level]))) {
    model.loop.eta_file_on = true;
    ValueStream eta(to_path(model.files[slot_water_level]));
    // The first line is passed over, and the index has its record ended before the values begin.
    if (eta.next_line() && eta.next_integer("water-level field index")) {
      eta.end_record();
      if (!read_top_row_first(eta, ni, nj, "water level", in.water_level,
                              FieldRecords::one_for_the_field))
        fatal_error("ERROR: " + model.files[slot_water_level] +
                    ": the water-level field is cut short");
      // The gaps must be filled before the sum below, or a missing-value mark would be added to
      // the depth as if it were a level. The extremes and limits set above stay those of the still
      // depths.
      fill_level_gaps(in.water_level);
      for (int j = 1; j <= nj; ++j)
        for (int i = 1; i <= ni; ++i) in.wave_depth(i, j) += in.water_level(i, j);
      // The stream is moved and not reopened, which keeps its position just after the first field.
      model.open.water_level = std::move(eta);
    }
  }
  in.wave_grid_eta = in.water_level;

  g.wave_cell_dx.resize(ni);
  g.wave_cell_dy.resize(nj);
  g.wave_cell_dx.fill(dx);
  g.wave_cell_dy.fill(dx);
  // Here dy serves as a switch: 999 says that ni column widths and then nj row widths follow the
  // depths, 0 keeps the square cells filled in above, and another value is the width of every row.
  if (dy == 999.0f) {
    log::console("");
    // A width that is not a number, or a column list cut short, leaves square cells; a file that
    // ends inside the row widths is a cut depth file.
    bool bad_width = false;
    bool complete = true;
    for (int i = 1; i <= ni && complete; ++i) {
      const auto v = file.next_or_bad(bad_width);
      if (v)
        g.wave_cell_dx(i) = static_cast<float>(*v);
      else
        complete = false;
    }
    file.end_record();
    for (int j = 1; j <= nj && complete; ++j) {
      // An empty result has two causes, and bad_width tells them apart: set, the text was not a
      // number; unset, the file ended.
      const auto v = file.next_or_bad(bad_width);
      if (v)
        g.wave_cell_dy(j) = static_cast<float>(*v);
      else if (bad_width)
        complete = false;
      else
        fatal_error(
            fmt::format("ERROR: {}: the depth file ends inside the row widths, after {} "
                        "of {}",
                        file.path().string(), j - 1, nj));
    }
    // Both arrays go back to dx, including widths already read, so the grid is never part variable
    // and part square.
    if (!complete) {
      g.wave_cell_dx.fill(dx);
      g.wave_cell_dy.fill(dx);
      log::console("*** Incomplete dx & dy arrays ***");
      log::console("  So switch to square cell grid");
    } else {
      log::console(" *** Variable dx and dy arrays ***");
      if (run.run_mode == 3) log::diagnostic(" *** Variable dx and dy arrays ***");
    }
  } else if (dy != 0.0f) {
    g.wave_cell_dy.fill(dy);
    for (const std::string& line :
         {std::string(), fmt::format("Constant dx= {}", dx), fmt::format("Constant dy= {}", dy)}) {
      log::console(line);
      if (run.run_mode == 3) log::diagnostic(line);
    }
  }
}

// Goes on from where the options stream stands, so the options before the lists, kout among them,
// must have been read already. Both lists are built anew on each call.
void READ_OUTPUT_CELLS(WaveModel& model) {
  ValueStream& file = *model.open.options;
  const int ni = model.grid.wave_ni, nj = model.grid.wave_nj;
  auto read_cell = [&](const char* what) {
    // One cell a line: what follows its i j, a name say, is passed over.
    const auto i = file.next_integer(what);
    const auto j = i ? file.next_integer(what) : std::nullopt;
    file.end_record();
    if (!i || !j)
      fatal_error(fmt::format("ERROR: {}: the options file ends inside the {} list",
                              file.path().filename().string(), what));
    if (*i < 1 || *i > ni || *j < 1 || *j > nj)
      fatal_error(fmt::format("ERROR: {}: {} {} {} lies outside the {} x {} wave grid",
                              file.path().filename().string(), what, *i, *j, ni, nj));
    return OutputPoint{*i, *j};
  };
  model.output_cells.clear();
  for (int k = 1; k <= model.options.kout; ++k)
    model.output_cells.push_back(read_cell("output cell"));
  model.nest_output_points.clear();
  const auto count = file.next_integer("nest point count");
  // A file that ends after the output cells simply has no nest points, and no nest output is
  // opened. A count of 0 does open it.
  if (!count) return;
  file.end_record();
  for (int k = 1; k <= *count; ++k) model.nest_output_points.push_back(read_cell("nest point"));
  model.open.nest_out = std::make_unique<OutputFile>(to_path(model.files[slot_nest_out]));
}

}  // namespace quenlo::wave
