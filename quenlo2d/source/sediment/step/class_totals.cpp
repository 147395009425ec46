/*
 * Reduces the per-class arrays of the sediment state to values per active cell, with cells and
 * classes counted from 1. Within SEDIMENT, HIDING_EXPOSURE runs first, because the capacity
 * formulas read its factors. SEDTOTAL runs once the concentrations are solved, and on a graded bed
 * SEDPERCENT follows it, so its diameters serve the next step. The suspended share that SEDTOTAL
 * leaves can likewise weight the next step's adaptation lengths.
 */
#include "sediment/step/class_totals.hpp"

#include <vector>

#include "common/parallel.hpp"
#include "numerics/gradients.hpp"
#include "sediment/physics/bed_material.hpp"

namespace quenlo2d {

// The first matching case wins: a variable median goes before the mixture even with several
// classes. When none matches, the factors keep their earlier values.
void HIDING_EXPOSURE(const CellGrid& grid, const SedimentSettings& s, SedimentState& sed) {
  const int n = grid.num_active_cells, nk = sed.nsed;
  const float m = s.hiding_exposure_coef;
  const std::span<const float> d = sed.grain_diameter.span();
  // The branches differ inside their loops, which clang-tidy does not compare behind a pragma.
  if (s.variable_d50_on) {  // NOLINT(bugprone-branch-clone)
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
    for (int i = 1; i <= n; ++i) {
      for (int k = 1; k <= nk; ++k)
        sed.hiding_factor(i, k) = hiding_exposure_median(sed.d50_cell(i), d[k - 1], m);
    }
  } else if (nk > 1) {
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
    for (int i = 1; i <= n; ++i) {
      // The vector is local to the iteration, so threads share nothing. It must be full before the
      // next loop, since each class's factor depends on the whole mixture.
      std::vector<float> p(static_cast<std::size_t>(nk));
      for (int k = 1; k <= nk; ++k) p[static_cast<std::size_t>(k - 1)] = sed.pbk(i, k, 1);
      for (int k = 1; k <= nk; ++k) sed.hiding_factor(i, k) = hiding_exposure_mixture(p, d, k, m);
    }
  } else if (s.tracer_on) {
    for (int i = 1; i <= n; ++i) {
      sed.hiding_factor(i, 1) = hiding_exposure_tracer(sed.pbk(i, 1, 1), d[0], sed.d50_cell(i), m);
    }
  }
}

void SEDPERCENT(const CellGrid& grid, SedimentState& sed) {
  const int n = grid.num_active_cells, nk = sed.nsed;
  const std::span<const float> limits = sed.class_limits.span();
  const std::span<const float> log_limits = sed.class_limits_ln.span();
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    std::vector<float> p(static_cast<std::size_t>(nk));
    for (int k = 1; k <= nk; ++k) p[static_cast<std::size_t>(k - 1)] = sed.pbk(i, k, 1);
    sed.d35_cell(i) = percentile_diameter(p, limits, log_limits, 0.35f);
    sed.d50_cell(i) = percentile_diameter(p, limits, log_limits, 0.5f);
    sed.d90_cell(i) = percentile_diameter(p, limits, log_limits, 0.9f);
  }
}

