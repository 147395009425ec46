#include "sediment/profile_tables.hpp"

#include <algorithm>
#include <cmath>

namespace quenlo2d {

namespace {

constexpr double von_karman = 0.4;

// The profile factor of one relative roughness r for the concentration c(z) given as a
// function of the relative height z.
template <class Concentration>
float profile_factor(double r, Concentration concentration) {
  constexpr int heights = 100;
  const double bottom = 30.0 * r;
  double weighted = 0.0, total = 0.0;
  for (int m = 1; m <= heights; ++m) {
    const double z = m == heights ? 1.0 : bottom + (1.0 - bottom) * (m - 1) / (heights - 1);
    const double c = concentration(z, bottom);
    weighted += c * std::log(z / r);
    total += c;
  }
  const double beta = std::min(1.0, weighted / ((std::log(1.0 / r) - 1.0) * total));
  return static_cast<float>(std::round(beta * 1000.0) / 1000.0);
}

// Position on a uniform axis as a lower index in 1..points-1 and a weight in [0, 1].
void axis_position(const TableAxis& axis, double value, int& lower, double& weight) {
  const double p = 1.0 + (value - axis.first) / axis.step;
  if (!(p > 1.0)) {  // below the first point (or not a number): the first value holds
    lower = 1;
    weight = 0.0;
  } else if (p >= axis.points) {
    lower = axis.points - 1;
    weight = 1.0;
  } else {
    lower = std::clamp(static_cast<int>(p), 1, axis.points - 1);
    weight = p - lower;
  }
}

}  // namespace

ProfileTable SED_PROFILE_TABLES_INIT(TotalLoadCorrection method) {
  ProfileTable table;
  table.roughness = {0.0001, 0.0001, profile_roughness_points};
  const bool exponential = method == TotalLoadCorrection::exponential;
  // The Rouse column j holds R = 0.001 + (j - 1) 4.999/99 while its lookup steps by 0.05.
  table.parameter = exponential ? TableAxis{0.01, 1.01, profile_parameter_points}
                                : TableAxis{0.001, 0.05, profile_parameter_points};
  table.beta.resize(profile_roughness_points, profile_parameter_points);
  for (int j = 1; j <= profile_parameter_points; ++j) {
    const double b = 0.01 + (j - 1) * 1.01;
    const double rouse = 0.001 + (j - 1) * 4.999 / 99.0;
    for (int i = 1; i <= profile_roughness_points; ++i) {
      const double r = 0.0001 * i;
      table.beta(i, j) =
          exponential ? profile_factor(
                            r, [b](double z, double bottom) { return std::exp(-b * (z - bottom)); })
                      : profile_factor(r, [rouse](double z, double) {
                          return std::pow((1.0 - z) / z, rouse);
                        });
    }
  }
  return table;
}

float profile_lookup(const ProfileTable& table, double roughness, double parameter) {
  int i = 1, j = 1;
  double w1 = 0.0, w2 = 0.0;
  axis_position(table.roughness, roughness, i, w1);
  axis_position(table.parameter, parameter, j, w2);
  const auto& t = table.beta;
  auto at = [&t](int a, int b) { return static_cast<double>(t(a, b)); };
  const double low = (1.0 - w1) * at(i, j) + w1 * at(i + 1, j);
  const double high = (1.0 - w1) * at(i, j + 1) + w1 * at(i + 1, j + 1);
  return static_cast<float>(low * (1.0 - w2) + w2 * high);
}

float bed_load_velocity(const LoadCorrectionInputs& in, float submerged_gravity, float grav) {
  // Grain shear: the share of the bed shear that acts on the grains, from a Strickler-type grain
  // coefficient d50^(1/6)/20 over the cell's own friction coefficient.
  const float mu = std::min(1.0f, 0.05f * std::pow(in.d50, 1.0f / 6.0f) / in.friction_value);
  const float grain_shear = std::pow(mu, 1.5f) * in.taub;
  const float stage = std::max(grain_shear / in.tau_cr - 1.0f, 1.0e-15f);
  return 1.64f * std::sqrt(submerged_gravity * grav * in.diameter * stage);
}

float total_load_correction(const ProfileTable& table, TotalLoadCorrection method,
                            const LoadCorrectionInputs& in, float schmidt_number,
                            float submerged_gravity, float grav) {
  const double r = static_cast<double>(in.roughness_length) / static_cast<double>(in.h);
  const float ub = bed_load_velocity(in, submerged_gravity, grav);
  const float rs = in.suspended_fraction;
  if (method == TotalLoadCorrection::exponential) {
    const double diffusivity =
        static_cast<double>(in.eddy_viscosity) / static_cast<double>(schmidt_number);
    const double b = static_cast<double>(in.fall_velocity * in.h) / diffusivity;
    const float beta_s = profile_lookup(table, r, b);
    const float beta_b = std::max(std::min(ub / in.speed, 1.0f), 0.001f);
    const float beta_t = 1.0f / ((1.0f - rs) / beta_b + rs / beta_s);
    return std::min(std::max(beta_t, 0.3f), 1.0f);
  }
  const double rouse =
      static_cast<double>(in.fall_velocity) / (von_karman * static_cast<double>(in.ustar));
  const float beta_s = profile_lookup(table, r, rouse);
  const float beta_t = 1.0f / ((1.0f - rs) * in.speed / std::min(in.speed, ub) + rs / beta_s);
  // A still cell gives 0/0 in the bed term: it takes the lower limit.
  if (std::isnan(beta_t)) return 0.2f;
  return std::min(std::max(beta_t, 0.2f), 1.0f);
}

}  // namespace quenlo2d
