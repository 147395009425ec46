#include "flow/momentum.hpp"

#include "common/parallel.hpp"
#include "numerics/coefficients.hpp"
#include "numerics/face_schemes.hpp"

namespace quenlo2d {

namespace {

// What differs between the two components.
struct ComponentFields {
  const Array<float>& previous;     // u1 or v1
  Component other;                  // v or u, for Coriolis
  const Array<float>& force;        // forcex or forcey
  const Array<float>& size;         // cell_dx or cell_dy
  Array<float>& pressure_face_sum;  // kept for the momentum interpolation of the fluxes
  Array<float>& other_mean;         // the other component's face mean, kept for the faces
  float coriolis_sign;              // +1 for u (f·v), −1 for v (−f·u)
  int plus, minus;                  // face directions of the pressure sum
};

ComponentFields fields_of(Component c, const CellGrid& grid, FlowState& flow) {
  if (c == Component::u) {
    return {flow.u1,
            Component::v,
            flow.forcex,
            grid.cell_dx,
            flow.u_pressure_face_sum,
            flow.v_face_mean,
            1.0f,
            2,
            4};
  }
  return {flow.v1,
          Component::u,
          flow.forcey,
          grid.cell_dy,
          flow.v_pressure_face_sum,
          flow.u_face_mean,
          -1.0f,
          1,
          3};
}

// Σ p_face·ds over the plus faces minus the same over the minus faces. Toward a dry cell or a
// wall the face pressure balances the forcing and the Coriolis force (`rotation`, m²/s² like the
// forcing) over the half cell: a still basin under forcing stays still, and a current along a
// wall keeps the geostrophic slope across it in the wall's own cell too, so that cell's velocity
// does not turn toward the wall.
float pressure_face_sum(const CellGrid& grid, const FlowState& flow, const ComponentFields& c,
                        int i, float rotation) {
  float sum = 0.0f;
  const float half_slope = 0.5f * (c.force(i) + rotation) * c.size(i) / flow.h(i);
  for (int k = 1; k <= grid.ncface(i); ++k) {
    const int d = grid.face_direction(i, k);
    if (d == c.plus) {
      sum += face_value(grid, flow.idry, flow.p, i, k, flow.p(i) + half_slope) * grid.ds(i, k);
    } else if (d == c.minus) {
      sum -= face_value(grid, flow.idry, flow.p, i, k, flow.p(i) - half_slope) * grid.ds(i, k);
    }
  }
  return sum;
}

float face_coefficient(AdvectionScheme scheme, const CellGrid& grid, const FlowState& flow, int i,
                       int k) {
  const int d = grid.face_direction(i, k);
  const float conductance = face_conductance(grid, flow, i, k);
  switch (scheme) {
    case AdvectionScheme::hybrid:
      return hybrid_coefficient(face_sign[static_cast<std::size_t>(d)] * flow.face_flux(i, k),
                                conductance);
    case AdvectionScheme::exponential:
      return exponential_coefficient(flow.face_flux(i, k), conductance, d == 3 || d == 4 ? d : 1);
    default: return conductance;
  }
}

}  // namespace

void MOMENTUM_FACE_COEFFICIENTS(AdvectionScheme scheme, const CellGrid& grid, const FlowState& flow,
                                FaceArray<float>& coefficients) {
  const int n = grid.num_active_cells;
  if (coefficients.size1() < n) coefficients = face_array_like<float>(grid.face_neighbor);
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= grid.ncface(i); ++k) {
      coefficients(i, k) = face_coefficient(scheme, grid, flow, i, k);
    }
  }
}

void MOMENTUM_ASSEMBLY(Component component, AdvectionScheme scheme, const CellGrid& grid,
                       const HydroSettings& hydro, const VegetationSettings& veg, float dt,
                       FlowState& flow, Equation& eq, const FaceArray<float>* coefficients) {
  const ComponentFields c = fields_of(component, grid, flow);
  const bool hlpa = scheme == AdvectionScheme::hlpa;
  const bool rotating = hydro.coriolis != 0.0f;
  if (hlpa) COEFFHLPA(grid, flow, component == Component::u ? flow.u : flow.v, eq);
  const int n = grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    const float wet_area = static_cast<float>(flow.idry(i)) * grid.cell_area(i);
    const float storage = flow.h1(i) * wet_area / dt;
    // The Coriolis force turns the velocity that the faces carry: the face mean of the other
    // component, from the fluxes of the last iteration (of the last step, at its first).
    const float mean = rotating ? face_mean_velocity(grid, flow, i, c.other) : 0.0f;
    c.other_mean(i) = mean;
    const float rotation = c.coriolis_sign * hydro.coriolis * mean * flow.h(i);
    const float s = pressure_face_sum(grid, flow, c, i, rotation);
    c.pressure_face_sum(i) = s;
    const float sp = -storage - flow.cfrict(i) * flow.uelwc(i) * wet_area;
    const float su = (rotation + c.force(i)) * wet_area + c.previous(i) * storage -
                     flow.h(i) * static_cast<float>(flow.idry(i)) * s;
    if (hlpa) {
      eq.sp(i) += sp;
      eq.su(i) += su;
    } else {
      eq.sp(i) = sp;
      eq.su(i) = su;
      for (int k = 1; k <= grid.ncface(i); ++k) {
        eq.acoef(i, k) = coefficients != nullptr ? (*coefficients)(i, k)
                                                 : face_coefficient(scheme, grid, flow, i, k);
      }
    }
  }
  if (veg.vegetation_on) VEG_DRAG(grid, veg, flow, eq);
}

}  // namespace quenlo2d
