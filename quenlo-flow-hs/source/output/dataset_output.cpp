/*
 * Writes time steps of grid data into model-data files, one record per call. Each record writer
 * opens or creates the file, then the dataset, adds its step and closes both again, so no handle
 * is kept between calls. The scalar and vector cell writers share write_cell_field, which first
 * cuts the dataset back with GET_LASTTIME; the radiation-stress writer leaves existing records
 * alone and skips a time that is not new. Failures to open, create or write end the run.
 */
#include "output/dataset_output.hpp"

#include <fmt/format.h>
#include <vector>

#include "cards/global_procedures.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {

namespace {

// The console points to the diagnostic file and waits for <RETURN>; the file gets the details.
[[noreturn]] void stop_with_diagnostic(const std::string& line) {
  stop_after_pressreturn("ERROR: See QUENLO_DIAG.txt", {" " + line});
}

// For a string of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
// is empty. Tabs are kept.
std::string trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

}  // namespace

int OPEN_OUTPUT_FILE(const std::string& file, const OutputConventions& conventions, int& file_id) {
  const std::string name = quenlo::to_path(trimmed(file)).string();
  // Opening comes first so that an existing file keeps its records; the grid group is made only on
  // the creation path below, never added to a file that was already there.
  if (VX_OPEN_FILE(name, false, file_id) >= 0) return file_id;
  const int status = VX_CREATE_FILE(name, false, file_id);
  if (status < 0) REPORT_VX_ERROR(status, name);
  if (!conventions.grid_datasets_name.empty()) {
    VxScopedGroup group;
    if (VX_CREATE_MULTI_DATASETS_GROUP(file_id, conventions.grid_datasets_name,
                                       conventions.grid_guid, group.reset()) < 0) {
      VX_CLOSE_FILE(file_id);
      quenlo::fatal_error(fmt::format("ERROR: {}: cannot create the group {}", name,
                                      conventions.grid_datasets_name));
    }
  }
  return file_id;
}

int OPEN_CREATE_DATASET(int parent, const std::string& path, DatasetKind kind,
                        const std::string& time_units, const OutputConventions& conventions,
                        int& dataset) {
  // A dataset that exists is returned as it stands: kind, time_units and conventions have no
  // effect on it.
  if (VX_OPEN_GROUP(parent, path, dataset) >= 0) return dataset;
  const bool vector = kind == DatasetKind::vector;
  const int status = vector
                         ? VX_CREATE_VECTOR_DATASET(parent, path, "none", time_units, 0, dataset)
                         : VX_CREATE_SCALAR_DATASET(parent, path, "none", time_units, 0, dataset);
  if (status <= 0) stop_with_diagnostic("ERROR: COULD NOT CREATE DATASET - " + trimmed(path));
  VX_DATASET_REFTIME(dataset, conventions.reference_julian);
  VxScopedGroup properties;
  // The null value is optional here: if the property group cannot be made, the dataset is still
  // used without it.
  if (VX_CREATE_PROPERTY_GROUP(dataset, properties.reset()) >= 0)
    VX_WRITE_PROPERTY_FLOAT(properties.id(), "nullvalue", 1, std::span<const float>(&null_value, 1),
                            -1);
  if (vector) {
    // Location 0 is the cell centre for both components; 3 and 4 put the x and y components on the
    // cell faces.
    VX_VECTORS_IN_LOCAL_COORDS(dataset);
    if (conventions.vectors_at_centres)
      VX_VECTOR_2D_DATA_LOCS(dataset, 0, 0);
    else
      VX_VECTOR_2D_DATA_LOCS(dataset, 3, 4);
  } else {
    VX_SCALAR_DATA_LOCATION(dataset, 0);
  }
  return dataset;
}

int OPEN_CREATE_GROUP(int parent, const std::string& path, int& group) {
  if (VX_OPEN_GROUP(parent, path, group) >= 0) return group;
  if (VX_CREATE_GENERIC_GROUP(parent, path, group) >= 0) return group;
  stop_with_diagnostic("ERROR: CANNOT CREATE " + trimmed(path) + " DATASET");
}

double GET_LASTTIME(int dataset, double t_hours) {
  int n = 0;
  if (VX_GET_DATASET_NUM_TIMES(dataset, n) < 0 || n <= 0) return -999.0;
  std::vector<double> times(static_cast<std::size_t>(n));
  if (VX_GET_DATASET_TIMES(dataset, n, times) < 0) return -999.0;
  // Counts the leading times not later than t_hours, which relies on ascending times. With 0, 1,
  // 2, 3 and t_hours 1.5, keep ends at 2, the dataset is cut to two steps and 1 is returned. If
  // the first time is already later, keep is 0 and the dataset is emptied.
  int keep = 0;
  while (keep < n && !(times[static_cast<std::size_t>(keep)] > t_hours)) ++keep;
  if (keep < n) VX_SET_DATASET_NUM_TIMES(dataset, keep);
  return keep > 0 ? times[static_cast<std::size_t>(keep - 1)] : -999.0;
}

// A name without a blank is used whole, since substr accepts npos. "Run1 test" with "Stats/Max"
// gives "Datasets/Run1/Stats/Max". The limit of 200 characters is applied before doubled
// separators are removed.
std::string stats_dataset_path(const std::string& name, const std::string& dataset_name) {
  std::string path =
      ("Datasets/" + name.substr(0, name.find(' ')) + "/" + trimmed(dataset_name)).substr(0, 200);
  // An empty component ("Datasets//Stats/…" from a label without a name) is read as HDF5 reads
  // a path, as one separator; the model-data library would stop at it instead.
  for (auto at = path.find("//"); at != std::string::npos; at = path.find("//", at))
    path.erase(at, 1);
  return path;
}

