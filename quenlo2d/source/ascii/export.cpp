/*
 * Writes a model that is already set up as five ASCII input files: grid, boundary faces, river
 * series, water levels and flow parameters. EXPORT_ASCII_INPUT picks the file names and the
 * water-level slots that can be carried, then calls one writer per file. The boundary and
 * water-level writers get the same slot list, because a string is known in both files by its place
 * in that list. Small helpers turn numbers into right-aligned text, either rounded to fixed
 * decimals or with enough digits to read back as the same single-precision value. What the files
 * cannot hold is gathered into one warning at the end.
 */
#include "ascii/export.hpp"

#include <fmt/format.h>

#include <charconv>

#include "ascii/ascii_files.hpp"
#include "common/files.hpp"
#include "common/format.hpp"
#include "common/log.hpp"
#include "common/records.hpp"
#include "grid/friction_input.hpp"
#include "state/constants.hpp"
#include "state/iteration_defaults.hpp"

namespace quenlo2d {

namespace {

// Series times are held in seconds, while the river and water-level files give hours.
constexpr double kSecondsPerHour = 3600.0;
// Where exact_fixed stops adding decimals and turns to the shortest form.
constexpr int kMostFixedDecimals = 12;

// Pads on the left and never cuts: "42" at width 5 gets three blanks, while a longer text comes
// back whole. A large value shifts the columns after it but loses no digits.
std::string right(std::string text, int width) {
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// Integer field, widened when the value does not fit.
std::string integer(long long value, int width) { return right(std::to_string(value), width); }

// Fixed-point field, widened when the value does not fit.
std::string fixed(double value, int width, int decimals) {
  // Rounds to the given decimals, so 12.34567 with 3 decimals becomes 12.346. Use exact_fixed
  // where the value must survive being read again.
  return right(fmt::format("{:.{}f}", value, decimals), width);
}

// Free-format real: the shortest text that reads back as the same single-precision value.
std::string free_real(float value) {
  char buffer[32];
  // Without a precision, to_chars gives the shortest text that restores the float, well within 32
  // characters. It writes no terminating zero, so the string is built from the end pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Compares after narrowing to float, the precision the value had. Text that does not parse gives
// false, and so does NaN, which equals nothing.
bool reads_back(const std::string& text, float value) {
  const auto parsed = quenlo::parse_real(text);
  return parsed && static_cast<float>(*parsed) == value;
}

std::string face_entry(const BoundaryEntry& e) { return integer(e.cell, 8) + integer(e.face, 4); }

// The quantity in the grid file's last column depends on the friction option, which write_flp
// writes on its final line. Both come from friction_input_type and must stay in step, or the
// column would be read as another quantity. Types other than 1 and 2 write a roughness height,
// scaled from the roughness length.
float friction_column(const HydroSettings& hydro, const FlowState& flow, int i) {
  switch (hydro.friction_input_type) {
    case 1: return flow.cfrict(i);
    case 2: return flow.friction_value(i);
    default: return kRoughnessHeightPerLength * flow.roughness_length(i);
  }
}

// The kind of a water-level slot as the boundary set-up recorded it (series, tides or nested
// levels); without that record, the kind the forcing holds (the two codings agree in number).
int slot_type(const Boundaries& b, const BoundaryForcing& f, int slot) {
  // Slots count from 1 and the vector from 0. A slot past the end of this record falls through to
  // the forcing, and one that neither knows gets 0.
  if (slot >= 1 && slot <= static_cast<int>(b.wse_string_type.size()))
    return b.wse_string_type[static_cast<std::size_t>(slot - 1)];
  return slot >= 1 && slot <= f.wse_string_type.size() ? f.wse_string_type(slot) : 0;
}

// Both nested kinds count alike, since the files can carry neither. carried_slots and write_bnd
// both rely on this test, so the faces of a slot go either to the water-level strings or to the
// walls, never to both and never to neither.
bool is_nested(const ExportSource& m, int slot) {
  const int type = slot_type(m.boundaries, m.forcing, slot);
  return type == static_cast<int>(WseSlotType::nested_with_velocity) ||
         type == static_cast<int>(WseSlotType::nested);
}

bool is_tidal(const ExportSource& m, int slot) {
  return slot_type(m.boundaries, m.forcing, slot) == static_cast<int>(WseSlotType::tidal);
}

void write_geo(const ExportSource& m, const std::filesystem::path& file) {
  const CellGrid& g = m.grid;
  quenlo::OutputFile out(file);
  // The record that READ_CELL_COUNTS reads back: active cells first, then the total with ghosts.
  out.line(integer(g.num_active_cells, 12) + " " + integer(g.num_cells, 12));
  for (int i = 1; i <= g.num_cells; ++i) {
    // Coordinates and bed are rounded, but friction keeps its exact value: 0.025 fits the 3
    // decimals, while 0.0125 is written with 4.
    out.line(integer(i, 7) + " " + fixed(g.cell_x(i), 14, 4) + " " + fixed(g.cell_y(i), 14, 4) +
             " " + fixed(0.0, 8, 3) + " " + fixed(m.flow.zb(i), 8, 3) + " " +
             exact_fixed(friction_column(m.hydro, m.flow, i), 6, 3));
    // The face count ends the cell's second line. It tells how many face lines the cell has
    // further down, where nothing else marks the end of a cell's group.
    out.line(fixed(g.cell_dx(i), 12, 6) + " " + fixed(g.cell_dy(i), 12, 6) + " " +
             integer(g.ncface(i), 3));
  }
  // Only active cells list their faces; ghosts appear in the cell records above alone.
  for (int i = 1; i <= g.num_active_cells; ++i) {
    for (int k = 1; k <= g.ncface(i); ++k) {
      out.line(integer(i, 8) + " " + integer(g.face_neighbor(i, k), 8) + " " +
               integer(g.face_direction(i, k), 3));
    }
  }
  out.line("");
  out.line(fixed(m.hydro.grid_origin_x, 13, 4) + " " + fixed(m.hydro.grid_origin_y, 13, 4) + " " +
           fixed(m.hydro.grid_angle, 10, 4));
  out.close();
}

// One group of strings: the count, the end index of each string, then every entry in order.
void write_strings(quenlo::OutputFile& out,
                   const std::vector<std::vector<BoundaryEntry>>& strings) {
  // Ends are running totals, not lengths. Strings of 2 and 3 entries give ends 2 and 5, followed
  // by five entries. An empty string repeats the end before it, and a group without strings is
  // just the count 0.
  out.line(integer(static_cast<long long>(strings.size()), 5));
  long long end = 0;
  for (const auto& s : strings) {
    end += static_cast<long long>(s.size());
    out.line(integer(end, 6));
  }
  for (const auto& s : strings)
    for (const BoundaryEntry& e : s) out.line(face_entry(e));
}

// Copies string s, counted from 1. begin_of and end_of are offsets into the shared entry list,
// with the end one past the last entry.
std::vector<BoundaryEntry> string_entries(const StringList& list, int s) {
  return {list.entries.begin() + list.begin_of(s), list.entries.begin() + list.end_of(s)};
}

std::vector<std::vector<BoundaryEntry>> all_strings(const StringList& list) {
  std::vector<std::vector<BoundaryEntry>> strings;
  for (int s = 1; s <= list.count(); ++s) strings.push_back(string_entries(list, s));
  return strings;
}

// The water-level slots the files can carry: series and tides; nested slots become walls.
std::vector<int> carried_slots(const ExportSource& m) {
  // Holds the model's own slot numbers in ascending order. With slot 2 of 3 nested, the list is 1,
  // 3, and the files number these strings 1 and 2.
  std::vector<int> slots;
  for (int s = 1; s <= m.boundaries.wse_strings.count(); ++s)
    if (!is_nested(m, s)) slots.push_back(s);
  return slots;
}

void write_bnd(const ExportSource& m, const std::vector<int>& slots,
               const std::filesystem::path& file) {
  const Boundaries& b = m.boundaries;
  // A copy, because the faces of nested strings are added to it and the model's own walls must
  // stay as they are.
  std::vector<BoundaryEntry> walls = b.walls;
  for (int s = 1; s <= b.wse_strings.count(); ++s) {
    if (!is_nested(m, s)) continue;
    for (const BoundaryEntry& e : string_entries(b.wse_strings, s)) walls.push_back(e);
  }
  quenlo::OutputFile out(file);
  // The count has to come after the nested faces are added, since it covers them too.
  out.line(integer(static_cast<long long>(walls.size()), 5));
  for (const BoundaryEntry& e : walls) out.line(face_entry(e));
  out.line("");
  // The groups carry no labels, so their order tells them apart: walls, flux strings, water-level
  // strings, cross-shore strings.
  write_strings(out, all_strings(b.flux_strings));
  out.line("");
  std::vector<std::vector<BoundaryEntry>> wse;
  wse.reserve(slots.size());
  for (int s : slots) wse.push_back(string_entries(b.wse_strings, s));
  // Written in the order of slots, which write_wse follows as well.
  write_strings(out, wse);
  out.line("");
  write_strings(out, all_strings(b.crossshore_strings));
  out.close();
}

// A negative total is written as 0.
int series_total(const FlatSeries& series) { return std::max(series.total, 0); }

// The boundaries may have more strings than the series covers; a string beyond them counts as
// having no entries.
int entries_of(const FlatSeries& series, int s) {
  return s <= series.string_count() ? series.entries_of(s) : 0;
}

void write_riv(const ExportSource& m, const std::filesystem::path& file) {
  const BoundaryForcing& f = m.forcing;
  // The count comes from the boundary strings, not from the series, so it matches the flux group
  // in the boundary file.
  const int strings = m.boundaries.flux_strings.count();
  quenlo::OutputFile out(file);
  out.line(" " + std::to_string(strings));
  out.line(" " + std::to_string(series_total(f.flux_series)));
  for (int s = 1; s <= strings; ++s) {
    const int n = entries_of(f.flux_series, s);
    out.line("");
    out.line(" " + std::to_string(s));
    // Angle and exponent fall back to 0 when their arrays do not reach this string.
    const float angle = s <= f.flux_angle.size() ? f.flux_angle(s) : 0.0f;
    const float exponent = s <= f.flux_exponent.size() ? f.flux_exponent(s) : 0.0f;
    out.line(" " + std::to_string(n) + " " + free_real(angle) + " " + free_real(exponent));
    for (int e = f.flux_series.end(s - 1) + 1; e <= f.flux_series.end(s); ++e) {
      // The time is divided as a double and then narrowed, so 5400 s is written as 1.5.
      out.line(" " + free_real(static_cast<float>(f.flux_series.times(e) / kSecondsPerHour)) + " " +
               free_real(f.flux_series.values(e)));
    }
  }
  out.close();
}

void write_wse(const ExportSource& m, const std::vector<int>& slots,
               const std::filesystem::path& file) {
  const BoundaryForcing& f = m.forcing;
  const FlatSeries& series = f.wse_series;
  quenlo::OutputFile out(file);
  out.line(" " + std::to_string(slots.size()));
  out.line(" " + std::to_string(series_total(series)));
  // Numbers the carried slots without gaps. Writing s instead would leave holes after a nested
  // slot and no longer match the boundary file.
  int number = 0;
  for (int s : slots) {
    out.line("");
    ++number;
    if (is_tidal(m, s)) {
      out.line(" " + std::to_string(number));
      // The second number is the slot kind, in the same place where the series branch below writes
      // its own.
      out.line(integer(m.tides.count(), 5) + " " + integer(2, 3));
      // There is a single table of constituents, so each tidal slot repeats it in full.
      for (int j = 0; j < m.tides.count(); ++j) {
        std::string name = m.tides.name[static_cast<std::size_t>(j)].substr(0, 4);
        // Names are cut or padded to exactly four characters so that the numbers after them stay
        // in their columns: "M2" gets two blanks.
        name.resize(4, ' ');
        out.line(name + " " + quenlo::field_scientific(m.tides.amplitude[std::size_t(j)], 15, 6) +
                 " " + quenlo::field_scientific(m.tides.phase[std::size_t(j)], 15, 6) + " ");
      }
      continue;
    }
    const int n = entries_of(series, s);
    out.line(integer(number, 3));
    out.line(integer(n, 5) + " " + integer(static_cast<int>(WseSlotKind::series), 3));
    // A slot without entries still has its number and its header, so the slots after it keep their
    // places.
    if (n == 0) continue;
    // end(s) is the last entry of string s, counted from 1. With ends 4 and 7, string 2 takes
    // entries 5 to 7.
    for (int e = series.end(s - 1) + 1; e <= series.end(s); ++e) {
      // Rounded, unlike the river series: 0.0001 h is 0.36 s, so finer time steps in a series are
      // lost.
      out.line(fixed(series.times(e) / kSecondsPerHour, 10, 4) + " " +
               fixed(series.values(e), 10, 4));
    }
  }
  out.close();
}

// One record per line in a set order, each followed by a description after "!". Real settings go
// through exact_fixed, so a run from the exported file starts with the same single-precision
// values.
void write_flp(const ExportSource& m, const std::filesystem::path& file) {
  const HydroSettings& h = m.hydro;
  const StartDate& d = m.date;
  const float* relax = h.relax_factors;
  // Blanks that bring most values up to 14 columns, so that the descriptions line up: 2 + 12, 4 +
  // 10 or 8 + 6. A widened value pushes its description to the right.
  auto x = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  quenlo::OutputFile out(file);
  out.line(integer(d.start_year, 4) + "," + integer(d.start_month, 2) + " ," +
           integer(d.start_day, 2) + " ," + integer(d.start_hour, 2) + " " +
           "!YYYY,MM,DD,HH, Simulation start time");
  // A constant 0, so an exported case is marked as a cold start whatever the state of the model.
  out.line(integer(0, 2) + x(12) + "!0-mstar, toggle, 0-cold start, 1-hot start");
  out.line(integer(h.turbulence_model, 2) + x(12) +
           "!turbul, toggle, 1-Falconer, 2-Parabolic Model, 3-Subgrid Model");
  out.line(exact_fixed(h.cvisbot, 4, 2) + " " + exact_fixed(h.cvishor, 4, 2) + " " + x(4) +
           "!cvisbot,cvishor, Turbulence model coefficients");
  // The export comes before the set-up fills in the default count, so it writes that default.
  const int maxit = outer_iterations(h.max_iterations, h.matrix_solver, m.grid.num_active_cells);
  out.line(integer(maxit, 4) + x(10) + "!maxit, Maximum number of iterations, integer");
  // The clock value is narrowed to float before it is formatted. A step of 0.25 does not survive
  // one decimal, so it is written as 0.25 within the same 8 columns.
  out.line(exact_fixed(static_cast<float>(m.clock.dt_base), 8, 1) + x(6) +
           "!dtime, Hydro time step, seconds");
  out.line(exact_fixed(static_cast<float>(m.clock.start_time), 8, 1) + x(6) +
           "!stime, Starting time, seconds");
  out.line(integer(h.total_steps, 5) + x(9) + "!ntimet, Number of time steps, integer");
  out.line(integer(m.clock.ramp_steps, 3) + x(11) + "!nramp, Ramp period, iterations");
  // Elements 2, 3 and 8 of the factor array go out as the coefficients for u, v and p.
  out.line(exact_fixed(relax[2], 3, 1) + "," + exact_fixed(relax[3], 3, 1) + "," +
           exact_fixed(relax[8], 3, 1) + x(3) + "!Relaxation coefficients for u, v, and p");
  out.line(integer(h.matrix_solver, 3) + x(11) +
           "!nsolv, Solver, 1-Gauss-Seidel, 2-GS with SOR, 3-BiCGSTAB, 4-GMRES");
  out.line(integer(h.advection_scheme, 3) + x(11) +
           "!ndsch, Convection scheme, 1-hybrid,  2-exponential, 3-hlpa");
  // Density and viscosity come from the settings, but the last three numbers are fixed text and do
  // not follow a change made elsewhere.
  out.line(exact_fixed(h.water_density, 6, 1) + "," + exact_fixed(h.viscos, 10, 6) +
           ",9.81,8.432,0.41    !densit,viscos,grav,elog,cappa, Parameters");
  out.line(exact_fixed(h.coriolis, 11, 8) + x(3) + "!fcoriolis,  Corriolis Coefficient");
  out.line(exact_fixed(h.drying_depth, 4, 2) + x(10) + "!hmin, Minimum water depth, m");
  // Reflects wind_ascii_on alone and writes it as 1 or 0.
  out.line(integer(m.switches.wind_ascii_on ? 1 : 0, 3) + x(11) +
           "!mwindefct, Include wind effects");
  out.line(exact_fixed(h.eddy_visc_wave, 6, 3) + "," + exact_fixed(h.eddy_visc_breaking, 6, 3) +
           " " + "!viscosity coef due to waves");
  // Tells which quantity friction_column put in the grid file.
  out.line(integer(h.friction_input_type, 3) + x(11) + "!bottom friction coeficient option");
  out.close();
}

}  // namespace

std::string exact_fixed(float value, int width, int decimals) {
  // Adds one decimal at a time until the text restores the value, so the requested decimals are a
  // minimum. A value such as 1e-20 still prints as zero with 12 decimals, so it leaves the loop
  // and takes the shortest form. NaN also ends there, as it never reads back equal.
  for (int d = decimals; d <= kMostFixedDecimals; ++d) {
    std::string text = fmt::format("{:.{}f}", value, d);
    if (reads_back(text, value)) return right(std::move(text), width);
  }
  return right(free_real(value), width);
}

// not_carried comes by value with the caller's own items, and the losses found here are put in
// front of them.
void EXPORT_ASCII_INPUT(const ExportSource& m, std::vector<std::string> not_carried,
                        const std::filesystem::path& folder) {
  const AsciiFiles names = export_file_names(m.case_name);
  // Worked out once and handed to both writers, which keeps their numbering the same.
  const std::vector<int> slots = carried_slots(m);
  // Fewer carried slots than strings means that some were nested.
  if (static_cast<int>(slots.size()) < m.boundaries.wse_strings.count())
    not_carried.insert(not_carried.begin(), "nested strings (written as closed faces)");
  // Inserted last and at the front, so tidal gates lead the warning, ahead of nested strings and
  // the caller's items.
  if (!m.boundaries.tidal_gates.empty()) not_carried.insert(not_carried.begin(), "tidal gates");
  write_geo(m, folder / names.geo_file);
  write_bnd(m, slots, folder / names.bnd_file);
  write_riv(m, folder / names.riv_file);
  write_wse(m, slots, folder / names.wse_file);
  write_flp(m, folder / names.flp_file);
  // The files are already written by now; when nothing was left out, no warning is logged.
  if (not_carried.empty()) return;
  std::string list;
  for (const std::string& item : not_carried) list += (list.empty() ? "" : ", ") + item;
  quenlo::log::message(" WARNING: the ASCII input files cannot carry " + list);
}

}  // namespace quenlo2d
