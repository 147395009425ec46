/*
 * Loads the forcing of the flux and water-level strings from two text files, in step with the
 * strings already taken from the boundary file. The series of one kind lie end to end in a flat
 * array, and the end index of each string marks where its part stops and the next begins. Strings
 * are therefore read in number order, each starting from the end of the one before. Tidal
 * constituents go to a table of their own instead. The water-level reader outlives the loading
 * only when snapshots are present, as later ones are taken from it during the run.
 */
#include "ascii/riv_wse_files.hpp"

#include <string>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"

namespace quenlo2d {

namespace {

constexpr double kSecondsPerHour = 3600.0;
constexpr std::size_t kConstituentNameLength = 4;

// A stop of this route: its lines go to the console, and the run ends without a wait.
[[noreturn]] void stop_with(const quenlo::Record& where, std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) quenlo::log::console(" " + line);
  quenlo::stop_run(where.where().text());
}

// Steps over the title line in front of a string's section; the string number serves only the
// message.
void skip_line(quenlo::TextReader& reader, int s) {
  std::string line;
  if (!reader.next_line(line))
    reader.fail("the file ends before the section of string " + std::to_string(s));
}

int read_total(quenlo::TextReader& reader) {
  (void)reader.read_values(1, "the number of strings");  // the boundary file's count rules
  // This number sizes the series arrays at once, so it is held to a range before anything is
  // allocated from it.
  return reader.read_values(1, "the number of series entries").integer_in(0, 100000000);
}

// The end array has a slot 0 that stays 0, so that the part of string s is end(s-1)+1 to end(s)
// for the first string as well.
void start_series(FlatSeries& series, int strings, int total) {
  series.total = total;
  series.end = quenlo::Array<int>(0, strings, 0);
  series.times.resize(total, 0.0);
  series.values.resize(total, 0.0f);
}

// The entries end(s-1)+1 .. end(s) of a series: time in hours, then the value.
void read_entries(quenlo::TextReader& reader, FlatSeries& series, int s, const char* what) {
  // With end(1) = 3 and two entries in string 2, end(2) is 5 and this fills entries 4 and 5. The
  // caller must set end(s) and compare it with the total before the call.
  for (int e = series.end(s - 1) + 1; e <= series.end(s); ++e) {
    quenlo::Record r = reader.read_values(2, what);
    series.times(e) = r.real() * kSecondsPerHour;
    series.values(e) = r.real_float();
  }
}

void read_river_file(const std::string& name, int strings, BoundaryForcing& f) {
  quenlo::TextReader riv(quenlo::to_path(name));
  for (auto* a : {&f.flux_value, &f.flux_angle, &f.flux_exponent}) a->resize(strings, 0.0f);
  start_series(f.flux_series, strings, read_total(riv));
  for (int s = 1; s <= strings; ++s) {
    skip_line(riv, s);
    quenlo::Record number = riv.read_values(1, "the river number");
    // Values are stored under the loop's number, so a section out of order would give its
    // discharge to another string.
    if (number.integer() != s) {
      stop_with(number, {"In riv file, sequence of River No. " + number.field(1) + "  is wrong"});
    }
    quenlo::Record header = riv.read_values(3, "the river header (entries, angle, exponent)");
    const int n = header.integer();
    if (n < 0) header.fail("the number of entries must not be negative");
    f.flux_angle(s) = header.real_float();
    f.flux_exponent(s) = header.real_float();
    f.flux_series.end(s) = f.flux_series.end(s - 1) + n;
    // The running end is compared with the declared total before the entries are read, because the
    // arrays hold just that many. A total above the sum is accepted and leaves the tail unused.
    if (f.flux_series.total < f.flux_series.end(s))
      stop_with(header, {"The Total Number in line 2 of *.riv is less"});
    read_entries(riv, f.flux_series, s, "a river entry (time, discharge)");
  }
}

// The snapshots of the last water-level string: a value kept for the run, the time of the first
// snapshot, and the level and two velocities of each of the string's cells.
void read_first_snapshot(quenlo::TextReader& wse, const Boundaries& b, int s, WseSnapshots& w) {
  // The arrays span the entries of all water-level strings, so that a cell's slot is its position
  // in that list, although only the last string's part is filled here.
  const int entries = static_cast<int>(b.wse_strings.entries.size());
  for (auto* a :
       {&w.old_level, &w.old_u, &w.old_v, &w.new_level, &w.new_u, &w.new_v, &w.level, &w.u, &w.v}) {
    a->resize(entries, 0.0f);
  }
  w.bound = wse.read_values(1, "the snapshot bound").real_float();
  w.first_time = wse.read_values(1, "the first snapshot time").real() * kSecondsPerHour;
  // Both times start equal, in keeping with the values copied below, so no interval lies between
  // the two snapshots until another is read.
  w.old_time = w.first_time;
  w.new_time = w.first_time;
  // begin_of counts from 0 and these arrays from 1: a string with begin 4 and end 6 fills slots 5
  // and 6.
  for (int m = b.wse_strings.begin_of(s) + 1; m <= b.wse_strings.end_of(s); ++m) {
    quenlo::Record r = wse.read_values(3, "a snapshot record (level, u, v)");
    w.old_level(m) = r.real_float();
    w.old_u(m) = r.real_float();
    w.old_v(m) = r.real_float();
  }
  // Until a later snapshot is read, the newer one is the first.
  w.new_level = w.old_level;
  w.new_u = w.old_u;
  w.new_v = w.old_v;
}

void read_tides(quenlo::TextReader& wse, int n, TidalConstituents& tides) {
  if (n > constituent_count) {
    wse.fail("a tidal string may have at most " + std::to_string(constituent_count) +
             " constituents, found " + std::to_string(n));
  }
  std::vector<std::string> names;
  std::vector<float> amplitudes, phases;
  for (int j = 1; j <= n; ++j) {
    quenlo::Record r = wse.read_values(3, "a constituent (name, amplitude, phase)");
    names.push_back(r.text().substr(0, kConstituentNameLength));
    amplitudes.push_back(r.real_float());
    phases.push_back(r.real_float());
  }
  READ_TIDAL_CONSTITUENTS_ASCII(names, amplitudes, phases, tides);
}

void read_water_level_file(const std::string& name, const Boundaries& b, RivWseTarget& t) {
  const int strings = b.wse_strings.count();
  BoundaryForcing& f = t.forcing;
  // The reader is built inside the caller's optional and not as a local, so that it can outlive
  // this function and keep its place in the file.
  t.snapshot_feed.emplace(quenlo::to_path(name));
  quenlo::TextReader& wse = *t.snapshot_feed;
  f.wse_string_type.resize(strings, 0);
  start_series(f.wse_series, strings, read_total(wse));
  for (int s = 1; s <= strings; ++s) {
    skip_line(wse, s);
    quenlo::Record number = wse.read_values(1, "the water-level string number");
    if (number.integer() != s) {
      stop_with(number, {"In WSE file, sequence of WSE No. " + number.field(1) + "  is wrong"});
    }
    quenlo::Record header = wse.read_values(2, "the water-level header (count, type)");
    const int n = header.integer();
    if (n < 0) header.fail("the count must not be negative");
    const int type = header.integer();
    f.wse_string_type(s) = type;
    // The count moves the end on whatever the type, even for tides, which store nothing in the
    // series. If string 1 has 5 constituents and string 2 a series of 10, the series takes entries
    // 6 to 15 and the total must be at least 15.
    f.wse_series.end(s) = f.wse_series.end(s - 1) + n;
    if (f.wse_series.total < f.wse_series.end(s) && type != static_cast<int>(WseSlotKind::tides))
      stop_with(header, {"Total Number in line 2 of *.wse is less"});
    switch (type) {
      case static_cast<int>(WseSlotKind::series):
        read_entries(wse, f.wse_series, s, "a water-level entry (time, level)");
        break;
      case static_cast<int>(WseSlotKind::tides): read_tides(wse, n, t.tides); break;
      case static_cast<int>(WseSlotKind::snapshots):
        // Snapshots run on to the end of the file, so no section of another string can follow
        // them.
        if (s != strings) {
          stop_with(header, {"Limit only one WSE boundary as type 3",
                             "and it should be arranged as the last WSE"});
        }
        read_first_snapshot(wse, b, s, f.snapshots);
        break;
      default: break;  // a string of another kind reads nothing more and holds level 0
    }
  }
  // Only snapshots are read during the run; otherwise the file has given all it holds.
  if (!f.snapshots.present()) t.snapshot_feed.reset();
}

}  // namespace