namespace {

// A null y selects a scalar field with one value per position; otherwise x and y are interleaved.
// Values are gathered by grid position, while the arrays are indexed by cell.
void write_cell_field(const std::string& solution_file, const OutputConventions& conventions,
                      const Cells& cells, const Array<double>& eta, double drying_depth,
                      double t_hours, const std::string& path, bool all_cells,
                      const Array<double>* x, const Array<double>* y) {
  const int components = y ? 2 : 1;
  std::vector<float> values(static_cast<std::size_t>(components * cells.npos), null_value);
  for (int p = 1; p <= cells.npos; ++p) {
    const int c = cells.grid_to_cell(p);
    // The test for cell 0 must come first, because 0 means no cell and must not index depth or
    // eta. With depth 0.50, eta -0.48 and drying_depth 0.05, the total of 0.02 leaves the null
    // value in place.
    if (c == 0 || (!all_cells && cells.depth(c) + eta(c) <= drying_depth)) continue;
    // Positions count from 1 and the buffer from 0: for a vector, position 3 fills elements 4 and
    // 5.
    const auto k = static_cast<std::size_t>(components) * static_cast<std::size_t>(p - 1);
    values[k] = static_cast<float>((*x)(c));
    if (y) values[k + 1] = static_cast<float>((*y)(c));
  }
  VxScopedFile file;
  OPEN_OUTPUT_FILE(solution_file, conventions, file.reset());
  VxScopedGroup dataset;
  OPEN_CREATE_DATASET(file.id(), path, y ? DatasetKind::vector : DatasetKind::scalar, "Hours",
                      conventions, dataset.reset());
  // A restarted run that writes this time again replaces the record there and any later one,
  // as the other outputs do, rather than adding a second record of the same time. Times closer
  // than `same_time` are one time (far below any time step).
  constexpr double same_time = 1e-6;  // h
  // Subtracting same_time makes the cut include a record at t_hours itself. With records at 0, 1,
  // 2 and t_hours 2, those at 0 and 1 stay and the new one follows them.
  GET_LASTTIME(dataset.id(), t_hours - same_time);
  const int status = y ? VX_WRITE_VECTOR_TIMESTEP(dataset.id(), t_hours, cells.npos, 2, values)
                       : VX_WRITE_SCALAR_TIMESTEP(dataset.id(), t_hours, cells.npos, values);
  // Closing by hand, dataset before file, lets the status of closing the file be tested as well as
  // that of the write.
  dataset.close();
  const int closed = file.close();
  if (status < 0 || closed < 0)
    quenlo::fatal_error(
        fmt::format("ERROR: {}: cannot write a time step of {}", trimmed(solution_file), path));
}

}  // namespace

void WRITE_SCAL_VEXA(const std::string& solution_file, const OutputConventions& conventions,
                     const Cells& cells, const Array<double>& eta, double drying_depth,
                     double t_hours, const std::string& name, const std::string& dataset_name,
                     bool all_cells, const Array<double>& values) {
  write_cell_field(solution_file, conventions, cells, eta, drying_depth, t_hours,
                   stats_dataset_path(name, dataset_name), all_cells, &values, nullptr);
}

void WRITE_VEC_VEXA(const std::string& solution_file, const OutputConventions& conventions,
                    const Cells& cells, const Array<double>& eta, double drying_depth,
                    double t_hours, const std::string& name, const std::string& dataset_name,
                    bool all_cells, const Array<double>& x_values, const Array<double>& y_values) {
  write_cell_field(solution_file, conventions, cells, eta, drying_depth, t_hours,
                   stats_dataset_path(name, dataset_name), all_cells, &x_values, &y_values);
}

// "Datasets/Run1/Velocity" becomes "Datasets/Run1/rad_stress"; a path without a slash gives just
// "rad_stress". The result is cut to 75 characters.
std::string rad_stress_path(const std::string& velocity_path) {
  const auto slash = velocity_path.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : velocity_path.substr(0, slash + 1);
  return (folder + "rad_stress").substr(0, 75);
}

void VEXA_STRESS_OUTPUT(double t_hours, std::span<const float> values,
                        const std::string& solution_file, const std::string& velocity_path,
                        const OutputConventions& conventions) {
  VxScopedFile file;
  OPEN_OUTPUT_FILE(solution_file, conventions, file.reset());
  VxScopedGroup dataset;
  const std::string path = rad_stress_path(velocity_path);
  OPEN_CREATE_DATASET(file.id(), path, DatasetKind::vector, "Hours", conventions, dataset.reset());
  // Starting below zero lets a record at time 0 into an empty dataset.
  double last = -1.0;
  int n = 0;
  if (VX_GET_DATASET_NUM_TIMES(dataset.id(), n) >= 0 && n > 0) {
    std::vector<double> times(static_cast<std::size_t>(n));
    if (VX_GET_DATASET_TIMES(dataset.id(), n, times) >= 0) last = times.back();
  }
  int status = 0;
  // A skipped record leaves status at 0, so it does not count as a failure. The values are x, y
  // pairs, hence half their number is the count of positions: 12 floats cover 6.
  if (t_hours > last)
    status = VX_WRITE_VECTOR_TIMESTEP(dataset.id(), t_hours, static_cast<int>(values.size() / 2), 2,
                                      values);
  dataset.close();
  const int closed = file.close();
  if (status < 0 || closed < 0)
    quenlo::fatal_error(
        fmt::format("ERROR: {}: cannot write a time step of {}", trimmed(solution_file), path));
}

void REPORT_VX_ERROR(int status, const std::string& file) {
  quenlo::fatal_error(
      fmt::format("ERROR CODE: {} -- CANNOT CREATE FILE \"{}\"", status, trimmed(file)));
}

}  // namespace flowhs
