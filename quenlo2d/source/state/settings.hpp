#pragma once
// Settings read from the card file that several folders read: the files of the run, the
// hydrodynamic settings and the wave-flow steering settings.
#include <string>
#include <string_view>
#include <vector>

#include "common/records.hpp"
#include "state/constants.hpp"

namespace quenlo2d {

enum class RunMode : int {
  wave_only = 1,
  flow_only = 2,
  flow_with_waves = 3,
  flow_with_wave_data = 4
};

enum class LinearSolver : int { gauss_seidel = 1, gauss_seidel_sor = 2, bicgstab = 3, gmres = 4 };
// The solvers' names on the cards and in the settings reports, from 1.
inline constexpr std::string_view linear_solver_names[] = {"GAUSS-SEIDEL", "GAUSS-SEIDEL-SOR",
                                                           "BICGSTAB", "GMRES"};
enum class AdvectionScheme : int { none = 0, hybrid = 1, exponential = 2, hlpa = 3 };
// The schemes' names on the cards and in the settings reports, from 0.
inline constexpr std::string_view advection_scheme_names[] = {"NONE", "HYBRID", "EXPONENTIAL",
                                                              "HLPA"};
enum class TurbulenceModel : int {
  constant = 0,
  falconer = 1,
  parabolic = 2,
  subgrid = 3,
  mixing_length = 4,
  subgrid_v2 = 5,
};
enum class WaveCurrentStress : int { w09 = 1, data2 = 2, data13 = 3, ht91 = 4, f84 = 5 };
// How the bed friction is given; other values from BED_FRICTION_COEF are kept as read and
// treated like a roughness height.
enum class FrictionInput : int { drag_coefficient = 1, manning = 2, roughness_height = 3 };

// The files of the run and where they lie.
struct RunFiles {
  std::string case_path;  // folder of the flow control file, with its trailing separator
  std::string case_name;  // base name of the flow control file
  std::string card_file;  // full name of the .qlcards file
  bool card_file_input = false;
  bool ascii_input = false;     // the control file is an .flp file
  std::string grid_file;        // case_path + case_name + "_grid.h5" unless a card names it
  std::string params_file;      // case_path + case_name + "_mp.h5" unless a card names it
  std::string tel_file;         // case_path + case_name + ".tel" unless a card names it
  std::string diagnostic_file;  // QUENLO_DIAG.txt
  std::string hotstart_file, solution_file, history_file, tecplot_file, sediment_file, bed_file;
};

// One dataset of a file: the file (blank for the grid file) and the path of the dataset.
struct DatasetReference {
  std::string file;
  std::string path;
  quenlo::Location where;  // the card's file and line; none when not given
  bool given() const { return !path.empty(); }
};

// The file word of a dataset card, which names no file of its own: the dataset is read from
// the grid file whatever the word says.
struct DatasetFileWord {
  std::string card;   // the card's keyword
  std::string word;   // the file it names
  std::string where;  // file and line of the card
};

struct HydroSettings {
  float input_version = 0.0f;
  std::string bathymetry_path;  // depth dataset in the grid file
  std::string cell_types_path;  // cell-type property of the grid file
  std::string cell_latitudes_path;
  std::vector<DatasetFileWord> dataset_file_words;  // of the depth and friction cards
  std::string simulation_label = "Simulation";
  // The group that holds the solution datasets, "Simulation/"; a label that is empty or blank
  // puts them at the root of the file (/Water_Elevation).
  std::string solution_group() const {
    const auto end = simulation_label.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : simulation_label.substr(0, end + 1) + "/";
  }
  float water_density = 1025.0f;  // kg/m^3
  // The physical constants of the run's flow (the wave model keeps its own gravity).
  float grav = default_grav;            // m/s^2
  float grav_sqrt = default_grav_sqrt;  // sqrt(grav), m^0.5/s
  float cappa = default_cappa;          // von Karman constant of the wall law
  float elog = default_elog;            // log-law constant of the wall law
  float viscos = default_viscos;        // kinematic viscosity of water, m^2/s
  bool adaptive_timestep = false;
  float drying_depth = 0.02f;  // m
  bool telescoping = false;    // decided by the existence of the .tel file
  bool water_ponding = false;
  bool one_cell_wide_channels = true;
  bool wall_friction_on = true;
  float grid_angle = 0.0f;                           // degrees, stored as 360 minus the card value
  float grid_origin_x = 0.0f, grid_origin_y = 0.0f;  // m
  float average_latitude = 0.0f;                     // degrees
  float coriolis = 0.0f;  // Coriolis parameter 2 Omega sin(latitude), 1/s
  int total_steps = 0;    // base steps in the run
  bool timestep_given = false;
  std::string ramp_card_where;  // file and line of DURATION_RAMP; empty when not given
  int friction_input_type = 2;  // FrictionInput, as read
  bool friction_constant_given = false;
  bool friction_fallback = false;  // no friction card: Manning's n 0.025
  float friction_constant = 0.0f;
  std::string friction_dataset_path;
  bool bed_slope_friction = false;
  int advection_scheme = 2;            // AdvectionScheme
  int turbulence_model = 4;            // TurbulenceModel
  float eddy_visc_constant = 1.0e-6f;  // m^2/s
  float cvisbot = 0.0667f;             // bottom-shear coefficient of the eddy viscosity
  float cvishor = 0.2f;                // horizontal-shear coefficient of the eddy viscosity
  float eddy_visc_wave = 0.5f;
  float eddy_visc_breaking = 2.5f;
  float wave_bottom_friction_coef = 0.5f;
  int wave_current_stress_model = 1;  // WaveCurrentStress
  int max_iterations = 0;
  int solver_max_iter[6] = {};         // linear-solver sweeps per call, by equation index 1..5
  float subgrid_scale_squared = 0.0f;  // (mean cell area x cvishor^2)^2, m^4
  int min_iterations = 0;
  int matrix_solver = 4;  // LinearSolver
  float relax_factors[11] = {0.0f, 1.0f, 0.8f, 0.8f, 0.8f, 0.8f, 0.6f, 0.6f, 0.8f, 0.6f, 0.6f};
  int num_threads = 1;
  int max_threads = 0;
  int print_step_interval = 1;
  int print_iteration_interval = 10;
  bool vexa_compression = false;
  float adapt_tol_wse = 0.01f, adapt_tol_u = 0.01f, adapt_tol_v = 0.01f;
  float adapt_res_wse = 0.001f, adapt_res_u = 1.0e-4f, adapt_res_v = 1.0e-4f;
  float dt_max = 0.0f, dt_min = 0.0f;  // bounds of an adaptive proposal, s
  int flow_1d_mode = 0;
};

// Wave-flow steering: run mode, interval and the wave inputs.
struct SteeringSettings {
  int run_mode = 3;            // RunMode
  int water_level_method = 1;  // 1 wse2=tide2+wse1-tide1, 2 wse2=tide2, other wse2=wse1
  int steering_cycle = 0;
  double steering_interval = 10800.0;  // s
  int flow_extrap_mode = 2;            // 1 the card's distance, 2 automatic
  int wave_extrap_mode = 2;
  float flow_extrap_distance = 0.0f;  // m
  float wave_extrap_distance = 0.0f;  // m
  bool flow_active = false;
  bool wave_active = false;
  std::string wave_sim_path;  // folder of the .sim file, with its trailing separator
  std::string wave_sim_name;  // base name
  std::string wave_sim_file;  // base name + ".sim"
  DatasetReference wave_height, wave_period, wave_direction, wave_diss, wave_rstress;
  // The flow grid's world origin and angle as the wave coupling places it, m and degrees.
  float flow_x0 = 0.0f, flow_y0 = 0.0f, flow_angle = 0.0f;
};

// The switches of the wind and pressure forcing, set by their cards.
struct ForcingSwitches {
  bool wind_field_on = false;
  bool wind_curve_on = false;
  bool wind_ascii_on = false;
  bool pressure_field_on = false;
  bool pressure_curve_on = false;
};

}  // namespace quenlo2d
