#include "run/ascii_route.hpp"

#include "ascii/ascii_files.hpp"
#include "ascii/export.hpp"
#include "ascii/flp_file.hpp"
#include "ascii/geo_file.hpp"
#include "ascii/riv_wse_files.hpp"
#include "common/paths.hpp"
#include "common/records.hpp"
#include "grid/allocate.hpp"
#include "grid/connect.hpp"
#include "restart/hotstart_settings.hpp"
#include "run/hydro_cards.hpp"
#include "weather/wind_cards.hpp"

namespace quenlo2d {

namespace {

const CardEntry<OutputSwitches> export_cards[] = {
    {"WRITE_ASCII_INPUT_FILES",
     [](Card& c, OutputSwitches& o) { o.write_ascii_input = c.is_on(); }},
};

// The series, tidal and snapshot slots of the .wse file become the slot types that the boundary
// update works from, as the card route's string set-up records them; without them the update
// would leave every water-level string at zero. Snapshots give each entry its own level and
// velocity.
void water_level_slots_from_file(const BoundaryForcing& f, Boundaries& b) {
  const int slots = b.wse_strings.count();
  b.wse_string_type.assign(static_cast<std::size_t>(slots), 0);
  for (int s = 1; s <= slots && s <= f.wse_string_type.size(); ++s) {
    const int kind = f.wse_string_type(s);
    if (kind == static_cast<int>(WseSlotKind::series)) {
      b.wse_string_type[static_cast<std::size_t>(s - 1)] = static_cast<int>(WseSlotType::series);
    } else if (kind == static_cast<int>(WseSlotKind::tides)) {
      b.wse_string_type[static_cast<std::size_t>(s - 1)] = static_cast<int>(WseSlotType::tidal);
    } else if (kind == static_cast<int>(WseSlotKind::snapshots)) {
      b.wse_string_type[static_cast<std::size_t>(s - 1)] =
          static_cast<int>(WseSlotType::nested_with_velocity);
    }
  }
  if (f.snapshots.present()) {
    const std::size_t entries = b.wse_strings.entries.size();
    b.wse_entry_value.assign(entries, 0.0f);
    b.wse_entry_u.assign(entries, 0.0f);
    b.wse_entry_v.assign(entries, 0.0f);
  }
  b.wse_value.assign(static_cast<std::size_t>(slots), 0.0f);
  b.wse_u_value.assign(static_cast<std::size_t>(slots), 0.0f);
  b.wse_v_value.assign(static_cast<std::size_t>(slots), 0.0f);
  b.wse_string_level.assign(b.wse_strings.entries.size(), 0.0f);
}

}  // namespace

void ASCII_INPUT_DEFAULTS(Model& m) {
  m.boundaries = Boundaries{};
  m.boundary_forcing = BoundaryForcing{};
  FLOW_DEFAULTS(m.hydro, m.clock, m.start_date);
  // The boundary defaults of the card route: narrow channels stay open, walls have friction,
  // no ponding, and the tide gets its nodal corrections.
  m.hydro.wall_friction_on = true;
  m.hydro.telescoping = false;
  m.hydro.one_cell_wide_channels = true;
  m.hydro.water_ponding = false;
  m.tides = TidalConstituents{};
  m.tides.corrections = true;
  m.forcing_switches = ForcingSwitches{};
  WIND_DEFAULTS(m.wind, m.forcing_switches);
  HOTSTART_DEFAULTS(m.hotstart, m.coldstart, m.files.case_path);
  m.last_output_time = -1.0;
  m.obs_cells_on = false;
  m.output.statistics_on = false;
  m.output.wave_details_on = false;
  m.debug_mode = false;
}

void READ_ASCII_MODEL(Model& m) {
  const AsciiFiles names = ASCII_FILE_NAMES(m.files.case_path, m.files.case_name);
  m.files.history_file = names.history_file;
  m.files.tecplot_file = names.tecplot_file;
  m.files.solution_file = m.files.case_path + m.files.case_name + "_sol.h5";
  m.output.tecplot_on = true;
  m.output.super_files_on = true;
  m.output.write_ascii_input = false;
  // The history file is replaced at the start, so a run too short for a history zone leaves an
  // empty file rather than one of an older run.
  m.tecplot_history.file =
      std::make_unique<quenlo::OutputFile>(quenlo::to_path(m.files.history_file));
  quenlo::TextReader geo(quenlo::to_path(names.geo_file));
  READ_CELL_COUNTS(geo, m.grid);
  ASCII_INPUT_DEFAULTS(m);
  ALLOC_CELL_ARRAYS(m.grid.num_cells, kMaxFaces, m.grid, m.flow, m.equation);
  READ_FLP_FILE(quenlo::to_path(names.flp_file),
                {m.hydro, m.clock, m.start_date, m.forcing_switches, m.flow});
  READ_GEO_FILE(geo, quenlo::to_path(names.bnd_file), m.hydro.friction_input_type, m.hydro.grav,
                {m.grid, m.flow, m.boundaries, m.steering});
  // The route has no friction dataset or constant: the report warns and names Manning's n of
  // 0.025 as the card route does, while every cell keeps the friction of its .geo record.
  m.hydro.friction_constant_given = true;
  m.hydro.friction_constant = 0.025f;
  m.hydro.friction_fallback = true;
  GRID_CONNECT(m.grid, m.boundaries, m.flow);
  READ_RIV_WSE_FILES(names, m.boundaries, {m.boundary_forcing, m.tides, m.wse_feed});
  water_level_slots_from_file(m.boundary_forcing, m.boundaries);
}

bool ASCII_EXPORT_CARDS(Card& card, OutputSwitches& output) {
  return apply_card<OutputSwitches>(export_cards, card, output);
}

std::vector<std::string> not_carried_by_ascii_files(const Model& m) {
  std::vector<std::string> items;
  const ForcingSwitches& w = m.forcing_switches;
  if (w.wind_field_on || w.wind_curve_on || w.pressure_field_on || w.pressure_curve_on)
    items.emplace_back("wind and pressure forcing");
  if (m.steering.run_mode != static_cast<int>(RunMode::flow_only)) items.emplace_back("waves");
  // The route runs the flow alone, from rest.
  if (m.sediment.sediment_on) items.emplace_back("sediment transport");
  if (m.salinity.salinity_on) items.emplace_back("salinity");
  if (m.vegetation.vegetation_on) items.emplace_back("vegetation");
  if (!m.coldstart) items.emplace_back("the hot start");
  const HydroSettings& h = m.hydro;
  std::string settings;
  auto differs = [&](bool condition, const char* name) {
    if (condition) settings += (settings.empty() ? "" : ", ") + std::string(name);
  };
  differs(h.water_ponding, "WATER_PONDING");
  differs(!h.one_cell_wide_channels, "ONE_CELL_WIDE_CHANNELS");
  differs(!h.wall_friction_on, "USE_WALL_FRICTION_TERMS");
  differs(h.adaptive_timestep, "ADAPTIVE_TIMESTEP");
  differs(h.bed_slope_friction, "BED_SLOPE_FRICTION_FACTOR");
  // Every turbulence model adds the constant; the route keeps it at the file's viscosity.
  differs(h.eddy_visc_constant != HydroSettings{}.eddy_visc_constant, "EDDY_VISCOSITY_CONSTANT");
  differs(m.clock.spinup_steps > 0, "SPIN_UP_ITERATIONS");
  differs(!m.tides.corrections, "TIDAL_CORRECTIONS");
  differs(h.grid_origin_x != 0.0f || h.grid_origin_y != 0.0f || h.grid_angle != 0.0f,
          "the grid origin and angle");
  differs(m.clock.ramp_steps > h.total_steps, "a ramp longer than the run");
  // The file counts the ramp in whole steps, the steps it holds.
  differs(static_cast<double>(m.clock.ramp_steps) * m.clock.dt_base <
              3600.0 * m.clock.ramp_duration - kTimeTolerance,
          "a ramp that is not a whole number of steps");
  if (!settings.empty()) items.push_back("the settings " + settings);
  return items;
}

void EXPORT_MODEL_AS_ASCII(const Model& m) {
  const ExportSource source{m.files.case_name,
                            m.grid,
                            m.flow,
                            m.hydro,
                            m.clock,
                            m.start_date,
                            m.forcing_switches,
                            m.boundaries,
                            m.boundary_forcing,
                            m.tides};
  EXPORT_ASCII_INPUT(source, not_carried_by_ascii_files(m));
}

}  // namespace quenlo2d
