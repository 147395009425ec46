#pragma once
// Datasets of the explicit program's model-data outputs: opening or creating them with the
// program's conventions (units "none", the run's reference time, a "nullvalue" of −999, vector
// components tagged as grid-relative at the faces or the centres), cell fields written over every
// grid position, the radiation-stress record beside the velocities, and the cut of a dataset back
// to a time when a restarted run writes again.

#include <span>
#include <string>

#include "state/cells.hpp"

namespace flowhs {

inline constexpr float null_value = -999.0f;  // positions without a cell, and dry cells

// How a new output file and its new datasets are made.
struct OutputConventions {
  double reference_julian = 0.0;    // the run's reference time (Julian day)
  bool vectors_at_centres = false;  // VECTOR_OUTPUT_AT_CENTERS: components at centres, not faces
  std::string grid_datasets_name;   // the grid's multi-datasets group, made in a new file
  std::string grid_guid;            // and its GUID
};

enum class DatasetKind : int { scalar = 1, vector = 2 };

// Opens `file` for writing, or creates it with the grid's multi-datasets group and GUID. A file
// that can be neither opened nor created is an ERROR.
int OPEN_OUTPUT_FILE(const std::string& file, const OutputConventions& conventions, int& file_id);

// Opens the dataset group at `path` below `parent`, or creates it. A dataset that can be neither
// is an ERROR ("COULD NOT CREATE DATASET - " in the diagnostic file).
int OPEN_CREATE_DATASET(int parent, const std::string& path, DatasetKind kind,
                        const std::string& time_units, const OutputConventions& conventions,
                        int& dataset);

// Opens the group at `path` below `parent`, or creates it as a generic group; ERROR otherwise.
int OPEN_CREATE_GROUP(int parent, const std::string& path, int& group);

// Cuts the dataset back to its time steps not later than t (hours) and returns the last one kept,
// or −999 when none is.
double GET_LASTTIME(int dataset, double t_hours);

// "Datasets/" + `name` up to its first blank + "/" + `dataset_name`.
std::string stats_dataset_path(const std::string& name, const std::string& dataset_name);

// One time step (`t_hours`) of a cell field over every grid position of the solution file:
// −999 without a cell, and, unless `all_cells`, where the total depth is at most `drying_depth`.
// A record the dataset holds at that time or later is replaced.
void WRITE_SCAL_VEXA(const std::string& solution_file, const OutputConventions& conventions,
                     const Cells& cells, const Array<double>& eta, double drying_depth,
                     double t_hours, const std::string& name, const std::string& dataset_name,
                     bool all_cells, const Array<double>& values);
void WRITE_VEC_VEXA(const std::string& solution_file, const OutputConventions& conventions,
                    const Cells& cells, const Array<double>& eta, double drying_depth,
                    double t_hours, const std::string& name, const std::string& dataset_name,
                    bool all_cells, const Array<double>& x_values, const Array<double>& y_values);

// The "rad_stress" dataset beside the velocity dataset at `velocity_path`.
std::string rad_stress_path(const std::string& velocity_path);

// Appends one record of the radiation stress (x, y of every grid position) at `t_hours`, unless
// the dataset already holds that time or a later one.
void VEXA_STRESS_OUTPUT(double t_hours, std::span<const float> values,
                        const std::string& solution_file, const std::string& velocity_path,
                        const OutputConventions& conventions);

// A file that could not be created: the library's status and the name, then the run ends.
[[noreturn]] void REPORT_VX_ERROR(int status, const std::string& file);

}  // namespace flowhs
