/*
 * Builds small input cases for tests through the VX calls and as plain text, and reads the
 * datasets of a run back. The inlet builder fills a grid description for the grid writer and sends
 * the cell ids of its mouth to the parameter-file writer; the card text then refers to both files
 * by the same fixed names. Both appenders open a file or create it, so one file can be built up
 * over several calls. The weather points and snapshots share one point order, columns running
 * fastest, and must be changed together.
 */
#include "explicit_files.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "vexa/vexa.hpp"
#include "weather_files.hpp"

namespace quenlo::testing {

namespace {

// ASSERT_GE needs a void function and leaves only this one: a negative status marks the test as
// failed, but the caller carries on with its next call.
void check(int status, const std::string& what) { ASSERT_GE(status, 0) << what; }

}  // namespace

// `types`, `depth` and `manning` must each hold nx·ny values, since n is passed as their length
// whatever their real size.
void write_explicit_grid(const std::filesystem::path& file, const ExplicitGrid& g) {
  VxScopedFile f;
  check(VX_CREATE_FILE(file.string(), true, f.reset()), "create grid file");
  VxScopedGroup grid, props;
  check(VX_CREATE_GROUP_FOR_GRID(f.id(), "Grid", grid.reset()), "grid group");
  check(VX_CREATE_PROPERTY_GROUP(grid.id(), props.reset()), "grid properties");
  std::vector<float> ci, cj;
  // The coordinates start at one cell size, not at 0: three cells of 100 m give 100, 200, 300.
  for (int i = 1; i <= g.nx; ++i) ci.push_back(static_cast<float>(i * g.size));
  for (int j = 1; j <= g.ny; ++j) cj.push_back(static_cast<float>(j * g.size));
  check(VX_WRITE_PROPERTY_FLOAT(props.id(), "CoordsI", g.nx, ci, -1), "CoordsI");
  check(VX_WRITE_PROPERTY_FLOAT(props.id(), "CoordsJ", g.ny, cj, -1), "CoordsJ");
  const int n = g.nx * g.ny;
  check(VX_WRITE_PROPERTY_INT(props.id(), "CellTypes", n, g.types, -1), "CellTypes");
  VxScopedGroup datasets;
  check(VX_CREATE_MULTI_DATASETS_GROUP(grid.id(), "Datasets", "GUID-OF-THE-GRID", datasets.reset()),
        "datasets group");
  // The pairs hold pointers, so the fields are not copied. Each dataset gets a single record at
  // time 0.
  for (auto [name, values] : {std::pair{"Depth", &g.depth}, std::pair{"Manning", &g.manning}}) {
    VxScopedGroup d;
    check(VX_CREATE_SCALAR_DATASET(datasets.id(), name, "m", "Hours", -1, d.reset()), name);
    check(VX_WRITE_SCALAR_TIMESTEP(d.id(), 0.0, n, *values), name);
  }
}

void write_explicit_inlet(const std::filesystem::path& folder, const ExplicitInlet& inlet) {
  ExplicitGrid g{.nx = inlet.nx, .ny = inlet.ny, .size = inlet.size};
  const int n = inlet.nx * inlet.ny;
  g.types.assign(static_cast<std::size_t>(n), 1);
  g.manning.assign(static_cast<std::size_t>(n), 0.022f);
  for (int p = 0; p < n; ++p) {
    // p % nx is the column, so depth changes only along a row: with nx = 11, column 5 gets 4 −
    // 2.5·5/10 = 2.75 m. nx must be at least 2, or the divisor is 0.
    float depth = 4.0f - 2.5f * static_cast<float>(p % inlet.nx) / static_cast<float>(inlet.nx - 1);
    // A repeatable scatter instead of random numbers, so that every run gets the same bed. The
    // remainder lies in 0..99 and adds 0 to 0.3 m: cell 0 gives 13, about 0.04 m, and cell 1 gives
    // 32, about 0.1 m.
    if (inlet.uneven) depth += 0.3f * static_cast<float>((p * 7919 + 13) % 100) / 99.0f;
    g.depth.push_back(depth);
  }
  write_explicit_grid(folder / "case_grid.h5", g);
  std::vector<int> mouth;
  // Cell ids count from 1 along the rows: with nx = 20 the west column is 1, 21, 41.
  for (int j = 1; j <= inlet.ny; ++j) mouth.push_back((j - 1) * inlet.nx + 1);
  write_parameter_file(folder / "case_mp.h5",
                       {{.group = "Strings/Mouth", .ids = mouth, .properties = {}}});
}

// The amplitude is written with one decimal, so 0.54 becomes 0.5. The text sets no run length and
// ends in a newline, so a test can append its own cards directly.
std::string explicit_inlet_cards(double amplitude) {
  return fmt::format(R"(QUENLO_PARAMETERS 3.5
GRID_FILE "case_grid.h5"
BATHYMETRY_DATASET "case_grid.h5" "Grid/Datasets/Depth"
MANNINGS_N_DATASET "case_grid.h5" "Grid/Datasets/Manning"
GRID_CELL_TYPES "Grid/PROPERTIES/CellTypes"
PARAMS_FILE "case_mp.h5"
TIDAL_CELLSTRING "case_mp.h5" "Strings/Mouth"
TIDAL_CONSTITUENTS_BEGIN
M2 {:.1f} 0.0
TIDAL_CONSTITUENTS_END
HYDRO_TIMESTEP 5
DURATION_RAMP 0.05
)",
                     amplitude);
}