void READ_TIDAL_CONSTITUENTS_ASCII(const std::vector<std::string>& names,
                                   const std::vector<float>& amplitudes,
                                   const std::vector<float>& phases, TidalConstituents& tides) {
  // The corrections switch does not come from the names and values passed in, so it is carried
  // across the reset. The reset also means that a second tidal string replaces the constituents of
  // the first instead of adding to them.
  const bool corrections = tides.corrections;
  tides = TidalConstituents{};
  tides.corrections = corrections;
  quenlo::log::console("Reading Tidal Constituents");
  for (std::size_t j = 0; j < names.size(); ++j) {
    std::string name = names[j];
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const auto index = find_constituent(name);
    if (!index) {
      quenlo::log::message("Error: the following constituent is not available" + name);
      quenlo::log::message("-- Correct or remove this constituent and restart");
      quenlo::stop_run("unknown constituent " + name);
    }
    add_constituent(tides, *index, amplitudes[j], static_cast<double>(phases[j]));
    quenlo::log::console("--Using " + name + " constituent");
  }
  quenlo::log::console("Finished Reading Tidal Constituents");
}

// The boundary strings must be complete before this call, as their counts decide which file is
// opened and how many sections are expected in it. Without strings of a kind, its file is not
// opened.
void READ_RIV_WSE_FILES(const AsciiFiles& files, const Boundaries& b, RivWseTarget t) {
  if (b.flux_strings.count() > 0)
    read_river_file(files.riv_file, b.flux_strings.count(), t.forcing);
  if (b.wse_strings.count() > 0) read_water_level_file(files.wse_file, b, t);
}

}  // namespace quenlo2d
