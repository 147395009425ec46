/*
 * Builds the starting bed from the sediment settings: the number of layers and classes, the
 * thickness of the layers and the grain sizes in them. GRADED_BED_INIT drives the work and writes
 * the final counts into both the settings and the state. Thicknesses are settled first, then one
 * composition branch fills the fractions while sizes are still in millimetres, and only then are
 * sizes scaled to metres. The floor on the fractions, SEDPERCENT, the ghost copy and the
 * start-of-step copies follow in that order, each building on the step before.
 */
#include "sediment/graded_bed.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "datasets/cell_datasets.hpp"
#include "sediment/grain_statistics.hpp"
#include "sediment/sediment_cards.hpp"
#include "sediment/step/class_totals.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

namespace {

// Far too small to shift a real share in single precision, yet still a normal float, so dividing
// by it stays defined.
constexpr float min_fraction = 1.0e-20f;
constexpr int min_layers = 4;  // mixing layer, the layer it sorts into, and two to merge or split

// A dataset the bed cannot be built without. The last one a composition reads closes with the
// advice and the wait for <RETURN>.
[[noreturn]] void missing_dataset(const SedDataset& d, bool closing) {
  log::message("ERROR: Could not find dataset ");
  log::message("       File: " + d.file);
  log::message("       Path: " + d.path);
  if (closing) {
    log::message("Check input files and restart");
    quenlo::PRESS_RETURN_PROMPT("");
    quenlo::wait_for_return(std::cin);
  }
  quenlo::stop_run("ERROR: Could not find dataset " + d.path + " in " + d.file);
}

void read_diameters(const CellGrid& grid, const SedDataset& d, bool closing, Array<float>& values) {
  READ_DIAMETER_DATASET(grid, d, closing, values);
}

// The class description: a class card's classes, or automatic classes over the spread of the
// medians; diameters and limits in millimetres here.
void automatic_classes(const CellGrid& grid, const SedimentSettings& s, const Array<float>& d50,
                       Array<float>& diameter, Array<float>& limits) {
  // A class card wins: its sizes stay as given, and the medians then only centre the fractions.
  // Otherwise the limits come first, because the diameters are derived from them.
  if (s.class_card_given) return;
  limits = CLASS_LIMITS_FROM_D50_RANGE(grid, d50, s.sed_std_dev, s.nsed);
  CLASS_DIAMETERS_FROM_LIMITS(limits, diameter);
}

// Guards the logarithms and divisions that use the sizes later. A set of nsed classes needs nsed +
// 1 limits, so 5 classes need 6. Too few or non-positive sizes are fatal, while a wrong order only
// warns.
void check_classes(const SedimentSettings& s, const Array<float>& diameter,
                   const Array<float>& limits) {
  if (diameter.size() < s.nsed || limits.size() < s.nsed + 1) {
    quenlo::fatal_error("ERROR: " + std::to_string(s.nsed) +
                        " sediment classes are asked for, but the class cards give " +
                        std::to_string(diameter.size()) +
                        "\n Check cards: MULTIPLE_GRAIN_SIZES, SEDIMENT_SIZE_CLASS_DIAMETERS, "
                        "SEDIMENT_SIZE_CLASS_LIMITS");
  }
  for (int k = 1; k <= s.nsed; ++k) {
    // The negated comparison also rejects a NaN, which fails any ordering test.
    if (!(diameter(k) > 0.0f) || !(limits(k) > 0.0f)) {
      quenlo::fatal_error("ERROR: sediment class " + std::to_string(k) +
                          " has a diameter or lower limit of zero or less");
    }
  }
  for (int k = 2; k <= s.nsed; ++k) {
    // Equal neighbours count as out of order too; the break keeps it to one warning.
    if (diameter(k) <= diameter(k - 1)) {
      log::message("WARNING: the sediment classes are not in ascending order of diameter");
      break;
    }
  }
}

// The branches fill the layers, then the closing loop splits the first listed thickness between
// layers 1 and 2, so those two add up to it: 0.5 with a mixing layer of 0.1 leaves 0.4 in layer 2.
// That needs a final mixing_thickness and at least one entry in layer_thickness, both settled by
// GRADED_BED_INIT before the call.
void fill_layer_thickness(const CellGrid& grid, SedimentSettings& s, Array2<float>& db) {
  const int n = grid.num_cells, nl = s.nlayers;
  switch (s.layer_thick_input) {
    case LayerInput::none:
    case LayerInput::constant: {
      const float t =
          s.layer_thick_input == LayerInput::none ? s.layer_thick_default : s.layer_thickness(1);
      for (int j = 1; j <= nl; ++j)
        for (int i = 1; i <= n; ++i) db(i, j) = t;
      break;
    }
    case LayerInput::layer_thickness: {
      const int m = std::max(std::min(s.nlayer_thick, s.layer_thickness.size()), 1);
      for (int j = 2; j <= nl; ++j) {
        // Listed thickness 1 belongs to layer 2, and the last entry repeats downwards: with 0.3
        // and 0.6 listed and nl = 5, layers 2 to 5 get 0.3, 0.6, 0.6 and 0.6 before layer 2 gives
        // up the mixing layer.
        const float t = s.layer_thickness(std::min(j - 1, m));
        for (int i = 1; i <= n; ++i) db(i, j) = t;
      }
      for (int i = 1; i <= n; ++i) db(i, 1) = s.layer_thickness(1);
      break;
    }
    // SED_READ_LAYERS places the mixing layer itself, so this returns; going on to the split below
    // would overwrite layer 2 with a value from the listed thicknesses.
    case LayerInput::layer_dataset: SED_READ_LAYERS(grid, s, db); return;
  }
  // The mixing layer is the top of the first listed thickness, whichever input filled the
  // layers below it.
  bool thin = false;
  const float first = s.layer_thickness(1);
  for (int i = 1; i <= n; ++i) {
    db(i, 1) = s.mixing_thickness;
    db(i, 2) = first - s.mixing_thickness;
    thin = thin || db(i, 2) < 0.0f;
  }
  if (thin) log::message("WARNING: the first bed layer is thinner than the mixing layer");
}

// Ghost cells are numbered after the active ones, and the log-normal inputs give them no fractions
// of their own. Call this after the last change to the active cells' layers and diameters, or the
// ghosts keep outdated values.
void ghosts_copy_parent(const CellGrid& grid, SedimentState& st) {
  for (int g = grid.num_active_cells + 1; g <= grid.num_cells; ++g) {
    // A parent list that is too short, or an entry below 1, means no parent; such a ghost keeps
    // what it has.
    const int c = grid.parent.size() >= g ? grid.parent(g) : 0;
    if (c < 1) continue;
    for (int j = 1; j <= st.nlayers; ++j) {
      st.db(g, j) = st.db(c, j);
      for (int k = 1; k <= st.nsed; ++k) st.pbk(g, k, j) = st.pbk(c, k, j);
    }
    st.d35_cell(g) = st.d35_cell(c);
    st.d50_cell(g) = st.d50_cell(c);
    st.d90_cell(g) = st.d90_cell(c);
  }
}

}  // namespace

