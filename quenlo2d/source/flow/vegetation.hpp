#pragma once
// Vegetation: a quadratic stem drag on both momentum components, from a stem density per cell.
#include <string>

#include "grid/cell_grid.hpp"
#include "numerics/equation.hpp"
#include "state/card.hpp"

namespace quenlo2d {

struct VegetationSettings {
  bool vegetation_on = false;
  std::string veg_density_file, veg_density_path;  // dataset of stems per m² of bed
  float veg_diameter = 0.0064f;                    // stem diameter, m
  float veg_height = 1.0f;                         // m
  float veg_drag_factor = 0.75f;                   // stem drag coefficient
  float veg_drag_multiplier = 1.0f;
  Array<float> veg_stem_density;  // per cell, 1/m²
};

void VEG_DEFAULTS(VegetationSettings& veg);

// The vegetation cards; false when the card is not one of them.
bool VEG_CARDS(Card& card, VegetationSettings& veg);

// Reads the stem density of every cell from the first time step of its dataset in `file`.
void VEG_INIT(const CellGrid& grid, const std::string& file, VegetationSettings& veg);

// Drag of emergent or submerged stems (drag per bed area 0.5·Cd·N·d·z²/h·|U|·u, z the submerged
// stem height min(height, h)), added to the implicit coefficient of a momentum equation.
void VEG_DRAG(const CellGrid& grid, const VegetationSettings& veg, const FlowState& flow,
              Equation& eq);

}  // namespace quenlo2d
