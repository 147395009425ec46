/*
 * Builds weather input as text in fixed columns, and the corner points of a wind cell by turning
 * local points into world coordinates.
 */
#include "weather_files.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

namespace quenlo::testing {

std::string ow_header(int ni, int nj, int hour) {
  std::string line(80, ' ');
  // Columns count from 1, as in a format description; the text overwrites blanks, so the line
  // stays 80 long.
  auto put = [&](int column, const std::string& text) {
    line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  };
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%4d", ni);
  put(6, buffer);
  std::snprintf(buffer, sizeof buffer, "%4d", nj);
  put(16, buffer);
  // Hour 30 gives day 1 + 30 / 24 = 2 and hour 6, thus 200501020600, which fills columns 69 to 80.
  std::snprintf(buffer, sizeof buffer, "200501%02d%02d00", 1 + hour / 24, hour % 24);
  put(69, buffer);
  return line + "\n";
}

std::string ow_field(const std::vector<float>& values) {
  std::string text;
  char buffer[16];
  for (std::size_t k = 0; k < values.size(); ++k) {
    std::snprintf(buffer, sizeof buffer, "%10.4f", static_cast<double>(values[k]));
    text += buffer;
    // Ten values make a line of eight and a line of two.
    if (k % 8 == 7 || k + 1 == values.size()) text += "\n";
  }
  return text;
}

void to_world(float angle, float x, float y, float& wx, float& wy) {
  const float g = (360.0f - angle) * 0.0174533f;
  wx = x * std::cos(g) - y * std::sin(g);
  wy = x * std::sin(g) + y * std::cos(g);
}

std::string wind_cell_xy(float angle, float shift) {
  std::ostringstream text;
  for (auto [x, y] :
       {std::pair{-100.0f, -100.0f}, {2100.0f, -100.0f}, {-100.0f, 400.0f}, {2100.0f, 400.0f}}) {
    float wx, wy;
    to_world(angle, x + shift, y, wx, wy);
    text << wx << " " << wy << "\n";
  }
  return text.str();
}

}  // namespace quenlo::testing
