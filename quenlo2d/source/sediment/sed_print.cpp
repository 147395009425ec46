/*
 * Writes the sediment block of the start-up report by sending one finished line after another to
 * the log, reading the settings and state without changing them. SED_PRINT leads: with transport
 * off it writes one status line and ends, otherwise it goes through model and formula, grains,
 * adaptation, bed, scaling and numerics in a fixed order. The grain and adaptation parts have
 * their own helpers, since their layout depends on the bed kind and the chosen method. Enum values
 * become words through name_of, and lengths held in metres are shown in millimetres. The log is
 * flushed at both exits.
 */
#include "sediment/sed_print.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "common/format.hpp"
#include "common/log.hpp"

namespace quenlo2d {

namespace log = quenlo::log;
using quenlo::field_fixed;
using quenlo::field_integer;

namespace {

void line(const std::string& text) { log::message(text); }

// A name of a table from its first value, padded to `width` (at least).
template <std::size_t N>
std::string name_of(const std::string_view (&names)[N], int value, int first, std::size_t width) {
  // `first` is the number of the table's first entry: value 3 with first 1 picks names[2]. A
  // number outside the table gives a blank name of the full width instead of reading past the
  // array.
  const int k = value - first;
  std::string name(k >= 0 && k < static_cast<int>(N) ? names[k] : std::string_view());
  // Padding only lengthens; a name longer than `width` is printed whole.
  if (name.size() < width) name.resize(width, ' ');
  return name;
}

constexpr std::size_t method_width = 32;

std::string f62(float v) { return field_fixed(v, 6, 2); }

// The grain size of a single-size bed, or the classes of a graded one with the range of their
// fractions and of the D35, D50 and D90 over the `na` active cells.
void print_grain_sizes(const SedimentSettings& s, const SedimentState& sed, int na) {
  // A single-size bed has its one diameter in entry 1, in metres: 0.0002 m prints as 0.200 mm.
  if (s.single_size_bed) {
    line("  Single Sediment Size: " +
         field_fixed(static_cast<double>(sed.grain_diameter(1)) * 1000.0, 8, 3) + "   mm");
    // At most one origin of the grain size is named, and the dataset comes first in the test. When
    // none of the three flags is set, no origin line appears.
    if (s.d50_from_dataset) {
      line("    Grain size determined from D50 dataset");
    } else if (s.transport_grain_given) {
      line("    Transport grain size specified");
    } else if (s.constant_grain_given) {
      line("    Constant grain size specified");
    }
    line(s.variable_d50_on ? "    Variable D50:       ON" : "    Variable D50:       OFF");
  } else {
    line("  Multiple-sized Sediment Transport");
    line("    Grain size distribution");
    line("              Lower     Upper  Characteristic   Minimum    Maximum     Mean");
    line("      Class  bound,mm  bound,mm  diameter,mm   fraction,% fraction,% fraction,%");
    for (int k = 1; k <= sed.nsed; ++k) {
      // The starting extremes lie far outside the 0 to 1 of a fraction, so the first cell replaces
      // both. Only index 1 of the last dimension of pbk enters the statistics.
      double lo = 1.0e6, hi = -1.0e6, sum = 0.0;
      for (int i = 1; i <= na; ++i) {
        const double p = sed.pbk(i, k, 1);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
        sum += p;
      }
      std::string row = "     " + field_integer(k, 5);
      // Class k lies between limits k and k + 1, so class_limits needs nsed + 1 entries. The order
      // here must match the column headings: lower, upper, characteristic diameter.
      for (float d : {sed.class_limits(k), sed.class_limits(k + 1), sed.grain_diameter(k)}) {
        row += "  " + field_fixed(static_cast<double>(d) * 1000.0, 8, 3);
      }
      row += "    ";
      // The mean is guarded against a grid without active cells, where the division would be by
      // zero. Fractions are printed as percentages, so 0.25 becomes 25.00.
      for (double p : {lo, hi, na > 0 ? sum / na : 0.0})
        row += "   " + field_fixed(100.0 * p, 8, 2);
      line(row);
    }
    line("    Range for statistics");
    line("           D35,mm           D50,mm           D90,mm");
    line("        Low     High     Low     High     Low     High");
    std::string row = "     ";
    // Pointers let one loop serve the three percentile arrays without copying them; their order is
    // that of the headings above.
    for (const Array<float>* a : {&sed.d35_cell, &sed.d50_cell, &sed.d90_cell}) {
      double lo = 1.0e6, hi = -1.0e6;
      for (int i = 1; i <= na; ++i) {
        lo = std::min(lo, static_cast<double>((*a)(i)));
        hi = std::max(hi, static_cast<double>((*a)(i)));
      }
      row += field_fixed(lo * 1000.0, 8, 3) + field_fixed(hi * 1000.0, 8, 3) + " ";
    }
    line(row);
  }
}

// The adaptation method of the total load, or those of the bed and suspended loads, with their
// lengths, times or coefficients.
void print_adaptation(const SedimentSettings& s) {
  line("  Total-load adaptation coefficient method: " +
       name_of(adapt_names_total, static_cast<int>(s.adapt_method_total), 1, method_width));
  // Only the parameters that the chosen method uses are printed, so a value set for another method
  // does not show up in the report.
  switch (s.adapt_method_total) {
    case AdaptTotal::constant_length:
      line("    Total-load adaptation length: " + f62(s.adapt_length_total) + " m");
      break;
    case AdaptTotal::constant_time:
      line("    Total-load adaptation time: " + f62(s.adapt_time_total) + " sec");
      break;
    case AdaptTotal::spatial_length:
      line("    Total-load adaptation length file: " + s.adapt_length_dataset.file);
      line("    Total-load adaptation length path: " + s.adapt_length_dataset.path);
      break;
    case AdaptTotal::constant_eros_depo_length:
      line("    Total-load erosion: " + f62(s.adapt_eros_total));
      line("    Total-load deposition: " + f62(s.adapt_depo_total));
      break;
    // These two methods build the total-load length from the bed and suspended ones, so both of
    // those methods are reported as well, each with its own parameter. For the other total-load
    // methods they are left out.
    case AdaptTotal::max_bed_susp_length:
    case AdaptTotal::wght_avg_bed_susp_length:
      line("  Bed-load adaptation coefficient method: " +
           name_of(adapt_names_bed, static_cast<int>(s.adapt_method_bed), 1, method_width));
      switch (s.adapt_method_bed) {
        case AdaptBed::constant_length:
          line("    Bed-load adaptation length: " + f62(s.adapt_length_bed) + " m");
          break;
        case AdaptBed::constant_time:
          line("    Bed-load adaptation time: " + f62(s.adapt_time_bed) + " sec");
          break;
        case AdaptBed::depth_dependant:
          line("    Bed-load depth dependant factor: " + f62(s.adapt_depth_factor_bed));
          break;
        // A method without a parameter of its own to show is reported by its name alone.
        default: break;
      }
      line("  Suspended-load adaptation coefficient method: " +
           name_of(adapt_names_susp, static_cast<int>(s.adapt_method_susp), 1, method_width));
      switch (s.adapt_method_susp) {
        case AdaptSuspended::constant_length:
          line("    Suspended-load adaptation length: " + f62(s.adapt_length_susp) + " m");
          break;
        case AdaptSuspended::constant_time:
          line("    Suspended-load adaptation time: " + f62(s.adapt_time_susp) + " sec");
          break;
        case AdaptSuspended::constant_alpha:
          line("    Suspended-load adaptation coeff.: " + f62(s.adapt_coef_susp));
          break;
        default: break;
      }
      break;
  }
}

}  // namespace

void SED_PRINT(const SedimentSettings& s, const SedimentState& sed, const CellGrid& grid,
               const HydroSettings& hydro, double dt) {
  line("");
  // This test has to stay ahead of everything that touches `sed`, because the arrays of the state
  // need not be filled while transport is off.
  if (!s.sediment_on) {
    line("Sediment Transport:     OFF");
    log::flush();
    return;
  }
  line("Sediment Transport:     ON");
  line("  Transport Model:            " +
       name_of(sed_model_names, static_cast<int>(s.sed_model), 1, 10));
  line("  Transport Capacity Formula: " +
       name_of(sed_formula_names, static_cast<int>(s.sed_formula), 1, 10));
  // Transport and bed change advance together with the flow step, so both lines show the same
  // `dt`.
  line("  Transport Time Step:   " + field_fixed(dt, 8, 2) + " sec");
  line("  Morphologic Time Step: " + field_fixed(dt, 8, 2) + " sec");
  print_grain_sizes(s, sed, grid.num_active_cells);
  line(s.morph_during_ramp ? "  Bed change calculated during ramp period"
                           : "  Bed change NOT calculated during ramp period");
  print_adaptation(s);
  line("  Sediment Density: " + field_fixed(s.sed_density, 8, 2) + " kg/m^3");
  line("  Sediment Porosity: " + f62(s.sed_porosity));
  line(s.hard_bottom_on ? "  Hardbottom:          ON" : "  Hardbottom:          OFF");
  if (s.avalanching_on) {
    line("  Avalanching:         ON");
    line("    Repose angle:           " + f62(s.repose_angle) + " deg");
    line("    Relaxation coefficient: " + f62(s.avalanche_relax));
    line("    Maximum iterations:  " + field_integer(s.avalanche_max_iter, 8));
  } else {
    line("  Avalanching:         OFF");
  }
  line("  Scaling factors ");
  line("    Suspended Load:         " + f62(s.susp_load_scale));
  line("    Bed Load:               " + f62(s.bed_load_scale));
  line("    Morphologic:            " + f62(s.morph_accel));
  line("  Bed slope coefficient:    " + f62(s.slope_coef));
  // Models 1 and 2 count as non-equilibrium. For model 3 the mixing or Schmidt line and the
  // total-load correction further down are both left out.
  const bool non_equilibrium = static_cast<int>(s.sed_model) < 3;
  if (non_equilibrium) {
    line(s.constant_mix_on ? "  Constant Mixing Coefficient: " + f62(s.constant_mix_coef)
                           : "  Schmidt Number:           " + f62(s.schmidt_number));
  }
  line("  Inflow Loading Factor:    " + f62(s.inflow_loading));
  if (non_equilibrium) {
    switch (s.tlcf_method) {
      case TotalLoadCorrection::constant:
        line("  Constant Total Load Correction Factor: " + f62(s.tlcf_constant));
        break;
      case TotalLoadCorrection::exponential:
        line("  Total Load Correction Factor calculated based on: ");
        line("    EXPONENTIAL concentration profile");
        break;
      case TotalLoadCorrection::rouse:
        // The second line differs between the two outputs by trailing blanks, so this case writes
        // to the console and the diagnostic file separately instead of through line().
        log::console("  Total Load Correction Factor calculated based on: ");
        log::console("    ROUSE concentration profile");
        log::diagnostic("  Total Load Correction Factor calculated based on: ");
        log::diagnostic("    ROUSE concentration profile  ");
        break;
    }
  }
  line(s.sed_balance_on ? "  Sediment Balance:      ON" : "  Sediment Balance:      OFF");
  line("");
  line("Sediment Numerical Methods");
  // Solver names are numbered from 1 but advection schemes from 0; swapping the `first` arguments
  // would print the neighbouring name.
  line("  Matrix Solver:             " +
       name_of(linear_solver_names, hydro.matrix_solver, 1, method_width));
  line("  Advection Scheme:          " +
       name_of(advection_scheme_names, hydro.advection_scheme, 0, method_width));
  line("  Maximum transport iterations: " + field_integer(s.sed_max_iter, 3));
  if (!s.single_size_bed) line("  Maximum bed iterations: " + field_integer(s.bed_max_iter, 3));
  log::flush();
}

}  // namespace quenlo2d
