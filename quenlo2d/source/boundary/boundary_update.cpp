/*
 * Fills the boundary arrays by one of two routes, then turns river discharges into ghost-cell
 * velocities and face fluxes. WSE_BC_UPDATE and FLUX_BC_UPDATE evaluate the series objects
 * directly, while the _ASCII pair reads the flat tables that FLUX_BC_ALLOC builds, plus snapshots
 * streamed from a file. Both routes write wse_value and flux_value. RIVER_BC_DISTRIBUTE takes
 * flux_value as it finds it, so a flux update has to come first. Strings and slots count from 1,
 * the std::vector members from 0.
 */
#include "boundary/boundary_update.hpp"

#include <algorithm>
#include <cmath>

#include "state/constants.hpp"

namespace quenlo2d {

namespace {

// Interpolates a nested string's cells on its shared time list.
void nested_update(NestedSeries& s, double time_hours, float ramp, int& slot, Boundaries& b) {
  // The position in time is found once and reused for each cell. `slot` arrives as the number of
  // slots already filled and leaves advanced by this string's cells, so the next string carries on
  // from it.
  const SeriesPoint at =
      locate_in_series(s.times, time_hours, BeforeStart::extrapolate, s.interval);
  for (std::size_t m = 0; m < s.cells.size(); ++m) {
    ++slot;
    const auto k = static_cast<std::size_t>(slot - 1);
    b.wse_value[k] = static_cast<float>(series_value(s.level[m], at)) * ramp;
    if (!s.u.empty()) {
      b.wse_u_value[k] = static_cast<float>(series_value(s.u[m], at)) * ramp;
      b.wse_v_value[k] = static_cast<float>(series_value(s.v[m], at)) * ramp;
    }
  }
}

}  // namespace

void WSE_BC_UPDATE(const TidalConstituents& tides, const Clock& clock, BoundarySeries& s,
                   Boundaries& b) {
  const float ramp = clock.ramp_factor;
  const double t = clock.time_hours;
  // The filling order fixes which slot a value lands in: level series, the tide if present, then
  // the two nested groups. Two series, a tide and a nested string of three cells take indexes 0-1,
  // 2 and 3-5.
  int slot = 0;
  for (StringSeries& str : s.hdriver)
    b.wse_value[static_cast<std::size_t>(slot++)] = static_cast<float>(str.series.at(t)) * ramp;
  if (s.has_tides)
    b.wse_value[static_cast<std::size_t>(slot++)] =
        static_cast<float>(tidal_level(tides, t)) * ramp;
  for (NestedSeries& n : s.multi_hdriver) nested_update(n, t, ramp, slot, b);
  for (NestedSeries& n : s.multi_vdriver) nested_update(n, t, ramp, slot, b);
}

void FLUX_BC_UPDATE(const Clock& clock, BoundarySeries& s, BoundaryForcing& f) {
  for (std::size_t j = 0; j < s.qdriver.size(); ++j) {
    StringSeries& str = s.qdriver[j];
    const auto per_cell = static_cast<float>(str.series.at(clock.time_hours));
    f.flux_value(static_cast<int>(j) + 1) =
        per_cell * clock.inflow_factor() * static_cast<float>(str.cell_count());
  }
}

namespace {

// Series after series, in seconds, each value times its string's factor.
FlatSeries flatten(const std::vector<StringSeries>& strings, bool per_string_total) {
  constexpr double seconds_per_hour = 3600.0;
  FlatSeries flat;
  int total = 0;
  for (const StringSeries& s : strings) total += static_cast<int>(s.series.times.size());
  // end(0) stays 0, so string s occupies end(s-1)+1 to end(s) without a special case for the
  // first. Strings of 3 and 2 points give end = 0, 3, 5.
  flat.end = quenlo::Array<int>(0, static_cast<int>(strings.size()), 0);
  flat.times.resize(total);
  flat.values.resize(total);
  flat.total = total;
  int p = 0;
  for (std::size_t j = 0; j < strings.size(); ++j) {
    const StringSeries& s = strings[j];
    const double factor = per_string_total ? static_cast<double>(s.cell_count()) : 1.0;
    for (std::size_t i = 0; i < s.series.times.size(); ++i) {
      ++p;
      flat.times(p) = s.series.times[i] * seconds_per_hour;
      flat.values(p) = static_cast<float>(s.series.values[i] * factor);
    }
    flat.end(static_cast<int>(j) + 1) = p;
  }
  return flat;
}

// String s of a flat table at `time` (s): the first value before it starts, the last after.
float flat_value(const FlatSeries& f, int s, double time) {
  const int a = f.end(s - 1) + 1, b = f.end(s);
  if (b < a) return 0.0f;
  if (time <= f.times(a)) return f.values(a);
  for (int i = a; i < b; ++i) {
    // The strict lower bound keeps the divisor above zero even where a time is repeated. Between
    // (3600 s, 2) and (7200 s, 4), time 4500 gives w = 0.25 and the value 2.5.
    if (time > f.times(i) && time <= f.times(i + 1)) {
      const double w = (time - f.times(i)) / (f.times(i + 1) - f.times(i));
      return static_cast<float>(static_cast<double>(f.values(i)) +
                                static_cast<double>(f.values(i + 1) - f.values(i)) * w);
    }
  }
  return f.values(b);
}

}  // namespace

void FLUX_BC_ALLOC(const BoundarySeries& s, BoundaryForcing& f) {
  // Discharges are stored already multiplied by the cell count, so FLUX_BC_UPDATE_ASCII applies
  // only the inflow factor; levels are stored unscaled.
  if (s.has_qdriver) f.flux_series = flatten(s.qdriver, true);
  if (s.has_hdriver) {
    f.wse_series = flatten(s.hdriver, false);
    f.wse_string_type.resize(static_cast<int>(s.hdriver.size()));
    for (int j = 1; j <= f.wse_string_type.upper(); ++j)
      f.wse_string_type(j) = static_cast<int>(WseSlotKind::series);
  }
}

void FLUX_BC_UPDATE_ASCII(const Clock& clock, BoundaryForcing& f) {
  for (int j = 1; j <= f.flux_series.string_count() && j <= f.flux_value.upper(); ++j)
    f.flux_value(j) = flat_value(f.flux_series, j, clock.time) * clock.inflow_factor();
}

namespace {

// Reads the next snapshot record of slot s into the newer arrays: its time (h), then one line
// of level (m), u and v (m/s) per entry.
void read_snapshot(quenlo::TextReader& feed, const Boundaries& b, int s, WseSnapshots& w) {
  constexpr double seconds_per_hour = 3600.0;
  w.new_time = feed.read_values(1, "the snapshot time").real() * seconds_per_hour;
  // String ranges are 0-based half-open offsets while the snapshot arrays count from 1, hence the
  // + 1 and the inclusive end.
  for (int e = b.wse_strings.begin_of(s) + 1; e <= b.wse_strings.end_of(s); ++e) {
    quenlo::Record r = feed.read_values(3, "a snapshot record (level, u, v)");
    w.new_level(e) = r.real_float();
    w.new_u(e) = r.real_float();
    w.new_v(e) = r.real_float();
  }
}

void shift_snapshot(WseSnapshots& w) {
  w.old_time = w.new_time;
  w.old_level = w.new_level;
  w.old_u = w.new_u;
  w.old_v = w.new_v;
}

void snapshot_update(const Clock& clock, int s, WseSnapshots& w,
                     std::optional<quenlo::TextReader>& feed, Boundaries& b) {
  const double time = clock.time;
  double phi = 0.0;  // weight of the newer snapshot
  if (time <= w.first_time) {
    phi = 0.0;
  } else if (time <= w.old_time) {
    // Nothing is recomputed here: the entries keep the values of an earlier call, ramp included.
    return;
  } else {
    // One step may pass several snapshots, so the loop runs until the pair brackets the time. With
    // snapshots at 0, 3600 and 7200 s and time 5400, one shift gives old = 3600, new = 7200 and
    // phi = 0.5. With no more to read, the shift alone makes both equal, phi stays 0 and the last
    // snapshot is held.
    while (time > w.new_time) {
      const bool more = feed.has_value() && w.new_time < static_cast<double>(w.bound);
      shift_snapshot(w);
      if (!more) break;
      read_snapshot(*feed, b, s, w);
    }
    // A step that lands on the newer snapshot's time takes it whole.
    if (w.new_time > w.old_time)
      phi = std::min(1.0, (time - w.old_time) / (w.new_time - w.old_time));
  }
  const float ramp = clock.ramp_factor;
  auto blend = [&](float a, float z) {
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(z - a) * phi) * ramp;
  };
  for (int e = b.wse_strings.begin_of(s) + 1; e <= b.wse_strings.end_of(s); ++e) {
    const auto k = static_cast<std::size_t>(e - 1);
    b.wse_entry_value[k] = blend(w.old_level(e), w.new_level(e));
    b.wse_entry_u[k] = blend(w.old_u(e), w.new_u(e));
    b.wse_entry_v[k] = blend(w.old_v(e), w.new_v(e));
  }
}

}  // namespace

