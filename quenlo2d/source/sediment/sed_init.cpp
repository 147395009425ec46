#include "sediment/sed_init.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/log.hpp"
#include "datasets/cell_datasets.hpp"
#include "sediment/graded_bed.hpp"
#include "sediment/grain_statistics.hpp"
#include "sediment/physics/grains.hpp"
#include "state/constants.hpp"

namespace quenlo2d {

namespace {

// The single-size bed: one class, one layer, the whole bed of that class. Its median size per
// cell is the grain size of the card, or comes from the D50 dataset (mm) for a tracer, for
// TRANSPORT_GRAIN_SIZE and when no grain-size card is given; then a dataset that varies over
// the active cells keeps its field and gives the grain size its mean.
void size_single_bed(const CellGrid& grid, const std::string& grid_file, SedimentSettings& s,
                     Array<float>& d50) {
  if (s.nsed > 1) {
    quenlo::log::message("WARNING: a single-size bed carries one grain size; " +
                         std::to_string(s.nsed) + " classes were asked for");
  }
  s.nsed = 1;
  if (s.grain_diameter.size() > 1) {
    const float d = s.grain_diameter(1);
    s.grain_diameter = quenlo::Array<float>(1);
    s.grain_diameter(1) = d;
  }
  const bool card_size = s.grain_diameter.size() == 1;
  SedDataset d50_dataset = s.d50;
  if (d50_dataset.file.empty()) d50_dataset.file = grid_file;
  const auto read_d50 = [&] {
    READ_DIAMETER_DATASET(grid, d50_dataset, true, d50);
    for (float& v : d50.span()) v /= 1000.0f;
  };
  if (s.tracer_on || s.variable_d50_on) {
    if (!card_size) NO_GRAIN_SIZE_STOP();
    read_d50();
  } else if (card_size) {
    d50 = Array<float>(grid.num_cells, s.grain_diameter(1));
  } else {
    if (d50_dataset.path.empty()) NO_GRAIN_SIZE_STOP();
    s.d50_from_dataset = true;
    s.variable_d50_on = false;
    s.grain_diameter = quenlo::Array<float>(1);
    read_d50();
    const int na = grid.num_active_cells;
    double sum = 0.0;
    for (int i = 1; i <= na; ++i) {
      sum += static_cast<double>(d50(i));
      if (std::abs(d50(i) - d50(1)) > 1.0e-6f) s.variable_d50_on = true;
    }
    if (s.variable_d50_on) {
      s.grain_diameter(1) = static_cast<float>(sum / na);
    } else {
      s.grain_diameter(1) = na > 0 ? d50(1) : 0.0f;
      d50.fill(s.grain_diameter(1));
    }
  }
  if (!(s.grain_diameter(1) > 0.0f)) quenlo::fatal_error("ERROR: the grain size must be positive");
  // Cells the dataset leaves without a size (ghost cells among them) take the grain size.
  for (float& v : d50.span())
    if (!(v > 0.0f)) v = s.grain_diameter(1);
}

}  // namespace

bool HARD_BOTTOM_READ(const CellGrid& grid, const FlowState& flow, const std::string& grid_file,
                      const std::string& path, SedimentState& sed) {
  Array<float> depth(grid.num_cells, -999.0f);
  if (READ_SCAL_DATASET(grid, grid_file, path, depth) < 0) {
    quenlo::fatal_error("ERROR: Could not find dataset " + path + " in " + grid_file +
                        "\nCheck input files and restart");
  }
  sed.hard_bottom_cells.clear();
  sed.hard_bottom_elevation.clear();
  for (int j = 1; j <= grid.file_cell_index.size(); ++j) {
    const int c = grid.file_cell_index(j);
    if (c < 1 || c > grid.num_active_cells || depth(c) == -999.0f) continue;
    float elevation = -depth(c);
    if (elevation > flow.zb(c)) {
      quenlo::log::console("");
      quenlo::log::console("WARNING: Specified hard bottom above bed elevation");
      quenlo::log::console("  at cell " +
                           std::to_string(grid.mapid.size() >= c ? grid.mapid(c) : c));
      quenlo::log::console("  Hard depth: " + std::to_string(elevation) +
                           " Water Depth: " + std::to_string(flow.zb(c)));
      quenlo::log::console("  Setting bed elevation as hard bottom.");
      elevation = flow.zb(c);
    }
    sed.hard_bottom_cells.push_back(c);
    sed.hard_bottom_elevation.push_back(elevation);
    sed.hardzb(c) = elevation;
  }
  return !sed.hard_bottom_cells.empty();
}

namespace {

// Each class's dimensionless size, critical shear stress and settling velocity (given on the
// cards or by the chosen formula); a single-size bed's one class has both limits at its size.
void class_properties(const SedimentSettings& s, const HydroSettings& hydro, SedimentState& st) {
  const int nk = st.nsed;
  const float gravity = hydro.grav, viscosity = hydro.viscos;  // as in the flow
  const float s1 = s.sed_density / hydro.water_density - 1.0f;
  st.fall_velocity = Array<float>(nk);
  st.dstar_class = Array<float>(nk);
  st.taucr_class = Array<float>(nk);
  for (int k = 1; k <= nk; ++k) {
    const float d = st.grain_diameter(k);
    st.dstar_class(k) = dimensionless_grain_size(d, s1, gravity, viscosity);
    st.taucr_class(k) =
        critical_shear_stress(d, st.dstar_class(k), gravity, s.sed_density, hydro.water_density);
  }
  fall_velocities(s.fall_vel_form == FallVelocityForm::wu, s.corey_shape_factor, viscosity,
                  st.grain_diameter.span(), st.dstar_class.span(), st.fall_velocity.span());
  // The cards' fall velocities (all above zero) stand for the classes they give.
  for (int k = 1; k <= std::min(nk, s.fall_velocity.size()); ++k) {
    st.fall_velocity(k) = s.fall_velocity(k);
  }
  if (s.single_size_bed) {
    st.class_limits = Array<float>(nk + 1);
    st.class_limits_ln = Array<float>(nk + 1);
    st.class_limits(1) = st.grain_diameter(1);
    st.class_limits(2) = st.grain_diameter(1);
    for (int k = 1; k <= nk + 1; ++k) st.class_limits_ln(k) = std::log(st.class_limits(k));
  }
}

// Each cell's starting bed, mixing layer and adaptation lengths, and the grain sizes and
// settling of its median.
void cell_grain_properties(const CellGrid& grid, const SedimentSettings& s,
                           const HydroSettings& hydro, const FlowState& flow, SedimentState& st) {
  const int n = grid.num_cells;
  const bool graded = !s.single_size_bed;
  const float gravity = hydro.grav, viscosity = hydro.viscos;  // as in the flow
  const float s1 = s.sed_density / hydro.water_density - 1.0f;
  const float d = st.grain_diameter(1);
  for (int i = 1; i <= n; ++i) {
    st.zb1(i) = flow.zb(i);
    st.zb_initial(i) = flow.zb(i);
    st.hardzb(i) = -999.0f;
    st.mixing_layer_thickness(i) = s.mixing_thickness;
    if (!graded) {
      // A single-size bed: the sizes of its grain, with the cell's median and a coarse tail of
      // 2.5 times that median.
      st.d16_cell(i) = st.d35_cell(i) = st.d84_cell(i) = d;
      st.d90_cell(i) = 2.5f * st.d50_cell(i);
    }
    // The cell's median decides its own grain size and settling.
    st.dstar_cell(i) = dimensionless_grain_size(st.d50_cell(i), s1, gravity, viscosity);
    st.adapt_length_total_cell(i) = s.adapt_length_total;
    st.adapt_length_bed_cell(i) = s.adapt_length_bed;
    st.adapt_length_susp_cell(i) = s.adapt_length_susp;
  }
  fall_velocities(s.fall_vel_form == FallVelocityForm::wu, s.corey_shape_factor, viscosity,
                  st.d50_cell.span(), st.dstar_cell.span(), st.fall_velocity_cell.span());
}

// The total-load adaptation length of every cell that the dataset covers; the others keep the
// constant length. A dataset that cannot be read, after the reader has said why, stops the run:
// going on with the constant length would hide that the map was never used.
void spatial_adaptation_length(const CellGrid& grid, const SedimentSettings& s,
                               const std::string& grid_file, SedimentState& st) {
  const SedDataset& d = s.adapt_length_dataset;
  if (d.path.empty()) return;
  Array<float> length = st.adapt_length_total_cell;
  const std::string& file = d.file.empty() ? grid_file : d.file;
  if (READ_SCAL_DATASET(grid, file, d.path, length) < 0) {
    quenlo::fatal_error("ERROR: ADAPTATION_LENGTH_DATASET: the dataset " + d.path + " of " + file +
                        " cannot be read\nCheck input files and restart");
  }
  for (int i = 1; i <= grid.num_cells; ++i) {
    if (!(length(i) > 0.0f) || !std::isfinite(length(i))) {
      const int id = i <= grid.num_active_cells && grid.mapid.size() >= i ? grid.mapid(i) : i;
      quenlo::fatal_error("ERROR: the adaptation length of cell " + std::to_string(id) + " in " +
                          d.path + " must be a positive length, found " +
                          std::to_string(length(i)));
    }
  }
  st.adapt_length_total_cell = std::move(length);
}

// The adaptation lengths and times that the chosen methods use. A total one of zero or less
// gives no adaptation coefficient (a division by zero), or one below zero that drives the load
// away from its capacity: it stops the run, naming its card. A negative bed-load length is held
// at the floor of the combined methods' lengths, which is told, since the card's other meaning,
// a depth factor, acts only under ADAPTATION_METHOD_BED DEPTH_DEPENDANT. The suspended length
// U·h/(w·α) of a constant coefficient α needs α above zero, or it is 0/0 in still water.
void check_adaptation(const SedimentSettings& s, float floor_length) {
  const auto positive = [](const quenlo::Location& where, const char* card, float value,
                           const char* unit) {
    if (value > 0.0f) return;
    quenlo::fatal_error(
        fmt::format("ERROR: {}: {} must be above 0 {}, found {}", where.text(), card, unit, value));
  };
  switch (s.adapt_method_total) {
    case AdaptTotal::constant_length:
    case AdaptTotal::spatial_length:
      positive(s.adapt_length_total_where, "ADAPTATION_LENGTH_TOTAL", s.adapt_length_total, "m");
      break;
    case AdaptTotal::constant_time:
      positive(s.adapt_time_total_where, "ADAPTATION_TIME_TOTAL", s.adapt_time_total, "s");
      break;
    case AdaptTotal::constant_eros_depo_length:
      positive(s.adapt_eros_total_where, "ADAPTATION_EROS_LENGTH_TOTAL", s.adapt_eros_total, "m");
      positive(s.adapt_depo_total_where, "ADAPTATION_DEPO_LENGTH_TOTAL", s.adapt_depo_total, "m");
      break;
    case AdaptTotal::max_bed_susp_length:
    case AdaptTotal::wght_avg_bed_susp_length:
      if ((s.adapt_method_bed == AdaptBed::constant_length ||
           s.adapt_method_bed == AdaptBed::spatial_length) &&
          s.adapt_length_bed < 0.0f) {
        quenlo::log::message(fmt::format(
            "WARNING: {}: ADAPTATION_LENGTH_BED {} is negative; the bed-load length is held at "
            "{:g} m (a depth factor needs ADAPTATION_METHOD_BED DEPTH_DEPENDANT)",
            s.adapt_length_bed_where.text(), s.adapt_length_bed, floor_length));
      }
      if (s.adapt_method_susp == AdaptSuspended::constant_alpha && !(s.adapt_coef_susp > 0.0f)) {
        quenlo::fatal_error(
            fmt::format("ERROR: {}: ADAPTATION_COEFF_SUSPENDED must be above 0 under "
                        "ADAPTATION_METHOD_SUSPENDED CONSTANT_ALPHA",
                        s.adapt_coef_susp_where.text()));
      }
      break;
  }
}

// The hard bottoms of the cards' dataset and of the tidal gates, and the list of their cells.
void hard_bottoms(const CellGrid& grid, const FlowState& flow, const Boundaries& b,
                  const std::string& grid_file, SedimentSettings& s, SedimentState& st) {
  if (s.hard_bottom_on) {
    s.hard_bottom_on = HARD_BOTTOM_READ(grid, flow, grid_file, s.hard_bottom_path, st);
  }
  // Tidal-gate cells never erode below their crest.
  for (const TidalGate& gate : b.tidal_gates) {
    for (int c : gate.cells) st.hardzb(c) = std::max(st.hardzb(c), gate.crest);
  }
  // Every cell with a hard bottom, the gates' among them, in cell order.
  st.hard_bottom_cells.clear();
  for (int i = 1; i <= grid.num_active_cells; ++i) {
    if (st.hardzb(i) > -998.0f) st.hard_bottom_cells.push_back(i);
  }
}

}  // namespace

SedimentState SED_INIT(const CellGrid& grid, const HydroSettings& hydro, const Boundaries& b,
                       const FlowState& flow, SedimentSettings& s, const std::string& grid_file,
                       bool waves_coupled) {
  check_adaptation(s, 5.0f * hydro.drying_depth);
  SedimentState st;
  Array<float> single_d50;
  if (s.single_size_bed) {
    size_single_bed(grid, grid_file, s, single_d50);
    st.nsed = 1;
    st.nlayers = 1;
    st.grain_diameter = s.grain_diameter;
  } else {
    GRADED_BED_INIT(grid, grid_file, s, st);
  }
  const int n = grid.num_cells, nk = st.nsed;
  const bool graded = !s.single_size_bed;
  class_properties(s, hydro, st);

  for (Array2<float>* a :
       {&st.Ctk, &st.Ctk1, &st.Ctkstar, &st.CtstarP, &st.suspended_fraction, &st.hiding_factor,
        &st.total_load_corr, &st.total_load_corr1, &st.Sb, &st.bedslope_coef}) {
    *a = Array2<float>(n, nk);
  }
  if (!graded) {
    for (Array2<float>* a : {&st.pbk1, &st.dzk, &st.pbk_exch}) *a = Array2<float>(n, nk);
    st.pbk = Array3<float>(n, nk, st.nlayers);
    st.db = Array2<float>(n, st.nlayers);
    st.db1 = Array2<float>(n, st.nlayers);
  } else if (s.tracer_on) {
    quenlo::log::message("WARNING: TRACER_BED_FRACTION applies to a single-size bed only; ignored");
  }
  // Waves of a wave model or of datasets take precedence over the constant-wave cards.
  st.wave_active = s.constant_waves_on || waves_coupled;
  st.constant_waves = s.constant_waves_on && !waves_coupled;
  if (!st.wave_active) s.wave_sed_on = false;
  if (s.wave_sed_on) {
    st.Qws = Array2<float>(n, nk);
    st.wave_transport_rate = Array2<float>(n, nk);
  }
  st.tlcf_constant = s.tlcf_constant;
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= nk; ++k) {
      st.hiding_factor(i, k) = 1.0f;
      st.total_load_corr(i, k) = s.tlcf_constant;
      st.total_load_corr1(i, k) = s.tlcf_constant;
    }
    if (!graded) {
      st.pbk(i, 1, 1) = 1.0f;
      st.pbk1(i, 1) = 1.0f;
      st.db(i, 1) = s.mixing_thickness;
      st.db1(i, 1) = s.mixing_thickness;
    }
  }
  // A tracer marks its share of a single-size bed in the mixing layer's only class; the rest of
  // the bed is the sand it moves among.
  if (!graded && s.tracer_on) READ_TRACER_FRACTION_DATASET(grid, s.tracer, st.pbk, st.pbk1);

  for (Array<float>* a :
       {&st.dz, &st.zb1, &st.zb_initial, &st.bed_remainder, &st.alphat, &st.mixing_layer_thickness,
        &st.hardzb, &st.d16_cell, &st.d84_cell, &st.dstar_cell, &st.fall_velocity_cell,
        &st.total_suspended_fraction, &st.total_concentration, &st.total_capacity,
        &st.total_transport_x, &st.total_transport_y, &st.adapt_length_total_cell,
        &st.adapt_length_bed_cell, &st.adapt_length_susp_cell}) {
    *a = Array<float>(n);
  }
  if (!graded) {
    for (Array<float>* a : {&st.d35_cell, &st.d90_cell}) *a = Array<float>(n);
    st.d50_cell = std::move(single_d50);
  }
  st.face_diffusivity = face_array_like<float>(grid.face_neighbor);
  // Until the first step computes them, the load is taken as all suspended and the adaptation
  // coefficient as one.
  st.suspended_fraction.fill(1.0f);
  st.total_suspended_fraction.fill(1.0f);
  st.alphat.fill(1.0f);
  cell_grain_properties(grid, s, hydro, flow, st);
  if (s.adapt_method_total == AdaptTotal::spatial_length) {
    spatial_adaptation_length(grid, s, grid_file, st);
  }
  hard_bottoms(grid, flow, b, grid_file, s, st);
  return st;
}

}  // namespace quenlo2d
