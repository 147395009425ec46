/*
 * Appends one time step of per-cell results to a dataset in a model-data file. The scalar and
 * vector entry points only wrap their arrays as a list of component pointers; both then run
 * through the same routine. That routine opens or creates the file and then the dataset, drops the
 * record if it must be later and is not, fills a buffer in file-cell order, writes it and closes
 * both. No handle is carried from one call to the next, so calls share state only through the file
 * itself.
 */
#include "datasets/cell_writer.hpp"

#include <array>
#include <vector>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "vexa/vexa.hpp"

namespace quenlo2d {

// Compares with the last entry of the stored times, so it relies on the records being in ascending
// order. Times that cannot be read count as no records. With a last record at 2.0 h, 2.00005 h
// gives false and 2.001 h gives true.
bool later_than_last_record(int dataset, double time) {
  constexpr double kSameTime = 1e-4;  // h
  int n = 0;
  if (VX_GET_DATASET_NUM_TIMES(dataset, n) < 0 || n < 1) return true;
  std::vector<double> times(static_cast<std::size_t>(n));
  if (VX_GET_DATASET_TIMES(dataset, n, times) < 0) return true;
  return time > times.back() + kSameTime;
}

bool OPEN_CREATE_DATASET(int file, const std::string& path, int components,
                         const DatasetAttributes& a, int& dataset) {
  // An existing group is accepted as it stands; `components` and the attributes only matter when
  // the dataset has to be created.
  if (VX_OPEN_GROUP(file, path, dataset) >= 0) return true;
  const int compression = a.compression ? 1 : 0;
  const int status =
      components == 1
          ? VX_CREATE_SCALAR_DATASET(file, path, a.units, a.time_units, compression, dataset)
          : VX_CREATE_VECTOR_DATASET(file, path, a.units, a.time_units, compression, dataset);
  if (status <= 0) return false;
  // The attributes describe the data; a dataset without them is still readable, so their
  // statuses do not stop the run.
  if (a.has_reference_time) VX_DATASET_REFTIME(dataset, a.reference_time);
  if (a.has_null_value) {
    VxScopedGroup properties;
    if (VX_CREATE_PROPERTY_GROUP(dataset, properties.reset()) >= 0) {
      const std::array<float, 1> null{kNullValue};
      VX_WRITE_PROPERTY_FLOAT(properties.id(), "nullvalue", 1, null, -1);
    }
  }
  if (components == 1) {
    VX_SCALAR_DATA_LOCATION(dataset, a.location_i);
  } else {
    if (a.local_coords) VX_VECTORS_IN_LOCAL_COORDS(dataset);
    VX_VECTOR_2D_DATA_LOCS(dataset, a.location_i, a.location_j);
  }
  return true;
}

void write_cell_dataset(const CellGrid& grid, const quenlo::Array<int>& idry,
                        const DatasetTarget& target, const std::string& name,
                        std::span<const quenlo::Array<float>* const> components,
                        std::string_view units, double output_time, bool all_cells) {
  // The whole path, however long, so that two long names never share a dataset.
  const std::string path = target.group_path + name;
  const std::string file_name = quenlo::to_path(target.file).string();
  VxScopedFile file;
  if (VX_OPEN_FILE(file_name, false, file.reset()) < 0)
    VX_CREATE_FILE(file_name, false, file.reset());
  VxScopedGroup dataset;
  const DatasetAttributes attributes{
      .units = units, .compression = target.compression, .reference_time = target.reference_time};
  const int nc = static_cast<int>(components.size());
  // The status of the file creation is not kept; its failure shows here as an id that is not
  // positive, and the dataset is then not attempted.
  if (file.id() <= 0 || !OPEN_CREATE_DATASET(file.id(), path, nc, attributes, dataset.reset())) {
    // The prompt does not show its message, so the console gets the file's name here.
    quenlo::log::console(" ERROR: cannot create " + path + " in " + target.file +
                         "; see QUENLO_DIAG.txt");
    quenlo::PRESS_RETURN_PROMPT("ERROR: See QUENLO_DIAG.txt");
    quenlo::log::diagnostic(" ERROR: COULD NOT CREATE DATASET - " + path);
    quenlo::log::flush();
    quenlo::stop_run("the dataset " + path + " cannot be created in " + target.file);
  }
  // This comes after the dataset is opened because the stored times are read from it. A dataset
  // just created has no records and so passes. The early return skips the checked closes at the
  // end.
  if (target.only_later && !name.ends_with("_Norm_Res") &&
      !later_than_last_record(dataset.id(), output_time))
    return;
  const int n = grid.grid_file_cells;
  // Starting from the null value means that the loop below only has to write the cells that have a
  // result.
  std::vector<float> buffer(static_cast<std::size_t>(n) * static_cast<std::size_t>(nc), kNullValue);
  for (int i = 1; i <= n; ++i) {
    const int c = grid.file_cell_index(i);
    // Index 0 marks a file cell without a computational cell, and it is tested first so that idry
    // is not read at 0.
    if (c == 0 || (!all_cells && idry(c) != 1)) continue;
    // Components are interleaved per cell: with two components, file cell 3 fills buffer positions
    // 4 and 5.
    for (int k = 0; k < nc; ++k)
      buffer[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(nc) +
             static_cast<std::size_t>(k)] = (*components[static_cast<std::size_t>(k)])(c);
  }
  const int status = nc == 1 ? VX_WRITE_SCALAR_TIMESTEP(dataset.id(), output_time, n, buffer)
                             : VX_WRITE_VECTOR_TIMESTEP(dataset.id(), output_time, n, nc, buffer);
  if (status < 0)
    quenlo::fatal_error("ERROR: could not write a time step of " + path + " to " + target.file);
  // The dataset is closed before the file that contains it, and both statuses are checked so that
  // a failed close stops the run.
  if (dataset.close() < 0 || file.close() < 0)
    quenlo::fatal_error("ERROR: could not close " + target.file + " after writing " + path);
}

void WRITE_SCALAR_DATASET(const CellGrid& grid, const quenlo::Array<int>& idry,
                          const DatasetTarget& target, const std::string& name,
                          const quenlo::Array<float>& values, std::string_view units,
                          double output_time, bool all_cells) {
  const std::array<const quenlo::Array<float>*, 1> c{&values};
  write_cell_dataset(grid, idry, target, name, c, units, output_time, all_cells);
}

void WRITE_VECTOR_DATASET(const CellGrid& grid, const quenlo::Array<int>& idry,
                          const DatasetTarget& target, const std::string& name,
                          const quenlo::Array<float>& values_x,
                          const quenlo::Array<float>& values_y, std::string_view units,
                          double output_time, bool all_cells) {
  const std::array<const quenlo::Array<float>*, 2> c{&values_x, &values_y};
  write_cell_dataset(grid, idry, target, name, c, units, output_time, all_cells);
}

}  // namespace quenlo2d