// Trailing blanks of the stem are dropped and the name is cut at 100 characters: "Thick  " with
// layer 2 becomes "Thick (2)". An all-blank stem trims to nothing, since npos + 1 wraps to 0.
std::string layer_dataset_name(const std::string& stem, int layer) {
  std::string trimmed = stem.substr(0, stem.find_last_not_of(' ') + 1);
  return (trimmed + " (" + std::to_string(layer) + ")").substr(0, 100);
}

// The class comes before the layer: class 3 of layer 2 under the stem "Frac" is "Frac 3 (2)".
std::string fraction_dataset_name(const std::string& stem, int k, int layer) {
  std::string trimmed = stem.substr(0, stem.find_last_not_of(' ') + 1);
  return (trimmed + " " + std::to_string(k) + " (" + std::to_string(layer) + ")").substr(0, 100);
}

// Reads datasets 1 to nl - 1, moves all but the first down one layer, then splits dataset 1 into
// the mixing layer and its remainder. With nl = 4 and a mixing layer of 0.1, a cell that reads
// 0.5, 0.6 and 0.7 ends with 0.1, 0.4, 0.6 and 0.7.
void SED_READ_LAYERS(const CellGrid& grid, const SedimentSettings& s, Array2<float>& db) {
  const int n = grid.num_cells, nl = s.nlayers;
  Array<float> values(n);
  // Dataset j lands in layer j for now and moves one down below.
  for (int j = 1; j <= nl - 1; ++j) {
    const std::string name = layer_dataset_name(s.layer_dataset.path, j);
    // Starting from the layer above is what lets a deeper dataset be absent: for j > 1 a failed
    // read is passed over and these values are stored.
    for (int i = 1; i <= n; ++i) values(i) = j > 1 ? db(i, j - 1) : 0.0f;
    if (READ_START_DATASET(grid, s.layer_dataset.file, name, NullValues::fill, values) < 0 &&
        j == 1) {
      missing_dataset({s.layer_dataset.file, name}, true);
    }
    for (int i = 1; i <= n; ++i) db(i, j) = values(i);
  }
  for (int i = 1; i <= n; ++i) db(i, nl) = db(i, nl - 1);
  // Runs from the bottom up so that each layer is read before it is overwritten; from the top
  // down, dataset 2 would spread into all the layers below.
  for (int j = nl; j >= 3; --j)
    for (int i = 1; i <= n; ++i) db(i, j) = db(i, j - 1);
  bool thin = false;
  for (int i = 1; i <= n; ++i) {
    // Layer 2 has to be set first, while db(i, 1) still holds dataset 1.
    db(i, 2) = db(i, 1) - s.mixing_thickness;
    db(i, 1) = s.mixing_thickness;
    thin = thin || (i <= grid.num_active_cells && db(i, 2) < 0.0f);
  }
  if (thin) log::message("WARNING: the first bed layer is thinner than the mixing layer");
}

