#include "wave/input/normalize.hpp"

#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "common/log.hpp"
#include "wave/input/spectrum.hpp"

namespace quenlo::wave {

namespace {

std::string list(const Array<float>& values, int first, int last, float scale = 1.0f) {
  std::string text;
  for (int k = first; k <= last; ++k) text += fmt::format(" {:.5g}", values(k) / scale);
  return text;
}

void say(const WaveRunContext& run, const std::string& line) {
  log::console(line);
  if (run.run_mode == 3 && run.steering_cycle == 1) log::diagnostic(line);
}

// The condition's spectrum while it is turned into bins: densities S(k, d) over frequencies
// 1 ... n and bins d1 ... d2, their one-dimensional sums E1, and the peak bin p with E1 = emax.
struct Bins {
  const WaveRunContext& run;
  SpectralGrid& s;
  WaveCondition& c;
  MarchCondition& m;
  Array2<float>& S;
  Array<float>& f;
  Array<float>& E1;
  int n, d1, d2;
  float dtheta;
  int p = 0;
  float emax = 0.0f;

  void one_d() {
    for (int k = 1; k <= n; ++k) {
      float sum = 0.0f;
      for (int d = d1; d <= d2; ++d) sum += S(k, d);
      E1(k) = sum;
    }
  }

  // The first report gives the condition's own peak frequency beside the bin's; later ones give
  // only the bin's.
  void report(const char* count, const char* freqs, const char* peak) const {
    say(run, fmt::format("{} {}", count, n));
    say(run, std::string(freqs) + list(f, 1, n));
    say(run, "Normalized 1-D spec =" + list(E1, 1, n, emax > 0.0f ? emax : 1.0f));
    if (std::string_view(peak) == "Peak Index=")
      say(run, fmt::format("{} {} {:.5g} {:.5g}", peak, p, c.peak_frequency, f(p)));
    else
      say(run, fmt::format("{} {} {:.5g}", peak, p, f(p)));
  }
};

// An empty spectrum gets a trace of energy in its top frequency, along the wind or in the
// middle bin.
void seed_empty_spectrum(Bins& b) {
  if (b.m.input_hs >= 1e-4f) return;
  const SpectralGrid& s = b.s;
  int bin = (s.fast_mode_kind == 2 ? s.wave_nd_work + 1 : s.wave_nd + 1) / 2;
  if (b.m.wind_speed >= 0.1f)
    bin = static_cast<int>(
        std::clamp((b.m.wind_direction * degrees_to_radians + wave_half_pi) / b.dtheta,
                   static_cast<float>(b.d1), static_cast<float>(b.d2)));
  b.S(b.n, bin) = 1e-4f;
  b.c.peak_frequency = b.f(b.n);
}

// The one-dimensional spectrum and its peak, the first that holds the most (the top frequency
// when all are empty).
void find_peak(Bins& b) {
  b.one_d();
  b.p = b.n;
  b.emax = 0.0f;
  for (int k = 1; k <= b.n; ++k)
    if (b.E1(k) > b.emax) {
      b.emax = b.E1(k);
      b.p = k;
    }
  if (b.emax <= 0.0f) b.p = b.n;
  b.report("Total frequency bin =", "exist frequency bin =", "Peak Index=");
  if (b.c.peak_frequency == 0.0f) b.c.peak_frequency = b.f(b.p);
  b.m.wind_direction *= degrees_to_radians;
}

// Without wind, the tails below 5 % of the peak are folded into the peak bin and dropped.
void fold_weak_tails(Bins& b) {
  Array2<float>& S = b.S;
  Array<float>& E1 = b.E1;
  Array<float>& f = b.f;
  SpectralGrid& s = b.s;
  const int p = b.p, n = b.n, d1 = b.d1, d2 = b.d2;
  const float emax = b.emax;
  float low = 0.0f, high = 0.0f;
  int k1 = p - 1;
  for (int k = 1; k <= p - 2; ++k) {
    if (E1(k) / emax > 0.05f) {
      k1 = k;
      break;
    }
    const float r = s.freq_width(k) / s.freq_width(p);
    for (int d = d1; d <= d2; ++d) S(p, d) += S(k, d) * r;
    low += E1(k) * r;
  }
  k1 = std::max(k1, 1);
  int k2 = std::min(p + 1, n);
  for (int k = n; k >= p + 2; --k) {
    if (E1(k) / (emax + low) > 0.05f) {
      k2 = k;
      break;
    }
    const float r = s.freq_width(k) / s.freq_width(p);
    for (int d = d1; d <= d2; ++d) S(p, d) += S(k, d) * r;
    high += E1(k) * r;
  }
  b.emax = emax + low + high;
  E1(p) = b.emax;
  const int renewed = k2 - k1 + 1;
  if (renewed >= n) {
    say(b.run, "NO CHANGE OF INPUT SPECTRUM");
    return;
  }
  say(b.run, "");
  say(b.run, fmt::format("Renew frequency bin = {}", renewed));
  say(b.run, "Write frequency bin =" + list(f, k1, k2));
  say(b.run, "Normalized 1-D spec =" + list(E1, k1, k2, b.emax));
  say(b.run, fmt::format("New Peak Index= {} {:.5g}", p - k1 + 1, f(p)));
  double e = 0;
  for (int k = k1; k <= k2; ++k)
    for (int d = d1; d <= d2; ++d) e += static_cast<double>(S(k, d) * s.freq_width(k));
  say(b.run, fmt::format("Truncated 4*sqrt(E) = {:.4f} m",
                         4.0 * std::sqrt(e * static_cast<double>(b.dtheta))));
  if (k1 > 1) {
    for (int k = k1; k <= k2; ++k) {
      f(k - k1 + 1) = f(k);
      s.freq_width(k - k1 + 1) = s.freq_width(k);
      E1(k - k1 + 1) = E1(k);
      for (int d = 1; d <= max_direction_bins; ++d) S(k - k1 + 1, d) = S(k, d);
    }
    b.p -= k1 - 1;
  }
  b.n = renewed;
  for (int k = b.n + 1; k <= max_frequencies; ++k)
    for (int d = 1; d <= max_direction_bins; ++d) S(k, d) = 0.0f;
}

// With wind: the directional spread of the wind sea, cos^20 about the wind, and for a nearly
// empty spectrum a wind sea in its place.
void wind_sea(const WaveModel& model, Bins& b) {
  MarchCondition& m = b.m;
  Array2<float>& S = b.S;
  const Array<float>& f = b.f;
  const float g = wave_gravity, dtheta = b.dtheta;
  const int n = b.n, d1 = b.d1, d2 = b.d2;
  m.wind_wave_freq = std::min(wave_two_pi, 0.9f * g / m.wind_speed);
  const float thw =
      m.wind_direction + wave_half_pi + (model.options.iview == 1 ? 0.5f * dtheta : 0.0f);
  for (int d = d1; d <= d2; ++d) {
    const float a = static_cast<float>(d) * dtheta - thw;
    if (std::abs(a) < wave_half_pi)
      m.wind_dir_factor(d) = 0.0016f * (g / wave_pi) * std::pow(std::cos(a), 20.0f);
  }
  if (m.input_hs >= 0.05f) return;
  const float fc = std::min(0.33f, 3.0f * m.wind_wave_freq / wave_two_pi);
  const float dfn = f(n) - f(n - 1);
  const float w = m.wind_direction;
  for (int k = 1; k <= n; ++k) {
    const float omega = wave_two_pi * f(k);
    for (int d = d1; d <= d2; ++d) {
      const float a = static_cast<float>(d) * dtheta - wave_half_pi - 0.5f * w - 0.5f * dtheta;
      if (std::abs(a) >= wave_half_pi) continue;
      const float shape = std::min(10.0f, std::pow(fc / f(k), 4.0f));
      S(k, d) = 2000.0f * g * m.wind_dir_factor(d) * dtheta * dfn /
                (std::pow(omega, 5.0f) * std::exp(0.74f * shape));
    }
  }
}

// A fine frequency resolution is grouped by three around the peak, each group weighted by the
// widths of its bins.
void group_by_three(Bins& b) {
  if (b.n < 18 || b.s.freq_width(2) > 2.0f) return;
  Array2<float>& S = b.S;
  Array<float>& E1 = b.E1;
  Array<float>& f = b.f;
  const int n = b.n, p = b.p, d1 = b.d1, d2 = b.d2;
  b.one_d();
  int mm = p % 3;
  if (mm == 0) {
    for (int d = d1; d <= d2; ++d) S(2, d) += S(1, d);
    E1(2) += E1(1);
    mm = 3;
  }
  Array<float> nf(max_frequencies), ne(max_frequencies);
  Array2<float> ns(max_frequencies, max_direction_bins);
  int groups = 0, newp = 1, last_centre = 0;
  float last_wplus = 0.0f, last_w = 1.0f;
  for (int cc = mm; cc <= n; cc += 3) {
    ++groups;
    nf(groups) = f(cc);
    auto blend = [&](auto value) -> float {
      if (cc == 1) return (value(1) + value(2)) / 3.0f;
      if (cc == n) return (value(n - 1) + value(n)) / 3.0f;
      const float w0 = 0.5f * (f(cc + 1) - f(cc - 1));
      const float wm = cc == 2 ? w0 : 0.5f * (f(cc) - f(cc - 2));
      const float wp = cc + 2 > n ? w0 : 0.5f * (f(cc + 2) - f(cc));
      const float W = wm + w0 + wp;
      last_wplus = wp;
      last_w = W;
      return (wm * value(cc - 1) + w0 * value(cc) + wp * value(cc + 1)) / W;
    };
    ne(groups) = blend([&](int k) { return E1(k); });
    for (int d = d1; d <= d2; ++d) ns(groups, d) = blend([&](int k) { return S(k, d); });
    if (cc - 1 <= p && p <= cc + 1) newp = groups;
    last_centre = cc;
  }
  if (last_centre == n - 2) {
    const float share = last_wplus / last_w;
    ne(groups) += E1(n) * share;
    for (int d = d1; d <= d2; ++d) ns(groups, d) += S(n, d) * share;
  }
  for (int k = 1; k <= max_frequencies; ++k) {
    f(k) = k <= groups ? nf(k) : 0.0f;
    E1(k) = k <= groups ? ne(k) : 0.0f;
    for (int d = 1; d <= max_direction_bins; ++d) S(k, d) = k <= groups ? ns(k, d) : 0.0f;
  }
  b.n = groups;
  b.p = std::min(newp, b.n);
  b.emax = E1(b.p);
  say(b.run, "");
  b.report("New group total frequency bin =", "New group fixed frequency bin =", "New Peak Index=");
}

// With wind, a frequency above the top one with half its energy, and in a storm an empty one
// below the first.
void add_wind_tails(Bins& b) {
  if (b.m.wind_speed < 0.1f || b.n >= max_frequencies) return;
  Array2<float>& S = b.S;
  Array<float>& E1 = b.E1;
  Array<float>& f = b.f;
  int& n = b.n;
  b.one_d();
  f(n + 1) = 2.0f * f(n) - f(n - 1);
  for (int d = b.d1; d <= b.d2; ++d) S(n + 1, d) = 0.5f * S(n, d);
  E1(n + 1) = 0.5f * E1(n);
  ++n;
  const float f0 = 2.0f * f(1) - f(2);
  if (b.m.wind_speed >= 25.0f && f0 > 0.001f && f(1) > 0.1f && n < max_frequencies) {
    for (int k = n; k >= 1; --k) {
      f(k + 1) = f(k);
      E1(k + 1) = E1(k);
      for (int d = 1; d <= max_direction_bins; ++d) S(k + 1, d) = S(k, d);
    }
    f(1) = f0;
    E1(1) = 0.0f;
    for (int d = 1; d <= max_direction_bins; ++d) S(1, d) = 0.0f;
    ++b.p;
    ++n;
  }
  say(b.run, "");
  b.report("Final total frequency bin =", "Final fixed frequency bin =", "New Peak Index=");
}

// Densities become bin energies, m², and the input height is taken again from them.
void to_bin_energies(Bins& b, float start_hs) {
  SpectralGrid& s = b.s;
  s.wave_nf_work = b.n;
  frequency_widths(b.f, b.n, s.freq_width);
  double total = 0;
  for (int k = 1; k <= b.n; ++k)
    for (int d = b.d1; d <= b.d2; ++d) {
      b.S(k, d) *= b.dtheta * s.freq_width(k);
      total += static_cast<double>(b.S(k, d));
    }
  b.m.input_hs = static_cast<float>(4.0 * std::sqrt(total));
  if (start_hs > 0.01f) say(b.run, fmt::format("Check 4*sqrt(E) = {:.4f} m", b.m.input_hs));
}

// A calm, peaked swell is computed with more energy, so that its height passes from the
// spectral H_mo towards the monochromatic H_rms; the height factor takes it back.
void inflate_peaked_swell(Bins& b) {
  // The inflation looks at the one-dimensional densities, before the bin widths.
  double sum1 = 0;
  for (int k = 1; k <= b.n; ++k) sum1 += static_cast<double>(b.E1(k));
  float ej = 1.0f;
  if (b.m.wind_speed < 0.01f && sum1 > 0.01) {
    ej = 1.0f +
         std::exp(-10.0f * (1.0f - static_cast<float>(static_cast<double>(b.E1(b.p)) / sum1)));
    say(b.run, "");
    say(b.run, "Effect transition between Hs (H_mo) & Hrms (H_mono)");
    say(b.run, fmt::format("Inflation of wave energy (in calculation) by {:.4f}", ej));
    say(b.run, "");
  }
  b.m.hs_inflation_factor = std::sqrt(16.0f / ej);
  for (int d = 1; d <= max_direction_bins; ++d)
    for (int k = 1; k <= max_frequencies; ++k) b.S(k, d) *= ej;
}

}  // namespace

void NORMALIZE_SPECTRUM(const WaveRunContext& run, WaveModel& model) {
  SpectralGrid& s = model.spectral;
  WaveCondition& c = model.condition;
  Bins b{run,
         s,
         c,
         model.march,
         c.input_spectrum,
         s.work_frequencies,
         c.spectrum_1d,
         s.wave_nf_work,
         s.first_dir_bin,
         s.wave_nd_work,
         s.wave_dtheta};
  const float start_hs = model.march.input_hs;
  seed_empty_spectrum(b);
  find_peak(b);
  if (model.march.wind_speed < 0.1f)
    fold_weak_tails(b);
  else
    wind_sea(model, b);
  group_by_three(b);
  add_wind_tails(b);
  to_bin_energies(b, start_hs);
  inflate_peaked_swell(b);
  say(run, "");
  if (model.loop.view_pass <= 1 || model.loop.wave_spc_on == 1) {
    say(run, "*** Completion of Reading Spectrum ***");
    say(run, "");
  }
}

void shift_bins(int d1, int d2, float offset, Array<float>& row, Array<float>& work) {
  // Bounded before the conversion: a shift of a million bins moves everything to an end bin as
  // any larger one does, and floats that large have no fraction.
  const float bounded = std::clamp(offset, -1e6f, 1e6f);
  const int q = static_cast<int>(bounded);
  const float t = bounded - static_cast<float>(q);
  if (q != 0) {
    work.fill(0.0f);
    for (int d = d1; d <= d2; ++d) work(std::clamp(d + q, d1, d2)) += row(d);
    for (int d = d1; d <= d2; ++d) row(d) = work(d);
  }
  if (std::abs(t) >= 0.01f) {
    for (int d = d1; d <= d2; ++d) {
      if (t > 0.0f)
        work(d) = (1.0f - t) * row(d) + (d > d1 ? t * row(d - 1) : 0.0f);
      else
        work(d) = (1.0f + t) * row(d) + (d < d2 ? -t * row(d + 1) : 0.0f);
    }
    for (int d = d1; d <= d2; ++d) row(d) = work(d);
  }
}

void SET_BOUNDARY_SPECTRUM(WaveModel& model) {
  const SpectralGrid& s = model.spectral;
  const WaveCondition& c = model.condition;
  WaveCoreState& core = model.core;
  const int nj = model.work.work_nj;
  for (int r = 1; r <= nj; ++r) {
    const float ratio = c.row_energy_ratio(r);
    for (int k = 1; k <= s.wave_nf_work; ++k)
      for (int d = s.first_dir_bin; d <= s.wave_nd_work; ++d) {
        core.column_spectrum(d, k, r) = ratio * c.input_spectrum(k, d);
        core.column_spectrum_prev(d, k, r) = core.column_spectrum(d, k, r);
      }
  }
  if (model.options.ibnd == 2) {
    Array<float> row(s.wave_nd_work), shifted(s.wave_nd_work);
    const int d1 = s.first_dir_bin, d2 = s.wave_nd_work;
    for (int r = 1; r <= nj; ++r) {
      const float off = c.row_dir_offset(r);
      if (std::abs(off) < 0.01f) continue;
      for (int k = 1; k <= s.wave_nf_work; ++k) {
        for (int d = d1; d <= d2; ++d) row(d) = core.column_spectrum(d, k, r);
        shift_bins(d1, d2, off, row, shifted);
        for (int d = d1; d <= d2; ++d)
          core.column_spectrum(d, k, r) = core.column_spectrum_prev(d, k, r) = row(d);
      }
    }
  }
  const float start_energy = (model.march.input_hs / model.march.hs_inflation_factor) *
                             (model.march.input_hs / model.march.hs_inflation_factor);
  for (int r = 1; r <= nj; ++r) {
    core.row_mean_direction(r) = c.principal_direction;
    core.row_height(r) = model.march.input_hs;
    core.row_energy_prev(r) = start_energy;
    core.row_hs(r) = model.march.input_hs;
  }
  core.march_dx = model.work.work_dx(1);
}

}  // namespace quenlo::wave
