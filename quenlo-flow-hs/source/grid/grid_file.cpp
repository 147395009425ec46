/*
 * Loads the per-position arrays of the grid from Vexa files, checking counts and values as they
 * come in. The bathymetry path leads the way: its first part names the grid group, which gives the
 * column and row edges, and their counts fix the number of positions the other arrays must match.
 * Latitude and vegetation may come from files of their own, and absent optional data is replaced
 * by constants. Failures that would leave the grid unusable end the run with a message. Grain
 * sizes are loaded by a separate call that needs the position count.
 */
#include "grid/grid_file.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "common/utility.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {

using quenlo::fatal_error;

// "A/B/C" gives "A/B"; a path without a slash comes back whole.
std::string path_before_last_slash(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(0, slash);
}

// "A/B/C" gives "A"; a path without a slash is its own top group.
std::string path_before_first_slash(const std::string& path) {
  const auto slash = path.find('/');
  return slash == std::string::npos ? path : path.substr(0, slash);
}

namespace {

// Names the file in the diagnostic log before the fatal message, and does not return, so callers
// need no path for carrying on.
[[noreturn]] void grid_error(const std::string& file, const std::string& what) {
  quenlo::log::diagnostic("ERROR: IN " + file);
  fatal_error("ERROR: " + file + ": " + what);
}

// A float or integer property of `group` (looked for in its own properties group first).
template <class T>
std::vector<T> read_property(int group, const std::string& name, const std::string& file) {
  // Kept at function scope because `location` may be this group's id until the values are read.
  // When there is no properties group, or it lacks the name, the lookup falls back to `group`
  // itself.
  VxScopedGroup properties;
  int location = group;
  if (VX_OPEN_PROPERTY_GROUP(group, properties.reset()) >= 0) {
    bool exists = false;
    if (VX_DOES_PROP_W_NAME_EXIST(properties.id(), name, exists) >= 0 && exists)
      location = properties.id();
  }
  int n = 0;
  // A count of 0 is fatal too, so callers always get at least one value; BUILD_CELLS reads the
  // first edge coordinate without testing for it.
  if (VX_GET_PROPERTY_NUMBER(location, name, n) < 0 || n <= 0)
    grid_error(file, "the property \"" + name + "\" cannot be read");
  std::vector<T> values(static_cast<std::size_t>(n));
  int status;
  if constexpr (std::is_same_v<T, int>)
    status = VX_READ_PROPERTY_INT(location, name, n, values);
  else
    status = VX_READ_PROPERTY_FLOAT(location, name, n, values);
  if (status < 0) grid_error(file, "the property \"" + name + "\" cannot be read");
  // Only floating-point values can be non-finite, so integers skip the check. Infinities are
  // rejected as well, and the reported place counts from 1.
  if constexpr (!std::is_same_v<T, int>)
    for (std::size_t k = 0; k < values.size(); ++k)
      if (!std::isfinite(values[k]))
        grid_error(file, "the property \"" + name + "\" holds a value that is not a number at " +
                             std::to_string(k + 1));
  return values;
}

std::vector<float> read_first_timestep(int file_id, const std::string& path, int npos,
                                       const std::string& file, const std::string& what) {
  VxScopedGroup dataset;
  if (VX_OPEN_GROUP(file_id, path, dataset.reset()) < 0)
    grid_error(file, "the " + what + " dataset (" + path + ") does not exist");
  std::vector<float> values(static_cast<std::size_t>(npos));
  int n = 0;
  // A count that was read but differs gets its own message with both numbers. If the count itself
  // cannot be read, the next test reports the dataset as unreadable.
  if (VX_GET_DATASET_NUMVALS(dataset.id(), n) >= 0 && n != npos)
    grid_error(file, "the " + what + " dataset (" + path + ") holds " + std::to_string(n) +
                         " values, but the grid has " + std::to_string(npos) + " cells");
  // Timesteps count from 1; later ones are ignored.
  if (n != npos || VX_READ_SCALAR_VALUES_TIMESTEP(dataset.id(), 1, npos, values) < 0)
    grid_error(file, "the " + what + " dataset (" + path + ") cannot be read");
  for (int p = 1; p <= npos; ++p)
    if (!std::isfinite(values[static_cast<std::size_t>(p - 1)]))
      grid_error(file, "the " + what + " dataset (" + path +
                           ") holds a value that is not a number at position " + std::to_string(p));
  return values;
}

}  // namespace

