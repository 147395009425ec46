#include "boundary/tidal_constituents.hpp"

#include <cmath>
#include <numbers>

#include "common/log.hpp"
#include "common/utility.hpp"

namespace quenlo2d {

namespace {

constexpr double degree = std::numbers::pi / 180.0;

// Astronomical arguments at an instant, degrees (Schureman 1958, Manual of Harmonic Analysis and
// Prediction of Tides, Table 1): mean longitudes of the moon s, the sun h, the lunar perigee p,
// the moon's ascending node N and the solar perigee p1; T is the hour angle of the mean sun.
struct Astronomy {
  double T, s, h, p, N, p1;
};

Astronomy astronomy(double julian_day, double hour_of_day) {
  const double c = (julian_day - 2415020.0) / 36525.0;  // Julian centuries from 1900 Jan 0.5
  Astronomy a;
  a.s = 270.437422 + 481267.892 * c + 0.002525 * c * c + 0.0000019 * c * c * c;
  a.h = 279.696678 + 36000.768925 * c + 0.000303 * c * c;
  a.p = 334.329556 + 4069.034033 * c - 0.010325 * c * c - 0.0000125 * c * c * c;
  a.N = 259.183275 - 1934.142008 * c + 0.002078 * c * c + 0.0000022 * c * c * c;
  a.p1 = 281.220833 + 1.719175 * c + 0.000453 * c * c + 0.000003 * c * c * c;
  a.T = 180.0 + 15.0 * hour_of_day;  // the mean sun is at its lower transit at 0 h
  return a;
}

// The inclination I of the lunar orbit to the equator, the right ascension ν of their
// intersection and the longitude ξ of that intersection in the moon's orbit (Schureman §§ 23–31),
// from the node's longitude, degrees. Solved on vectors: ecliptic frame, equinox along x.
struct Orbit {
  double I, nu, xi;
};

Orbit lunar_orbit(double node) {
  constexpr double obliquity = 23.452 * degree, inclination = 5.145 * degree;
  const double n = node * degree;
  const double e[3] = {0.0, std::sin(obliquity), std::cos(obliquity)};  // pole of the equator
  const double m[3] = {std::sin(inclination) * std::sin(n), -std::sin(inclination) * std::cos(n),
                       std::cos(inclination)};  // pole of the orbit
  auto cross = [](const double* a, const double* b, double* r) {
    r[0] = a[1] * b[2] - a[2] * b[1], r[1] = a[2] * b[0] - a[0] * b[2],
    r[2] = a[0] * b[1] - a[1] * b[0];
  };
  auto dot = [](const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  double a[3];  // the ascending intersection of orbit and equator
  cross(e, m, a);
  const double x_eq[3] = {1.0, 0.0, 0.0};
  double y_eq[3], node_dir[3] = {std::cos(n), std::sin(n), 0.0}, y_orbit[3];
  cross(e, x_eq, y_eq);
  cross(m, node_dir, y_orbit);
  Orbit o;
  o.I = std::acos(dot(e, m)) / degree;
  o.nu = std::atan2(dot(a, y_eq), dot(a, x_eq)) / degree;
  // The intersection lies behind the node along the orbit: ξ = N − arc(node → intersection).
  o.xi = node + std::atan2(dot(a, y_orbit), dot(a, node_dir)) / degree;
  return o;
}

double sind(double x) { return std::sin(x * degree); }
double cosd(double x) { return std::cos(x * degree); }
double atan2d(double y, double x) { return std::atan2(y, x) / degree; }
double wrap360(double x) { return x - 360.0 * std::floor(x / 360.0); }

// f and V0+u of every constituent at one instant (Schureman, Tables 2 and 14 and the
// formulae of the node factors, numbers as in the Manual).
YearCorrections corrections_at(double julian_day, double hour_of_day) {
  const Astronomy a = astronomy(julian_day, hour_of_day);
  const Orbit o = lunar_orbit(a.N);
  const double I = o.I, nu = o.nu, xi = o.xi;
  const double T = a.T, s = a.s, h = a.h, p = a.p, p1 = a.p1;

  const double fM2 = std::pow(cosd(I / 2), 4) / 0.9154;               // (78)
  const double fO1 = sind(I) * cosd(I / 2) * cosd(I / 2) / 0.3800;    // (75)
  const double fJ1 = sind(2 * I) / 0.7214;                            // (76)
  const double fOO1 = sind(I) * sind(I / 2) * sind(I / 2) / 0.01640;  // (77)
  const double fMm = (2.0 / 3.0 - sind(I) * sind(I)) / 0.5021;        // (73)
  const double fMf = sind(I) * sind(I) / 0.1578;                      // (74)
  const double fM3 = std::pow(cosd(I / 2), 6) / 0.8758;               // (149)
  const double fK1 = std::sqrt(0.8965 * sind(2 * I) * sind(2 * I) +
                               0.6001 * sind(2 * I) * cosd(nu) + 0.1006);  // (227)
  const double fK2 = std::sqrt(19.0444 * std::pow(sind(I), 4) +
                               2.7702 * sind(I) * sind(I) * cosd(2 * nu) + 0.0981);    // (235)
  const double nu1 = atan2d(sind(2 * I) * sind(nu), sind(2 * I) * cosd(nu) + 0.3347);  // ν′
  const double nu2 = atan2d(sind(I) * sind(I) * sind(2 * nu),
                            sind(I) * sind(I) * cosd(2 * nu) + 0.0727) /
                     2;  // ν″
  // L2 (Schureman (213)–(215)) and M1 ((195)–(207)) depend on the perigee's distance from
  // the intersection, P = p − ξ.
  const double P = p - xi;
  const double tan2 = std::pow(std::tan(I / 2 * degree), 2);
  const double inverse_Ra = std::sqrt(1.0 - 12.0 * tan2 * cosd(2 * P) + 36.0 * tan2 * tan2);
  const double R = atan2d(sind(2 * P), 1.0 / (6.0 * tan2) - cosd(2 * P));
  const double ratio = cosd(I) / (cosd(I / 2) * cosd(I / 2));
  const double inverse_Qa = std::sqrt(0.25 + 1.5 * ratio * cosd(2 * P) + 2.25 * ratio * ratio);
  const double Q = atan2d((5.0 * cosd(I) - 1.0) * sind(P), (7.0 * cosd(I) + 1.0) * cosd(P));

  struct Term {
    double f, v;
  };
  const Term M2{fM2, 2 * T - 2 * s + 2 * h + 2 * xi - 2 * nu};
  const Term S2{1.0, 2 * T};
  const Term N2{fM2, 2 * T - 3 * s + 2 * h + p + 2 * xi - 2 * nu};
  const Term K1{fK1, T + h - 90 - nu1};
  const Term O1{fO1, T - 2 * s + h + 90 + 2 * xi - nu};
  const Term K2{fK2, 2 * T + 2 * h - 2 * nu2};
  auto combine = [](std::initializer_list<std::pair<int, Term>> parts) {
    Term t{1.0, 0.0};
    for (auto [n, x] : parts) t.f *= std::pow(x.f, std::abs(n)), t.v += n * x.v;
    return t;
  };
  const std::array<Term, constituent_count> terms{{
      M2,
      S2,
      N2,
      K1,
      combine({{2, M2}}),  // M4
      O1,
      combine({{3, M2}}),                                                     // M6
      combine({{1, M2}, {1, K1}}),                                            // MK3
      combine({{2, S2}}),                                                     // S4
      combine({{1, M2}, {1, N2}}),                                            // MN4
      {fM2, 2 * T - 3 * s + 4 * h - p + 2 * xi - 2 * nu},                     // NU2
      combine({{3, S2}}),                                                     // S6
      {fM2, 2 * T - 4 * s + 4 * h + 2 * xi - 2 * nu},                         // MU2
      {fM2, 2 * T - 4 * s + 2 * h + 2 * p + 2 * xi - 2 * nu},                 // 2N2
      {fOO1, T + 2 * s + h - 90 - 2 * xi - nu},                               // OO1
      {fM2, 2 * T - s + p + 180 + 2 * xi - 2 * nu},                           // LDA2
      {1.0, T},                                                               // S1
      {fO1 * inverse_Qa, T - s + h + p - 90 + xi - nu + Q},                   // M1
      {fJ1, T + s + h - p - 90 - nu},                                         // J1
      {fMm, s - p},                                                           // MM
      {1.0, 2 * h},                                                           // SSA
      {1.0, h},                                                               // SA
      combine({{1, S2}, {-1, M2}}),                                           // MSF
      {fMf, 2 * s - 2 * xi},                                                  // MF
      {fO1, T - 3 * s + 3 * h - p + 90 + 2 * xi - nu},                        // RHO1
      {fO1, T - 3 * s + h + p + 90 + 2 * xi - nu},                            // Q1
      {1.0, 2 * T - h + p1},                                                  // T2
      {1.0, 2 * T + h - p1 + 180},                                            // R2
      {fO1, T - 4 * s + h + 2 * p + 90 + 2 * xi - nu},                        // 2Q1
      {1.0, T - h + 90},                                                      // P1
      combine({{2, S2}, {-1, M2}}),                                           // 2SM2
      {fM3, 3 * T - 3 * s + 3 * h + 3 * xi - 3 * nu},                         // M3
      {fM2 * inverse_Ra, 2 * T - s + 2 * h - p + 180 + 2 * xi - 2 * nu - R},  // L2
      combine({{2, M2}, {-1, K1}}),                                           // 2MK3
      K2,
      combine({{4, M2}}),           // M8
      combine({{1, M2}, {1, S2}}),  // MS4
  }};
  YearCorrections y;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    y.factor[i] = static_cast<float>(std::round(terms[i].f * 1000.0) / 1000.0);
    double v = std::round(wrap360(terms[i].v) * 1000.0) / 1000.0;
    if (v >= 360.0) v -= 360.0;
    y.argument[i] = static_cast<float>(v);
  }
  return y;
}

}  // namespace

const std::array<ConstituentInfo, constituent_count>& constituent_table() {
  static const std::array<ConstituentInfo, constituent_count> table{{
      {"M2", 28.984104f},   {"S2", 30.000002f},  {"N2", 28.43973f},    {"K1", 15.041069f},
      {"M4", 57.96821f},    {"O1", 13.943036f},  {"M6", 86.95232f},    {"MK3", 44.025173f},
      {"S4", 60.000004f},   {"MN4", 57.423832f}, {"NU2", 28.512583f},  {"S6", 90.0f},
      {"MU2", 27.968208f},  {"2N2", 27.895355f}, {"OO1", 16.139101f},  {"LDA2", 29.455626f},
      {"S1", 15.000002f},   {"M1", 14.496693f},  {"J1", 15.585444f},   {"MM", 0.544375f},
      {"SSA", 0.082137f},   {"SA", 0.041067f},   {"MSF", 1.015896f},   {"MF", 1.098033f},
      {"RHO1", 13.471514f}, {"Q1", 13.398661f},  {"T2", 29.958935f},   {"R2", 30.041065f},
      {"2Q1", 12.854287f},  {"P1", 14.958932f},  {"2SM2", 31.015896f}, {"M3", 43.47616f},
      {"L2", 29.528479f},   {"2MK3", 42.92714f}, {"K2", 30.082138f},   {"M8", 115.93642f},
      {"MS4", 58.984104f},
  }};
  return table;
}

std::optional<int> find_constituent(std::string_view name) {
  const auto& table = constituent_table();
  for (int i = 0; i < constituent_count; ++i) {
    if (table[static_cast<std::size_t>(i)].name == name) return i + 1;
  }
  return std::nullopt;
}

std::optional<YearCorrections> year_corrections(int year) {
  if (year < first_table_year || year > last_table_year) return std::nullopt;
  // Computed once for all forty years, at 0 h on 1 January of each.
  static const std::vector<YearCorrections> rows = [] {
    std::vector<YearCorrections> r;
    for (int y = first_table_year; y <= last_table_year; ++y) {
      // The day count starts at 1899 Dec 31 noon; the Julian date of 0 h is 0.5 below the day.
      constexpr double day_count_origin = 2415019.0;
      const double julian_date = quenlo::JULIAN_DAY(y, 1, 1) + day_count_origin - 0.5;
      r.push_back(corrections_at(julian_date, 0.0));
    }
    return r;
  }();
  return rows[static_cast<std::size_t>(year - first_table_year)];
}

void add_constituent(TidalConstituents& tides, int index, float amplitude, double phase_degrees) {
  const ConstituentInfo& info = constituent_table()[static_cast<std::size_t>(index - 1)];
  tides.name.emplace_back(info.name);
  tides.amplitude.push_back(amplitude);
  tides.phase.push_back(phase_degrees);
  tides.speed.push_back(static_cast<double>(info.speed));
  tides.nodal_factor.push_back(1.0f);
  tides.equilibrium_argument.push_back(0.0f);
}

void TIDE_NODAL_CORRECTIONS(int start_year, double hours_into_year, TidalConstituents& tides) {
  constexpr double c = degree;
  const auto row = year_corrections(start_year);
  if (tides.corrections && !row && tides.count() > 0) {
    quenlo::log::message("WARNING: no nodal corrections for the year " +
                         std::to_string(start_year) + "; the tide uses f = 1 and V0+u = 0");
  }
  for (int i = 0; i < tides.count(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (tides.corrections) {
      // The year is looked up here, so a block read before the start date is still right.
      const int index = *find_constituent(tides.name[k]);
      const auto at = static_cast<std::size_t>(index - 1);
      tides.nodal_factor[k] = row ? row->factor[at] : 1.0f;
      tides.equilibrium_argument[k] = row ? row->argument[at] : 0.0f;
      tides.amplitude[k] *= tides.nodal_factor[k];
      tides.phase[k] = (static_cast<double>(tides.equilibrium_argument[k]) - tides.phase[k]) * c +
                       tides.speed[k] * c * hours_into_year;
    } else {
      tides.phase[k] *= c;
    }
    tides.speed[k] *= c;
  }
}

double tidal_level(const TidalConstituents& tides, double time_hours) {
  double level = 0.0;
  for (int i = 0; i < tides.count(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    level += static_cast<double>(tides.amplitude[k]) *
             std::cos(tides.speed[k] * time_hours + tides.phase[k]);
  }
  return level;
}

}  // namespace quenlo2d
