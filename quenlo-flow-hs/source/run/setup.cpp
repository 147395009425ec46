/*
 * Fills the Model in stages that RUN_EXPLICIT_PROGRAM calls in order: cells and flow state first,
 * then the wind, pressure, wave and radiation-stress records, and last transport, extrapolation
 * lists and structures. The stages pass their results on through the Model, so each finds there
 * the cells, switches and clock it needs. The boundaries are loaded between the first and second
 * stage, and saved hot-start fields replace the state only after the last.
 */
#include "run/setup.hpp"

#include "boundary/wabc.hpp"
#include "forcing/gridded_weather.hpp"
#include "forcing/wave_file.hpp"
#include "forcing/wind_drag.hpp"
#include "output/dataset_output.hpp"
#include "run/time_loop.hpp"
#include "run/transport_step.hpp"

namespace flowhs {

GridOptions grid_options(const Settings& settings, const ModelValues& values) {
  const TransportSettings& t = settings.transport;
  // Formulations 3 and 5 count only with sediment on, while salinity counts by itself: formulation
  // 5 with sediment off and no salinity gives false.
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
          .waves = values.waves_on,
          .eddy_viscosity_horizontal = settings.hydro.eddy_viscosity_horiz};
}

void SET_UP_CELLS(Model& model, const GridArrays& grid) {
  const GridOptions options = grid_options(model.settings, model.values);
  model.cells = BUILD_CELLS(grid, options);
  // Needs the finished cells, and takes the same options so that both agree on the switches.
  model.flow = INITIALIZE_FLOW_STATE(model.cells, options);
  // The forcing and wave fields only for a run that has them; every reader asks the same flags.
  const ForcingSettings& f = model.settings.forcing;
  const ModelValues& v = model.values;
  // Spatial pressure alone is enough, because INITIALIZE_PRESSURE is handed the pressure head held
  // in these arrays.
  if (v.wind_on || v.rad_stress_on || v.waves_on || f.spatial_wind_on || f.spatial_pressure_on)
    model.forcing = INITIALIZE_CELL_FORCING(model.cells);
  if (v.waves_on) model.waves = INITIALIZE_CELL_WAVES(model.cells);
}

void INITIALIZE_STRESSES(Model& model) {
  Settings& cards = model.settings;
  const ModelValues& values = model.values;
  // A hot start outside steering mode has already moved this clock to its record: a last record at
  // 7200 s gives t = 2 h here.
  const double t = model.clock.model_time_hours;
  const double angle = cards.run.grid_angle;
  if (values.wind_on) INITIALIZE_WIND_CURVE(cards.forcing, angle, model.wind_curve);
  if (cards.forcing.spatial_wind_on)
    INITIALIZE_SPATIAL_WIND(cards.forcing, angle, model.cells, t, "wind_search.log", model.weather);
  if (cards.forcing.spatial_pressure_on)
    INITIALIZE_PRESSURE(cards.forcing, model.cells, t, model.weather, model.forcing.pressure_head);
  if (values.waves_on) {
    model.wave_file = std::make_shared<WaveFile>(cards.forcing.wave_file);
    INITIALIZE_WAVES(*model.wave_file, cards.forcing, angle, model.cells, t, cards.run.hydro_dt,
                     model.wave_records, model.waves);
  }
  if (values.rad_stress_on) {
    model.rad_stress_file = std::make_shared<WaveFile>(cards.forcing.wave_rstress_file);
    INITIALIZE_RAD_STRESS(*model.rad_stress_file, cards.forcing, model.cells, t, cards.run.hydro_dt,
                          model.wave_records, rad_stress_output(model));
  }
  // Called in every run; with pressure as the only forcing the flag is false.
  INITIALIZE_WABC(model.cells,
                  values.rad_stress_on || values.wind_on || cards.forcing.spatial_wind_on,
                  model.boundaries);
}

// The choice is made once, here, so the solution file must be named beforehand. The returned
// function refers to the model and must not outlive it; when output is off it is empty, and
// calling an empty std::function throws.
std::function<void(double, std::span<const float>)> rad_stress_output(const Model& model) {
  if (!model.settings.forcing.output_waveinfo || model.solution.file.empty()) return {};
  return [&model](double t_hours, std::span<const float> values) {
    VEXA_STRESS_OUTPUT(t_hours, values, model.solution.file, model.solution.vel_path,
                       model.solution.conventions);
  };
}

namespace {

// The structure bed replaces the depth that the transport volumes were taken from, so the water
// held over a structure cell is measured again from its new bed.
void structure_volumes(const Model& model, ScalarTransport& st) {
  if (st.volume.size() == 0) return;
  const Cells& cells = model.cells;
  const StructureFaces& structures = model.structures;
  for (int k = 1; k <= structures.rm_cells.size(); ++k) {
    const int c = structures.rm_cells(k);
    // Level plus bed depth, times the cell's area: level 0.5, depth 2 and sides 10 and 20 give
    // 500. The volume is assigned, not added to, so a cell listed twice does no harm.
    st.volume(c) = ((model.flow.etan(c) + cells.depth(c)) * cells.dx(c)) * cells.dy(c);
  }
}

}  // namespace

void SET_UP_AFTER_BOUNDARIES(Model& model) {
  SET_UP_TRANSPORT(model);
  model.extrapolation = INITIALIZE_EXTRAPOLATIONS(model.cells, model.values, model.boundaries);
  model.structures = INITIALIZE_STRUCTURES(
      model.settings.structures, model.settings.hydro.drying_depth, model.cells, model.flow);
  // Must follow INITIALIZE_STRUCTURES, which supplies the cell list and the new depths.
  if (model.transport.salinity_on) structure_volumes(model, model.transport.salinity.transport);
  if (model.transport.formulation == 3 || model.transport.formulation == 5)
    structure_volumes(model, model.transport.suspended.transport);
  PREPARE_TIME_LOOP(model);
}

}  // namespace flowhs