GridArrays READ_GRID_VEXA(const RunSettings& run, const HydroSettings& hydro, GridFileInfo& info) {
  GridArrays grid;
  const std::string& file = run.grid_file;
  VxScopedFile f;
  if (VX_OPEN_FILE(quenlo::to_path(file).string(), true, f.reset()) < 0)
    grid_error(
        file, "the grid file cannot be opened: " + VX_FILE_REFUSAL(quenlo::to_path(file).string()));

  info.datasets_path = path_before_last_slash(run.bathymetry_path);
  // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole path becomes
  // the name.
  info.datasets_name = info.datasets_path.substr(info.datasets_path.find_last_of('/') + 1);
  {
    VxScopedGroup datasets;
    // The identifier is optional: if the group or the GUID cannot be read, info.guid is left as it
    // was and loading goes on.
    if (VX_OPEN_GROUP(f.id(), info.datasets_path, datasets.reset()) >= 0) {
      std::string guid;
      if (VX_GET_DATASETS_SDO_GUID(datasets.id(), guid) >= 0) info.guid = guid;
    }
  }
  {
    // Opened only to prove that the path exists, so a wrong setting is reported by its name before
    // anything is read from the group.
    VxScopedGroup bathymetry;
    if (run.bathymetry_path.empty() ||
        VX_OPEN_GROUP(f.id(), run.bathymetry_path, bathymetry.reset()) < 0) {
      quenlo::log::console("Problem in " + file);
      const std::string line =
          "--The BATHYMETRY_DATASET path (" + run.bathymetry_path + ") does not exist";
      quenlo::log::console(line);
      quenlo::log::diagnostic("ERROR: IN " + file);
      quenlo::log::diagnostic(line);
      quenlo::fatal_error("ERROR: Check QUENLO_DIAG.txt");
    }
  }
  VxScopedGroup top;
  const std::string top_path = path_before_first_slash(run.bathymetry_path);
  if (VX_OPEN_GROUP(f.id(), top_path, top.reset()) < 0)
    grid_error(file, "the grid group (" + top_path + ") does not exist");
  grid.coords_i = read_property<float>(top.id(), "CoordsI", file);
  grid.coords_j = read_property<float>(top.id(), "CoordsJ", file);
  // Columns times rows; the arrays read after this are held to this count.
  const int npos = static_cast<int>(grid.coords_i.size() * grid.coords_j.size());

  std::string types_path = run.cell_types_path;
  const auto slash = types_path.find_last_of('/');
  const std::string types_name =
      slash == std::string::npos ? types_path : types_path.substr(slash + 1);
  // The setting may be a full path, a bare name or empty. "Grid/Mask" reads property Mask of group
  // Grid, "Mask" reads it from the top group, and an empty setting reads CellTypes from the top
  // group.
  types_path = slash == std::string::npos ? top_path : types_path.substr(0, slash);
  {
    VxScopedGroup types;
    if (VX_OPEN_GROUP(f.id(), types_path, types.reset()) < 0)
      grid_error(file, "the cell-type group (" + types_path + ") does not exist");
    grid.cell_types =
        read_property<int>(types.id(), types_name.empty() ? "CellTypes" : types_name, file);
  }
  // Must match before the types are used, since they are looked up by position.
  if (static_cast<int>(grid.cell_types.size()) != npos) {
    quenlo::log::diagnostic("MAPPING ERROR: Grid structure is not understood by this code");
    fatal_error("ERROR: " + file + ": " + std::to_string(grid.cell_types.size()) +
                " cell types for " + std::to_string(npos) +
                " positions\nERROR: See QUENLO_DIAG.txt");
  }
  // A grid without a computed cell leaves nothing to run.
  if (std::none_of(grid.cell_types.begin(), grid.cell_types.end(), [](int t) { return t > 0; }))
    grid_error(file, "no cell of " + types_path + "/" +
                         (types_name.empty() ? std::string("CellTypes") : types_name) +
                         " is computed (every cell type is 0 or less)");
  grid.bathymetry = read_first_timestep(f.id(), run.bathymetry_path, npos, file, "bathymetry");
  if (!run.manning_path.empty())
    grid.manning_n = read_first_timestep(f.id(), run.manning_path, npos, file, "Manning's n");
  else
    grid.manning_n.assign(static_cast<std::size_t>(npos), 0.0f);
  f.close();

  // NONE is matched in capitals here. Without a dataset every position gets the run's average
  // latitude.
  if (run.latitude_path != "NONE" && !run.latitude_path.empty()) {
    VxScopedFile lat_file;
    if (VX_OPEN_FILE(quenlo::to_path(run.latitude_file).string(), true, lat_file.reset()) < 0)
      fatal_error("ERROR: the latitude file " + run.latitude_file + " cannot be opened: " +
                  VX_FILE_REFUSAL(quenlo::to_path(run.latitude_file).string()));
    VxScopedGroup group;
    // The last part of the path is dropped, because the latitudes are the property "Lats" of the
    // enclosing group and not a dataset of their own.
    const std::string group_path = path_before_last_slash(run.latitude_path);
    if (VX_OPEN_GROUP(lat_file.id(), group_path, group.reset()) < 0)
      fatal_error("ERROR: " + run.latitude_file + ": the latitude group (" + group_path +
                  ") does not exist");
    grid.latitude = read_property<float>(group.id(), "Lats", run.latitude_file);
    if (static_cast<int>(grid.latitude.size()) != npos)
      fatal_error("ERROR: " + run.latitude_file +
                  ": \"Lats\" does not hold a latitude per position");
  } else {
    grid.latitude.assign(static_cast<std::size_t>(npos), static_cast<float>(run.average_latitude));
  }

  if (hydro.include_vegetation) {
    VxScopedFile veg;
    if (VX_OPEN_FILE(quenlo::to_path(hydro.stem_density_file).string(), true, veg.reset()) < 0) {
      quenlo::log::diagnostic("VEGETATION ERROR: Could not open file " + hydro.stem_density_file);
      fatal_error("ERROR: See QUENLO_DIAG.txt");
    }
    // Opened here so that a bad path gets a vegetation message in the diagnostic file;
    // read_first_timestep opens the dataset again for the values. Without vegetation the stem
    // density stays empty, which BUILD_CELLS accepts only when its vegetation option is off.
    VxScopedGroup check;
    if (VX_OPEN_GROUP(veg.id(), hydro.stem_density_path, check.reset()) < 0) {
      quenlo::log::diagnostic("VEGETATION ERROR: Invalid dataset path " + hydro.stem_density_path);
      fatal_error("ERROR: See QUENLO_DIAG.txt");
    }
    grid.stem_density = read_first_timestep(veg.id(), hydro.stem_density_path, npos,
                                            hydro.stem_density_file, "stem density");
  }
  return grid;
}

std::vector<float> READ_GRAIN_SIZES(const RunSettings& run, const TransportSettings& transport,
                                    int npos) {
  // NONE counts in any letter case here. The single grain size is used as it stands, without the
  // division applied to dataset values, so it must already be in metres.
  if (transport.d50_path.empty() || quenlo::UPPER_CASE(transport.d50_path) == "NONE")
    return std::vector<float>(static_cast<std::size_t>(npos),
                              static_cast<float>(transport.sediment_grain_size));
  const std::string& file = run.grid_file;
  VxScopedFile f;
  if (VX_OPEN_FILE(quenlo::to_path(file).string(), true, f.reset()) < 0)
    grid_error(
        file, "the grid file cannot be opened: " + VX_FILE_REFUSAL(quenlo::to_path(file).string()));
  std::vector<float> d50 = read_first_timestep(f.id(), transport.d50_path, npos, file, "D50");
  // A stored 0.2 becomes 0.0002 m.
  for (float& d : d50) d /= 1000.0f;  // the dataset holds millimetres
  return d50;
}

}  // namespace flowhs
