// The hydrodynamic settings report, to the console and the diagnostic file.
#include <iostream>
#include <string>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/log.hpp"
#include "run/flow_setup.hpp"
#include "run/hydro_cards.hpp"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace quenlo2d {

namespace {

namespace log = quenlo::log;
using quenlo::field_exponent;
using quenlo::field_fixed;
using quenlo::field_integer;

// Widths of the report's columns; changing one shifts the text of the lines that use it.
constexpr std::size_t kShownPath = 50;
constexpr std::size_t kNameWidth = 32;

// A file or dataset name as the report shows it: one blank and 50 characters, blank-filled.
std::string path_field(const std::string& text) {
  // Cutting and then filling gives a constant width: a path of 60 characters loses its last 10,
  // one of 20 gains 30 blanks. With the leading blank the field is 51 characters long.
  std::string shown = text.substr(0, kShownPath);
  shown.resize(kShownPath, ' ');
  return " " + shown;
}

// An option name in its 32-character table field.
template <std::size_t N>
std::string name_field(const std::string_view (&names)[N], int value, int first) {
  // `first` is the number of the first name in the list: value 3 in a list from 0 picks element 3,
  // value 1 in a list from 1 picks element 0. A value outside the list gives a blank field instead
  // of reading past the array.
  const int k = value - first;
  std::string name(k >= 0 && k < static_cast<int>(N) ? names[k] : std::string_view());
  name.resize(kNameWidth, ' ');
  return name;
}

void line(const std::string& text) { log::message(text); }
void empty() { log::message(""); }

int runtime_max_threads() {
#ifdef _OPENMP
  return omp_get_max_threads();
#else
  return 1;
#endif
}

// Prints the friction that BUILD_GRID settled on, so it must run after it: the fallback flag and
// the values that replace a missing card are set there. The 0.025 in the warning is fixed text and
// has to be changed together with the constant in BUILD_GRID.
void friction_lines(const HydroSettings& h) {
  if (h.friction_fallback) {
    log::console(" WARNING: Neither a bottom friction dataset ");
    log::console("          nor a constant bottom friction are specified");
    log::console(" Using a constant Manning's N equal to 0.025");
    log::diagnostic(" WARNING: Neither a bottom friction dataset ");
    log::diagnostic("          nor a constant bottom friction are specified");
    log::diagnostic(" Using a constant Manning's N equal to 0.025");
  }
  const bool constant = h.friction_constant_given;
  // The type selects the label, and the constant flag decides between the value and the dataset
  // name. Type 3, roughness height, takes the default branch.
  switch (h.friction_input_type) {
    case 1:
      line(constant ? "Friction Coeff:  " + field_fixed(h.friction_constant, 5, 3) + " "
                    : "Friction Coeff Dataset:  " + path_field(h.friction_dataset_path));
      break;
    case 2:
      line(constant ? "Mannings N:      " + field_fixed(h.friction_constant, 5, 3) + " "
                    : "Mannings N Dataset: " + path_field(h.friction_dataset_path));
      break;
    default:
      // A roughness height is given in metres and shown in millimetres.
      line(constant
               ? "Roughness Height: " + field_fixed(h.friction_constant * 1000.0f, 5, 3) + " mm"
               : "Roughness Height Dataset: " + path_field(h.friction_dataset_path));
      break;
  }
  if (h.bed_slope_friction) line("Bed Slope Friction Factor:  ON");
}

void timing_lines(const Model& m) {
  const HydroSettings& h = m.hydro;
  const float dt = m.clock.dt;
  // A step below 1 s is allowed, but the report stops here and waits for the user on standard
  // input, which also concerns runs started from scripts.
  if (1.0f > dt) {
    empty();
    line("WARNING: Extremely small time step for implicit scheme");
    quenlo::wait_for_return(std::cin);
  }
  empty();
  line("Timing");
  const std::string step = "  Hydrodynamic time step: " + field_fixed(dt, 9, 3) + " sec";
  const std::string note =
      "       Note: Same time step for sediment, morphology change and salinity";
  log::console(step);
  log::console(note);
  log::diagnostic(step);
  log::diagnostic(note);
  if (h.adaptive_timestep) {
    line("  Adaptive Timestep:         ON");
    line("   Water level Tolerance:" + field_fixed(h.adapt_tol_wse, 6, 3));
    line("   U-velocity Tolerance: " + field_fixed(h.adapt_tol_u, 6, 3));
    line("   V-velocity Tolerance: " + field_fixed(h.adapt_tol_v, 6, 3));
  }
  // Both durations are printed in hours: the run length as read from its card, the ramp after its
  // conversion from days.
  line("  Simulation Duration:   " + field_fixed(m.clock.duration_run, 10, 3) + " hours");
  line("  Ramp Duration:         " + field_fixed(m.clock.ramp_duration, 10, 3) + " hours");
  if (m.obs_cells_on) {
    // The labels follow the order of observation_groups: time series, flow rate, transport, bed.
    // The loop pairs them by index alone, so a change of order in one needs the same change in the
    // other.
    static constexpr const char* labels[4] = {
        "    Time series increment: ", "    Flow rate increment: ", "    Transport increment: ",
        "    Bed increment: "};
    line("  Observation Cells");
    for (int g = 0; g < 4; ++g) {
      const ObservationGroupReport& group = m.observation_groups[g];
      if (group.on) line(labels[g] + field_fixed(group.increment, 10, 3) + " sec");
    }
  }
}

void turbulence_lines(const Model& m) {
  const HydroSettings& h = m.hydro;
  const bool waves = m.steering.wave_active;
  if (waves) {
    empty();
    line("Wave-Current Mean Bottom Shear Stress Model: " +
         name_field(wave_current_stress_names, h.wave_current_stress_model, 1));
    // The wave friction coefficient is listed for the W09 model only.
    if (h.wave_current_stress_model == static_cast<int>(WaveCurrentStress::w09)) {
      line("  Wave Bottom Friction Coefficient:        " +
           field_fixed(h.wave_bottom_friction_coef, 6, 3));
    }
  }
  empty();
  line("Turbulence Model:    " + name_field(turbulence_model_names, h.turbulence_model, 0));
  line(" Coefficients");
  line("   Constant:                 " + field_exponent(h.eddy_visc_constant, 10, 3));
  // The thresholds follow the list of model names from 0: from PARABOLIC (2) up the bottom shear
  // coefficient is shown, from SUBGRID (3) up the horizontal one too. After HYDRO_INIT a subgrid
  // model with a horizontal coefficient near zero appears as PARABOLIC and without the last line.
  if (h.turbulence_model >= 2) line("   Current Bottom Shear:     " + field_fixed(h.cvisbot, 6, 3));
  if (h.turbulence_model >= 3) line("   Current Horizontal Shear: " + field_fixed(h.cvishor, 6, 3));
  if (waves) {
    line("   Wave Bottom Shear:        " + field_fixed(h.eddy_visc_wave, 6, 3));
    line("   Wave Breaking:            " + field_fixed(h.eddy_visc_breaking, 6, 3));
  }
}

}  // namespace

