/*
 * Computes bed shear stress from the current and, when wave fields are present, from waves and
 * current together. UV_BEDSHEAR first derives the missing friction forms of each cell from the
 * depth, applies the bed-slope factor to the drag, and then evaluates one of the point laws per
 * cell. WC_FRICTION_COEF sends a single point through the same laws but returns only a friction
 * coefficient. The parametric laws share one routine and differ in where the wave friction factor
 * and the drag come from. Their coefficients must have been loaded for the same model number that
 * the settings select.
 */
#include "flow/bed_shear.hpp"

#include <algorithm>
#include <cmath>

#include "common/parallel.hpp"
#include "flow/bed_friction.hpp"

namespace quenlo2d {

namespace {

constexpr float kLaminarViscosity = 1.0e-6f;   // m²/s
constexpr float kWaveOrbitThreshold = 0.001f;  // m/s: below this the current acts alone
constexpr float kMaxWaveFriction = 0.3f;

// Wave friction factor from the orbital excursion: rough turbulent (Swart 1974, in Soulsby 1997)
// or smooth (laminar 2·Re^−0.5, turbulent 0.0521·Re^−0.187), the larger, at most 0.3.
float wave_friction_formula(float z0, float excursion, float uorb) {
  // With z0 = 0.001 m, an excursion of 1 m and 0.4 m/s, the rough value is about 0.038. Re is
  // 400000, which is on the laminar branch, so the smooth value is about 0.003 and the rough one
  // is returned.
  const float rough = 1.39f * std::pow(z0 / excursion, 0.52f);
  const float re = excursion * uorb / kLaminarViscosity;
  const float smooth =
      re <= 500000.0f ? 2.0f * std::pow(re, -0.5f) : 0.0521f * std::pow(re, -0.187f);
  return std::min(std::max(smooth, rough), kMaxWaveFriction);
}

// Linear interpolation in a table of logarithms at x = 2 … 5, extrapolated outside.
float table_log(const float (&table)[6], float x) {
  // Clamping the interval to 2 … 4 keeps k + 1 inside the table, while the weight is left free so
  // that the end intervals extrapolate. For x = 5.5, k is 4 and w is 1.5, giving −0.5·table[4] +
  // 1.5·table[5].
  const int k = std::clamp(static_cast<int>(x), 2, 4);
  const float w = x - static_cast<float>(k);
  return (1.0f - w) * table[k] + w * table[k + 1];
}

// The depth is floored so that the logarithm stays finite at zero depth; z0 must be positive. With
// the HT91 table, h/z0 = 1000 gives x = 3 and a drag of about 0.0048.
float table_drag(const WcStressCoefficients& c, float h, float z0) {
  return std::exp(table_log(c.cd_table, std::log10(std::max(h, 1.0e-5f) / z0)));
}

// Returns the ratio Y of the mean stress under waves and current to the stress of the current
// alone. With the F84 coefficients, waves at right angles to the current, fw = 10·Cd and equal
// stresses: b = 0.19, p = −0.5, q = 1.41 and x = 0.5, so Y is about 1.10.
float parametric_factor(const WcStressCoefficients& c, float tau_c, float tau_w, float fw, float cd,
                        float u, float v, float wave_dir) {
  // Without a current x would be 0, and p can be negative, so the power below would be infinite. A
  // factor of 1 leaves the negligible stress as it is.
  if (tau_c < 1.0e-15f) return 1.0f;
  const float phi_c = std::atan2(v, u);
  // The absolute cosine treats waves with and against the current alike, and keeps the base
  // non-negative for the fractional exponent. Both directions must be in radians in the same
  // frame.
  const float cosine = std::pow(std::fabs(std::cos(std::fabs(wave_dir - phi_c))), c.j);
  const float x = tau_c / (tau_c + tau_w);
  const float l = std::log10(fw / cd);
  const float b = c.b[0] + c.b[1] * cosine + (c.b[2] + c.b[3] * cosine) * l;
  const float p = c.p[0] + c.p[1] * cosine + (c.p[2] + c.p[3] * cosine) * l;
  const float q = c.q[0] + c.q[1] * cosine + (c.q[2] + c.q[3] * cosine) * l;
  return 1.0f + b * std::pow(x, p) * std::pow(1.0f - x, q);
}

enum class WaveFriction { formula, table };

// Common path of the parametric laws. `form` selects only the wave friction factor; the drag is
// whatever the caller passes, whether from the cell or from a table.
PointStress parametric(const WcStressCoefficients& c, WaveFriction form, float cd, float z0,
                       float u, float v, float uorb, float period, float wave_dir, float density) {
  const float speed = std::sqrt(u * u + v * v);
  const float tau_c = density * cd * speed * speed;
  // Returning here also keeps a zero excursion out of the ratios below.
  if (uorb <= kWaveOrbitThreshold) return {speed, speed, tau_c};
  // Orbital amplitude T·U/(2π): 8 s and 0.5 m/s give about 0.64 m.
  const float excursion = period * uorb / two_pi;
  const float fw =
      form == WaveFriction::formula
          ? wave_friction_formula(z0, excursion, uorb)
          : std::min(std::exp(table_log(c.fw_table, std::log10(excursion / z0))), kMaxWaveFriction);
  const float tau_w = 0.5f * density * fw * uorb * uorb;
  const float y = parametric_factor(c, tau_c, tau_w, fw, cd, u, v, wave_dir);
  // Y multiplies the velocity scale and the stress but not the speed, so the stress remains
  // density·cd·uv·uelwc for the drag used here.
  return {speed, speed * y, tau_c * y};
}

}  // namespace

WcStressCoefficients WC_STRESS_MODEL_SET(int model) {
  WcStressCoefficients c;
  auto set = [](float(&to)[4], float a, float b, float d, float e) {
    to[0] = a;
    to[1] = b;
    to[2] = d;
    to[3] = e;
  };
  // Both tables stay zero for this model, whose law takes fw from the formula and Cd from the
  // caller.
  if (model == static_cast<int>(WaveCurrentStress::data13)) {
    set(c.b, 0.47f, 0.69f, -0.09f, -0.08f);
    set(c.p, -0.53f, 0.47f, 0.07f, -0.02f);
    set(c.q, 2.34f, -2.41f, 0.45f, -0.61f);
    c.j = 8.8f;
  } else if (model == static_cast<int>(WaveCurrentStress::ht91)) {
    set(c.b, 0.27f, 0.51f, -0.10f, -0.24f);
    set(c.p, -0.75f, 0.13f, 0.12f, 0.02f);
    set(c.q, 0.89f, 0.40f, 0.50f, -0.28f);
    c.j = 2.7f;
    const float fw[4] = {0.075f, 0.0272f, 0.0121f, 0.0062f};
    const float cd[4] = {0.01231f, 0.00482f, 0.00237f, 0.00141f};
    for (int k = 0; k < 4; ++k) {
      // Storing logarithms makes the interpolation geometric: halfway between 0.075 and 0.0272 the
      // factor is about 0.045. The shift by 2 lets log10 of the ratio serve directly as the table
      // index.
      c.fw_table[k + 2] = std::log(fw[k]);
      c.cd_table[k + 2] = std::log(cd[k]);
    }
  } else {
    set(c.b, 0.29f, 0.55f, -0.10f, -0.14f);
    set(c.p, -0.77f, 0.10f, 0.27f, 0.14f);
    set(c.q, 0.91f, 0.25f, 0.50f, 0.45f);
    c.j = 3.0f;
    const float fw[4] = {0.0592f, 0.0221f, 0.0102f, 0.0056f};
    for (int k = 0; k < 4; ++k) c.fw_table[k + 2] = std::log(fw[k]);
  }
  return c;
}

PointStress CURRENT_STRESS(float cd, float u, float v, float density) {
  const float speed = std::sqrt(u * u + v * v);
  return {speed, speed, density * cd * speed * speed};
}

// Soulsby's DATA2 fit: τm = τc·(1 + 1.2·(τw/(τc + τw))^3.2).
PointStress WC_STRESS_SIMPLE(float cd, float z0, float u, float v, float uorb, float period,
                             float density) {
  const float speed = std::sqrt(u * u + v * v);
  const float tau_c = density * cd * speed * speed;
  if (uorb <= kWaveOrbitThreshold) return {speed, speed, tau_c};
  const float excursion = period * uorb / two_pi;
  const float fw = wave_friction_formula(z0, excursion, uorb);
  const float tau_w = 0.5f * density * fw * uorb * uorb;
  // Wave direction plays no part in this law. Equal stresses give 1 + 1.2·0.5^3.2, about 1.13.
  // Without a current the factor reaches 2.2, but it multiplies a zero stress.
  const float y = 1.0f + 1.2f * std::pow(tau_w / (tau_c + tau_w), 3.2f);
  return {speed, speed * y, tau_c * y};
}

PointStress WC_STRESS_FW_SWART(const WcStressCoefficients& c, float cd, float z0, float u, float v,
                               float uorb, float period, float wave_dir, float density) {
  return parametric(c, WaveFriction::formula, cd, z0, u, v, uorb, period, wave_dir, density);
}

// Takes the depth in place of a drag coefficient: Cd is looked up from h/z0, so both friction
// factors come from the tables.
PointStress WC_STRESS_FW_TABLE_CD(const WcStressCoefficients& c, float h, float z0, float u,
                                  float v, float uorb, float period, float wave_dir,
                                  float density) {
  return parametric(c, WaveFriction::table, table_drag(c, h, z0), z0, u, v, uorb, period, wave_dir,
                    density);
}

PointStress WC_STRESS_FW_TABLE(const WcStressCoefficients& c, float cd, float z0, float u, float v,
                               float uorb, float period, float wave_dir, float density) {
  return parametric(c, WaveFriction::table, cd, z0, u, v, uorb, period, wave_dir, density);
}

float WC_FRICTION_COEF(const HydroSettings& hydro, const WcStressCoefficients& c, float h, float cd,
                       float z0, float u, float v, float uorb, float period, float wave_dir) {
  // Density cancels in the stress ratios, so a value of 1 gives the same velocity scale, apart
  // from the near-zero stress cut-off in parametric_factor.
  constexpr float unit_density = 1.0f;
  switch (static_cast<WaveCurrentStress>(hydro.wave_current_stress_model)) {
    case WaveCurrentStress::w09:
      // This model can give friction from waves in still water; the others multiply the current
      // speed and return 0 there.
      return cd * std::sqrt(u * u + v * v + hydro.wave_bottom_friction_coef * uorb * uorb);
    case WaveCurrentStress::data2:
      return cd * WC_STRESS_SIMPLE(cd, z0, u, v, uorb, period, unit_density).uelwc;
    case WaveCurrentStress::data13:
      return cd * WC_STRESS_FW_SWART(c, cd, z0, u, v, uorb, period, wave_dir, unit_density).uelwc;
    case WaveCurrentStress::ht91:
      return cd * WC_STRESS_FW_TABLE_CD(c, h, z0, u, v, uorb, period, wave_dir, unit_density).uelwc;
    // Unlisted model numbers land here, matching the fall-back coefficient set in
    // WC_STRESS_MODEL_SET.
    default:
      return cd * WC_STRESS_FW_TABLE(c, cd, z0, u, v, uorb, period, wave_dir, unit_density).uelwc;
  }
}

void UV_BEDSHEAR(const CellGrid& grid, const HydroSettings& hydro, int run_mode,
                 const WcStressCoefficients& coefficients, const WavesOnCells& waves,
                 BedFrictionInput& input, FlowState& flow) {
  const int n = grid.num_cells;
  const bool slope = hydro.bed_slope_friction && flow.bed_slope_factor.size() >= n;
  const int type = hydro.friction_input_type;
  const float g = hydro.grav;
  // The scaled drag is written back to cfrict, so the unscaled input is kept on the first call.
  // Otherwise a factor of 1.1 would compound to 1.21 on the second call.
  if (type == 1 && slope && input.base_drag.size() != n) input.base_drag = flow.cfrict;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    const float h = flow.h(i);
    // The form given as input is kept and the other two are derived from it at the present depth.
    if (type == 1) {
      const float cd = slope ? input.base_drag(i) : flow.cfrict(i);
      flow.roughness_length(i) = roughness_from_drag(cd, h);
      flow.friction_value(i) = manning_from_drag(cd, h, g);
      flow.cfrict(i) = cd;
    } else if (type == 2) {
      // With n = 0.02, h = 8 m and g = 9.81 the drag is about 0.00196. It must be set before the
      // roughness, which is derived from it.
      flow.cfrict(i) = drag_from_manning(flow.friction_value(i), h, g);
      flow.roughness_length(i) = roughness_from_drag(flow.cfrict(i), h);
    } else {
      flow.cfrict(i) = drag_from_roughness(flow.roughness_length(i), h);
      flow.friction_value(i) = manning_from_drag(flow.cfrict(i), h, g);
    }
  }
  // Scaling comes after the conversions, so roughness and Manning's n still describe the unscaled
  // friction. Cells beyond the active ones keep their unscaled drag.
  if (slope) {
    for (int i = 1; i <= grid.num_active_cells; ++i) flow.cfrict(i) *= flow.bed_slope_factor(i);
  }
  const float rho = hydro.water_density;
  if (run_mode < 3 || !waves.present()) {
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
    for (int i = 1; i <= n; ++i) {
      const PointStress s = CURRENT_STRESS(flow.cfrict(i), flow.u(i), flow.v(i), rho);
      flow.uv(i) = s.uv;
      flow.uelwc(i) = s.uelwc;
      flow.taub(i) = s.taub;
      // The small term keeps the friction velocity above zero, at about 3e-8 m/s without stress.
      flow.ustar_bed(i) = std::sqrt(s.taub / rho + 1.0e-15f);
    }
    return;
  }
  const Array<float>& worb = *waves.worb;
  const Array<float>& wper = *waves.wper;
  const Array<float>& wdir = *waves.wavangle;
  for (int i = 1; i <= n; ++i) {
    const float u = flow.u(i), v = flow.v(i), cd = flow.cfrict(i), z0 = flow.roughness_length(i);
    // idry is 1 in a wet cell and 0 in a dry one, so it serves as a multiplier.
    const float wet = static_cast<float>(flow.idry(i));
    PointStress s;
    switch (static_cast<WaveCurrentStress>(hydro.wave_current_stress_model)) {
      // Stress is drag times speed times the enlarged scale. A speed of 0.3 m/s with a wave term
      // of 0.16 m²/s² gives a scale of 0.5 m/s. The wet factor clears only the stress here, while
      // the next case clears all three values.
      case WaveCurrentStress::w09: {
        const float speed = std::sqrt(u * u + v * v);
        const float scale =
            std::sqrt(speed * speed + hydro.wave_bottom_friction_coef * worb(i) * worb(i));
        s = {speed, scale, wet * rho * cd * speed * scale};
        break;
      }
      case WaveCurrentStress::data2:
        s = WC_STRESS_SIMPLE(cd, z0, u, v, worb(i), wper(i), rho);
        s = {s.uv * wet, s.uelwc * wet, s.taub * wet};
        break;
      case WaveCurrentStress::data13:
        s = WC_STRESS_FW_SWART(coefficients, cd, z0, u, v, worb(i), wper(i), wdir(i), rho);
        break;
      case WaveCurrentStress::ht91:
        s = WC_STRESS_FW_TABLE_CD(coefficients, flow.h(i), z0, u, v, worb(i), wper(i), wdir(i),
                                  rho);
        break;
      default:
        s = WC_STRESS_FW_TABLE(coefficients, cd, z0, u, v, worb(i), wper(i), wdir(i), rho);
        break;
    }
    flow.uv(i) = s.uv;
    flow.uelwc(i) = s.uelwc;
    flow.taub(i) = s.taub;
    flow.ustar_bed(i) = std::sqrt(s.taub / rho + 1.0e-15f);
  }
}

}  // namespace quenlo2d
