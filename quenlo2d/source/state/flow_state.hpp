#pragma once
// The flow state of the coupled program: one entry per cell (active cells, then ghost cells).
#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "common/array.hpp"
#include "state/face_array.hpp"

namespace quenlo2d {

using quenlo::Array;
using quenlo::Array2;

struct FlowState {
  Array<float> u, v;                 // depth-averaged velocity, m/s
  Array<float> uv;                   // current speed, m/s
  Array<float> p;                    // gravity times water level, m^2/s^2
  Array<float> eta;                  // water level, m (-999 in dry cells)
  Array<float> h;                    // total depth p/grav - zb, never below the drying depth, m
  Array<float> zb;                   // bed elevation, m, positive up
  Array<float> pressure_correction;  // correction of p, m^2/s^2
  Array<float> previous_pressure;    // p at the last accepted step
  Array<float> u1, v1, h1;           // u, v and h at the last accepted step
  // The water a dry cell holds, as depth, m: what it held when it dried, for no face carries
  // water to or from a dry cell. In a wet cell, its depth p/grav - zb at the last accepted step.
  Array<float> film;
  Array<float> u_pressure_face_sum, v_pressure_face_sum;
  // The face means of u and v that the momentum equations of the iteration were formed from,
  // m/s: the Coriolis force turns the cells and the faces by the same means.
  Array<float> u_face_mean, v_face_mean;
  // The velocity through each face (its flux over its area) at the last accepted step, m/s,
  // kept by the cell on the face's north or east side (kept_face_slot): (cell, slot).
  FaceArray<float> face_velocity1;
  FaceArray<float> face_flux;                           // positive along +x or +y, m^3/s
  FaceArray<float> face_viscosity, face_depth;          // interpolated to the faces
  Array<float> u_inverse_diagonal, v_inverse_diagonal;  // inverse momentum diagonals
  Array<float> u_neighbor_ratio, v_neighbor_ratio;
  Array<float> friction_value;    // Manning n input, s/m^(1/3)
  Array<float> cfrict;            // bed drag coefficient
  Array<float> roughness_length;  // roughness height / 30, m
  Array<float> vis;               // eddy viscosity, m^2/s
  Array<float> uelwc;             // wave-current velocity, m/s
  Array<float> taub;              // bed shear stress, N/m^2
  Array<float> ustar_bed;         // bed friction velocity, m/s
  // Linearised wall friction u*^2/U (m/s) of each face that has lain against a wall, by
  // wall_face_key; a face takes kFirstWallUstar when it first meets a wall.
  std::unordered_map<std::int64_t, float> ustar_wall;
  Array<float> wall_distance;     // distance to the nearest wall, m
  Array<float> forcex, forcey;    // momentum forcing per unit mass, m^2/s^2 over the cell
  Array<int> idry;                // 1 wet, 0 dry
  Array<std::int8_t> idry1;       // idry at the last accepted step (see keep_wet_flags)
  Array<std::int8_t> near_dry;    // 1 for a wet cell with a dry neighbour
  Array<float> bed_slope_factor;  // friction factor of the bed slope, 1 on a flat bed
  Array2<float> change_rates;     // (cell, 1 level / 2 u / 3 v) rates of the last step
  float residual_norms[6] = {};   // by equation index 1..5, normalised
};

// The face memory's slots for a grid whose cells have up to `face_slots` faces: only the south
// and west faces are kept, and a cell has more than one face on at most two of its sides.
inline int kept_face_slots(int face_slots) { return face_slots > 4 ? face_slots - 2 : 2; }

// idry1 = idry.
inline void keep_wet_flags(FlowState& flow) {
  std::copy(flow.idry.begin(), flow.idry.end(), flow.idry1.begin());
}

inline constexpr float kFirstWallUstar = 0.0002f;  // m/s
inline std::int64_t wall_face_key(int cell, int face) {
  return static_cast<std::int64_t>(cell) * (kMaxFaces + 1) + face;
}

// One equation's coefficients: neighbour coefficients per face and the linearised source
// su + sp * phi.
struct Equation {
  FaceArray<float> acoef;
  Array<float> su, sp;
};

// Wind and atmospheric-pressure arrays, created only when their forcing is switched on.
struct AtmosphericForcing {
  Array<float> wind_cell_u, wind_cell_v;  // gridded wind at the cell, m/s
  Array<float> tauwindx, tauwindy;        // wind stress / water density, m^2/s^2
  Array2<int> wind_grid_index;            // (cell, 1..2) wind-grid row, point; 0 outside
  Array2<float> wind_grid_weights;        // (cell, 1..2)
  Array<float> pressatm;                  // atmospheric pressure, Pa
  Array<float> pressure_gradient_x, pressure_gradient_y;  // grad p_atm / water density, m/s^2
  Array<float> saved_forcex, saved_forcey;  // momentum forcing before the pressure term
};

}  // namespace quenlo2d
