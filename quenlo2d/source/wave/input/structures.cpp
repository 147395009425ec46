/*
 * Turns structure records into changes of the input depth and into lists of cells by kind.
 * OPEN_STRUCTURES_FILE leaves an open stream in the model; READ_STRUCTURES consumes and closes it,
 * edits the depths in place, may swap the run-up list for one searched along the shore, and
 * reports the totals. The lists keep their values apart from the water level, so that
 * STRUCTURE_DEPTHS can lay the same changes over a rebuilt depth at another level.
 */
#include "wave/input/structures.hpp"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"

namespace quenlo::wave {

namespace {

// Console, and in a coupled run the diagnostic file too.
void say(const WaveRunContext& run, const std::string& line) {
  log::console(line);
  if (run.run_mode == 3) log::diagnostic(line);
}

constexpr const char* star_line = "****************************************************";

[[noreturn]] void runup_limit_stop(bool automatic) {
  log::console("");
  log::console(star_line);
  log::console("This version of QUENLO-Wave is statically dimensioned.");
  // The number is typed into the text, so a change of max_runup_cells has to be made here as well.
  log::console("It has a limit of total wave run-up cells  = 50000.");
  if (automatic) {
    log::console("The total wave run-up cells found is over the limit.");
    log::console("*** Warning! This Run-up covers only partial model area.");
    log::console("Please switch to non-automatic mode - use *.struct.");
  } else {
    log::console("The input total wave run-up cells is over the limit");
    log::console("Please revise the data in *.struct file and re-run.");
  }
  log::console(star_line);
  fatal_error("ERROR: too many wave run-up cells");
}

// A file that holds at least one non-blank character.
bool has_content(const std::filesystem::path& file) {
  auto reader = TextReader::try_open(file);
  if (!reader) return false;
  std::string line;
  while (reader->next_line(line))
    if (line.find_first_not_of(" \t") != std::string::npos) return true;
  return false;
}

}  // namespace

void OPEN_STRUCTURES_FILE(const WaveRunContext& run, WaveModel& model) {
  model.open.structures.reset();
  const std::filesystem::path named = to_path(model.files[slot_structures]);
  if (has_content(named)) model.open.structures.emplace(named);
  if (std::filesystem::exists("struct.dat")) {
    say(run, " *** struct.dat FILE FOUND ***");
    say(run, "     Read struct.dat file");
    say(run, "");
    // The reset comes before the content test, so a struct.dat that exists but is blank still
    // cancels the file named in the simulation file, and the run goes on without structure
    // records.
    model.open.structures.reset();
    if (has_content("struct.dat")) model.open.structures.emplace("struct.dat");
  }
}

void READ_STRUCTURES(const WaveRunContext& run, WaveModel& model) {
  WaveStructures& s = model.structures;
  // The lists start empty, but the depths are edited in place: a cell named by two records shows
  // the second one the depth left by the first.
  s = WaveStructures{};
  Array2<float>& depth = model.input.wave_depth;
  const Array2<float>& level = model.input.water_level;
  const int ni = model.grid.wave_ni, nj = model.grid.wave_nj;
  if (model.open.structures) {
    ValueStream& file = *model.open.structures;
    const std::string name = file.path().filename().string();
    // A count that cannot be read means no structure cells, and a file cut short keeps the
    // records it holds; both are told, since either may leave out what the modeller meant.
    const ValueRecord head = file.record(1, 1);
    // The dereference holds because record(1, 1) reports a number whose integer part does not fit
    // an int as bad, which head.ok() has already ruled out.
    const int count = head.ok() ? *integer_part(head.values[0]) : 0;
    if (!head.ok() || count < 0)
      log::warning(fmt::format("WARNING: {}: {}; no structure cells are used", head.where.text(),
                               head.ok() ? fmt::format("the structure count is {}", count)
                                         : head.fault("structure count")));
    for (int r = 1; r <= count; ++r) {
      const auto line = file.next_line();
      if (!line) {
        log::warning(fmt::format("WARNING: {}: the file ends after {} of its {} structure records",
                                 file.location().text(), r - 1, count));
        break;
      }
      // Text past column 180 is not looked at.
      const auto fields = split_fields(line->substr(0, std::min<std::size_t>(line->size(), 180)));
      std::optional<double> v[4];
      // Fields after the first one that is not a number stay unset and count as 0 below. A line
      // "12 7 wall" is cell 12, 7 of kind 0 with no value, which makes it a land feature with the
      // default height.
      for (std::size_t n = 0; n < 4 && n < fields.size(); ++n) {
        v[n] = parse_real(fields[n]);
        if (!v[n]) break;
      }
      // A number too large for a cell index or kind lies outside the grid like any other.
      auto whole = [&](int n) { return v[n] ? integer_part(*v[n]).value_or(-1) : 0; };
      const int i = whole(0), j = whole(1), k = whole(2);
      // A value below -999 counts as not given, while -999 itself is still taken as a value.
      const bool given = v[3] && *v[3] >= -999.0;
      const float value = given ? static_cast<float>(*v[3]) : 0.0f;
      // Blank lines and lines with a single number end up here with j = 0. The test has to precede
      // the range check, which would stop the run on them.
      if (j == 0) continue;
      if (i < 1 || i > ni || j < 1 || j > nj)
        fatal_error(
            fmt::format("ERROR: {}: structure cell {} {} lies outside the {} x {} wave grid", name,
                        i, j, ni, nj));
      const float d = depth(i, j), w = level(i, j);
      // Land, reef and trench depths and the run-up heights stand on the still-water datum, as
      // the depth file's do, so the water level lies over them as over any other cell.
      if (k <= 1) {
        // Without a value the land stands 10 above the datum. At a level of 0.5 the cell depth
        // becomes -10 + 0.5 = -9.5, while the list keeps -10 so that another level can be added
        // later.
        const float feature = given ? value : -10.0f;
        depth(i, j) = feature + w;
        s.land_feature_cells.push_back({i, j, feature});
      } else if (k == 2) {
        if (static_cast<int>(s.runup_cells.size()) + 1 > max_runup_cells) runup_limit_stop(false);
        // A height of 2 at a level of 0.5 gives a depth of -1.5, and the true flag lets
        // STRUCTURE_DEPTHS repeat the change. Without a usable height the cell keeps its depth and
        // takes its elevation from it.
        if (given && value >= 0.0f) {
          s.runup_cells.push_back({i, j, value, true});
          depth(i, j) = w - value;
        } else {
          s.runup_cells.push_back({i, j, -d, false});
        }
      } else if (k == 3) {
        // The draft must be at least 0.05 and no more than the present depth; otherwise the record
        // adds nothing. The cell depth is not changed for this kind.
        if (given && value >= 0.05f && d >= value)
          s.breakwater_cells.push_back({i, j, value, 3, 0.0f});
      } else if (k >= 6) {
        if (!given || value < 0.05f) continue;
        // The depth without the breakwater, at the water level, unless the cell is deeper.
        depth(i, j) = std::max(value + w, d);
        // The last field holds the depth from before the edit above, and the value goes in without
        // the water level.
        s.breakwater_cells.push_back({i, j, value, k, d});
      } else {
        // Kinds 4 and 5 leave the depth alone. A missing crest falls back to the bed elevation:
        // level 0.5 and depth 3 give -2.5.
        s.mound_cells.push_back({i, j, k, given ? value : w - d});
      }
      // The test follows the push, so a list may hold exactly max_structure_cells entries. Run-up
      // cells have their own limit above.
      if (s.land_feature_cells.size() > max_structure_cells ||
          s.breakwater_cells.size() > max_structure_cells ||
          s.mound_cells.size() > max_structure_cells)
        fatal_error(fmt::format("ERROR: {}: more than {} structure cells of one kind", name,
                                max_structure_cells));
    }
    // Closing the stream also means that another call reads no records until OPEN_STRUCTURES_FILE
    // has run again.
    model.open.structures.reset();
  }

  // Run-up cells found along the shore replace those of the file.
  if (model.options.irunup >= 1 && model.grid.min_depth < -0.01f) {
    s.runup_cells.clear();
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i)
        if (depth(i, j) > -2.0f && depth(i, j) < 0.01f) {
          // The search sees the depths as edited by the records above. A depth of -1.2 gives an
          // elevation of 1.2, and the false flag keeps STRUCTURE_DEPTHS from touching the cell.
          s.runup_cells.push_back({i, j, -depth(i, j), false});
          if (static_cast<int>(s.runup_cells.size()) >= max_runup_cells - 1) runup_limit_stop(true);
        }
    log::console("*** Automatic Runup trigger ***");
  }

