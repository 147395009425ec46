/*
 * Carries a concentration with the flow in a balance where a face's flux is stored once, at the
 * cell on its east or north side, and read from both sides, so what leaves one computed cell
 * enters the next. Callers sum discharges every step, turn the sums into means once per interval
 * and then advance, which clears them again. The stored volume links one update to the next: it
 * gives the load a cell starts from and is then replaced by the volume at the new level.
 */
#include "transport/scalar_transport.hpp"

#include "common/parallel.hpp"

namespace flowhs {

using quenlo::worth_threading;

ScalarTransport make_scalar_transport(const Cells& cells, const Array<double>& eta) {
  const int nt = cells.ncells_total;
  ScalarTransport s;
  s.conc_new = Array<float>(1, nt, 0.0f);
  s.diffusivity = Array<float>(1, nt, 0.0f);
  s.volume = Array<double>(nt);
  s.sum_qx = Array<double>(nt);
  s.sum_qy = Array<double>(nt);
  s.flux_x = Array<float>(1, nt, 0.0f);
  s.flux_y = Array<float>(1, nt, 0.0f);
  for (int i = 1; i <= nt; ++i)
    s.volume(i) = ((eta(i) + cells.depth(i)) * cells.dx(i)) * cells.dy(i);
  return s;
}

void add_discharges(const FlowState& flow, double hydro_dt, ScalarTransport& st) {
  const int nt = st.sum_qx.size();
#pragma omp parallel for schedule(static) if (worth_threading(nt))
  for (int i = 1; i <= nt; ++i) {
    st.sum_qx(i) += static_cast<double>(flow.qxn(i)) * hydro_dt;
    st.sum_qy(i) += static_cast<double>(flow.qyn(i)) * hydro_dt;
  }
}

// Divides in place, so it must run once per interval, after the last sum and before the advance,
// with `elapsed` the nonzero total of the summed steps. Steps of 10 s at 2 m²/s and 30 s at 4 m²/s
// give 140 / 40 = 3.5 m²/s.
void mean_discharges(double elapsed, ScalarTransport& st) {
  const int nt = st.sum_qx.size();
#pragma omp parallel for schedule(static) if (worth_threading(nt))
  for (int i = 1; i <= nt; ++i) {
    st.sum_qx(i) /= elapsed;
    st.sum_qy(i) /= elapsed;
  }
}

void ADVECT_AND_DIFFUSE(const Cells& cells, const FlowState& flow, float elapsed,
                        ScalarTransport& st, Array<float>& c, const Array<double>* held) {
  const int na = cells.ncells;
  const auto& depth = cells.depth;
  const auto& eta = flow.eta;
  // Upwind flux of a face with mean discharge q between `low` (−x or −y) and `high`.
  const auto upwind = [&](double q, int low, int high, double width) {
    const double value = q > 0.0 ? c(low) : c(high);
    return static_cast<float>((value * q) * width);
  };
  // Diffusive flux from `other` (west or south) into cell i across a face of `width`.
  const auto diffusion = [&](int i, int other, double distance_sum, double width) {
    const float k = (st.diffusivity(other) + st.diffusivity(i)) * 0.5f;
    const float l = static_cast<float>(distance_sum * 0.5);
    // Wetted face area from the mean depth of the two cells: a width of 10 m with depths of 2 and
    // 4 m gives 30 m².
    const float a =
        static_cast<float>(0.5 * width * (((eta(other) + depth(other)) + eta(i)) + depth(i)));
    return (((c(i) - c(other)) * a) * k) / l;
  };
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i) {
    const int w = cells.neighbor(i, west), s = cells.neighbor(i, south);
    const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
    st.flux_x(i) = upwind(st.sum_qx(i), w, i, cells.dy(i));
    st.flux_y(i) = upwind(st.sum_qy(i), s, i, cells.dx(i));
    // The loop stops short of the ghosts, so the cell beside one sets their shared face; otherwise
    // the balance below would read an old flux there.
    if (cells.is_ghost(e)) st.flux_x(e) = upwind(st.sum_qx(e), i, e, cells.dy(i));
    if (cells.is_ghost(n)) st.flux_y(n) = upwind(st.sum_qy(n), i, n, cells.dx(i));
    if (cells.flag(i, x_face_computed))
      st.flux_x(i) -= diffusion(i, w, cells.dx(w) + cells.dx(i), cells.dy(i));
    if (cells.flag(i, y_face_computed))
      st.flux_y(i) -= diffusion(i, s, cells.dy(s) + cells.dy(i), cells.dx(i));
  }
#pragma omp parallel for schedule(static) if (worth_threading(na))
  // Needs the fluxes of the east and north neighbours, hence a second pass after all are set.
  for (int i = 1; i <= na; ++i) {
    if (!cells.flag(i, cell_active)) continue;
    const int e = cells.neighbor(i, east), n = cells.neighbor(i, north);
    const float net = (((st.flux_x(i) - st.flux_x(e)) - st.flux_y(n)) + st.flux_y(i)) * elapsed;
    const double before = held ? (*held)(i) : static_cast<double>(c(i)) * st.volume(i);
    const double content = static_cast<double>(net) + before;
    const double v = ((depth(i) + flow.etan(i)) * cells.dx(i)) * cells.dy(i);
    // Skipped cells keep their old volume. With 1000 held in 100 m³ and a net gain of 50, a new
    // volume of 105 m³ leaves the concentration at 10.
    st.volume(i) = v;
    st.conc_new(i) = static_cast<float>(static_cast<double>(static_cast<float>(content)) / v);
  }
#pragma omp parallel for schedule(static) if (worth_threading(na))
  for (int i = 1; i <= na; ++i)
    if (cells.flag(i, cell_active)) c(i) = st.conc_new(i);
  st.sum_qx.fill(0.0);
  st.sum_qy.fill(0.0);
}

void fill_uncomputed_cells(const Cells& cells, Array<float>& conc) {
  const int na = cells.ncells;
  // Runs serially because a cell may copy a neighbour filled earlier in this same pass.
  for (int i = 1; i <= na; ++i) {
    if (cells.flag(i, cell_active)) continue;
    const auto source = [&](int first, int second, bool computed_only) {
      for (int side : {first, second}) {
        const int k = cells.neighbor(i, side);
        if (k >= 1 && k <= na && (!computed_only || cells.flag(k, cell_active))) return k;
      }
      return 0;
    };
    // A string cell copies computed cells, so it sees the interior; with none, its neighbours.
    const bool any_computed = source(east, west, true) != 0 || source(north, south, true) != 0;
    const int x = source(east, west, any_computed), y = source(north, south, any_computed);
    if (x != 0) conc(i) = conc(x);
    // North or south wins over east or west when both exist; with neither, the cell keeps its
    // value.
    if (y != 0) conc(i) = conc(y);
  }
}

// Leaves the concentration alone, so the load it stands for changes with the volume.
void refresh_volumes(const Cells& cells, const Array<double>& etan, ScalarTransport& st) {
#pragma omp parallel for schedule(static) if (worth_threading(cells.ncells))
  for (int i = 1; i <= cells.ncells; ++i)
    st.volume(i) = ((cells.depth(i) + etan(i)) * cells.dx(i)) * cells.dy(i);
}

}  // namespace flowhs