void write_parameter_file(const std::filesystem::path& file,
                          const std::vector<ParameterGroup>& groups) {
  VxScopedFile f;
  check(VX_CREATE_FILE(file.string(), true, f.reset()), "create parameter file");
  for (const ParameterGroup& s : groups) {
    VxScopedGroup g;
    check(VX_CREATE_GENERIC_GROUP(f.id(), s.group, g.reset()), s.group);
    if (!s.ids.empty())
      check(VX_WRITE_PROPERTY_INT(g.id(), "Cells", static_cast<int>(s.ids.size()), s.ids, -1),
            "Cells");
    for (const auto& [name, values] : s.properties)
      check(VX_WRITE_PROPERTY_FLOAT(g.id(), name, static_cast<int>(values.size()), values, -1),
            name);
  }
}

// Always creates the dataset, so `path` should be new to the file. `by_record` needs at least as
// many values as `times`.
void append_uniform_dataset(const std::filesystem::path& file, const std::string& path, int npos,
                            int components, const std::vector<float>& by_record,
                            const std::vector<double>& times) {
  VxScopedFile f;
  if (std::filesystem::exists(file))
    check(VX_OPEN_FILE(file.string(), false, f.reset()), file.string());
  else
    check(VX_CREATE_FILE(file.string(), true, f.reset()), file.string());
  VxScopedGroup d;
  if (components == 1)
    check(VX_CREATE_SCALAR_DATASET(f.id(), path, "none", "Seconds", 0, d.reset()), path);
  else
    check(VX_CREATE_VECTOR_DATASET(f.id(), path, "none", "Seconds", 0, d.reset()), path);
  for (std::size_t r = 0; r < times.size(); ++r) {
    std::vector<float> values(static_cast<std::size_t>(components * npos), 0.0f);
    // Components are interleaved: two components at three positions with value 7 give 7 0 7 0 7 0.
    for (int p = 0; p < npos; ++p) values[static_cast<std::size_t>(components * p)] = by_record[r];
    if (components == 1)
      check(VX_WRITE_SCALAR_TIMESTEP(d.id(), times[r], npos, values), path);
    else
      check(VX_WRITE_VECTOR_TIMESTEP(d.id(), times[r], npos, components, values), path);
  }
  // The dataset is closed before its file, and the file explicitly, so that the status of the
  // close is checked too.
  d.close();
  check(f.close(), file.string());
}