// Reads the model without changing it and expects BUILD_GRID and HYDRO_INIT to have run, since
// cell counts, friction fallback, turbulence model and iteration count are final only then.
void HYDRO_PRINT(const Model& m) {
  const HydroSettings& h = m.hydro;
  const CellGrid& g = m.grid;
  if (m.debug_mode) {
    empty();
    line("Debug Mode:        ON");
  }
  empty();
  line("Input Version:     " + field_fixed(h.input_version, 4, 2));
  line("Parameters File:  " + path_field(m.files.params_file));
  // The label is stored with up to 100 characters, of which the report shows the first 50.
  line("Simulation Label: " + path_field(h.simulation_label));
  empty();
  line(std::string("Telescoping:      ") + (h.telescoping ? "ON " : "OFF"));
  empty();
  line("Grid File:          " + path_field(m.files.grid_file));
  line("Depth Dataset:      " + path_field(h.bathymetry_path));
  line("Grid Parameters");
  // Angle and origin are taken from the grid, not from the card settings. The GRID_ANGLE card is
  // stored as 360 minus its value, so a card value of 30 enters the grid as 330.
  line("  Orientation:    " + field_fixed(g.grid_angle, 8, 3) + " deg");
  line("  x-Origin:  " + field_fixed(g.grid_origin_x, 13, 3) + " m");
  line("  y-Origin:  " + field_fixed(g.grid_origin_y, 13, 3) + " m");
  line("  Average Latitude: " + field_fixed(h.average_latitude, 5, 2) + " deg");
  line("  Total cells: " + field_integer(g.num_cells, 10));
  line("  Active cells: " + field_integer(g.num_active_cells, 9));
  empty();
  friction_lines(h);
  empty();
  line("Drying Depth: " + field_fixed(h.drying_depth, 6, 3) + " m");
  timing_lines(m);
  turbulence_lines(m);
  empty();
  line("Hydro Numerical Methods");
  line("  Matrix Solver:             " + name_field(linear_solver_names, h.matrix_solver, 1));
  // The stored limit comes first, because after HYDRO_INIT the runtime answers with the count that
  // was applied: with 16 available and 4 requested it would now say 4. Without a thread card the
  // runtime is asked directly.
  const int max_threads = h.max_threads > 0 ? h.max_threads : runtime_max_threads();
  line("  Maximum Number of threads  " + field_integer(max_threads, 3));
  // A count of 0 or below is not applied: the runtime's own count runs.
  const int threads = h.num_threads > 0 ? h.num_threads : runtime_max_threads();
  line("  Number of threads used     " + field_integer(threads, 3));
  line("  Advection Scheme:          " + name_field(advection_scheme_names, h.advection_scheme, 0));
  // This is the count after HYDRO_INIT, which may have adjusted the card's value to the solver and
  // the number of active cells.
  line("  Maximum Solver iterations: " + field_integer(h.max_iterations, 3));
  log::flush();
}

}  // namespace quenlo2d
