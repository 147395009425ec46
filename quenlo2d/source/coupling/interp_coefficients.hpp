#pragma once
// Fixed recipes for carrying values between the flow cells and the wave grid, computed at every
// start and kept in cache files beside the inputs. A cache that already holds the same recipe is
// left as it is; any other is rewritten.
#include "coupling/coupling_state.hpp"
#include "grid/cell_grid.hpp"
#include "state/boundaries.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

// Each flow cell takes its value from a 2 x 2 stencil of wave cells (bilinear), from the one wave
// cell whose footprint holds it, or, beyond the wave grid, from the nearest border cell with a
// weight that tapers to 0 at the extrapolation distance.
void INTPCOEF_WAVFL(const CellGrid& grid, const SteeringSettings& steering, WaveGridCoupling& c);

// Each wave cell takes its value from a flow cell on its centre, a 2 x 2 block of regular flow
// cells (bilinear), a triangle of flow cell centres around the cell that holds it (barycentric,
// along the domain's edge from the edge cells' centre line), or, outside the flow domain, from the
// nearest cell of the boundary strings with a taper.
void INTPCOEF_FLWAV(const CellGrid& grid, const Boundaries& boundaries,
                    const SteeringSettings& steering, WaveGridCoupling& c);

// How far the point lies outside the triangle: 0 inside, growing outside (relative areas).
double TRIANGLE_AREA_MISMATCH(const double (&x)[3], const double (&y)[3], double xi, double yi);

// Barycentric weights of the point in the triangle, normalised to sum 1.
void TRIANGLE_WEIGHTS(const double (&x)[3], const double (&y)[3], double xi, double yi,
                      double (&w)[3]);

// The taper 0.5 + 0.5 cos(pi min(d, D)/D): 1 at the border, 0 from the distance D on; a distance
// of 0 or less tapers at once.
float extrapolation_taper(float d, float D);

}  // namespace quenlo2d
