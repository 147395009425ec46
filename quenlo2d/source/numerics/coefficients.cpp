/*
 * Fills the face coefficients acoef and resets the sources su and sp, cell by cell, from face
 * fluxes and conductances. Simple cells, whose slot number equals the face direction, and joint
 * cells, which need a direction lookup, are handled in separate loops by the exponential and HLPA
 * schemes. A loop pass writes to its own cell's entries, which lets the loops run in parallel.
 */
#include "numerics/coefficients.hpp"

#include "common/parallel.hpp"
#include "numerics/face_schemes.hpp"

namespace quenlo2d {

namespace {

// Turns the stored flux, signed along the grid axis, into one that is positive when it leaves cell
// i.
float outflow(const CellGrid& grid, const FlowState& flow, int i, int k) {
  return face_sign[static_cast<std::size_t>(grid.face_direction(i, k))] * flow.face_flux(i, k);
}

void exponential_cell(const CellGrid& grid, const FlowState& flow, const FaceArray<float>& nu,
                      int i, bool by_slot, Equation& eq) {
  for (int k = 1; k <= grid.ncface(i); ++k) {
    const int dir = by_slot ? k : grid.face_direction(i, k);
    eq.acoef(i, k) =
        exponential_coefficient(flow.face_flux(i, k), face_conductance(grid, flow, nu, i, k), dir);
  }
  eq.su(i) = 0.0f;
  eq.sp(i) = 0.0f;
}

}  // namespace

void COEFFHYBRID(const CellGrid& grid, const FlowState& flow, const FaceArray<float>& nu,
                 Equation& eq) {
  const int n = grid.num_active_cells;
#pragma omp parallel for schedule(static) if (quenlo::worth_threading(n))
  for (int i = 1; i <= n; ++i) {
    // No split into simple and joint cells is needed here, because outflow looks up the direction
    // of each face.
    for (int k = 1; k <= grid.ncface(i); ++k) {
      eq.acoef(i, k) =
          hybrid_coefficient(outflow(grid, flow, i, k), face_conductance(grid, flow, nu, i, k));
    }
    eq.su(i) = 0.0f;
    eq.sp(i) = 0.0f;
  }
}

void COEFFEXPON(const CellGrid& grid, const FlowState& flow, const FaceArray<float>& nu,
                Equation& eq) {
#pragma omp parallel if (quenlo::worth_threading(grid.num_active_cells))
  {
#pragma omp for schedule(static)
    for (int s = 1; s <= grid.num_simple_cells; ++s) {
      exponential_cell(grid, flow, nu, grid.simple_cells(s), true, eq);
    }
#pragma omp for schedule(static)
    for (int s = 1; s <= grid.num_joint_cells; ++s) {
      const int i = grid.joint_cells(s);
      // Slots above ncface(i) would otherwise keep values from an earlier call.
      for (int k = 1; k <= eq.acoef.size2(); ++k) eq.acoef(i, k) = 0.0f;
      exponential_cell(grid, flow, nu, i, false, eq);
    }
  }
}

void COEFFHLPA(const CellGrid& grid, const FlowState& flow, const FaceArray<float>& nu,
               const Array<float>& phi, Equation& eq) {
  const int n_active = grid.num_active_cells;
#pragma omp parallel if (quenlo::worth_threading(n_active))
  {
#pragma omp for schedule(static)
    for (int s = 1; s <= grid.num_simple_cells; ++s) {
      const int i = grid.simple_cells(s);
      float correction = 0.0f;
      for (int k = north; k <= west; ++k) {  // slot k faces direction k on a simple cell
        const int nb = grid.face_neighbor(i, k);
        const float out = face_sign[static_cast<std::size_t>(k)] * flow.face_flux(i, k);
        const float d = face_conductance(grid, flow, nu, i, k);
        // The id test must come first: it keeps ghost ids from reaching the idry and gate_mask
        // lookups, and is_simple below.
        const bool open = nb <= n_active && flow.idry(nb) * grid.gate_mask(nb) == 1;
        if (!open) {
          eq.acoef(i, k) = hybrid_coefficient(out, d);
          continue;
        }
        // A face toward a joint cell takes that cell's exponential coefficient and no
        // correction, so that both cells carry the same flux through it.
        if (!grid.is_simple(nb)) {
          eq.acoef(i, k) = exponential_coefficient(flow.face_flux(i, k), d, k);
          continue;
        }
        eq.acoef(i, k) = hlpa_coefficient(out, d);
        const int back = opposite_face[static_cast<std::size_t>(k)];
        // The correction takes the upwind value, the downwind value and the one farther upwind.
        // With outflow through the east face these are cell i, nb and i's west neighbour; with
        // inflow they are nb, i and nb's own east neighbour. Slot k is valid on nb because nb is
        // simple here.
        if (out >= 0.0f) {
          correction += hlpa_correction(out, phi(i), phi(nb), phi(grid.face_neighbor(i, back)));
        } else {
          correction += hlpa_correction(out, phi(nb), phi(i), phi(grid.face_neighbor(nb, k)));
        }
      }
      // This assigns rather than adds, so a source stored in su before the call is lost.
      eq.su(i) = correction;
      eq.sp(i) = 0.0f;
    }
#pragma omp for schedule(static)
    for (int s = 1; s <= grid.num_joint_cells; ++s) {
      exponential_cell(grid, flow, nu, grid.joint_cells(s), false, eq);
    }
  }
}

// The short forms pass the flow's eddy viscosity as the diffusivity.
void COEFFHYBRID(const CellGrid& grid, const FlowState& flow, Equation& eq) {
  COEFFHYBRID(grid, flow, flow.face_viscosity, eq);
}

void COEFFEXPON(const CellGrid& grid, const FlowState& flow, Equation& eq) {
  COEFFEXPON(grid, flow, flow.face_viscosity, eq);
}

void COEFFHLPA(const CellGrid& grid, const FlowState& flow, const Array<float>& phi, Equation& eq) {
  COEFFHLPA(grid, flow, flow.face_viscosity, phi, eq);
}

}  // namespace quenlo2d
