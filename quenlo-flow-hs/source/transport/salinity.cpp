#include "transport/salinity.hpp"

#include "common/log.hpp"
#include "common/parallel.hpp"

namespace flowhs {

using quenlo::worth_threading;

SalinityState INITIALIZE_SALINITY(const Cells& cells, const Array<double>& eta, double interval,
                                  Array<float>& salinity, float initial) {
  const int nt = cells.ncells_total;
  SalinityState s;
  salinity = Array<float>(nt, initial);
  s.S_new = Array<float>(nt, initial);
  s.diffusivity = Array<float>(nt);
  s.volume = Array<double>(nt);
  s.sum_qx = Array<double>(nt);
  s.sum_qy = Array<double>(nt);
  s.flux_x = Array<float>(nt);
  s.flux_y = Array<float>(nt);
  s.interval = interval;
  for (int i = 1; i <= nt; ++i)
    s.volume(i) = ((eta(i) + cells.depth(i)) * cells.dx(i)) * cells.dy(i);
  return s;
}

namespace {

// The series value at `t_hours`, held at its last value after its end (reported once).
float series_value(const SalinitySeries& series, double t_hours, int number,
                   std::vector<bool>& warned, int& interval) {
  const int n = series.times.size();
  if (n == 0) return 0.0f;
  if (n == 1) return series.salinity(1);
  while (interval + 1 < n && t_hours > static_cast<double>(series.times(interval + 1))) ++interval;
  if (t_hours > static_cast<double>(series.times(n))) {
    if (!warned[static_cast<std::size_t>(number - 1)]) {
      warned[static_cast<std::size_t>(number - 1)] = true;
      quenlo::log::message(" WARNING: salinity series " + std::to_string(number) +
                           " ends before the run; its last value is held");
    }
    return series.salinity(n);
  }
  const double t0 = series.times(interval), t1 = series.times(interval + 1);
  const float w = static_cast<float>((t_hours - t0) / (t1 - t0));
  return series.salinity(interval) +
         (series.salinity(interval + 1) - series.salinity(interval)) * w;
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

void UPDATE_SALT_CONC(const Cells& cells, const FlowState& flow, float elapsed, SalinityState& st,
                      Array<float>& S) {
  const int na = cells.ncells;
  const auto& depth = cells.depth;
  const auto& eta = flow.eta;
  // Upwind advective flux of the face with mean discharge q whose −x (−y) cell is `low` and
  // +x (+y) cell is `high`, over the face width.
  const auto upwind = [&](double q, int low, int high, double width) {
    const double c = q > 0.0 ? S(low) : S(high);
    return static_cast<float>((c * q) * width);
  };
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    const int w = cells.neighbor(i, west), s = cells.neighbor(i, south);
    const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
    st.flux_x(i) = upwind(st.sum_qx(i), w, i, cells.dy(i));
    st.flux_y(i) = upwind(st.sum_qy(i), s, i, cells.dx(i));
    // East and north faces onto ghost cells carry what their discharges carry, like the west and
    // south ones: the ghost's salinity flows in, the cell's flows out.
    if (cells.is_ghost(e)) st.flux_x(e) = upwind(st.sum_qx(e), i, e, cells.dy(i));
    if (cells.is_ghost(n)) st.flux_y(n) = upwind(st.sum_qy(n), i, n, cells.dx(i));
    if (cells.flag(i, x_face_computed)) {
      const float k = (st.diffusivity(w) + st.diffusivity(i)) * 0.5f;
      const float l = static_cast<float>((cells.dx(w) + cells.dx(i)) * 0.5);
      const float a =
          static_cast<float>(0.5 * cells.dy(i) * (((eta(w) + depth(w)) + eta(i)) + depth(i)));
      st.flux_x(i) = st.flux_x(i) - (((S(i) - S(w)) * a) * k) / l;
    }
    if (cells.flag(i, y_face_computed)) {
      const float k = (st.diffusivity(s) + st.diffusivity(i)) * 0.5f;
      const float l = static_cast<float>((cells.dy(s) + cells.dy(i)) * 0.5);
      const float a =
          static_cast<float>(0.5 * cells.dx(i) * (((eta(s) + depth(s)) + eta(i)) + depth(i)));
      st.flux_y(i) = st.flux_y(i) - (((S(i) - S(s)) * a) * k) / l;
    }
  }
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    if (!cells.flag(i, cell_active)) continue;
    const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
    const float inflow = (((st.flux_x(i) - st.flux_x(e)) - st.flux_y(n)) + st.flux_y(i)) * elapsed;
    const double content = static_cast<double>(inflow) + static_cast<double>(S(i)) * st.volume(i);
    const double v = ((depth(i) + flow.etan(i)) * cells.dx(i)) * cells.dy(i);
    st.volume(i) = v;
    st.S_new(i) = static_cast<float>(static_cast<double>(static_cast<float>(content)) / v);
  }
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i)
    if (cells.flag(i, cell_active)) S(i) = st.S_new(i);
}

void UPDATE_SALINITY(const Cells& cells, const FlowState& flow, Boundaries& boundaries,
                     double hydro_dt, double t_hours, SalinityState& st, Array<float>& S) {
  const int nt = cells.ncells_total;
#pragma omp parallel for schedule(static) if (worth_threading(nt))
  for (int i = 1; i <= nt; ++i) {
    st.sum_qx(i) += static_cast<double>(flow.qxn(i)) * hydro_dt;
    st.sum_qy(i) += static_cast<double>(flow.qyn(i)) * hydro_dt;
  }
  st.elapsed = static_cast<float>(static_cast<double>(st.elapsed) + hydro_dt);
  if (static_cast<double>(st.elapsed) < st.interval) return;
  const double t = st.elapsed;
#pragma omp parallel for schedule(static) if (worth_threading(nt))
  for (int i = 1; i <= nt; ++i) {
    st.diffusivity(i) = flow.eddy_viscosity(i);
    st.sum_qx(i) /= t;
    st.sum_qy(i) /= t;
  }
  UPDATE_SALINITY_BC(cells, boundaries, t_hours, st, S);
  UPDATE_SALT_CONC(cells, flow, st.elapsed, st, S);
  st.sum_qx.fill(0.0);
  st.sum_qy.fill(0.0);
  st.elapsed = 0.0f;
}

}  // namespace flowhs
