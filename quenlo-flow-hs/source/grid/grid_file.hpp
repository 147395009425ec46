#pragma once
// Reading the explicit grid from its model-data file: column and row edges, cell types,
// bathymetry, Manning's n, latitudes and the vegetation stem density.

#include <string>
#include <vector>

#include "grid/cell_map.hpp"
#include "state/settings.hpp"

namespace flowhs {

struct GridFileInfo {
  std::string datasets_path;  // group holding the bathymetry dataset
  std::string datasets_name;  // its last component
  std::string guid;           // the group's GUID, empty when it has none
};

// Fatal when the bathymetry, the sizes or the vegetation cannot be read.
GridArrays READ_GRID_VEXA(const RunSettings& run, const HydroSettings& hydro, GridFileInfo& info);

// The median grain size of every grid position, m: the D50_DATASET of the grid file (held in
// millimetres) or, without one, the constant grain size. Fatal when the dataset cannot be read.
std::vector<float> READ_GRAIN_SIZES(const RunSettings& run, const TransportSettings& transport,
                                    int npos);

// The group part of a dataset path: up to its last "/" (exclusive), or up to its first.
std::string path_before_last_slash(const std::string& path);
std::string path_before_first_slash(const std::string& path);

}  // namespace flowhs
