#pragma once
// The settings of the sediment model: switches, options, physical parameters, dataset
// references and the few small arrays that the sediment cards fill. They live for the whole run;
// the cards set them, the sediment set-up and the sediment step read them.
#include <string>
#include <string_view>
#include <vector>

#include "common/array.hpp"
#include "common/records.hpp"

namespace quenlo2d {

// Transport model (SED_TRAN_FORMULATION): non-equilibrium total load, or equilibrium transport.
enum class SedModel : int { net = 1, armanini_di_silvio = 2, exner = 3 };

// Capacity formula (TRANSPORT_FORMULA).
enum class SedFormula : int { lund_varnok = 1, van_rijn = 2, watanabe = 3, soulsby = 4, wu = 5 };

// Total-load correction: a constant factor, or a table of an exponential or a Rouse profile.
enum class TotalLoadCorrection : int { constant = 0, exponential = 1, rouse = 2 };

enum class FallVelocityForm : int { soulsby = 1, wu = 2 };

enum class AdaptTotal : int {
  constant_length = 1,
  constant_time = 2,
  spatial_length = 3,
  constant_eros_depo_length = 4,
  max_bed_susp_length = 5,
  wght_avg_bed_susp_length = 6
};
enum class AdaptSuspended : int {
  constant_length = 1,
  constant_time = 2,
  constant_alpha = 3,
  constant_eros_depo_length = 4,
  armanini_disilvio = 5,
  lin = 6,
  gallappatti = 7
};
enum class AdaptBed : int {
  constant_length = 1,
  constant_time = 2,
  spatial_length = 3,
  constant_eros_depo_length = 4,
  depth_dependant = 5
};

enum class BedComposition : int {
  d50_sigma = 1,
  d16_d50_d84 = 2,
  d35_d50_d90 = 3,
  histogram = 4,
  fraction_dataset = 5
};
enum class LayerInput : int { none = 0, constant = 1, layer_thickness = 2, layer_dataset = 3 };

// Inflow at open boundaries: the capacity times a loading factor, or a given total rate.
enum class InflowMode : int { capacity = 1, inflow_rate = 2 };

// The option names that cards are matched against and that the summary prints.
inline constexpr std::string_view sed_model_names[] = {"NET", "A-D", "EXNER", "WATANABE",
                                                       "LUND_VARNOK"};  // from 1
inline constexpr std::string_view sed_formula_names[] = {"LUND-VARNOK", "VAN_RIJN", "WATANABE",
                                                         "SOULSBY", "WU"};  // from 1
inline constexpr std::string_view profile_names[] = {"EXPONENTIAL", "ROUSE", "LUND-VARNOK",
                                                     "VAN_RIJN"};  // from 1
inline constexpr std::string_view adapt_names_total[] = {
    "CONSTANT_LENGTH",           "CONSTANT_TIME",       "SPATIAL_LENGTH",
    "CONSTANT_EROS_DEPO_LENGTH", "MAX_BED_SUSP_LENGTH", "WGHT_AVG_BED_SUSP_LENGTH"};  // from 1
inline constexpr std::string_view adapt_names_susp[] = {
    "CONSTANT_LENGTH",   "CONSTANT_TIME", "CONSTANT_ALPHA", "CONSTANT_EROS_DEPO_LENGTH",
    "ARMANINI_DISILVIO", "LIN",           "GALLAPPATTI"};  // from 1
inline constexpr std::string_view adapt_names_bed[] = {
    "CONSTANT_LENGTH", "CONSTANT_TIME", "SPATIAL_LENGTH", "CONSTANT_EROS_DEPO_LENGTH",
    "DEPTH_DEPENDANT"};  // from 1
inline constexpr std::string_view bed_comp_names[] = {"D50_SIGMA", "D16_D50_D84", "D35_D50_D90",
                                                      "HISTOGRAM", "FRACTION_DATASET"};  // from 1
inline constexpr std::string_view layer_input_names[] = {"NONE", "CONSTANT", "LAYER_THICKNESS",
                                                         "LAYER_DATASET"};  // from 0

// A dataset: the file that holds it and the dataset's path inside that file.
struct SedDataset {
  std::string file;
  std::string path;
};

struct SedimentSettings {
  // Switches and model selection.
  bool sediment_on = false;
  SedModel sed_model = SedModel::net;
  SedFormula sed_formula = SedFormula::lund_varnok;
  TotalLoadCorrection tlcf_method = TotalLoadCorrection::exponential;
  bool wave_sed_on = false;       // wave-induced transport
  bool morph_during_ramp = true;  // bed change during the ramp period
  bool sed_coupling = true;       // iteration report shows the bed-fraction error too
  bool sed_balance_on = false;    // global sediment balance report
  bool hard_bottom_on = false;    // hard-bottom elevations from the grid file
  bool avalanching_on = false;
  bool bedslope_on = true;
  bool constant_mix_on = false;    // a constant mixing coefficient replaces eddy viscosity/Sc
  bool constant_waves_on = false;  // constant height, period and direction drive the transport
  bool tracer_on = false;          // not reset by the defaults
  bool single_size_bed = true;     // one grain size, no sorting, no layers

