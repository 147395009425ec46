#pragma once
// The exponential, the logarithm and the power of single-precision numbers, worked out in double
// precision by plain arithmetic on the bits, so that a cell loop that calls them stays free of
// calls and the compiler can vectorise it. In double they are good to a few parts in 10¹⁵, so a
// result rounded to single precision is the correctly rounded one but in rare ties, as from the
// library's own single-precision functions.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace flowhs {

namespace elementary_detail {

inline constexpr double ln2_high = 0x1.62e42fefa3800p-1;  // ln 2 to 43 bits: k·ln2_high is exact
inline constexpr double ln2_low = 0x1.ef35793c76730p-45;  // the rest of ln 2
inline constexpr double integer_shift = 0x1.8p52;         // adding it rounds to an integer

// A small whole number held in the low bits of a double of 2⁵², as a double.
inline double small_integer(std::uint64_t k) {
  return std::bit_cast<double>(k | 0x4330000000000000ULL) - 0x1p52;
}

// c₀ + c₁x + c₂x² + … by Horner's rule, from the highest power down.
template <std::size_t n>
double polynomial(double x, const double (&c)[n]) {
  double p = c[n - 1];
  for (std::size_t k = n - 1; k-- > 0;) p = p * x + c[k];
  return p;
}

}  // namespace elementary_detail

// `first` when `which` holds, else `second`, chosen by the bits: unlike `?:`, it leaves the
// compiler no branch into which to move the work of either value, so a loop that chooses stays
// vectorisable.
template <class Real>
Real choose(bool which, Real first, Real second) {
  using Bits = std::conditional_t<sizeof(Real) == 4, std::uint32_t, std::uint64_t>;
  const Bits mask = Bits{0} - static_cast<Bits>(which);
  return std::bit_cast<Real>((std::bit_cast<Bits>(first) & mask) |
                             (std::bit_cast<Bits>(second) & ~mask));
}

// e^t for t between −700 and 700 (argument reduction by Cody and Waite, 1980; a Taylor series
// of degree 12 on |r| ≤ ln 2 / 2, whose remainder is below 2·10⁻¹⁶).
inline double exp_of(double t) {
  using namespace elementary_detail;
  const double shifted = t * (1.0 / 0x1.62e42fefa39efp-1) + integer_shift;
  const auto k_bits = std::bit_cast<std::uint64_t>(shifted);
  const double k = shifted - integer_shift;
  const double r = (t - k * ln2_high) - k * ln2_low;
  const double p = polynomial(
      r, {1.0, 1.0, 0.5, 1.0 / 6.0, 1.0 / 24.0, 1.0 / 120.0, 1.0 / 720.0, 1.0 / 5040.0,
          1.0 / 40320.0, 1.0 / 362880.0, 1.0 / 3628800.0, 1.0 / 39916800.0, 1.0 / 479001600.0});
  // 2^k from the low bits of the shifted value, which hold k in two's complement.
  const double scale = std::bit_cast<double>((k_bits + 1023) << 52);
  return p * scale;
}

// ln x for a positive normal or infinite x: x = m·2^e with m in [√½, √2), and
// ln m = 2·atanh(s) with s = (m − 1)/(m + 1), |s| ≤ 0.172, summed to s¹⁵.
inline double log_of(double x) {
  using namespace elementary_detail;
  const auto bits = std::bit_cast<std::uint64_t>(x);
  // Adding the distance from √½ to 1 in the mantissa carries into the exponent once m ≥ √2.
  const std::uint64_t biased = (bits + (0x3ff0000000000000ULL - 0x3fe6a09e667f3bcdULL)) >> 52;
  const double m = std::bit_cast<double>(bits - ((biased - 1023) << 52));
  const double e = small_integer(biased) - 1023.0;
  const double s = (m - 1.0) / (m + 1.0);
  const double p = polynomial(
      s * s, {1.0, 1.0 / 3.0, 1.0 / 5.0, 1.0 / 7.0, 1.0 / 9.0, 1.0 / 11.0, 1.0 / 13.0, 1.0 / 15.0});
  return (e * ln2_high + 2.0 * s * p) + e * ln2_low;
}

// x^y in single precision for x ≥ 1e−30 or infinite and a y of modest size, as powf gives it but
// for rounding; a NaN stays NaN.
inline float power_of(float x, float y) {
  const auto r =
      static_cast<float>(exp_of(static_cast<double>(y) * log_of(static_cast<double>(x))));
  return choose(x == x, r, x);
}

// e^t in single precision for t between −80 and 80, as expf gives it but for rounding.
inline float exponential_of(float t) { return static_cast<float>(exp_of(static_cast<double>(t))); }

}  // namespace flowhs
