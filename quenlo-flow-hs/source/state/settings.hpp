#pragma once
// The values of the card files, one field per card value, each with its default. The card tables
// (cards/) fill them; `model_values` (cards/) derives the working switches and constants once
// after all card files are read. "NONE" stands for no file in file-name settings.

#include <array>
#include <string>
#include <vector>

namespace flowhs {

inline constexpr double missing_value = -1.0;  // a required sediment card not given

// Run control, files, times, hot start, steering and threads.
struct RunSettings {
  std::string card_file;  // the main card file as opened
  double card_format_version = 0.0;
  std::string grid_file;               // the grid file; also the file of every dataset card
  std::string params_file;             // the model-parameter file (latitudes, tidal string)
  std::string bathymetry_path;         // dataset path of the bathymetry in the grid file
  std::string cell_types_path;         // group holding the "CellTypes" property
  std::string manning_path;            // dataset path of Manning's n
  std::string latitude_file;           // file of CELL_LATITUDES (PARAMS_FILE when read)
  std::string latitude_path = "NONE";  // per-cell latitude group, "NONE" for one latitude
  double average_latitude = 0.0;       // degrees, -1 when per-cell latitudes are read
  double grid_angle = 0.0;             // degrees, clockwise
  double grid_origin_x = 0.0, grid_origin_y = 0.0;  // m
  std::string simulation_label = "Solution";
  double hydro_dt = 0.0;  // s
  bool hydro_dt_given = false;
  int start_year = 0;  // two digits as on STARTING_JDATE
  int start_day_of_year = 0;
  double start_hour = 0.0;    // STARTING_JDATE_HOUR
  double duration_run = 0.0;  // h; becomes the end time of a hot-started run
  bool duration_given = false;
  double duration_ramp = 0.25;      // h (the card is in days)
  std::string duration_ramp_where;  // the file and line of its card, empty for the default
  std::string initial_startup_file = "NONE";
  bool cold_start = true;
  std::string hot_start_output_file = "NONE";
  double hot_start_time = 0.0;           // h, final record of a steering run
  double auto_hot_start_interval = 0.0;  // h, 0 for none
  double elapsed_time = 0.0;             // h, start of a hot-started steering run
  std::string steering_file = "PRAXEL_STEER.H5";
  int steering_switch = 0;  // 1 once STEERING_FILE or STEERING_TIME is read
  int openmp_threads = -1;
  int openmp_processors = -1;
};

// Hydrodynamics and structures.
struct HydroSettings {
  int use_advection_terms = 1;  // 1 on, 0 off
  int use_mixing_terms = 1;
  int use_wall_friction_terms = 1;
  double bound_advection_extrap_coeffic = 1.0;
  double drying_depth = 0.05;  // m
  int wsel_smoothing_iterations = 0;
  bool use_fric_amut_files = false;
  float eddy_visc_factor = 1.0f;
  double eddy_viscosity_constant = static_cast<double>(1.0e-6f);  // m²/s
  double eddy_viscosity_bottom = static_cast<double>(0.0667f);
  double eddy_viscosity_horiz = static_cast<double>(0.4f);
  bool eddy_viscosity_horiz_given = false;
  double eddy_viscosity_wave = 0.5;
  double eddy_viscosity_breaking = 2.5;
  bool include_vegetation = false;
  std::string stem_density_file, stem_density_path;
  double vegetation_diameter = 0.0064;  // m
  double vegetation_height = 1.0;       // m
};

struct StructureSettings {
  bool structures_on = false;
  bool rubble_mound_on = false;
  std::vector<int> rm_cells;       // rubble-mound cells
  std::vector<float> rm_porosity;  // per rubble-mound cell
  std::vector<float> rm_value;     // -1 each
  std::vector<float> rm_hc;        // HC value per cell, 2000 each
  float rm_base = 0.0f;
  bool culverts_on = false;
  std::vector<std::array<int, 2>> culvert_cells;
  std::vector<float> culvert_invert, culvert_diameter, culvert_friction, culvert_length;
};

// One boundary string card: the file and the group of its cells and series.
struct StringSource {
  std::string file, group;
};

// Open boundaries.
struct BoundarySettings {
  std::vector<StringSource> h_strings;        // HDRIVER_CELLSTRING, card order
  std::vector<StringSource> q_strings;        // QDRIVER_CELLSTRING
  std::vector<StringSource> multi_h_strings;  // MULTI_HDRIVER_CELLSTRING
  std::vector<StringSource> multi_v_strings;  // MULTI_VDRIVER_CELLSTRING
  bool tidal_string_given = false;
  StringSource tidal_string;            // file is PARAMS_FILE once all cards are read
  std::vector<int> tidal_string_cells;  // grid ids as read; cell numbers after the set-up
  bool tidal_constituents_given = false;
  int tidal_constituent_count = 0;
  std::array<double, 8> tidal_amplitudes{};  // m, by line order of the block
  std::array<double, 8> tidal_phases{};      // degrees
  std::string tidal_input_file = "NONE";
  bool bc_adjust_on = false;
  std::vector<float> bc_adjust_times;    // h
  std::vector<float> bc_adjust_offsets;  // m
};

// Wind, pressure and wave forcing.
struct ForcingSettings {
  std::string wind_curve_file = "NONE", wind_curve_group;
  bool wind_curve_given = false;
  std::vector<float> wind_curve_times;       // h
  std::vector<float> wind_curve_speeds;      // m/s at the anemometer height
  std::vector<float> wind_curve_directions;  // degrees from which the wind blows
  float wind_drag_coefficient = 0.4f;
  double anemometer_height = 10.0;  // m
  bool spatial_wind_on = false;
  std::string wind_file_name, wind_xy_file_name;
  bool spatial_pressure_on = false;
  std::string pressure_file_name;
  double ambient_atm_pressure = 1010.0;
  std::string synoptic_pres_input_file = "NONE", synoptic_wse_input_file = "NONE";
  // Waves: every dataset path is read from the wave file, the grid file.
  std::string wave_file = "NONE";
  std::string wave_height_path, wave_period_path, wave_direction_path, wave_diss_path;
  bool wave_datasets_on = false;  // a WAVE_HEIGHT_DATASET card was read
  int wave_forcing_type = 0;      // 1 with radiation stresses
  std::string wave_rstress_file = "NONE", wave_rstress_path;
  bool use_wave_bulk_files = true;
  bool use_wave_bulk_files_off = false;  // OFF given before END_PARAMETERS
  float wave_bottom_friction_coef = 0.5f;
  bool output_waveinfo = false;
};

// Sediment and salinity transport.
struct TransportSettings {
  int calc_sediment_transport = 0;
  int sed_tran_formulation = 0;  // 0 none, 1 WATANABE, 2 LUND_VARNOK, 3 A-D, 4 NET, 5 COHES
  int concentration_profile = -1;
  bool card_error = false;              // an unknown CONCENTRATION_PROFILE word
  double sed_tran_interval = 0.0;       // s
  double morph_update_interval = 0.0;   // s
  double sediment_grain_size = 0.0002;  // m
  bool constant_grain_size = false;
  bool variable_grain_size = false;
  std::string d50_path;
  double sediment_density = 2650.0;            // kg/m³
  double water_density = 1025.0;               // kg/m³
  double porosity_factor = 1.0 / (1.0 - 0.4);  // 1/(1 - porosity)
  double slope_coefficient = 0.0;
  double a_coefficient_watanabe = missing_value;
  double theta_critical = missing_value;
  double water_temperature = missing_value;
  int ripple_calculations = 1;
  double bed_load_scale_factor = missing_value;
  double susp_load_scale_factor = missing_value;
  double morph_accel_factor = 1.0;
  std::string hard_bottom_file, hard_bottom_path;
  bool use_avalanching = true;
  double repose_tan = 0.5773502691896257;         // tangent of the angle of repose
  double sediment_fall_velocity = missing_value;  // m/s
  bool net_override = false;  // NETOVERRIDE ON: NET, whatever formulation the cards name
  int net_transport_capacity = 1;
  int net_advection_scheme = 2;
  int net_bedslope_scheme = 3;
  int net_diffusion_scheme = 1;
  int net_avalanching_method = 2;
  int net_inflow_bc_conc = 0;
  double net_loading_factor = 1.0;
  double hiding_exposure_coefficient = static_cast<double>(0.7f);
  double adaptation_coeff_suspended = 1.0;
  int adaptation_coeff_suspended_mode = 1;
  double adaptation_length_bed = 10.0;
  int adaptation_length_bed_mode = 2;
  double adaptation_length_total = 20.0;
  int adaptation_length_total_mode = 1;
  float cohesive_e = 0.0f, cohesive_tcrit_erosion = 0.0f, cohesive_tcrit_deposition = 0.0f;
  float cohesive_ws_max = 0.0f, cohesive_conc_max = 0.0f, cohesive_conc_peak = 0.0f;
  std::string cohes_bc_file;
  bool cohes_flow_bc_on = false;
  bool calc_salinity = false;
  bool salinity_density = true;
  float salinity_ic = 0.0f;
  double salinity_interval = 0.0;  // s
  // The file and line of the SED_TRAN_CALC_INTERVAL card that last set the salinity interval too;
  // empty once a salinity interval card sets it.
  std::string salinity_interval_from_sediment;
  bool salt_wse_bc_on = false, salt_flow_bc_on = false;
  std::string salt_wse_bc_file, salt_flow_bc_file;
};

// Outputs.
struct OutputSettings {
  std::vector<int> flow_obs_cells, elev_obs_cells;
  int q_trans_obs_count = 0;
  bool flow_obs_on = false, elev_obs_on = false;
  int time_series_increment = 0;
  int flow_rate_increment = 0;
  int q_trans_rate_increment = 0;
  std::string u_time_series_output = "NONE", v_time_series_output = "NONE";
  std::string eta_time_series_output = "NONE";
  std::string x_flow_rate_output = "NONE", y_flow_rate_output = "NONE";
  std::string solution_file;  // the global solution file (last global card wins)
  std::string velocity_path, velocity_name;
  std::string water_level_path, water_level_name;
  std::string morphology_path, morphology_name;
  std::string trans_rate_path;
  std::string eddy_viscosity_path = "NULL";
  std::string concentration_path, conc_capacity_path;
  std::string cohes_conc_path, cohes_tbmax_path, salt_conc_path;
  std::string global_output_type = "BOTH";
  std::array<std::vector<double>, 4> time_series;  // output time lists, h
  int wse_out_times_list = 0, vel_out_times_list = 0, morph_out_times_list = 0;
  int trans_out_times_list = 0, visc_out_times_list = 0;
  bool statistics_on = false;
  double statistics_start = 0.0, statistics_end = 0.0, statistics_interval = 0.0;  // h
  bool vector_output_at_centers = false;
  std::string scatter_file, scatter_path;  // WRITE_SCATTER_SOLUTION: asked for, not written
  bool scatter_output = false;
  bool write_previous_format = false, write_ram_output = false, quenlo_developer = false;
};

struct Settings {
  RunSettings run;
  HydroSettings hydro;
  StructureSettings structures;
  BoundarySettings boundaries;
  ForcingSettings forcing;
  TransportSettings transport;
  OutputSettings output;
};

// Working switches and constants derived from the cards once they are all read.
struct ModelValues {
  double gravity = 9.8f;  // m/s², the single-precision 9.8 widened
  double extrap_coef_inflow = 1.0, extrap_coef_outflow = 1.0;
  bool use_advection = true, use_mixing = true, use_wall_friction = true;
  bool steering_mode = false;
  bool has_h_strings = false, has_tidal_string = false, has_multi_h_strings = false;
  bool has_q_strings = false, has_multi_v_strings = false;
  bool wind_on = false;        // wind curve
  bool rad_stress_on = false;  // radiation-stress forcing
  bool waves_on = false;       // wave datasets
  bool vel_output_on = false, wse_output_on = false;
  bool sed_on = false;
  double sediment_interval = 0.0, morphology_interval = 0.0, avalanche_interval = 0.0;  // s
};

}  // namespace flowhs
