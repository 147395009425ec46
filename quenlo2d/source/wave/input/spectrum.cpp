/*
 * Reads the boundary spectra and readies each condition for the march. The file's head fixes the
 * frequency list and the bin count once; after that each condition brings a header and a block of
 * densities. Preparation turns these into band widths, bin angles and a wave height, and may
 * narrow the frequencies or directions. Arrays are indexed from 1 and sized for the largest
 * spectrum before any condition is read. Preparation works on working frequencies, a working
 * frequency count and a working bin range that must be set beforehand.
 */
#include "wave/input/spectrum.hpp"

#include <cmath>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"

namespace quenlo::wave {

void frequency_widths(const Array<float>& f, int n, Array<float>& width) {
  if (n < 2) fatal_error("ERROR: a wave spectrum needs at least two frequencies");
  for (int k = 2; k <= n - 1; ++k) width(k) = 0.5f * (f(k + 1) - f(k - 1));
  if (n == 2) {
    width(1) = width(2) = f(2) - f(1);
  } else {
    width(1) = width(2);
    width(n) = width(n - 1);
  }
}

void merge_bins(int nf, int nd, int merged, Array2<float>& spectrum) {
  // nd should be a multiple of merged, as 35 is of 5 and 7; bins left over would be zeroed without
  // being summed.
  const int group = nd / merged;
  for (int k = 1; k <= nf; ++k)
    for (int b = 1; b <= merged; ++b) {
      float sum = 0.0f;
      for (int d = (b - 1) * group + 1; d <= b * group; ++d) sum += spectrum(k, d);
      // Writing in place works because b rises: column b is never beyond the columns already
      // summed.
      spectrum(k, b) = sum;
    }
  for (int k = 1; k <= nf; ++k)
    for (int d = merged + 1; d <= nd; ++d) spectrum(k, d) = 0.0f;
  // Bins of 180 / (n + 1) degrees grow wider on merging, so the density drops by the ratio of the
  // widths to keep the energy. Going from 35 bins to 5 takes 5 degrees to 30, a factor of 6/36.
  const float scale = static_cast<float>(merged + 1) / static_cast<float>(nd + 1);
  for (int d = 1; d <= spectrum.size2(); ++d)
    for (int k = 1; k <= spectrum.size1(); ++k) spectrum(k, d) *= scale;
}

// Call this before READ_CONDITION_RECORD, which writes into input_spectrum without sizing it.
void size_condition_spectrum(WaveModel& model) {
  WaveCondition& c = model.condition;
  SpectralGrid& s = model.spectral;
  c.input_spectrum.resize(max_frequencies, max_direction_bins);
  c.spectrum_1d.resize(max_frequencies);
  for (Array<float>* a : {&s.work_frequencies, &s.freq_width, &s.dir_angle, &s.dir_cos, &s.dir_sin,
                          &model.march.wind_dir_factor})
    a->resize(max_frequencies);
}

// Reads the sizes and the frequencies, so it comes before any condition record. The options must
// be known by then, because ibnd decides whether the nest point count and parent angle are
// expected after the sizes.
void READ_SPECTRUM_HEAD(WaveModel& model) {
  ValueStream& file = *model.open.spectra;
  const auto nf = file.next_integer("frequency count");
  const auto nd = nf ? file.next_integer("direction bin count") : std::nullopt;
  if (!nf || !nd) fatal_error("ERROR: " + file.path().string() + ": the spectrum file is empty");
  if (*nf < 2 || *nf > max_frequencies || *nd < 1 || *nd > max_direction_bins)
    fatal_error(
        fmt::format("ERROR: {}: {} frequencies and {} direction bins; a spectrum holds 2 "
                    "to {} frequencies and 1 to {} bins",
                    file.path().string(), *nf, *nd, max_frequencies, max_direction_bins));
  if (model.options.ibnd != 0) {
    const auto points = file.next_integer("nest point count");
    const auto angle = points ? file.next("parent grid angle") : std::nullopt;
    if (!angle)
      fatal_error("ERROR: " + file.path().string() +
                  ": the nested spectra need a point count "
                  "and the parent grid's angle after the sizes");
    if (*points < 1 || *points > max_output_points - 2)
      fatal_error(fmt::format("ERROR: {}: {} nest points; 1 to {} are allowed",
                              file.path().string(), *points, max_output_points - 2));
    model.loop.nest_points = *points;
    model.loop.nest_parent_angle = static_cast<float>(*angle);
  }
  file.end_record();
  WaveCondition& c = model.condition;
  c.wave_nf = *nf;
  model.spectral.wave_nd = *nd;
  c.input_frequencies.resize(max_frequencies);
  for (int k = 1; k <= *nf; ++k) {
    const auto f = file.next("frequency");
    if (!f) fatal_error("ERROR: " + file.path().string() + ": the frequency list is cut short");
    // Band widths and the energy per band need positive frequencies in rising order.
    if (!(*f > 0.0) || (k > 1 && !(*f > static_cast<double>(c.input_frequencies(k - 1)))))
      fatal_error(
          fmt::format("ERROR: {}: frequency {} is {} Hz; the frequencies must be "
                      "positive and rising",
                      file.path().string(), k, *f));
    c.input_frequencies(k) = static_cast<float>(*f);
  }
  file.end_record();
}

// Returns false when no complete condition could be read. The spectrum may then hold a mix of new
// and earlier densities, so the condition must not be used.
bool READ_CONDITION_RECORD(const WaveRunContext& run, WaveModel& model) {
  ValueStream& file = *model.open.spectra;
  WaveCondition& c = model.condition;
  MarchCondition& m = model.march;
  // Nothing is stored until all five numbers are in, so a header cut short leaves the previous
  // condition's values alone.
  auto read_header = [&]() -> bool {
    const auto id = file.next("condition index");
    if (!id) return false;
    double v[4] = {0, 0, 0, 0};
    for (double& x : v) {
      const auto value = file.next("condition header");
      if (!value) return false;
      x = *value;
    }
    file.end_record();
    c.wave_condition_id = *id;
    m.wind_speed = static_cast<float>(v[0]);
    m.wind_direction = static_cast<float>(v[1]);
    c.peak_frequency = static_cast<float>(v[2]);
    m.condition_surge = static_cast<float>(v[3]);
    return true;
  };
  if (!read_header()) {
    // In run mode 3 the end of the file is no end of the run: the file is rewound, its head passed
    // again and the conditions reused from the first.
    if (run.run_mode != 3) return false;
    log::console("");
    log::console(" *** Reset Input Spectrum ***");
    log::console("");
    file.rewind();
    file.next("frequency count");
    file.next("direction bin count");
    file.end_record();
    for (int k = 1; k <= c.wave_nf; ++k)
      c.input_frequencies(k) = static_cast<float>(*file.next("frequency"));
    file.end_record();
    if (!read_header()) {
      log::console("end of file encountered reading boundary spectrum");
      return false;
    }
    // The reused record carries its old index, so it is moved on by the step count: index 1 at
    // wave_itms 5 becomes 5.
    c.wave_condition_id += model.loop.wave_itms - 1;
  }
  if (model.loop.iprp_copy == 1) m.wind_speed = 0.0f;
  log::console(fmt::format("Wave Input Index = {:.0f}", c.wave_condition_id));
  log::console("");
  // The densities come frequency by frequency, with all the direction bins of one frequency
  // together.
  for (int k = 1; k <= c.wave_nf; ++k)
    for (int d = 1; d <= model.spectral.wave_nd; ++d) {
      const auto value = file.next("spectral density");
      if (!value) {
        log::console("end of file encountered reading boundary spectrum");
        return false;
      }
      c.input_spectrum(k, d) = static_cast<float>(*value);
    }
  file.end_record();
  return true;
}

namespace {

// With iview 1 the bins fill the half circle; otherwise one more interval is counted, leaving half
// a bin free at each end. So 36 bins with iview 1 and 35 without both give 5 degrees. The result
// is in radians.
float bin_width(int bins, int iview) {
  return (iview == 1 ? 180.0f / static_cast<float>(bins) : 180.0f / static_cast<float>(bins + 1)) *
         degrees_to_radians;
}

// Seven kept bins of a narrow swell, or the bins merged into 5 or 7.
void FAST_MODE_DIRECTIONS(WaveModel& model) {
  // Relies on freq_width, wave_dtheta and input_hs, which PREPARE_SPECTRUM sets before the call.
  SpectralGrid& s = model.spectral;
  WaveCondition& c = model.condition;
  const MarchCondition& m = model.march;
  log::console("********************** ");
  log::console("* FAST MODE SELECTED * ");
  log::console("********************** ");
  const int nf = s.wave_nf_work, nd = s.wave_nd;
  double e = 0, first = 0, second = 0;
  for (int d = 1; d <= nd; ++d) {
    double sum = 0;
    for (int k = 1; k <= nf; ++k) sum += static_cast<double>(c.input_spectrum(k, d));
    const double theta = d * s.wave_dtheta - wave_half_pi;
    e += sum;
    first += sum * theta;
    second += sum * theta * theta;
  }
  // The small term avoids a division by zero for an empty spectrum.
  const double mean = first / (e + 1e-6);
  // Standard deviation of direction in radians; the absolute value guards the root against a
  // slightly negative variance from rounding. The limit of 0.2 below is about 11.5 degrees.
  const double spread = std::sqrt(std::abs(second / (e + 1e-6) - mean * mean));
  if (spread < 0.2 && m.wind_speed < 0.1f) {
    const int p = std::max(1, static_cast<int>((mean + static_cast<double>(wave_half_pi)) /
                                               static_cast<double>(s.wave_dtheta)));
    int last, lo;
    // Seven bins are kept around a peak near the middle, or on the side towards the middle for an
    // oblique one. With 5-degree bins a mean of 12 degrees gives p = 20 and bins 17 to 23; p = 5
    // keeps 5 to 11 and p = 30 keeps 24 to 30.
    if (std::abs(p - 18) < 7) {
      last = std::min(std::max(p - 3, 1) + 6, 35);
    } else if (p <= 10) {
      last = p + 6;
    } else {
      last = p;
    }
    lo = last - 6;
    s.first_dir_bin = lo;
    s.wave_nd_work = last;
    s.fast_mode_kind = 1;
    log::console(fmt::format("New Bin Indices = {} {}", lo, last));
    double ek = 0;
    for (int d = lo; d <= last; ++d)
      for (int k = 1; k <= nf; ++k)
        ek += static_cast<double>(c.input_spectrum(k, d) * s.freq_width(k));
    // Dropping bins loses energy, so the kept ones are raised until they give the full input
    // height again. Energy goes with the square of height: a kept height of 0.9 against 1.0 scales
    // by about 1.23.
    const double hk = 4.0 * std::sqrt(ek * static_cast<double>(s.wave_dtheta));
    if (hk > 0.01) {
      const float scale = static_cast<float>((static_cast<double>(m.input_hs) / hk) *
                                             (static_cast<double>(m.input_hs) / hk));
      for (int d = lo; d <= last; ++d)
        for (int k = 1; k <= nf; ++k) c.input_spectrum(k, d) *= scale;
    }
    // The bins outside the range are not cleared and the bin width is unchanged, so later sums
    // must run from first_dir_bin to wave_nd_work.
    return;
  }
  const int merged = m.wind_speed >= 0.1f ? 7 : 5;
  merge_bins(nf, nd, merged, c.input_spectrum);
  s.wave_nd_work = merged;
  // The width must follow the new count, since the angles are computed from it afterwards.
  s.wave_dtheta = bin_width(merged, model.options.iview);
  s.fast_mode_kind = 2;
  log::console(fmt::format("New Total Direction Bins = {}", merged));
}

}  // namespace

void PREPARE_SPECTRUM(const WaveRunContext& /*run*/, WaveModel& model) {
  SpectralGrid& s = model.spectral;
  WaveCondition& c = model.condition;
  MarchCondition& m = model.march;
  const int nd = s.wave_nd;
  s.wave_dtheta = bin_width(nd, model.options.iview);
  // A single turn is enough for directions within one circle: 300 becomes -60.
  if (m.wind_direction > 270.0f) m.wind_direction -= 360.0f;
  if (m.wind_direction < -270.0f) m.wind_direction += 360.0f;
  // The widths come first, because the height below weights each band by them.
  frequency_widths(s.work_frequencies, s.wave_nf_work, s.freq_width);
  auto height = [&]() {
    double e = 0;
    for (int d = 1; d <= nd; ++d)
      for (int k = 1; k <= s.wave_nf_work; ++k)
        e += static_cast<double>(c.input_spectrum(k, d) * s.freq_width(k));
    return static_cast<float>(4.0 * std::sqrt(e * static_cast<double>(s.wave_dtheta)));
  };
  // Taken before any bins are dropped or merged, so that fast mode has the full height to restore.
  m.input_hs = height();
  const float hs = m.input_hs;
  // A reference: changing u below changes the condition's wind speed.
  float& u = m.wind_speed;
  if (hs < 0.01f && c.peak_frequency > s.work_frequencies(1)) c.peak_frequency = 0.04f;
  if (hs < 0.02f && u >= 0.1f) {
    // Keep the frequencies from the first one of at least 0.1 Hz, led by 0.1 Hz itself. A list
    // that never reaches 0.1 Hz is left alone.
    int first = 0;
    for (int k = 1; k <= s.wave_nf_work && first == 0; ++k)
      if (s.work_frequencies(k) >= 0.1f) first = k;
    // As an example, 0.05, 0.08, 0.12 and 0.2 Hz become 0.1, 0.12 and 0.2, and the count falls to
    // 3. The widths are then rebuilt, which stops the run if fewer than two frequencies remain.
    if (first > 0) {
      Array<float> kept(max_frequencies);
      int n = 0;
      if (s.work_frequencies(first) != 0.1f) kept(++n) = 0.1f;
      for (int k = first; k <= s.wave_nf_work && n < max_frequencies; ++k)
        kept(++n) = s.work_frequencies(k);
      for (int k = 1; k <= max_frequencies; ++k) s.work_frequencies(k) = k <= n ? kept(k) : 0.0f;
      s.wave_nf_work = n;
      frequency_widths(s.work_frequencies, s.wave_nf_work, s.freq_width);
    }
  }
  // Speeds between 0.01 and 3.99 become 4, while a calm stays calm. This comes before fast mode,
  // which chooses its bins by the wind speed.
  if ((hs < 0.01f || model.options.iview == 1) && std::abs(u - 2.0f) < 1.99f) u = 4.0f;
  // The bin choice in fast mode is written for 35 bins, with 18 as the middle one, so other counts
  // keep their full spectrum.
  if (model.loop.iprp_copy == -1 && nd == 35) FAST_MODE_DIRECTIONS(model);
  for (int d = 1; d <= s.wave_nd_work; ++d) {
    // Without iview 1, 35 bins run from -85 to 85 degrees; with it, half a bin is taken off so
    // that the angle falls on the bin's centre.
    s.dir_angle(d) = static_cast<float>(d) * s.wave_dtheta - wave_half_pi -
                     (model.options.iview == 1 ? 0.5f * s.wave_dtheta : 0.0f);
    s.dir_cos(d) = std::cos(s.dir_angle(d));
    s.dir_sin(d) = std::sin(s.dir_angle(d));
  }
  double sum = 0;
  for (int d = s.first_dir_bin; d <= s.wave_nd_work; ++d)
    for (int k = 1; k <= s.wave_nf_work; ++k) sum += static_cast<double>(c.input_spectrum(k, d));
  // An almost empty spectrum gets a tiny seed in the middle direction bin, so it is not zero
  // everywhere. The cap of 0.36 gives way to 0.9 g / u only for strong wind: at 30 that is about
  // 0.29.
  if (sum < 1e-4) {
    m.wind_wave_freq = u > 0.0f ? std::min(0.36f, 0.9f * wave_gravity / u) : 0.36f;
    int k = s.wave_nf_work;
    // Counting down leaves k at the lowest frequency above the limit, or at the last one when none
    // is higher.
    for (int n = s.wave_nf_work; n >= 1; --n)
      if (s.work_frequencies(n) > m.wind_wave_freq) k = n;
    c.input_spectrum(k, (s.first_dir_bin + s.wave_nd_work) / 2) = 1e-4f;
  }
}

}  // namespace quenlo::wave