void WSE_BC_UPDATE_ASCII(const TidalConstituents& tides, const Clock& clock, BoundaryForcing& f,
                         std::optional<quenlo::TextReader>& feed, Boundaries& b) {
  for (std::size_t k = 0; k < b.wse_string_type.size(); ++k) {
    const int slot = static_cast<int>(k) + 1;
    const auto type = static_cast<WseSlotType>(b.wse_string_type[k]);
    // A slot that meets none of these conditions keeps its previous value.
    if (type == WseSlotType::series && slot <= f.wse_series.string_count()) {
      b.wse_value[k] = flat_value(f.wse_series, slot, clock.time) * clock.ramp_factor;
    } else if (type == WseSlotType::tidal) {
      b.wse_value[k] = static_cast<float>(tidal_level(tides, clock.time_hours)) * clock.ramp_factor;
    } else if (type == WseSlotType::nested_with_velocity && f.snapshots.present() &&
               b.wse_entry_value.size() == b.wse_strings.entries.size()) {
      snapshot_update(clock, slot, f.snapshots, feed, b);
    }
  }
}

void RIVER_BC_DISTRIBUTE(const CellGrid& g, const Boundaries& b, const BoundaryForcing& f,
                         FlowState& flow) {
  const StringList& rivers = b.flux_strings;
  for (int j = 1; j <= rivers.count(); ++j) {
    if (rivers.end_of(j) == rivers.begin_of(j)) continue;
    const float theta = f.flux_angle(j) * deg_to_rad;
    const float e = f.flux_exponent(j);
    const float cos_t = std::cos(theta), sin_t = std::sin(theta);
    // East and west faces pass u through the ghost's height dy; north and south pass v.
    auto face_discharge = [&](int ghost, int dir) {
      const bool east_west = dir == 2 || dir == 4;
      return flow.h(ghost) *
             (east_west ? flow.u(ghost) * g.cell_dy(ghost) : flow.v(ghost) * g.cell_dx(ghost));
    };
    // The first pass sets an unscaled velocity h^e/n along the heading, with h from the ghost and
    // n from the cell beside it. A ghost with idry 0 gets none, and the floor on n prevents
    // division by zero.
    float total = 0.0f;
    for (int m = rivers.begin_of(j); m < rivers.end_of(j); ++m) {
      const BoundaryEntry& en = rivers.entries[static_cast<std::size_t>(m)];
      const int ghost = g.face_neighbor(en.cell, en.face);
      const float w = std::pow(flow.h(ghost), e) /
                      std::max(flow.friction_value(en.cell), 1.0e-10f) *
                      static_cast<float>(flow.idry(ghost));
      flow.u(ghost) = w * cos_t;
      flow.v(ghost) = w * sin_t;
      total += face_discharge(ghost, g.face_direction(en.cell, en.face));
    }
    // The absolute value keeps the heading when total is negative, and 1e-15 avoids 0/0 when no
    // ghost is wet. For a discharge of 50 through two 10 m east or west faces, with h = 1 and 2, e
    // = 1, n = 0.05 and heading 0, velocities 20 and 40 total 1000; scale 0.05 leaves 10 and 40 on
    // the faces.
    const float scale = f.flux_value(j) / (std::abs(total) + 1.0e-15f);
    for (int m = rivers.begin_of(j); m < rivers.end_of(j); ++m) {
      const BoundaryEntry& en = rivers.entries[static_cast<std::size_t>(m)];
      const int ghost = g.face_neighbor(en.cell, en.face);
      flow.u(ghost) *= scale;
      flow.v(ghost) *= scale;
    }
    // This pass has to follow the scaling, because face_discharge reads the ghost velocities.
    for (int m = rivers.begin_of(j); m < rivers.end_of(j); ++m) {
      const BoundaryEntry& en = rivers.entries[static_cast<std::size_t>(m)];
      const int ghost = g.face_neighbor(en.cell, en.face);
      flow.face_flux(en.cell, en.face) = face_discharge(ghost, g.face_direction(en.cell, en.face));
    }
  }
}

}  // namespace quenlo2d
