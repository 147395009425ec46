#include "transport/salinity.hpp"

#include "boundary/series.hpp"
#include "common/log.hpp"

namespace flowhs {

SalinityState INITIALIZE_SALINITY(const Cells& cells, const Array<double>& eta, double interval,
                                  Array<float>& salinity, float initial) {
  SalinityState s;
  salinity = Array<float>(1, cells.ncells_total, initial);
  s.transport = make_scalar_transport(cells, eta);
  s.interval = interval;
  return s;
}

namespace {

// The series value at `t_hours`: its first value before its first time, its last value after its
// end (reported once).
float series_value(const SalinitySeries& series, double t_hours, int number,
                   std::vector<bool>& warned, int& interval) {
  const int n = series.times.size();
  if (n == 0) return 0.0f;
  if (n > 1 && t_hours > static_cast<double>(series.times(n)) &&
      !warned[static_cast<std::size_t>(number - 1)]) {
    warned[static_cast<std::size_t>(number - 1)] = true;
    quenlo::log::message(" WARNING: salinity series " + std::to_string(number) +
                         " ends before the run; its last value is held");
  }
  const float weight = advance_series(series.times, t_hours, interval);
  return interpolate(series.salinity, interval, weight);
}

// The salinity of the boundary cells: each string's cells (water-level strings) or the ghost
// cells beyond its faces (flow strings) take the string's series value.
void UPDATE_SALINITY_BC(const Cells& cells, Boundaries& b, double t_hours, SalinityState& state,
                        Array<float>& salinity) {
  const int series_count = static_cast<int>(b.salt_series.size());
  if (state.warned_end.size() != b.salt_series.size())
    state.warned_end.assign(b.salt_series.size(), false);
  int k = 0;
  const auto value = [&](int number) {
    SalinitySeries& s = b.salt_series[static_cast<std::size_t>(number - 1)];
    return series_value(s, t_hours, number, state.warned_end, s.interval);
  };
  const auto set_cells = [&](const Array<int>& list) {
    if (++k > series_count) return;
    const float v = value(k);
    for (int m = 1; m <= list.size(); ++m) salinity(list(m)) = v;
  };
  for (const HString& s : b.h_strings) set_cells(s.cells);
  if (!b.tidal_string_cells.empty()) set_cells(b.tidal_string_cells);
  for (const MultiHString& s : b.multi_h_strings) set_cells(s.cells);
  for (const QString& s : b.q_strings) {
    if (++k > series_count) break;
    const float v = value(k);
    for (int m = 1; m <= s.cells.size(); ++m) {
      const int c = s.cells(m);
      const int ghost = cells.is_ghost(c) ? c : cells.neighbor(c, s.flux_in_y ? south : west);
      salinity(ghost) = v;
    }
  }
}

}  // namespace

Runaway UPDATE_SALINITY(const Cells& cells, const FlowState& flow, Boundaries& boundaries,
                        double step, double hydro_dt, double t_hours, SalinityState& st,
                        Array<float>& S) {
  add_discharges(flow, step, st.transport);
  st.elapsed = static_cast<float>(static_cast<double>(st.elapsed) + step);
  // A shortened last step completes the interval that the whole step would.
  if (static_cast<double>(st.elapsed) + (hydro_dt - step) < st.interval) return {};
  const int nt = cells.ncells_total;
  for (int i = 1; i <= nt; ++i) st.transport.diffusivity(i) = flow.eddy_viscosity(i);
  mean_discharges(st.elapsed, st.transport);
  UPDATE_SALINITY_BC(cells, boundaries, t_hours, st, S);
  // Every cell, ghosts and string cells with their boundary values among them.
  ValueRange before;
  for (int i = 1; i <= nt; ++i) before.take(static_cast<double>(S(i)));
  ADVECT_AND_DIFFUSE(cells, flow, st.elapsed, st.transport, S);
  st.elapsed = 0.0f;
  return find_runaway(
      cells.ncells, before, salinity_runaway_floor,
      [&](int i) { return cells.flag(i, cell_active); },
      [&](int i) { return static_cast<double>(S(i)); });
}

}  // namespace flowhs