void SEDTOTAL(const CellGrid& grid, const HydroSettings& hydro, const SedimentSettings& s,
              FlowState& flow, const CellWaves& waves, SedimentState& sed) {
  const int n = grid.num_active_cells, nk = sed.nsed;
  // The huge number makes the eddy diffusion below vanish when constant mixing is on.
  const float schmidt = s.constant_mix_on ? 1.0e25f : s.schmidt_number;
  // One extra slot lets the cell number be the index; slot 0 stays unused.
  std::vector<double> qx(static_cast<std::size_t>(n) + 1), qy(qx.size());
  std::vector<Gradient> bed_slope(qx.size());
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    double c = 0.0, cs = 0.0, cr = 0.0, qb = 0.0;
    for (int k = 1; k <= nk; ++k) {
      c += static_cast<double>(sed.Ctk(i, k));
      cs += static_cast<double>(sed.Ctkstar(i, k));
      cr += static_cast<double>(sed.Ctk(i, k) * sed.suspended_fraction(i, k));
      qb += static_cast<double>(sed.bedslope_coef(i, k));
    }
    sed.total_concentration(i) = static_cast<float>(c);
    sed.total_capacity(i) = static_cast<float>(cs);
    // Classes of 2 and 6 kg/m^3 with shares 0.9 and 0.5 give 4.8 / 8 = 0.6. The floor makes clear
    // water give 0 instead of 0/0.
    sed.total_suspended_fraction(i) = static_cast<float>(cr / std::max(c, 1.0e-15));
    // Advection by the depth-averaged current, and the bed load down the slope.
    const Gradient slope = CELL_GRADIENT(grid, i, flow.zb);
    // Kept for the friction loop, which then needs no second gradient. SEDIMENT calls this before
    // apply_bed_change, so the slope excludes that change.
    bed_slope[static_cast<std::size_t>(i)] = slope;
    const double ch = c * static_cast<double>(flow.h(i));
    // Both terms are in kg/(m s). The minus sign turns the bed load downhill, against the
    // gradient.
    qx[static_cast<std::size_t>(i)] =
        static_cast<double>(flow.u(i)) * ch - static_cast<double>(s.slope_coef * slope.x) * qb;
    qy[static_cast<std::size_t>(i)] =
        static_cast<double>(flow.v(i)) * ch - static_cast<double>(s.slope_coef * slope.y) * qb;
  }
  // Friction acts on the bed as it now lies.
  if (hydro.bed_slope_friction && flow.bed_slope_factor.size() >= n) {
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
    for (int i = 1; i <= n; ++i) {
      flow.bed_slope_factor(i) = bed_slope_length_ratio(bed_slope[static_cast<std::size_t>(i)]);
    }
  }
  // Diffusion of the suspended part, class by class.
  Array<float> column(grid.num_cells);
  // Classes run one after another because they share the column and add to the same sums.
  for (int k = 1; k <= nk; ++k) {
    // The copy goes past the active cells so that gradients at the edge find neighbour values.
    for (int i = 1; i <= grid.num_cells; ++i) column(i) = sed.Ctk(i, k);
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
    for (int i = 1; i <= n; ++i) {
      const Gradient g = CELL_GRADIENT(grid, i, column);
      const double eps =
          static_cast<double>(flow.h(i) * flow.vis(i) / schmidt * sed.suspended_fraction(i, k));
      // With eps 0.2 and a gradient of 3, the flux falls by 0.6: diffusion runs towards lower
      // concentration.
      qx[static_cast<std::size_t>(i)] -= eps * static_cast<double>(g.x);
      qy[static_cast<std::size_t>(i)] -= eps * static_cast<double>(g.y);
    }
  }
  // The size test keeps the loop from reading an array that was never allocated.
  const bool waves_on = s.wave_sed_on && sed.wave_transport_rate.size() > 0;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    if (waves_on) {
      double w = 0.0;
      for (int k = 1; k <= nk; ++k) w += static_cast<double>(sed.wave_transport_rate(i, k));
      // The rate is in m^2/s of grains; the other parts are mass rates.
      w *= static_cast<double>(s.sed_density);
      qx[static_cast<std::size_t>(i)] += w * static_cast<double>(waves.now.Wunitx(i));
      qy[static_cast<std::size_t>(i)] += w * static_cast<double>(waves.now.Wunity(i));
    }
    // Either factor at zero clears the whole vector, wave part included.
    const double wet = static_cast<double>(flow.idry(i) * grid.gate_mask(i));
    // Division by grain density turns mass into volume: 5.3 kg/(m s) at 2650 kg/m^3 is 0.002
    // m^2/s.
    sed.total_transport_x(i) = static_cast<float>(qx[static_cast<std::size_t>(i)] * wet /
                                                  static_cast<double>(s.sed_density));
    sed.total_transport_y(i) = static_cast<float>(qy[static_cast<std::size_t>(i)] * wet /
                                                  static_cast<double>(s.sed_density));
  }
}

}  // namespace quenlo2d
