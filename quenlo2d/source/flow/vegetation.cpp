/*
 * Applies the vegetation cards to the settings, loads one stem density per cell and adds the drag
 * of the stems to a momentum equation. VEG_DEFAULTS has to come before the cards, because it
 * overwrites the diameter and height they set, and VEG_INIT must fill the densities before
 * VEG_DRAG reads them.
 */
#include "flow/vegetation.hpp"

#include <algorithm>
#include <array>

#include "common/error.hpp"
#include "datasets/cell_datasets.hpp"

namespace quenlo2d {

void VEG_DEFAULTS(VegetationSettings& veg) {
  veg.veg_height = 1.0f;
  veg.veg_drag_multiplier = 1.0f;
  veg.veg_diameter = 0.0064f;
  veg.veg_drag_factor = 0.75f;
}

bool VEG_CARDS(Card& card, VegetationSettings& veg) {
  static constexpr std::array<CardEntry<VegetationSettings>, 4> table{{
      {"INCLUDE_VEGETATION",
       [](Card& c, VegetationSettings& s) {
         // An off value leaves the flag as it was; it does not clear it.
         if (c.is_on()) s.vegetation_on = true;
       }},
      {"VEGETATION_STEM_DENSITY",
       [](Card& c, VegetationSettings& s) {
         s.veg_density_file = c.text();
         s.veg_density_path = c.text();
       }},
      {"VEGETATION_DIAMETER",
       [](Card& c, VegetationSettings& s) { s.veg_diameter = c.real_float(); }},
      {"VEGETATION_HEIGHT", [](Card& c, VegetationSettings& s) { s.veg_height = c.real_float(); }},
  }};
  return apply_card<VegetationSettings>(table, card, veg);
}

void VEG_INIT(const CellGrid& grid, const std::string& file, VegetationSettings& veg) {
  veg.veg_stem_density = Array<float>(grid.num_cells, 0.0f);
  // Vegetation asked for without its stems would run as bare bed: that stops the run.
  if (READ_START_DATASET(grid, file, veg.veg_density_path, NullValues::fill, veg.veg_stem_density) <
      0) {
    quenlo::fatal_error("ERROR: " + file + ": cannot read the stem density " +
                        veg.veg_density_path + " of VEGETATION_STEM_DENSITY");
  }
}

void VEG_DRAG(const CellGrid& grid, const VegetationSettings& veg, const FlowState& flow,
              Equation& eq) {
  const float c = 0.5f * veg.veg_drag_factor * veg.veg_drag_multiplier * veg.veg_diameter;
  for (int i = 1; i <= grid.num_active_cells; ++i) {
    const float z = std::min(veg.veg_height, flow.h(i));
    // The velocity component is left out because sp is the coefficient that multiplies it. With
    // height 1, depth 2 gives z²/h = 0.5, and depth 0.5 gives z = h and again 0.5. The depth must
    // be above zero.
    eq.sp(i) -= veg.veg_stem_density(i) * c * z * z / flow.h(i) * flow.uv(i) * grid.cell_area(i);
  }
}

}  // namespace quenlo2d
