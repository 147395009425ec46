#pragma once
// One time step of a cell dataset of a model-data file, put on the computational cells through
// the grid file's cell ids. Only cells that a file cell maps to are written; ghosts and every
// other cell keep their values, and on a failure nothing changes. A failure is reported on the
// console and in the diagnostic file and returned as a negative status; the run goes on.
#include <string>

#include "common/array.hpp"
#include "grid/cell_grid.hpp"

namespace quenlo2d {

// The line of a dataset that its file does not hold, before the caller's fall-back.
inline constexpr const char* kInvalidPathText = " WARNING: Invalid dataset path ";

// A dataset or file name as the readers' messages show it: its first 50 characters, blank-filled.
std::string shown_name(const std::string& name);

// The number of time steps of a dataset, or a negative status when the file cannot be opened or
// holds no dataset at `path`. Says nothing.
int DATASET_TIME_STEPS(const std::string& file, const std::string& path);

// The first time step of a scalar dataset.
int READ_SCAL_DATASET(const CellGrid& grid, const std::string& file, const std::string& path,
                      quenlo::Array<float>& values);

// Time step `step` (from 1) of a scalar dataset, and its stored time.
int READ_SCAL_DATASET_AT(const CellGrid& grid, const std::string& file, const std::string& path,
                         int step, quenlo::Array<float>& values, float& time);

// What a dataset that starts or sets a field does with a cell that holds a null value (-999, or
// the dataset's own "nullvalue" property): `fill` gives it the mean of its neighbours that hold
// a value, spreading cell by cell, with a WARNING of the count; `refuse` stops the run with an
// ERROR naming the dataset. A null value is never taken as a number.
enum class NullValues { fill, refuse };

// The first time step of a scalar dataset that starts a field; null values as `nulls` says.
// The grid's cells must be connected.
int READ_START_DATASET(const CellGrid& grid, const std::string& file, const std::string& path,
                       NullValues nulls, quenlo::Array<float>& values);

// The first time step of a two-component dataset.
int READ_VEC_DATASET(const CellGrid& grid, const std::string& file, const std::string& path,
                     quenlo::Array<float>& values_x, quenlo::Array<float>& values_y);

// Time step `step` of a two-component dataset, and its stored time.
int READ_VEC_DATASET_AT(const CellGrid& grid, const std::string& file, const std::string& path,
                        int step, quenlo::Array<float>& values_x, quenlo::Array<float>& values_y,
                        float& time);

}  // namespace quenlo2d
