#include "cards/model_values.hpp"

#include <algorithm>
#include <limits>

#include "cards/global_procedures.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/utility.hpp"
#include "physics/lund_transport.hpp"

namespace flowhs {

ModelValues MODEL_VALUES(Settings& settings, Clock& clock) {
  ModelValues v;
  RunSettings& run = settings.run;
  const HydroSettings& hydro = settings.hydro;
  const BoundarySettings& bc = settings.boundaries;
  const ForcingSettings& forcing = settings.forcing;
  v.gravity = static_cast<double>(9.8f);
  v.extrap_coef_inflow = hydro.bound_advection_extrap_coeffic;
  v.extrap_coef_outflow = 1.0;
  v.use_advection = hydro.use_advection_terms == 1;
  v.use_mixing = hydro.use_mixing_terms == 1;
  v.use_wall_friction = hydro.use_wall_friction_terms == 1;
  v.steering_mode = run.steering_switch == 1;

  const std::string startup = quenlo::UPPER_CASE(run.initial_startup_file);
  if (startup == "DEFAULT" || startup == "NONE") run.cold_start = true;
  if (run.cold_start) {
    clock.sim_time_hours = clock.model_time_hours = 0.0;
  } else if (v.steering_mode) {
    clock.sim_time_hours = clock.model_time_hours = run.elapsed_time;
    run.duration_run += run.elapsed_time;
  }

  v.has_h_strings = !bc.h_strings.empty();
  v.has_tidal_string = bc.tidal_string_given && bc.tidal_constituents_given;
  v.has_multi_h_strings = !bc.multi_h_strings.empty();
  v.has_q_strings = !bc.q_strings.empty();
  v.has_multi_v_strings = !bc.multi_v_strings.empty();
  v.wind_on = forcing.wind_curve_given;
  v.rad_stress_on = forcing.wave_forcing_type > 0;
  // Waves act only when there is a file to read them from.
  v.waves_on = forcing.wave_datasets_on && quenlo::UPPER_CASE(forcing.wave_file) != "NONE" &&
               quenlo::UPPER_CASE(forcing.wave_height_path) != "NONE";
  v.vel_output_on = settings.output.vel_out_times_list > 0;
  v.wse_output_on = settings.output.wse_out_times_list > 0;
  v.sed_on = settings.transport.calc_sediment_transport == 1;
  TransportSettings& t = settings.transport;
  // A critical Shields number of zero or less asks for the threshold of the grain itself.
  if (v.sed_on && t.theta_critical <= 0.0)
    t.theta_critical = soulsby_whitehouse_threshold(t, v.gravity);
  // The equilibrium formulations and A-D scale their bed change by the larger load scale factor
  // (WATANABE never by less than 1) in place of MORPH_ACCEL_FACTOR; NET and COHES keep the card.
  if (v.sed_on) {
    const double larger = std::max(t.bed_load_scale_factor, t.susp_load_scale_factor);
    if (t.sed_tran_formulation == 1) t.morph_accel_factor = std::max(1.0, larger);
    if (t.sed_tran_formulation == 2 || t.sed_tran_formulation == 3) t.morph_accel_factor = larger;
  }
  return v;
}

double soulsby_whitehouse_threshold(const TransportSettings& t, double gravity) {
  namespace qp = quenlo::physics::lund;
  constexpr double kinematic_viscosity = 1.0e-6;  // m²/s
  const double submerged = (t.sediment_density - t.water_density) / t.water_density;
  return qp::soulsby_critical_shields(
      qp::dimensionless_grain_size(t.sediment_grain_size, submerged, gravity, kinematic_viscosity));
}

void CHECK_NET_GRAIN_SIZES(const std::vector<float>& d50_grid, const TransportSettings& transport) {
  constexpr float finest = 6.5e-5f;  // m, the finest sand the capacity formulas hold for
  const char* prompt = "ERROR: D50 IMPROPERLY SET, CHECK QUENLO-DIAG.TXT";
  float smallest = std::numeric_limits<float>::max();
  for (float d : d50_grid) smallest = std::min(smallest, d);
  if (smallest < finest) {
    quenlo::log::diagnostic("D50 should not be < 0.065, cannot continue");
    stop_after_pressreturn(prompt);
  }
  if (transport.net_transport_capacity == 2 && transport.a_coefficient_watanabe <= 0.0) {
    quenlo::log::diagnostic("Transport rate coefficient must be > 0 cannot continue");
    stop_after_pressreturn(prompt);
  }
}

}  // namespace flowhs
