#include "boundary/boundary_update.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "boundary/series.hpp"
#include "common/log.hpp"

namespace flowhs {

namespace {

// A boundary level that leaves less than the drying depth of water keeps half of it.
void set_boundary_level(const Cells& cells, int c, float level, double drying_depth,
                        FlowState& flow) {
  flow.eta(c) = level;
  if (flow.eta(c) + cells.depth(c) < drying_depth)
    flow.eta(c) = 0.5 * drying_depth - cells.depth(c);
  flow.etan(c) = flow.eta(c);
}

void add_setup(const WabcRecord& record, const Array<int>& string_cells, FlowState& flow) {
  for (int k = 1; k <= string_cells.size() && k <= record.ETA.size(); ++k) {
    const int c = string_cells(k);
    flow.eta(c) += static_cast<double>(record.ETA(k));
    flow.etan(c) += static_cast<double>(record.ETA(k));
  }
}

// Manning conveyance of a cell per unit width, h^(5/3)/n.
float conveyance(double h, double n) {
  return static_cast<float>(std::pow(h, static_cast<double>(1.667f)) /
                            (n + static_cast<double>(1e-15f)));
}

// True when a flow string's discharge enters the domain: a string on a west or south boundary
// names the active cells behind its faces, and positive flow enters; one on an east or north
// boundary names the ghosts beyond them, and negative flow enters.
bool river_brings_water(const Cells& cells, int string_cell, float discharge) {
  return cells.is_ghost(string_cell) ? discharge < 0.0f : discharge > 0.0f;
}

}  // namespace

float tidal_level(const BoundarySettings& cards, double time_hours, float ramp) {
  constexpr double degrees_to_radians = static_cast<double>(0.017453293f);
  float level = 0.0f;
  for (std::size_t j = 0; j < tidal_speeds.size(); ++j)
    level += static_cast<float>(
        static_cast<double>(ramp) * cards.tidal_amplitudes[j] *
        std::cos((tidal_speeds[j] * time_hours - cards.tidal_phases[j]) * degrees_to_radians));
  return level;
}

void UPDATE_WSE_BC(const Cells& cells, const BoundarySettings& cards, const ModelValues& values,
                   const Clock& clock, double drying_depth, Boundaries& boundaries,
                   FlowState& flow) {
  const double t = clock.model_time_hours;
  const float ramp = clock.ramp;
  boundaries.bc_level_offset = 0.0f;
  if (cards.bc_adjust_on && !cards.bc_adjust_times.empty()) {
    Array<float> times(static_cast<int>(cards.bc_adjust_times.size()));
    Array<float> offsets(times.size());
    for (int k = 1; k <= times.size(); ++k) {
      times(k) = cards.bc_adjust_times[static_cast<std::size_t>(k - 1)];
      offsets(k) = cards.bc_adjust_offsets[static_cast<std::size_t>(k - 1)];
    }
    const float w = advance_series(times, t, boundaries.bc_adjust_interval);
    boundaries.bc_level_offset = interpolate(offsets, boundaries.bc_adjust_interval, w);
  }
  const float offset = boundaries.bc_level_offset;

  if (values.has_h_strings)
    for (HString& s : boundaries.h_strings) {
      const float w = advance_series(s.times, t, s.interval);
      const float level = (interpolate(s.level, s.interval, w) + offset) * ramp;
      for (int k = 1; k <= s.cell_count(); ++k)
        set_boundary_level(cells, s.cells(k), level, drying_depth, flow);
    }

  if (values.has_tidal_string) {
    const float level = tidal_level(cards, t, ramp);
    for (int c : boundaries.tidal_string_cells)
      set_boundary_level(cells, c, level, drying_depth, flow);
  }

  if (values.has_multi_h_strings)
    for (MultiHString& s : boundaries.multi_h_strings) {
      const float w = advance_series(s.times, t, s.interval);
      const int i = s.interval;
      const bool single = s.time_count() < 2;
      for (int k = 1; k <= s.cell_count(); ++k) {
        const float a = s.level(k, i);
        const float b = single ? a : s.level(k, i + 1);
        set_boundary_level(cells, s.cells(k), (a + (b - a) * w + offset) * ramp, drying_depth,
                           flow);
      }
    }

  // Wind and wave setup that has built up along the boundary.
  if (values.rad_stress_on) {
    if (values.has_h_strings)
      for (std::size_t s = 0;
           s < boundaries.h_strings.size() && s < boundaries.swabc_records.size(); ++s)
        add_setup(boundaries.swabc_records[s], boundaries.h_strings[s].cells, flow);
    if (values.has_tidal_string && !boundaries.twabc_records.empty())
      add_setup(boundaries.twabc_records[0], boundaries.tidal_string_cells, flow);
    if (values.has_multi_h_strings)
      for (std::size_t s = 0;
           s < boundaries.multi_h_strings.size() && s < boundaries.mwabc_records.size(); ++s)
        add_setup(boundaries.mwabc_records[s], boundaries.multi_h_strings[s].cells, flow);
  }
}

void UPDATE_Q_BC(const Cells& cells, const Clock& clock, double drying_depth,
                 Boundaries& boundaries, FlowState& flow) {
  for (std::size_t index = 0; index < boundaries.q_strings.size(); ++index) {
    QString& s = boundaries.q_strings[index];
    const float w = advance_series(s.times, clock.model_time_hours, s.interval);
    const float discharge = interpolate(s.flow, s.interval, w) * static_cast<float>(s.cell_count());
    const auto depth_at = [&](int c) { return cells.depth(c) + flow.eta(c); };
    const auto width = [&](int c) { return s.flux_in_y ? cells.dx(c) : cells.dy(c); };
    // The discharge is shared among the wet faces in proportion to their Manning conveyance.
    float total = 0.0f;
    for (int c : s.cells)
      if (depth_at(c) > drying_depth)
        total += static_cast<float>(
            static_cast<double>(conveyance(depth_at(c), cells.manning_n(c))) * width(c));
    // A river on dry cells brings its water all the same: every face takes a share by its
    // conveyance (equal on a level string), and the cells wet as they fill. A dry string gives
    // none, so a withdrawal waits for water.
    const bool none_wet = total <= 0.0f;
    const bool brings_water =
        s.cell_count() > 0 && river_brings_water(cells, s.cells(1), discharge);
    if (none_wet && brings_water)
      for (int c : s.cells)
        total += static_cast<float>(
            static_cast<double>(conveyance(depth_at(c), cells.manning_n(c))) * width(c));
    const bool carries = !none_wet || brings_water;
    if (!carries && !s.warned_dry) {
      quenlo::log::message("WARNING: every cell of flow string " + std::to_string(index + 1) +
                           " is dry; it takes no water out while it stays dry");
      s.warned_dry = true;
    }
    for (int c : s.cells) {
      const bool shares = carries && (none_wet || depth_at(c) > drying_depth);
      const float k = conveyance(depth_at(c), cells.manning_n(c));
      const float q = shares ? discharge * (clock.ramp * k) / (total + 1e-15f) : 0.0f;
      if (s.flux_in_y) {
        flow.qy(c) = q;
        flow.qyn(c) = q;
      } else {
        flow.qx(c) = q;
        flow.qxn(c) = q;
      }
    }
  }
}

void KEEP_RIVER_INFLOW(const Cells& cells, const Boundaries& boundaries, FlowState& flow) {
  for (const QString& s : boundaries.q_strings)
    for (int c : s.cells) {
      // The face of a west or south string belongs to its active cell, and the dry-face limit
      // has acted on it; the face of an east or north string belongs to a ghost and is left.
      if (cells.is_ghost(c)) continue;
      if (s.flux_in_y)
        flow.qyn(c) = std::max(flow.qyn(c), flow.qy(c));
      else
        flow.qxn(c) = std::max(flow.qxn(c), flow.qx(c));
    }
}

ExtrapolationLists INITIALIZE_EXTRAPOLATIONS(const Cells& cells, const ModelValues& values,
                                             const Boundaries& boundaries) {
  ExtrapolationLists lists;
  auto visit = [&](int c) {
    const int n = cells.neighbor(c, north), e = cells.neighbor(c, east);
    const int s = cells.neighbor(c, south), w = cells.neighbor(c, west);
    if (cells.is_ghost(n)) lists.north.push_back({n, c});
    if (cells.is_ghost(e)) lists.east.push_back({e, c});
    if (cells.is_ghost(s)) lists.south.push_back({c, n});
    if (cells.is_ghost(w)) lists.west.push_back({c, e});
  };
  if (values.has_h_strings)
    for (const HString& s : boundaries.h_strings)
      for (int c : s.cells) visit(c);
  if (values.has_tidal_string)
    for (int c : boundaries.tidal_string_cells) visit(c);
  if (values.has_multi_h_strings)
    for (const MultiHString& s : boundaries.multi_h_strings)
      for (int c : s.cells) visit(c);
  return lists;
}

namespace {

// Copies the flux and velocity of the source face to the target face, in full when the flow
// leaves the domain and scaled by the inflow coefficient when it enters. `outward` is the sign
// of a leaving flux.
void extrapolate(const FaceRows& rows, float outward, double out_coef, double in_coef,
                 Array<float>& q, Array<float>& velocity, Array<float>& q_new) {
  for (const auto& [target, source] : rows) {
    const double factor = q(source) * outward > 0.0f ? out_coef : in_coef;
    q(target) = static_cast<float>(factor * static_cast<double>(q(source)));
    velocity(target) = static_cast<float>(factor * static_cast<double>(velocity(source)));
    q_new(target) = q(target);
  }
}

}  // namespace

void UPDATE_Q_AND_U_EXTRAPOLATIONS(const Cells& cells, const ModelValues& values,
                                   const ExtrapolationLists& lists, const Clock& clock,
                                   Boundaries& boundaries, FlowState& flow) {
  const double out = values.extrap_coef_outflow, in = values.extrap_coef_inflow;
  extrapolate(lists.north, 1.0f, out, in, flow.qy, flow.v, flow.qyn);
  extrapolate(lists.south, -1.0f, out, in, flow.qy, flow.v, flow.qyn);
  extrapolate(lists.east, 1.0f, out, in, flow.qx, flow.u, flow.qxn);
  extrapolate(lists.west, -1.0f, out, in, flow.qx, flow.u, flow.qxn);

  if (!values.has_multi_v_strings) return;
  const int nstrings = static_cast<int>(boundaries.multi_v_strings.size());
  if (boundaries.multi_v_weight.size() != nstrings) boundaries.multi_v_weight.resize(nstrings);
  for (int s = 1; s <= nstrings; ++s) {
    MultiVString& string = boundaries.multi_v_strings[static_cast<std::size_t>(s - 1)];
    boundaries.multi_v_weight(s) =
        advance_series(string.times, clock.model_time_hours, string.interval);
  }
  // Faces set by each class of string cell, in order (N, E, S, W = 1..4).
  static constexpr std::array<std::array<bool, 4>, 5> class_faces = {{{true, true, false, true},
                                                                      {true, true, true, false},
                                                                      {false, true, true, true},
                                                                      {true, false, true, true},
                                                                      {true, true, true, true}}};
  for (int k = 0; k < 5; ++k)
    for (const Boundaries::MultiVFace& entry :
         boundaries.multi_v_faces[static_cast<std::size_t>(k)]) {
      MultiVString& string = boundaries.multi_v_strings[static_cast<std::size_t>(entry.string - 1)];
      const int c = string.cells(entry.position);
      const int i = string.interval;
      const float w = boundaries.multi_v_weight(entry.string);
      const bool single = string.time_count() < 2;
      auto velocity = [&](int side) {
        const float a = string.velocity(i, entry.position, side);
        const float b = single ? a : string.velocity(i + 1, entry.position, side);
        return (a + (b - a) * w) * clock.ramp;
      };
      auto depth_at = [&](int cell) { return cells.depth(cell) + flow.eta(cell); };
      const double hc = depth_at(c);
      const auto& faces = class_faces[static_cast<std::size_t>(k)];
      if (faces[0]) {
        const int nn = cells.neighbor(c, north);
        const double h = k == 4 ? depth_at(cells.neighbor(nn, south)) : hc;
        flow.v(nn) = velocity(north);
        flow.qy(nn) = flow.qyn(nn) = static_cast<float>(static_cast<double>(flow.v(nn)) * h);
      }
      if (faces[1]) {
        const int e = cells.neighbor(c, east);
        const double h = k == 4 ? depth_at(cells.neighbor(e, west)) : hc;
        flow.u(e) = velocity(east);
        flow.qx(e) = flow.qxn(e) = static_cast<float>(static_cast<double>(flow.u(e)) * h);
      }
      if (faces[2]) {
        flow.v(c) = velocity(south);
        flow.qy(c) = flow.qyn(c) = static_cast<float>(static_cast<double>(flow.v(c)) * hc);
      }
      if (faces[3]) {
        flow.u(c) = velocity(west);
        flow.qx(c) = flow.qxn(c) = static_cast<float>(static_cast<double>(flow.u(c)) * hc);
      }
    }
}

}  // namespace flowhs
