#pragma once
// ASCII super-files: each result quantity as a set of three text files in the working directory,
// <case>_<set>.sup naming the other two, <case>_<set>.xy with one scatter point per active cell
// in world coordinates, and <case>_<set>.dat with one block of values per output time. The
// dataset file always ends in "ENDDS", which each new time step replaces and writes again, so
// the file is complete on disk between steps.
#include <string>
#include <string_view>
#include <vector>

#include "common/array.hpp"
#include "grid/cell_grid.hpp"
#include "state/flow_state.hpp"

namespace quenlo2d {

struct SuperFileSet {
  std::string_view name;
  int object_id = 0;  // links the dataset to its scatter points
  bool vector = false;
};

// What decides which sets a run creates.
struct SuperFileConditions {
  bool sediment_on = false;
  bool salinity_on = false;
  bool wave_active = false;
};

// The sets in creation order with their conditions applied.
std::vector<SuperFileSet> super_file_sets(const SuperFileConditions& conditions);

// The files of one set: the case name and the set name each cut at their first blank.
std::string super_file_name(const std::string& case_name, std::string_view set,
                            std::string_view extension);

// Creates every set of the run anew: super-file, scatter points and dataset header.
void SUP_INIT_ALL(const CellGrid& grid, const std::string& case_name, double reference_julian,
                  const SuperFileConditions& conditions);

void SUP_WRITE_SUPER(const std::string& case_name, std::string_view set);
void SUP_WRITE_XY(const CellGrid& grid, const std::string& case_name, int object_id,
                  std::string_view set);
void SUP_DAT_HEADER_SCALAR(const std::string& case_name, int object_id, std::string_view set,
                           int count, double reference_julian);
void SUP_DAT_HEADER_VECTOR(const std::string& case_name, int object_id, std::string_view set,
                           int count, double reference_julian);

// One time step of a scalar set: the values of the active cells.
void SUP_WRITE_SCALAR(const CellGrid& grid, const std::string& case_name,
                      const quenlo::Array<float>& values, std::string_view set, double time_hours);

// One time step of a vector set, turned from the grid's axes to the world's.
void SUP_WRITE_VECTOR(const CellGrid& grid, const std::string& case_name,
                      const quenlo::Array<float>& x, const quenlo::Array<float>& y,
                      std::string_view set, double time_hours);

// The step of the older input route: eddy viscosity, level, velocity and depth.
void SUP_WRITE_STEP(const CellGrid& grid, const std::string& case_name, const FlowState& flow,
                    double time_hours, quenlo::Array<float>& scratch);

}  // namespace quenlo2d
