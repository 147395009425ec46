#pragma once
// The set-up of a graded bed: the size classes, the stack of bed layers with the mixing layer on
// top, and the class fractions of every layer from the chosen composition input.
#include <string>

#include "grid/cell_grid.hpp"
#include "sediment/sediment_settings.hpp"
#include "sediment/sediment_state.hpp"

namespace quenlo2d {

// Fixes the classes (diameters and limits in metres afterwards), the layer count (at least four)
// and thicknesses, and the fractions of every layer, with the start-of-step copies and the
// characteristic diameters of the mixing layer. Every fraction is at least 1e-20. Sizes and
// fills nsed, nlayers, grain_diameter, class_limits(_ln), pbk, pbk1, db, db1, dzk, pbk_exch and
// the d35/d50/d90 cell fields of `st`; ghost cells copy their parent cell.
void GRADED_BED_INIT(const CellGrid& grid, const std::string& grid_file, SedimentSettings& s,
                     SedimentState& st);

// The thickness of each layer from the datasets "<stem> (n)" of the layer file: dataset 1 less
// the mixing layer below the mixing layer, dataset n in layer n + 1. A missing first dataset is
// an ERROR; a deeper layer without data copies the one above.
void SED_READ_LAYERS(const CellGrid& grid, const SedimentSettings& s, Array2<float>& db);

// The fraction of class k in layer n from the dataset "<stem> k (n)" of the fraction file, as
// read. A missing dataset of the first layer is an ERROR; a deeper one copies the layer above,
// and so does the bottom layer, which no dataset names.
void SED_READ_FRACTIONS(const CellGrid& grid, const SedimentSettings& s, Array3<float>& pbk);

// A grain-size dataset of the cells, read in millimetres; a missing one stops the run, with the
// closing advice when `closing`.
void READ_DIAMETER_DATASET(const CellGrid& grid, const SedDataset& d, bool closing,
                           Array<float>& values);

// Stops the run: no card and no dataset gives the bed a grain size.
[[noreturn]] void NO_GRAIN_SIZE_STOP();

// The names of those datasets.
std::string layer_dataset_name(const std::string& stem, int layer);
std::string fraction_dataset_name(const std::string& stem, int k, int layer);

}  // namespace quenlo2d
