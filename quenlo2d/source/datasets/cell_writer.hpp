#pragma once
// Per-cell results as time steps of model-data datasets, in the grid file's cell order: cells of
// the grid file without a computational cell, and dry cells unless all cells are asked for, hold
// the null value -999. Each call opens the file (creating it when it cannot be opened), opens or
// creates the dataset, appends one time step and closes both again.
#include <span>
#include <string>
#include <string_view>

#include "common/array.hpp"
#include "grid/cell_grid.hpp"

namespace quenlo2d {

inline constexpr float kNullValue = -999.0f;

// What a dataset is created with; an existing dataset keeps what it was created with.
struct DatasetAttributes {
  std::string_view units;
  std::string_view time_units = "Hours";
  bool compression = false;
  bool has_reference_time = true;
  double reference_time = 0.0;  // Julian day
  bool has_null_value = true;   // a "nullvalue" property of kNullValue
  int location_i = 0, location_j = 0;
  bool local_coords = true;  // vectors along the grid's axes
};

// Whether a record at `time` (h) is later than the last one of the open dataset, within 1e-4 h;
// true for a dataset without records. A restarted run appends only such records, to the
// solution file as to the wave and roller files, so that no record is stored twice or out of
// order.
bool later_than_last_record(int dataset, double time);

// Opens the dataset group at `path` inside the open file, or creates it as a scalar
// (components 1) or vector (2) dataset with the attributes; false when neither works.
bool OPEN_CREATE_DATASET(int file, const std::string& path, int components,
                         const DatasetAttributes& attributes, int& dataset);

// Where a family of results goes: the file and the group every dataset lies under.
struct DatasetTarget {
  std::string file;
  std::string group_path;  // e.g. "Simulation/"
  bool compression = false;
  double reference_time = 0.0;  // Julian day
  // A restarted run adds a record only when it is later than the dataset's last one (within
  // 1e-4 h), so that no record is stored twice or out of order. The equation residuals, which
  // a breakdown dump stamps with iteration counts, are always written.
  bool only_later = false;
};

// One time step of a scalar dataset. `output_time` is stored unchanged (h). With `all_cells`
// false a dry cell (idry 0) holds the null value. A dataset that cannot be created stops the
// run, as does a failed write or close.
void WRITE_SCALAR_DATASET(const CellGrid& grid, const quenlo::Array<int>& idry,
                          const DatasetTarget& target, const std::string& name,
                          const quenlo::Array<float>& values, std::string_view units,
                          double output_time, bool all_cells);

// The same for a two-component dataset.
void WRITE_VECTOR_DATASET(const CellGrid& grid, const quenlo::Array<int>& idry,
                          const DatasetTarget& target, const std::string& name,
                          const quenlo::Array<float>& values_x,
                          const quenlo::Array<float>& values_y, std::string_view units,
                          double output_time, bool all_cells);

// Both of the above: one array per component.
void write_cell_dataset(const CellGrid& grid, const quenlo::Array<int>& idry,
                        const DatasetTarget& target, const std::string& name,
                        std::span<const quenlo::Array<float>* const> components,
                        std::string_view units, double output_time, bool all_cells);

}  // namespace quenlo2d