// Dataset n stays in layer n, without the downward shift the thicknesses get. Values are stored
// unscaled, and GRADED_BED_INIT puts the floor under them afterwards.
void SED_READ_FRACTIONS(const CellGrid& grid, const SedimentSettings& s, Array3<float>& pbk) {
  const int n = grid.num_cells, nl = s.nlayers;
  Array<float> values(n);
  for (int j = 1; j <= nl - 1; ++j) {
    for (int k = 1; k <= s.nsed; ++k) {
      const std::string name = fraction_dataset_name(s.fraction_dataset.path, k, j);
      // The fallback works class by class: if only class 2 is absent in layer 3, that class
      // repeats layer 2 while the others keep their own data.
      for (int i = 1; i <= n; ++i) values(i) = j > 1 ? pbk(i, k, j - 1) : 0.0f;
      if (READ_START_DATASET(grid, s.fraction_dataset.file, name, NullValues::fill, values) < 0 &&
          j == 1) {
        missing_dataset({s.fraction_dataset.file, name}, true);
      }
      for (int i = 1; i <= n; ++i) pbk(i, k, j) = values(i);
    }
  }
  for (int k = 1; k <= s.nsed; ++k)
    for (int i = 1; i <= n; ++i) pbk(i, k, nl) = pbk(i, k, nl - 1);
}

void READ_DIAMETER_DATASET(const CellGrid& grid, const SedDataset& d, bool closing,
                           Array<float>& values) {
  values = Array<float>(grid.num_cells);
  // The empty path is tested first, so no read is tried when no dataset was named. As
  // missing_dataset does not return, callers go on only after a successful read.
  if (d.path.empty() || READ_START_DATASET(grid, d.file, d.path, NullValues::fill, values) < 0) {
    missing_dataset(d, closing);
  }
}

// The console is warned and the diagnostic file keeps the ERROR; the run waits for a line,
// without a prompt, and stops.
void NO_GRAIN_SIZE_STOP() {
  log::console("WARNING: No grain size specified");
  log::console("   Use cards: CONSTANT_GRAIN_SIZE, TRANSPORT_GRAIN_SIZE or MULTIPLE_GRAIN_SIZES\"");
  log::diagnostic("ERROR: No grain size specified");
  log::diagnostic(
      "  Use cards: CONSTANT_GRAIN_SIZE, TRANSPORT_GRAIN_SIZE or MULTIPLE_GRAIN_SIZES\"");
  quenlo::wait_for_return(std::cin);
  quenlo::stop_run("ERROR: No grain size specified");
}