void append_scalar_record(const std::filesystem::path& file, const std::string& group,
                          const std::string& name, double time, const std::vector<float>& values) {
  VxScopedFile f;
  if (std::filesystem::exists(file))
    check(VX_OPEN_FILE(file.string(), false, f.reset()), file.string());
  else
    check(VX_CREATE_FILE(file.string(), true, f.reset()), file.string());
  VxScopedGroup g, d;
  // A negative status from opening is not a failure here: it selects creation. Later calls find
  // the group and dataset and add their record to them.
  if (VX_OPEN_GROUP(f.id(), group, g.reset()) < 0)
    check(VX_CREATE_GENERIC_GROUP(f.id(), group, g.reset()), group);
  if (VX_OPEN_GROUP(g.id(), name, d.reset()) < 0)
    check(VX_CREATE_SCALAR_DATASET(g.id(), name, "none", "Seconds", 0, d.reset()), name);
  check(VX_WRITE_SCALAR_TIMESTEP(d.id(), time, static_cast<int>(values.size()), values), name);
  d.close();
  g.close();
  check(f.close(), file.string());
}

namespace {

// Every record of a dataset of one or two components, and its times.
std::vector<std::vector<float>> read_records(const std::filesystem::path& file,
                                             const std::string& path, int components,
                                             std::vector<double>& times) {
  // EXPECT is used because ASSERT cannot stand in a function that returns a value; reading goes on
  // after a failure.
  VxScopedFile f;
  EXPECT_GE(VX_OPEN_FILE(file.string(), true, f.reset()), 0) << file;
  VxScopedGroup d;
  EXPECT_GE(VX_OPEN_GROUP(f.id(), path, d.reset()), 0) << path;
  // Starting from 0 gives an empty result if a failed query leaves the counts untouched.
  int nt = 0, nv = 0;
  VX_GET_DATASET_NUM_TIMES(d.id(), nt);
  VX_GET_DATASET_NUMVALS(d.id(), nv);
  times.assign(static_cast<std::size_t>(nt), 0.0);
  VX_GET_DATASET_TIMES(d.id(), nt, times);
  std::vector<std::vector<float>> values(static_cast<std::size_t>(nt));
  // The library's time steps count from 1, the vector from 0. Each record is sized before the
  // read: 60 positions of two components need 120 floats.
  for (int t = 1; t <= nt; ++t) {
    auto& v = values[static_cast<std::size_t>(t - 1)];
    v.resize(static_cast<std::size_t>(components * nv));
    if (components == 1)
      VX_READ_SCALAR_VALUES_TIMESTEP(d.id(), t, nv, v);
    else
      VX_READ_VECTOR_VALUES_TIMESTEP(d.id(), t, nv, components, v);
  }
  return values;
}

}  // namespace

std::vector<std::vector<float>> read_scalar_records(const std::filesystem::path& file,
                                                    const std::string& path,
                                                    std::vector<double>& times) {
  return read_records(file, path, 1, times);
}

std::vector<std::vector<float>> read_vector_records(const std::filesystem::path& file,
                                                    const std::string& path) {
  // Needed by the shared reader, then dropped.
  std::vector<double> times;
  return read_records(file, path, 2, times);
}

std::string weather_grid_points() {
  std::string text;
  // x runs fastest: the first three lines have y = −100, the fourth is "-100 50".
  for (double y : {-100.0, 50.0, 200.0})
    for (double x : weather_columns) text += fmt::format("{} {}\n", x, y);
  return text;
}

std::string weather_snapshots(const std::vector<int>& hours,
                              const std::vector<std::vector<float>>& fields_by_column) {
  std::string text = "Oceanweather snapshots\n";
  for (int hour : hours) {
    text += ow_header(3, 3, hour);
    for (const auto& by_column : fields_by_column) {
      std::vector<float> values;
      // k % 3 is the column in the order of the points file, so {1, 2, 3} is written as 1 2 3 1 2
      // 3 1 2 3. Each field needs at least three values.
      for (int k = 0; k < 9; ++k) values.push_back(by_column[static_cast<std::size_t>(k % 3)]);
      text += ow_field(values);
    }
  }
  return text;
}

}  // namespace quenlo::testing
