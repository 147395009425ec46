#pragma once
// Fixed-width fields for printed reports and text outputs. Every field is right-aligned and is
// filled with asterisks when the value does not fit.

#include <string>

namespace quenlo {

std::string field_integer(long long value, int width);
// Fixed point with `decimals` digits after the point.
std::string field_fixed(double value, int width, int decimals);
// "d.dddddE±dd": one digit before the point, `decimals` after it.
std::string field_scientific(double value, int width, int decimals);
// "0.dddE±dd": the mantissa lies in [0.1, 1) and has `decimals` digits.
std::string field_exponent(double value, int width, int decimals);
// Text right-aligned in `width` (cut to its last `width` characters when longer).
std::string field_text(const std::string& text, int width);

}  // namespace quenlo
