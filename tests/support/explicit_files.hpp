#pragma once
// Input files of the explicit program for tests: a grid file with its depth and Manning's n, a
// parameter file of boundary strings and curves, weather snapshots in the WIN/PRE text layout,
// and readers of the datasets a run writes.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quenlo::testing {

// nx × ny square cells of `size` metres in the group "Grid", with its datasets group
// "Grid/Datasets" holding "Depth" and "Manning".
struct ExplicitGrid {
  int nx = 0, ny = 0;
  double size = 100.0;  // m
  std::vector<float> depth, manning;
  std::vector<int> types;
};

void write_explicit_grid(const std::filesystem::path& file, const ExplicitGrid& grid);

// A tidal inlet of nx × ny square cells of `size` metres, in `folder`: every cell computed,
// Manning's n 0.022, the depth shoaling from 4 m at the mouth (the west column, the string
// "Strings/Mouth" of case_mp.h5) to 1.5 m at the head, on an uneven bed up to 0.3 m deeper when
// `uneven`; the grid file is case_grid.h5.
struct ExplicitInlet {
  int nx = 0, ny = 0;
  double size = 100.0;  // m
  bool uneven = true;
};
void write_explicit_inlet(const std::filesystem::path& folder, const ExplicitInlet& inlet);

// The cards that open such an inlet's card file: its grid, its parameter file, its mouth driven
// by an M2 tide of `amplitude` metres, 5 s steps, and a ramp of 0.05 days.
std::string explicit_inlet_cards(double amplitude);

// A group of a parameter file: "Cells" (grid ids; left out when empty) and float properties,
// such as "Times" and "WaterLevel", or the "Times", "Magnitude" and "Direction" of a wind curve.
struct ParameterGroup {
  std::string group;
  std::vector<int> ids;
  std::vector<std::pair<std::string, std::vector<float>>> properties;
};

void write_parameter_file(const std::filesystem::path& file,
                          const std::vector<ParameterGroup>& groups);

// Adds a dataset of the same value at every position for each record to a file (made when
// absent):
// scalar when `components` is 1, else a vector whose first component is the value and the
// others 0. Times in seconds.
void append_uniform_dataset(const std::filesystem::path& file, const std::string& path, int npos,
                            int components, const std::vector<float>& by_record,
                            const std::vector<double>& times);

// Appends one record at `time` (s) to the scalar dataset `name` in the top-level group `group` of
// a file, each made when absent: a hot-start record written by hand, say.
void append_scalar_record(const std::filesystem::path& file, const std::string& group,
                          const std::string& name, double time, const std::vector<float>& values);

// Every record of a scalar dataset of a model-data file, and its times.
std::vector<std::vector<float>> read_scalar_records(const std::filesystem::path& file,
                                                    const std::string& path,
                                                    std::vector<double>& times);

// Every record of a two-component vector dataset, components interleaved.
std::vector<std::vector<float>> read_vector_records(const std::filesystem::path& file,
                                                    const std::string& path);

// A 3 × 3 weather grid over a basin: columns at x = −100, 2500, 5100 m, rows at y = −100, 50,
// 200 m, as the points file lists them (rows outer).
inline const std::vector<double> weather_columns = {-100.0, 2500.0, 5100.0};
std::string weather_grid_points();

// A snapshot file on that grid: for each hour of 1 January 2005 one header and, per field, 3 × 3
// values that depend on the column only.
std::string weather_snapshots(const std::vector<int>& hours,
                              const std::vector<std::vector<float>>& fields_by_column);

}  // namespace quenlo::testing
