#include "run/setup.hpp"

#include "run/forcing_steps.hpp"
#include "run/time_loop.hpp"

namespace flowhs {

GridOptions grid_options(const Settings& settings, const ModelValues& values) {
  const TransportSettings& t = settings.transport;
  const bool transport_fluxes =
      (values.sed_on && (t.sed_tran_formulation == 3 || t.sed_tran_formulation == 5)) ||
      t.calc_salinity;
  return {.grid_angle = settings.run.grid_angle,
          .origin_x = settings.run.grid_origin_x,
          .origin_y = settings.run.grid_origin_y,
          .drying_depth = settings.hydro.drying_depth,
          .use_advection = values.use_advection,
          .use_mixing = values.use_mixing,
          .use_wall_friction = values.use_wall_friction,
          .vegetation = settings.hydro.include_vegetation,
          .momentum_flux_arrays = values.use_advection || values.use_mixing || transport_fluxes,
          .eddy_viscosity_horizontal = settings.hydro.eddy_viscosity_horiz};
}

void SET_UP_CELLS(Model& model, const GridArrays& grid) {
  const GridOptions options = grid_options(model.settings, model.values);
  model.cells = BUILD_CELLS(grid, options);
  model.flow = INITIALIZE_FLOW_STATE(model.cells, options);
  model.forcing = INITIALIZE_CELL_FORCING(model.cells);
  model.waves = INITIALIZE_CELL_WAVES(model.cells);
  // Before the first step the friction has a neutral value.
  model.flow.cf_x.fill(0.005f);
  model.flow.cf_y.fill(0.005f);
}

void SET_UP_AFTER_BOUNDARIES(Model& model) {
  INITIALIZE_STRESSES(model);
  model.extrapolation = INITIALIZE_EXTRAPOLATIONS(model.cells, model.values, model.boundaries);
  model.structures = INITIALIZE_STRUCTURES(
      model.settings.structures, model.settings.hydro.drying_depth, model.cells, model.flow);
  PREPARE_TIME_LOOP(model);
}

}  // namespace flowhs
