/*
 * Formats numbers as fixed-width text. Each numeric function sends values that are not finite to
 * special_fit, turns the others into digits with std::to_chars, which ignores the locale, and
 * leaves padding or asterisks to fit.
 */
#include "common/format.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quenlo {
namespace {

std::string fit(std::string text, int width) {
  // A width of zero or less means no padding and no limit.
  if (width <= 0) return text;
  if (static_cast<int>(text.size()) > width)
    return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// The text of a value that is not finite, as the console shows it.
std::string special(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

std::string special_fit(double value, int width) {
  std::string text = special(value);
  // "-Infinity" needs 9 characters, so a width of 8 gets "-Inf". NaN has no shorter form and turns
  // into asterisks below width 3.
  if (static_cast<int>(text.size()) > width && std::isinf(value)) text = value < 0 ? "-Inf" : "Inf";
  return fit(text, width);
}

// The exponent of a "e+02" style suffix, written with a sign and at least two digits.
std::string exponent_text(int exponent) {
  // 5 gives "E+05", -3 gives "E-03" and 120 gives "E+120", one character wider.
  std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 2) digits.insert(0, "0");
  return std::string(exponent < 0 ? "E-" : "E+") + digits;
}

}  // namespace

std::string field_integer(long long value, int width) { return fit(std::to_string(value), width); }

std::string field_fixed(double value, int width, int decimals) {
  if (!std::isfinite(value)) return special_fit(value, width);
  char buffer[512];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // Text too long for the buffer is replaced by asterisks, which fit then cuts to the width.
  if (result.ec != std::errc()) return fit(std::string(512, '*'), width);
  std::string text(buffer, result.ptr);
  // A leading zero gives way when it alone stops the value from fitting.
  if (static_cast<int>(text.size()) == width + 1) {
    // 0.25 with two decimals in width 3 becomes ".25", and -0.25 in width 4 becomes "-.25". 1.25
    // in width 3 has no zero to drop and ends as "***".
    if (text.rfind("0.", 0) == 0)
      text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0)
      text.erase(1, 1);
  }
  return fit(text, width);
}

std::string field_scientific(double value, int width, int decimals) {
  if (!std::isfinite(value)) return special_fit(value, width);
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, decimals);
  std::string text(buffer, result.ptr);
  const auto e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  return fit(text.substr(0, e) + exponent_text(exponent), width);
}

std::string field_exponent(double value, int width, int decimals) {
  if (!std::isfinite(value)) return special_fit(value, width);
  const int digits = decimals < 1 ? 1 : decimals;
  std::string mantissa;
  int exponent = 0;
  // Zero has no leading digit to scale by, so it is written directly: three decimals give
  // "0.000E+00".
  if (value == 0.0) {
    mantissa = std::string(static_cast<std::size_t>(digits), '0');
  } else {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, digits - 1);
    std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    // Moving the point one place left raises the exponent by one. With three decimals, 123.4 is
    // first "1.23e+02", then mantissa "123" and exponent 3, giving "0.123E+03". Rounding has
    // already carried by now: 9.996 arrives as "1.00e+01" and gives "0.100E+02".
    exponent = std::atoi(text.c_str() + e + 1) + 1;
    for (std::size_t k = 0; k < e; ++k)
      if (text[k] != '.') mantissa += text[k];
  }
  const std::string sign = value < 0 ? "-" : "";
  return fit(sign + "0." + mantissa + exponent_text(exponent), width);
}

std::string field_text(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width) return text.substr(text.size() - width);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

}  // namespace quenlo
