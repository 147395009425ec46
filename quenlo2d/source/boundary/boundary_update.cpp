#include "boundary/boundary_update.hpp"

#include <algorithm>
#include <cmath>

#include "state/constants.hpp"

namespace quenlo2d {

namespace {

// Interpolates a nested string's cells on its shared time list.
void nested_update(NestedSeries& s, double time_hours, float ramp, int& slot, Boundaries& b) {
  const SeriesPoint at = locate_in_series(s.times, time_hours, BeforeStart::extrapolate,
                                          s.interval);
  for (std::size_t m = 0; m < s.cells.size(); ++m) {
    ++slot;
    b.wse_value(slot) = static_cast<float>(series_value(s.level[m], at)) * ramp;
    if (!s.u.empty()) {
      b.wse_u_value(slot) = static_cast<float>(series_value(s.u[m], at)) * ramp;
      b.wse_v_value(slot) = static_cast<float>(series_value(s.v[m], at)) * ramp;
    }
  }
}

}  // namespace

void WSE_BC_UPDATE(const TidalConstituents& tides, const Clock& clock, BoundarySeries& s,
                   Boundaries& b) {
  const float ramp = clock.ramp_factor;
  const double t = clock.time_hours;
  int slot = 0;
  for (StringSeries& str : s.hdriver)
    b.wse_value(++slot) = static_cast<float>(str.series.at(t)) * ramp;
  if (s.has_tides) b.wse_value(++slot) = static_cast<float>(tidal_level(tides, t)) * ramp;
  for (NestedSeries& n : s.multi_hdriver) nested_update(n, t, ramp, slot, b);
  for (NestedSeries& n : s.multi_vdriver) nested_update(n, t, ramp, slot, b);
}

void FLUX_BC_UPDATE(const Clock& clock, BoundarySeries& s, Boundaries& b) {
  for (std::size_t j = 0; j < s.qdriver.size(); ++j) {
    StringSeries& str = s.qdriver[j];
    const auto per_cell = static_cast<float>(str.series.at(clock.time_hours));
    b.flux_value(static_cast<int>(j) + 1) =
        per_cell * clock.ramp_factor * static_cast<float>(str.cell_count());
  }
}

void FLUX_BC_ALLOC(const BoundarySeries& s, AsciiBoundaryTables& tables, Boundaries& b) {
  constexpr double seconds_per_hour = 3600.0;
  auto in_seconds = [&](const TimeSeries& hours, double factor) {
    TimeSeries t;
    t.before = BeforeStart::hold;
    for (double h : hours.times) t.times.push_back(static_cast<double>(static_cast<float>(h * seconds_per_hour)));
    for (double v : hours.values) t.values.push_back(v * factor);
    return t;
  };
  tables = AsciiBoundaryTables{};
  for (const StringSeries& str : s.qdriver)
    tables.flux.push_back(in_seconds(str.series, static_cast<double>(str.cell_count())));
  tables.wse.resize(static_cast<std::size_t>(b.wse_strings.count()));
  for (std::size_t j = 0; j < s.hdriver.size(); ++j) {
    tables.wse[j] = in_seconds(s.hdriver[j].series, 1.0);
    b.wse_string_type(static_cast<int>(j) + 1) = static_cast<int>(WseSlotType::series);
  }
}

void FLUX_BC_UPDATE_ASCII(const Clock& clock, AsciiBoundaryTables& tables, Boundaries& b) {
  for (std::size_t j = 0; j < tables.flux.size(); ++j)
    b.flux_value(static_cast<int>(j) + 1) =
        static_cast<float>(tables.flux[j].at(clock.time)) * clock.ramp_factor;
}

void WSE_BC_UPDATE_ASCII(const TidalConstituents& tides, const Clock& clock,
                         AsciiBoundaryTables& tables, Boundaries& b) {
  for (int slot = 1; slot <= b.wse_strings.count(); ++slot) {
    const auto type = static_cast<WseSlotType>(b.wse_string_type(slot));
    if (type == WseSlotType::series && static_cast<std::size_t>(slot) <= tables.wse.size() &&
        !tables.wse[static_cast<std::size_t>(slot - 1)].times.empty()) {
      b.wse_value(slot) =
          static_cast<float>(tables.wse[static_cast<std::size_t>(slot - 1)].at(clock.time)) *
          clock.ramp_factor;
    } else if (type == WseSlotType::tidal) {
      b.wse_value(slot) = static_cast<float>(tidal_level(tides, clock.time_hours)) *
                          clock.ramp_factor;
    }
  }
}

void RIVER_BC_DISTRIBUTE(const CellGrid& g, const Boundaries& b, FlowState& flow) {
  const StringList& rivers = b.flux_strings;
  for (int j = 1; j <= rivers.count(); ++j) {
    if (rivers.end_of(j) == rivers.begin_of(j)) continue;
    const float theta = b.flux_angle(j) * deg_to_rad;
    const float e = b.flux_exponent(j);
    const float cos_t = std::cos(theta), sin_t = std::sin(theta);
    // East and west faces pass u through the ghost's height dy; north and south pass v.
    auto face_discharge = [&](int ghost, int dir) {
      const bool east_west = dir == 2 || dir == 4;
      return flow.h(ghost) * (east_west ? flow.u(ghost) * g.cell_dy(ghost)
                                        : flow.v(ghost) * g.cell_dx(ghost));
    };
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
    const float scale = b.flux_value(j) / (std::abs(total) + 1.0e-15f);
    for (int m = rivers.begin_of(j); m < rivers.end_of(j); ++m) {
      const BoundaryEntry& en = rivers.entries[static_cast<std::size_t>(m)];
      const int ghost = g.face_neighbor(en.cell, en.face);
      flow.u(ghost) *= scale;
      flow.v(ghost) *= scale;
    }
    for (int m = rivers.begin_of(j); m < rivers.end_of(j); ++m) {
      const BoundaryEntry& en = rivers.entries[static_cast<std::size_t>(m)];
      const int ghost = g.face_neighbor(en.cell, en.face);
      flow.face_flux(en.cell, en.face) = face_discharge(ghost, g.face_direction(en.cell, en.face));
    }
  }
}

}  // namespace quenlo2d