  // Transport and bed parameters.
  float sed_density = 2650.0f;  // kg/m^3
  float sed_porosity = 0.4f;
  float corey_shape_factor = 0.7f;
  FallVelocityForm fall_vel_form = FallVelocityForm::soulsby;
  float bed_load_scale = 1.0f;
  float susp_load_scale = 1.0f;
  float morph_accel = 1.0f;
  float watanabe_a = 0.5f;
  float tlcf_constant = 0.25f;
  float schmidt_number = 1.0f;
  float constant_mix_coef = 0.0f;  // m^2/s; not reset by the defaults
  float hiding_exposure_coef = 0.7f;
  float slope_coef = 1.0f;
  float repose_angle = 32.0f;  // degrees as read; its tangent after the set-up
  int avalanche_max_iter = 200;
  float avalanche_relax = 0.1f;

  // Adaptation: lengths in m, times in s.
  AdaptTotal adapt_method_total = AdaptTotal::constant_length;
  AdaptSuspended adapt_method_susp = AdaptSuspended::constant_length;
  AdaptBed adapt_method_bed = AdaptBed::constant_length;
  float adapt_length_total = 10.0f, adapt_eros_total = 10.0f, adapt_depo_total = 5.0f;
  float adapt_time_total = 2.0f;
  float adapt_length_bed = 10.0f, adapt_eros_bed = 10.0f, adapt_depo_bed = 5.0f;
  float adapt_time_bed = 2.0f;
  float adapt_depth_factor_bed = 10.0f;  // bed length / depth; not reset; at least 0.1
  float adapt_length_susp = 10.0f, adapt_eros_susp = 10.0f, adapt_depo_susp = 5.0f;
  float adapt_time_susp = 2.0f;
  float adapt_coef_susp = 2.0f;  // never below 0
  SedDataset adapt_length_dataset;
  // Where the cards of the lengths and times that the set-up checks were read; no line when a
  // value is the default.
  quenlo::Location adapt_length_total_where, adapt_time_total_where;
  quenlo::Location adapt_eros_total_where, adapt_depo_total_where, adapt_length_bed_where;
  quenlo::Location adapt_coef_susp_where;

  // Grain sizes, size classes and bed composition.
  int nsed = 1;
  // Class diameters: m from a single-size card, mm from a multi-class card until the set-up.
  quenlo::Array<float> grain_diameter;
  quenlo::Array<float> class_limits;     // nsed + 1 class bounds, mm until the set-up
  quenlo::Array<float> class_fractions;  // bed fraction of each class for HISTOGRAM
  quenlo::Array<float> fall_velocity;    // m/s, when a card gives them
  float sed_std_dev = 1.5f;              // geometric standard deviation, within [1.1, 10]
  BedComposition bed_comp_input = BedComposition::d50_sigma;
  bool class_card_given = false;  // a multi-class card gave the classes (mm)
  bool constant_grain_given = false;
  bool transport_grain_given = false;
  bool variable_d50_on = false;   // the median size varies per cell (D50 dataset)
  bool d50_from_dataset = false;  // the one grain size came from the D50 dataset
  SedDataset fraction_dataset;    // path stem of the per-class, per-layer fraction datasets
  SedDataset d16, d35, d50, d84, d90;
  SedDataset tracer;

  // Bed layers and mixing layer.
  int nlayers = 1;
  LayerInput layer_thick_input = LayerInput::none;
  quenlo::Array<float> layer_thickness;  // m
  int nlayer_thick = 1;
  float layer_thick_default = 0.5f;  // m, for the NONE input
  SedDataset layer_dataset;          // path stem of the per-layer thickness datasets
  bool mixing_constant_on = false;
  float mixing_thickness = 0.01f;      // m
  float mixing_min_thickness = 0.01f;  // m
  float bed_layer_threshold = 0.025f;  // thinnest new layer of a split, m
  std::string hard_bottom_path;        // dataset in the grid file

  // Inflow boundaries and sediment cell strings.
  InflowMode inflow_bc_mode = InflowMode::capacity;
  float inflow_rate = 0.0f;  // kg/s; not reset
  float inflow_loading = 1.0f;
  int sed_inflow_count = 0;
  int sed_source_count = 0;
  int sed_string_count = 0;
  std::string sed_flux_file, sed_source_file;  // blank: the parameter file
  std::vector<std::string> sed_flux_paths, sed_source_paths;

  // Constant waves and the scale factors of wave-induced transport.
  float const_wave_height = 0.08f;  // m
  float const_wave_period = 1.5f;   // s
  float const_wave_dir = 0.0f;      // degrees
  float onshore_scale = 1.0f, offshore_scale = 1.0f, asym_scale = 1.0f;
  float roller_scale = 1.0f, undertow_scale = 1.0f;

  // Iteration controls.
  int sed_max_iter = 20;
  int bed_max_iter = 10;
  float ctk_tolerance = 1.0e-8f;
  float pbk_tolerance = 1.0e-8f;

  // Time-list numbers (1 to 4) of the output groups SED, MORPH, TRANS, BED and SEDMIX; 0 none.
  int sed_out_list = 0, morph_out_list = 0, trans_out_list = 0, bed_out_list = 0;
  int sedmix_out_list = 0;
};

}  // namespace quenlo2d
