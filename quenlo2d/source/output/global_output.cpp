/*
 * Writes cell fields of the flow, sediment, waves, salinity and wind as named datasets, mostly
 * from tables. A table row pairs a condition, which tells whether the run has the field, with a
 * function that points one or two components at a model array or at a scratch buffer it fills.
 * WRITE_GLOBAL_OUTPUT takes the groups in a fixed order and writes the qualifying rows of each
 * group that is due; bed layers and size classes, whose number depends on the run, are looped over
 * instead. WRITE_DEBUG_DATASETS sends its own tables down the same path. The buffers are shared,
 * so one dataset must be written before the next is computed.
 */
#include "output/global_output.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "common/format.hpp"
#include "common/log.hpp"

namespace quenlo2d {

namespace {

using Out = const quenlo::Array<float>* (&)[2];
using G = OutputGroupId;

// The pressure field is divided by this on its way out: 101325 becomes 1013.25 mbar.
constexpr float kPascalPerMillibar = 100.0f;
constexpr float kMillimetresPerMetre = 1000.0f;

bool always(const OutputFields&) { return true; }
// The residual functions call f.residual without testing it, so this condition has to make sure
// that a callback is set.
bool debugging(const OutputFields& f) { return f.debug_mode && static_cast<bool>(f.residual); }
// Rows with this condition dereference f.waves with no test of their own. The null test must come
// first, as allocated() is called through the same pointer.
bool with_waves(const OutputFields& f) { return f.waves != nullptr && f.waves->allocated(); }
bool salinity_on(const OutputFields& f) { return f.salinity != nullptr; }
bool wind_field(const OutputFields& f) { return f.switches.wind_field_on; }
// Only a pressure field fills the pressure array on the cells.
bool pressure_field(const OutputFields& f) { return f.switches.pressure_field_on; }
// A wind curve without a wind field blows the same wind over every cell.
bool wind_curve_only(const OutputFields& f) {
  // Excludes wind_field, because both conditions guard rows named Wind_Velocity and
  // Wind_Magnitude; if both held, each name would be written twice at one time.
  return f.switches.wind_curve_on && !f.switches.wind_field_on && static_cast<bool>(f.wind_curve);
}

// The curve's wind at the output time in every cell (dry ones too), evaluated afresh: the
// curve's saved interval is not yet set before the first step.
void curve_wind(const OutputFields& f, OutputBuffers& b, double time) {
  // Fills b and c and leaves a free, so that a magnitude can be formed from the two components
  // without overwriting them.
  const Wind w = f.wind_curve(time);
  b.b.fill(w.u);
  b.c.fill(w.v);
}

// Needs both pointers, the state and the settings. The capacity, graded and wave_sediment
// conditions build on this test before they read either one.
bool sediment(const OutputFields& f) { return f.sed != nullptr && f.sediment != nullptr; }
// The equilibrium (Exner) model carries no capacity of its own.
bool capacity(const OutputFields& f) {
  return sediment(f) && f.sediment->sed_model != SedModel::exner;
}
bool graded(const OutputFields& f) { return sediment(f) && !f.sediment->single_size_bed; }
bool wave_sediment(const OutputFields& f) {
  // Checks sizes as well as switches, since wave_transport indexes both arrays without a test and
  // an unsized one would be read out of bounds.
  return sediment(f) && f.sediment->wave_sed_on && f.sed->wave_transport_rate.size() > 0 &&
         f.waves != nullptr && f.waves->now.Wunitx.size() > 0;
}

// A grain size of every cell in millimetres.
void millimetres(const OutputFields& f, const quenlo::Array<float>& metres, OutputBuffers& b,
                 Out o) {
  // The smaller size bounds the loop, so a grain-size array shorter than the grid is not read past
  // its end. A diameter of 0.0002 m comes out as 0.2 mm.
  const int n = std::min(f.grid.num_cells, metres.size());
  for (int i = 1; i <= n; ++i) b.a(i) = kMillimetresPerMetre * metres(i);
  o[0] = &b.a;
}

// The wave-driven rate of every active cell summed over the classes, m^2/s, along the waves.
void wave_transport(const OutputFields& f, OutputBuffers& b) {
  // The loop below covers active cells only; clearing first leaves 0 in the ghost cells instead of
  // values from an earlier dataset.
  b.a.fill(0.0f);
  b.b.fill(0.0f);
  b.c.fill(0.0f);
  const quenlo::Array2<float>& q = f.sed->wave_transport_rate;
  for (int i = 1; i <= f.grid.num_active_cells; ++i) {
    float s = 0.0f;
    for (int k = 1; k <= q.size2(); ++k) s += q(i, k);
    b.a(i) = s;
    // Buffer a keeps the summed rate and b and c its components along the wave's unit vector: a
    // rate of 0.5 along (0.6, 0.8) gives 0.3 and 0.4. One row writes a and another b and c.
    b.b(i) = s * f.waves->now.Wunitx(i);
    b.c(i) = s * f.waves->now.Wunity(i);
  }
}

// The equation number is a template argument, so that each instance has the signature the tables
// expect. The rows use 1 for pressure and 2 and 3 for the velocity components.
template <int Equation>
void residual(const OutputFields& f, OutputBuffers& b, double, Out out) {
  // Cleared first, so that a cell the callback does not set reads 0 rather than the previous
  // dataset's value.
  b.a.fill(0.0f);
  f.residual(Equation, b.a);
  out[0] = &b.a;
}

void magnitude(const quenlo::Array<float>& x, const quenlo::Array<float>& y, int n,
               quenlo::Array<float>& m) {
  // Components 3 and 4 give 5. The caller must choose n so that x, y and m all reach that far;
  // entries beyond n are left alone.
  for (int i = 1; i <= n; ++i) m(i) = std::sqrt(x(i) * x(i) + y(i) * y(i));
}

// The wave height along the wave direction, m.
void wave_height_vector(const OutputFields& f, OutputBuffers& b, double, Out o) {
  const WaveFields& w = f.waves->now;
  // Runs over ghost cells too. The debug table shares this function, so a change here alters both
  // outputs.
  for (int i = 1; i <= f.grid.num_cells; ++i) {
    b.a(i) = w.Whgt(i) * w.Wunitx(i);
    b.b(i) = w.Whgt(i) * w.Wunity(i);
  }
  o[0] = &b.a;
  o[1] = &b.b;
}

// Rows of one group are written in the order they stand here, while the order of the groups comes
// from kGroupOrder. A function either points at a model array, with no copy made, or computes into
// the buffers; it must set as many components as its row declares, because write passes that many
// on.
constexpr GlobalDataset kGlobalDatasets[] = {
    {G::wse, "Water_Elevation", "m", true, true, always, 1,
     [](const OutputFields& f, OutputBuffers&, double, Out o) { o[0] = &f.flow.eta; }},
    {G::wse, "Pres_Norm_Res", "none", true, true, debugging, 1, residual<1>},
    {G::vel, "Current_Magnitude", "m/s", true, true, always, 1,
     [](const OutputFields& f, OutputBuffers&, double, Out o) { o[0] = &f.flow.uv; }},
    {G::vel, "Current_Velocity", "m/s", true, true, always, 2,
     [](const OutputFields& f, OutputBuffers&, double, Out o) {
       o[0] = &f.flow.u;
       o[1] = &f.flow.v;
     }},
    {G::vel, "Vx_Norm_Res", "none", true, true, debugging, 1, residual<2>},
    {G::vel, "Vy_Norm_Res", "none", true, true, debugging, 1, residual<3>},
    {G::eddy, "Eddy_Viscosity", "m^2/s", true, true, always, 1,
     [](const OutputFields& f, OutputBuffers&, double, Out o) { o[0] = &f.flow.vis; }},
    {G::sed, "Concentration", "kg/m^3", true, true, sediment, 1,
     [](const OutputFields& f, OutputBuffers&, double, Out o) {
       o[0] = &f.sed->total_concentration;
     }},
    {G::sed, "Capacity", "kg/m^3", true, true, capacity, 1,
     [](const OutputFields& f, OutputBuffers&, double, Out o) { o[0] = &f.sed->total_capacity; }},
    {G::sed, "Total_Sediment_Transport", "m^2/s", true, true, sediment, 2,
     [](const OutputFields& f, OutputBuffers&, double, Out o) {
       o[0] = &f.sed->total_transport_x;
       o[1] = &f.sed->total_transport_y;
     }},
    {G::sed, "D35", "mm", false, true, graded, 1,
     [](const OutputFields& f, OutputBuffers& b, double, Out o) {
       millimetres(f, f.sed->d35_cell, b, o);
     }},
    {G::sed, "D50", "mm", false, true, graded, 1,
     [](const OutputFields& f, OutputBuffers& b, double, Out o) {
       millimetres(f, f.sed->d50_cell, b, o);
     }},
    {G::sed, "D90", "mm", false, true, graded, 1,
     [](const OutputFields& f, OutputBuffers& b, double, Out o) {
       millimetres(f, f.sed->d90_cell, b, o);
     }},
    {G::sed, "Wave_Sed_Trans_Onshore", "m^2/s", true, true, wave_sediment, 1,
     [](const OutputFields& f, OutputBuffers& b, double, Out o) {
       wave_transport(f, b);
       o[0] = &b.a;
     }},
    {G::sed, "Wave_Sed_Trans", "m^2/s", true, true, wave_sediment, 2,
     [](const OutputFields& f, OutputBuffers& b, double, Out o) {
       wave_transport(f, b);
       o[0] = &b.b;
       o[1] = &b.c;
     }},
    {G::morph, "Depth", "m", false, true, always, 1,
     [](const OutputFields& f, OutputBuffers& b, double, Out o) {
       // Depth is the bed level with its sign turned: a bed at −3 m has depth 3, and ground above
       // the zero level has a negative depth.
       for (int i = 1; i <= f.grid.num_cells; ++i) b.a(i) = -f.flow.zb(i);
       o[0] = &b.a;
     }},
    {G::morph, "Morphology_Change", "m", false, true, sediment, 1,
     [](const OutputFields& f, OutputBuffers& b, double, Out o) {
       const int n = std::min(f.grid.num_cells, f.sed->zb_initial.size());
       // Positive where the bed has risen: from −3 m to −2.5 m is a change of 0.5.
       for (int i = 1; i <= n; ++i) b.a(i) = f.flow.zb(i) - f.sed->zb_initial(i);
       o[0] = &b.a;
     }},
    {G::wave, "Wave_Height", "m", true, true, with_waves, 1,
     [](const OutputFields& f, OutputBuffers&, double, Out o) { o[0] = &f.waves->now.Whgt; }},
    {G::wave, "Wave_Period", "s", true, true, with_waves, 1,
     [](const OutputFields& f, OutputBuffers&, double, Out o) { o[0] = &f.waves->now.Wper; }},
    {G::wave, "Wave_Height_Vec", "m", true, true, with_waves, 2, wave_height_vector},
    {G::wavead, "Wave_Dissipation", "none", true, false, with_waves, 1,
     [](const OutputFields& f, OutputBuffers&, double, Out o) { o[0] = &f.waves->now.wavediss; }},
    {G::wavead, "Wave_Breaking_Index", "none", true, false, with_waves, 1,
     [](const OutputFields& f, OutputBuffers&, double, Out o) { o[0] = &f.waves->now.Wbrk; }},
    {G::wavead, "Wave_Bot_Orb_Vel", "m/s", true, false, with_waves, 1,
     [](const OutputFields& f, OutputBuffers&, double, Out o) { o[0] = &f.waves->Worb; }},
    {G::wavead, "Wave_Length", "m", true, false, with_waves, 1,
     [](const OutputFields& f, OutputBuffers&, double, Out o) { o[0] = &f.waves->Wlen; }},
    {G::wavead, "Wave_Rad_Str", "none", true, false, with_waves, 2,
     [](const OutputFields& f, OutputBuffers&, double, Out o) {
       o[0] = &f.waves->now.wavestrx;
       o[1] = &f.waves->now.wavestry;
     }},
    {G::wavead, "Wave_Rad_Str_Mag", "none", true, false, with_waves, 1,
     [](const OutputFields& f, OutputBuffers& b, double, Out o) {
       magnitude(f.waves->now.wavestrx, f.waves->now.wavestry, f.grid.num_cells, b.a);
       o[0] = &b.a;
     }},
    {G::salt, "Salinity", "ppt", true, false, salinity_on, 1,
     [](const OutputFields& f, OutputBuffers&, double, Out o) { o[0] = f.salinity; }},
    {G::wind, "Wind_Velocity", "m/s", false, true, wind_field, 2,
     [](const OutputFields& f, OutputBuffers&, double, Out o) {
       o[0] = &f.forcing.wind_cell_u;
       o[1] = &f.forcing.wind_cell_v;
     }},
    {G::wind, "Wind_Magnitude", "m/s", false, true, wind_field, 1,
     [](const OutputFields& f, OutputBuffers& b, double, Out o) {
       magnitude(f.forcing.wind_cell_u, f.forcing.wind_cell_v, f.grid.num_active_cells, b.a);
       o[0] = &b.a;
     }},
    {G::wind, "Wind_Velocity", "m/s", false, true, wind_curve_only, 2,
     [](const OutputFields& f, OutputBuffers& b, double time, Out o) {
       curve_wind(f, b, time);
       o[0] = &b.b;
       o[1] = &b.c;
     }},
    {G::wind, "Wind_Magnitude", "m/s", false, true, wind_curve_only, 1,
     [](const OutputFields& f, OutputBuffers& b, double time, Out o) {
       // Evaluates the curve again instead of reusing the velocity row's buffers, so that neither
       // row depends on the other having been written first.
       curve_wind(f, b, time);
       magnitude(b.b, b.c, f.grid.num_cells, b.a);
       o[0] = &b.a;
     }},
    {G::wind, "Atm_Pressure", "mbar", false, false, pressure_field, 1,
     [](const OutputFields& f, OutputBuffers& b, double, Out o) {
       for (int i = 1; i <= f.grid.num_cells; ++i)
         b.a(i) = f.forcing.pressatm(i) / kPascalPerMillibar;
       o[0] = &b.a;
     }},
    {G::shear, "Bed_Shear_Stress", "Pa", true, false, always, 1,
     [](const OutputFields& f, OutputBuffers&, double, Out o) { o[0] = &f.flow.taub; }},
};

// The groups in the order they are asked; TRANS has no datasets of its own.
constexpr std::array<G, 12> kGroupOrder{G::wse,  G::vel,  G::eddy, G::sed,    G::morph,  G::salt,
                                        G::wave, G::wind, G::bed,  G::sedmix, G::wavead, G::shear};

void write(const OutputFields& f, const DatasetTarget& target, const GlobalDataset& d,
           OutputBuffers& b, double time) {
  // Two slots, the most components a row can have. The field function sets them, and a scalar row
  // leaves the second null, which the span below then excludes.
  const quenlo::Array<float>* c[2] = {nullptr, nullptr};
  d.field(f, b, time, c);
  write_cell_dataset(
      f.grid, f.flow.idry, target, d.name,
      std::span<const quenlo::Array<float>* const>(c, static_cast<std::size_t>(d.components)),
      d.units, time, !d.wet_only);
}

// One field per cell, `value(i)` of cell i, through the first buffer.
template <typename Value>
void write_cells(const OutputFields& f, const DatasetTarget& target, const std::string& name,
                 const char* units, bool all_cells, OutputBuffers& b, double time, Value value) {
  // Evaluates value for ghost cells as well as active ones, so the callable must accept each cell
  // number up to num_cells.
  for (int i = 1; i <= f.grid.num_cells; ++i) b.a(i) = value(i);
  WRITE_SCALAR_DATASET(f.grid, f.flow.idry, target, name, b.a, units, time, all_cells);
}

// Layer by layer: its thickness, then the fraction of each class in it.
void write_bed_layers(const OutputFields& f, const DatasetTarget& target, OutputBuffers& b,
                      double time) {
  const SedimentState& s = *f.sed;
  for (int layer = 1; layer <= s.nlayers; ++layer) {
    // Layers and classes count from 1 in both the arrays and the names: the first layer gives
    // "Thickness (1)", and its second class "Fraction_02 (1)".
    write_cells(f, target, "Thickness" + layer_suffix(layer), "m", true, b, time,
                [&](int i) { return s.db(i, layer); });
    for (int k = 1; k <= s.nsed; ++k) {
      write_cells(f, target, "Fraction_" + class_label(k) + layer_suffix(layer), "none", true, b,
                  time, [&](int i) { return s.pbk(i, k, layer); });
    }
  }
}

// Class by class: its concentration, capacity and share of the mixing layer.
void write_class_fields(const OutputFields& f, const DatasetTarget& target, OutputBuffers& b,
                        double time) {
  const SedimentState& s = *f.sed;
  for (int k = 1; k <= s.nsed; ++k) {
    const std::string label = class_label(k);
    write_cells(f, target, "Concentration_" + label, "kg/m^3", false, b, time,
                [&](int i) { return s.Ctk(i, k); });
    // Tested inside the loop because the Exner model still has concentrations and fractions to
    // write, but no capacity.
    if (capacity(f)) {
      write_cells(f, target, "Capacity_" + label, "kg/m^3", false, b, time,
                  [&](int i) { return s.Ctkstar(i, k); });
    }
    // The mixing layer is layer 1 of pbk, so these are the same numbers that write_bed_layers
    // writes as the fractions of its first layer.
    write_cells(f, target, "Fraction_Mix_Layer_" + label, "none", true, b, time,
                [&](int i) { return s.pbk(i, k, 1); });
  }
}

}  // namespace

// Pads to two digits, so class 3 becomes "03"; a number of three digits is kept whole.
std::string class_label(int k) { return fmt::format("{:02d}", k); }

// The leading space belongs to the suffix, so callers append it directly to a name.
std::string layer_suffix(int k) { return fmt::format(" ({})", k); }

void OutputBuffers::size_for(int num_cells) {
  // Testing a alone is enough here, since the three buffers are resized together. With the size
  // unchanged the call costs nothing and leaves the contents as they were.
  if (a.size() == num_cells) return;
  a.resize(num_cells);
  b.resize(num_cells);
  c.resize(num_cells);
}

// The span views a table with static storage, so it stays valid for as long as the program runs.
std::span<const GlobalDataset> global_datasets() { return kGlobalDatasets; }

void PRINT_OUTPUT_TIME(bool& already_printed, double time_hours) {
  // The flag belongs to the caller, which passes the same one for all the groups of an output
  // time; the notice thus appears once, however many datasets follow.
  if (already_printed) return;
  const std::string line =
      " WRITING GLOBAL OUTPUT - " + quenlo::field_fixed(time_hours, 10, 4) + " hrs.";
  quenlo::log::message("");
  quenlo::log::message(line);
  already_printed = true;
}

void WRITE_GLOBAL_OUTPUT(const OutputFields& f, const GlobalTargets& targets, double time_hours,
                         OutputSchedule& schedule, OutputBuffers& buffers) {
  bool printed = false;
  for (G id : kGroupOrder) {
    // Each group has a schedule of its own, so one call may write several groups, one or none.
    if (!IS_OUTPUT_TIME(schedule.group(id), time_hours)) continue;
    // The buffers are made when the first group is due: a run without output needs none.
    buffers.size_for(f.grid.num_cells);
    for (const GlobalDataset& d : kGlobalDatasets) {
      // The condition must be tested before write, because the field functions follow optional
      // pointers and callbacks without checking them.
      if (d.group != id || !d.condition(f)) continue;
      // Called just before a row is written, so a time at which no printing row qualifies leaves
      // no line in the log.
      if (d.prints) PRINT_OUTPUT_TIME(printed, time_hours);
      write(f, targets.solution, d, buffers, time_hours);
    }
    // The bed and sedmix groups have no rows in the table, so the loop above does nothing for
    // them. Their datasets go to targets of their own, and only when the bed has several sizes.
    if (id == G::bed && graded(f)) write_bed_layers(f, targets.bed, buffers, time_hours);
    if (id == G::sedmix && graded(f)) {
      write_class_fields(f, targets.sediment, buffers, time_hours);
    }
  }
}

void WRITE_DEBUG_DATASETS(const OutputFields& f, const DatasetTarget& target, double debug_time,
                          bool wave_active, OutputBuffers& buffers) {
  // The residual rows test only that the callback is set, not debug_mode as the regular table
  // does, so a dump includes them whatever that switch says.
  static constexpr GlobalDataset kDebugDatasets[] = {
      {G::wse, "Depth_Debug", "m", false, false, always, 1,
       [](const OutputFields& x, OutputBuffers& b, double, Out o) {
         for (int i = 1; i <= x.grid.num_cells; ++i) b.a(i) = -x.flow.zb(i);
         o[0] = &b.a;
       }},
      {G::wse, "Water_Elevation_Debug", "m", true, false, always, 1,
       [](const OutputFields& x, OutputBuffers&, double, Out o) { o[0] = &x.flow.eta; }},
      {G::vel, "Current_Velocity_Debug", "m/s", true, false, always, 2,
       [](const OutputFields& x, OutputBuffers&, double, Out o) {
         o[0] = &x.flow.u;
         o[1] = &x.flow.v;
       }},
      {G::vel, "Current_Magnitude_Debug", "m/s", true, false, always, 1,
       [](const OutputFields& x, OutputBuffers&, double, Out o) { o[0] = &x.flow.uv; }},
      {G::eddy, "Eddy_Viscosity_Debug", "m^2/s", true, false, always, 1,
       [](const OutputFields& x, OutputBuffers&, double, Out o) { o[0] = &x.flow.vis; }},
      {G::vel, "Vx_Norm_Res", "none", false, false,
       [](const OutputFields& x) { return static_cast<bool>(x.residual); }, 1, residual<2>},
      {G::vel, "Vy_Norm_Res", "none", false, false,
       [](const OutputFields& x) { return static_cast<bool>(x.residual); }, 1, residual<3>},
      {G::wse, "Pres_Norm_Res", "none", false, false,
       [](const OutputFields& x) { return static_cast<bool>(x.residual); }, 1, residual<1>},
  };
  // The waves on the cells, when the run has them. The height vector gets a name of its own, so
  // that a dump adds no record at a false time to the real results.
  static constexpr GlobalDataset kWaveDebugDatasets[] = {
      {G::wave, "Wave_Height_Debug", "m", true, false, always, 1,
       [](const OutputFields& x, OutputBuffers&, double, Out o) { o[0] = &x.waves->now.Whgt; }},
      {G::wave, "Wave_Period_Debug", "s", true, false, always, 1,
       [](const OutputFields& x, OutputBuffers&, double, Out o) { o[0] = &x.waves->now.Wper; }},
      {G::wave, "Wave_Height_Vec_Debug", "m", true, false, always, 2, wave_height_vector},
      {G::wave, "Wave_Rad_Stress_Debug", "none", true, false, always, 2,
       [](const OutputFields& x, OutputBuffers&, double, Out o) {
         o[0] = &x.waves->now.wavestrx;
         o[1] = &x.waves->now.wavestry;
       }},
      {G::wave, "Wave_Rad_Str_Mag_Debug", "none", true, false, always, 1,
       [](const OutputFields& x, OutputBuffers& b, double, Out o) {
         magnitude(x.waves->now.wavestrx, x.waves->now.wavestry, x.grid.num_cells, b.a);
         o[0] = &b.a;
       }},
  };
  static constexpr GlobalDataset kWindDebugDataset = {
      G::wind,
      "Wind_Stress_Debug",
      "none",
      true,
      false,
      [](const OutputFields& x) { return x.switches.wind_curve_on; },
      2,
      [](const OutputFields& x, OutputBuffers&, double, Out o) {
        o[0] = &x.forcing.tauwindx;
        o[1] = &x.forcing.tauwindy;
      }};
  // A dump may come before any output group has been due, so it cannot count on
  // WRITE_GLOBAL_OUTPUT having sized the buffers.
  buffers.size_for(f.grid.num_cells);
  for (const GlobalDataset& d : kDebugDatasets) {
    if (d.condition(f)) write(f, target, d, buffers, debug_time);
  }
  // The conditions of the wave rows are not consulted here; this test stands in for them and must
  // hold before a row follows f.waves.
  if (wave_active && f.waves != nullptr) {
    for (const GlobalDataset& d : kWaveDebugDatasets) {
      // The wave rows compute into a and b only, so c needs no clearing.
      buffers.a.fill(0.0f);
      buffers.b.fill(0.0f);
      write(f, target, d, buffers, debug_time);
    }
  }
  // Written after the tables, with its condition tested here: the stress needs a wind curve but,
  // unlike the wave rows, does not depend on wave_active.
  if (kWindDebugDataset.condition(f)) write(f, target, kWindDebugDataset, buffers, debug_time);
}

}  // namespace quenlo2d
