/*
 * Converts points between the rotated local frame and world coordinates: with an angle of 90° and
 * origin (100, 200), local (10, 0) becomes (100, 210).
 */
#include "grid/cell_grid.hpp"

#include <cmath>

#include "state/constants.hpp"

namespace quenlo2d {

WorldPoint world_from_local(const CellGrid& g, float x, float y) {
  const float a = g.grid_angle * deg_to_rad;
  const float c = std::cos(a), s = std::sin(a);
  return {static_cast<double>(g.grid_origin_x + x * c - y * s),
          static_cast<double>(g.grid_origin_y + x * s + y * c)};
}

WorldPoint local_from_world(const CellGrid& g, double x, double y) {
  const float a = g.grid_angle * deg_to_rad;
  const float c = std::cos(a), s = std::sin(a);
  // The origin is removed before turning back, the reverse of the order in world_from_local.
  const float dx = static_cast<float>(x) - g.grid_origin_x;
  const float dy = static_cast<float>(y) - g.grid_origin_y;
  return {static_cast<double>(dx * c + dy * s), static_cast<double>(-dx * s + dy * c)};
}

}  // namespace quenlo2d