// Run this once for a given s. It scales the classes in place and adds the mixing layer to
// s.nlayers, so a second call would divide a class card's sizes by 1000 again and could add
// another layer.
void GRADED_BED_INIT(const CellGrid& grid, const std::string& grid_file, SedimentSettings& s,
                     SedimentState& st) {
  const int n = grid.num_cells;
  // A single-size card on a graded bed gives no classes.
  if (!s.class_card_given) {
    // An empty diameter array marks that no classes exist yet. The automatic classes refill it,
    // and the test after the switch stops the run if nothing has.
    s.grain_diameter = Array<float>();
    s.class_limits = Array<float>();
  }
  if (s.class_card_given && s.nsed < 2) {
    quenlo::fatal_error(
        "ERROR: a graded bed needs two sediment classes or more; the class card "
        "gives " +
        std::to_string(s.nsed));
  }
  // Layers: the mixing layer on top of the layers asked for, at least four in all.
  s.nlayers = s.nlayers <= 1 ? 8 : s.nlayers + 1;
  // A request for 2 layers gives 3 and is raised to 4, 6 gives 7, and 1 or fewer gives 8, unless
  // nlayer_thick is larger.
  s.nlayers = std::max({s.nlayers, s.nlayer_thick, min_layers});
  // fill_layer_thickness reads entry 1 for every input except the layer datasets, so the list must
  // not stay empty.
  if (s.layer_thickness.size() < 1) {
    s.layer_thickness = Array<float>(s.nlayers, s.layer_thick_default);
    s.nlayer_thick = std::max(s.nlayer_thick, 1);
  }
  // A single class gets this far only without a class card, as the check above refuses the other
  // case; the bed is then sized for five classes.
  if (s.nsed == 1) s.nsed = 5;
  const int nk = s.nsed, nl = s.nlayers;
  st.nsed = nk;
  st.nlayers = nl;
  st.db = Array2<float>(n, nl);
  st.db1 = Array2<float>(n, nl);
  st.dzk = Array2<float>(n, nk);
  // Raised to its minimum before the layers are filled, because the thickness of layer 2 is worked
  // out from it.
  s.mixing_thickness = std::max(s.mixing_thickness, s.mixing_min_thickness);
  fill_layer_thickness(grid, s, st.db);

  st.d35_cell = Array<float>(n);
  st.d50_cell = Array<float>(n);
  st.d90_cell = Array<float>(n);
  st.pbk = Array3<float>(n, nk, nl);
  st.pbk1 = Array2<float>(n, nk);
  st.pbk_exch = Array2<float>(n, nk);

  Array<float>& diameter = s.grain_diameter;
  Array<float>& limits = s.class_limits;
  // Holds references, so the sizes that automatic_classes assigns later are seen through it.
  const SizeClasses classes{diameter, limits};
  const bool dataset_method = s.bed_comp_input == BedComposition::d50_sigma ||
                              s.bed_comp_input == BedComposition::d16_d50_d84 ||
                              s.bed_comp_input == BedComposition::d35_d50_d90;
  SedDataset d50 = s.d50;
  if (d50.file.empty()) d50.file = grid_file;
  switch (s.bed_comp_input) {
    case BedComposition::d50_sigma:
      read_diameters(grid, d50, true, st.d50_cell);
      automatic_classes(grid, s, st.d50_cell, diameter, limits);
      check_classes(s, diameter, limits);
      GRAIN_STATS_CELLS_ALT(grid, classes, st.d50_cell, s.sed_std_dev, st.pbk);
      break;
    case BedComposition::d16_d50_d84: {
      // D16 and D84 serve only to find each cell's spread and stay local, while D50 is kept in the
      // state.
      Array<float> d16, d84;
      read_diameters(grid, s.d16, false, d16);
      read_diameters(grid, d50, false, st.d50_cell);
      read_diameters(grid, s.d84, true, d84);
      automatic_classes(grid, s, st.d50_cell, diameter, limits);
      check_classes(s, diameter, limits);
      FRACTIONS_FROM_D50(grid, classes, d16, st.d50_cell, d84, st.pbk);
      break;
    }
    case BedComposition::d35_d50_d90:
      read_diameters(grid, s.d35, false, st.d35_cell);
      read_diameters(grid, d50, false, st.d50_cell);
      read_diameters(grid, s.d90, true, st.d90_cell);
      automatic_classes(grid, s, st.d50_cell, diameter, limits);
      check_classes(s, diameter, limits);
      GRAIN_STATS_CELLS(grid, classes, st.d35_cell, st.d50_cell, st.d90_cell, st.pbk);
      break;
    case BedComposition::histogram: {
      double sum = 0.0;
      for (int k = 1; k <= std::min(nk, s.class_fractions.size()); ++k)
        sum += static_cast<double>(s.class_fractions(k));
      // The negated comparison refuses a zero, negative or NaN total before it is divided by.
      // Fractions of 2, 3 and 5 become 0.2, 0.3 and 0.5.
      if (s.class_fractions.size() < nk || !(sum > 0.0)) {
        quenlo::fatal_error(
            "ERROR: a HISTOGRAM bed needs SEDIMENT_SIZE_CLASS_FRACTIONS with one fraction per "
            "class and a positive sum");
      }
      for (int k = 1; k <= nk; ++k)
        s.class_fractions(k) = static_cast<float>(static_cast<double>(s.class_fractions(k)) / sum);
      for (int j = 1; j <= nl; ++j)
        for (int k = 1; k <= nk; ++k)
          for (int i = 1; i <= n; ++i) st.pbk(i, k, j) = s.class_fractions(k);
      break;
    }
    case BedComposition::fraction_dataset: SED_READ_FRACTIONS(grid, s, st.pbk); break;
  }
  // A histogram or fraction-dataset bed without a class card arrives here with no diameters. This
  // comes before check_classes, which would report too few classes instead.
  if (diameter.size() < 1) NO_GRAIN_SIZE_STOP();
  check_classes(s, diameter, limits);
  // Millimetres to metres.
  for (int k = 1; k <= nk; ++k) diameter(k) /= 1000.0f;
  for (int k = 1; k <= nk + 1; ++k) limits(k) /= 1000.0f;
  // Only the dataset inputs have read cell diameters in millimetres by now; the others have not
  // filled these fields.
  if (dataset_method) {
    for (int i = 1; i <= n; ++i) {
      st.d50_cell(i) /= 1000.0f;
      st.d35_cell(i) /= 1000.0f;
      st.d90_cell(i) /= 1000.0f;
    }
  }
  st.grain_diameter = diameter;
  st.class_limits = limits;
  st.class_limits_ln = Array<float>(nk + 1);
  // Taken after the scaling so that the logarithms match the limits in metres.
  for (int k = 1; k <= nk + 1; ++k) st.class_limits_ln(k) = std::log(limits(k));

  // No class is ever quite absent, so that the ratio of capacity to fraction stays defined.
  for (int j = 1; j <= nl; ++j)
    for (int k = 1; k <= nk; ++k)
      for (int i = 1; i <= n; ++i) st.pbk(i, k, j) = std::max(st.pbk(i, k, j), min_fraction);
  // The ghost copy comes next, so ghosts receive the layers and diameters as they stand after this
  // call.
  SEDPERCENT(grid, st);
  ghosts_copy_parent(grid, st);
  // These copies come after the ghost copy so that they hold the ghosts' final values too.
  for (int k = 1; k <= nk; ++k)
    for (int i = 1; i <= n; ++i) st.pbk1(i, k) = st.pbk(i, k, 1);
  for (int j = 1; j <= nl; ++j)
    for (int i = 1; i <= n; ++i) st.db1(i, j) = st.db(i, j);
  // A minimum mixing thickness of 0.05 with a default layer of 0.5 gives 0.125; from a minimum of
  // 0.2 upwards the default layer caps it.
  s.bed_layer_threshold = std::min(2.5f * s.mixing_min_thickness, s.layer_thick_default);
}

}  // namespace quenlo2d