  auto summary = [&](std::initializer_list<const char*> lines, const char* total, std::size_t n) {
    if (n == 0) return;
    say(run, "");
    for (const char* line : lines) say(run, line);
    say(run, fmt::format("{} {}", total, n));
  };
  // Kinds 3, 6 and 7 share one list, so their totals have to be counted by the stored kind.
  auto kind_count = [&](int kind) {
    return static_cast<std::size_t>(std::count_if(s.breakwater_cells.begin(),
                                                  s.breakwater_cells.end(),
                                                  [&](const auto& c) { return c.kind == kind; }));
  };
  summary({"*** Land/reef/trench feature ***", "   (need feature depth info,",
           "    can be negative for land)"},
          "Total Struc 1 Cell(s)=", s.land_feature_cells.size());
  summary({"*** Wave run-up calculation ***", "    (input max beach height,",
           "     or top structure elev.,", "     no effect if elev < 0 m)"},
          "Total Struc 2 Cell(s)=", s.runup_cells.size());
  // Any run-up cell, read or searched, turns on the full calculation of RUNUP_LEVELS, which takes
  // its short way out while irs is below 2.
  if (!s.runup_cells.empty()) model.options.irs = 2;
  summary({"*** Floating Breakwater ***", "    (need average draft", "     < depth & > 0.05 m)"},
          "Total Struc 3 Cell(s)=", kind_count(3));
  summary({"*** Flexible Porous Breakwater ***", "    (need without-breakwater",
           "     depth & > 0.05 m)"},
          "Total Struc 6 Cell(s)=", kind_count(6));
  summary({"*** Normal Permeable Breakwater ***", "    (need without-breakwater",
           "     depth & > 0.05 m)"},
          "Total Struc 7 Cell(s)=", kind_count(7));
  summary({"*** Bottom-mound Breakwater ***", "    (input crest elevation,",
           "     can be submerged < 0 m)"},
          "Total Struc 4/5 Cell(s)=", s.mound_cells.size());
}

// The changes go list by list, not in the order of the file: a cell that is both a land feature
// and a run-up cell with a given height ends at the run-up depth. The breakwater step comes last
// because it compares with the depth left by the others. With a value of 4 and a level of 0.5, a
// depth of 3.5 becomes 4.5 and a depth of 6 stays.
void STRUCTURE_DEPTHS(const WaveStructures& structures, const Array2<float>& level,
                      Array2<float>& depth) {
  for (const GridLandCell& c : structures.land_feature_cells)
    depth(c.i, c.j) = c.depth + level(c.i, c.j);
  for (const GridRunupCell& c : structures.runup_cells)
    if (c.sets_depth) depth(c.i, c.j) = level(c.i, c.j) - c.elevation;
  for (const GridBreakwaterCell& c : structures.breakwater_cells)
    if (c.kind >= 6) depth(c.i, c.j) = std::max(c.value + level(c.i, c.j), depth(c.i, c.j));
}

}  // namespace quenlo::wave
