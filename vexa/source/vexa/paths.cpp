// Geometric paths: the positions of a fixed or growing set of moving points, one time step at a
// time, in "Locations" [T, P, 3] beside "Times" [T], with running minima and maxima of each
// coordinate ("GeompathMins", "GeompathMaxs"). A path first written at a later step holds the null
// value at the earlier ones; the number of paths never shrinks.
#include <algorithm>
#include <array>
#include <limits>
#include <set>

#include "vexa/detail/geometry.hpp"

using namespace vexa::detail;

namespace {

// vxCreateGeometricPathGroup gives the group this type.
constexpr const char* kPathsType = "GEOMETRIC PATHS";
constexpr const char* kGuid = "Guid";
constexpr const char* kCompression = "GeompathCompression";
constexpr const char* kNullValue = "GeompathNullvalue";
constexpr const char* kTimes = "Times";
constexpr const char* kLocations = "Locations";
constexpr const char* kMins = "GeompathMins";
constexpr const char* kMaxs = "GeompathMaxs";
constexpr int kDimensionality = 3;  // x, y, z of every position
// "Times" grows by one value a step, so ten steps share a chunk instead of each taking its own.
constexpr hsize_t kTimesChunk = 10;
// Chunk length along the path dimension of "Locations"; 50 paths at one step occupy three chunks.
constexpr hsize_t kPathsChunk = 20;

// Pushes the message and hands the status back unchanged, so a check can report and return in one
// statement.
int fail(const char* message, int status) {
  vxpPushErrorMessage(message);
  return status;
}

// The shape of "Times" or "Locations": HDF5's status when missing, −4101 when not simple, −1 for
// another rank.
int path_shape(hid_t group, const char* name, int rank, std::vector<hsize_t>& dims) {
  OwnedDataset dataset;
  {
    // A missing dataset is an ordinary answer here, so only the open is done under QuietErrors;
    // the block ends its scope before the calls that follow.
    QuietErrors quiet;
    dataset.reset(H5Dopen2(group, name, H5P_DEFAULT));
  }
  if (!dataset.ok()) return status_of(dataset.get());
  OwnedSpace space(H5Dget_space(dataset.get()));
  if (!space.ok()) return status_of(space.get());
  // HDF5 answers 0 for a space that isn't simple and a negative value for a failed query; both are
  // refused.
  if (H5Sis_simple(space.get()) <= 0) return VX_ERR_SPACE_NOT_SIMPLE;
  int stored_rank = 0;
  std::vector<hsize_t> maxdims;
  // vxpGetDataspaceInfo returns the rank, or a negative value on failure, so one comparison
  // rejects both cases.
  if (vxpGetDataspaceInfo(space.get(), stored_rank, dims, maxdims) != rank) return -1;
  return 0;
}

// Overwrites an existing attribute of doubles in place.
int overwrite_doubles(hid_t group, const char* name, const double* values) {
  // H5Awrite needs an attribute that already exists, so this serves the later steps only; the
  // first step creates the attributes with vxpWriteAttributeDouble.
  OwnedAttribute attribute(H5Aopen(group, name, H5P_DEFAULT));
  if (!attribute.ok()) return status_of(attribute.get());
  return status_of(H5Awrite(attribute.get(), H5T_NATIVE_DOUBLE, values));
}

// Every negative setting becomes −1, while 0 and above pass through as the level.
int deflate_level(int compression) { return compression < 0 ? -1 : compression; }

}  // namespace

// Stores the settings that the first vxWriteParticleTimestep reads back: the compression for both
// datasets and the null value for the fill of "Locations". On success the open group belongs to
// the caller.
int vxCreateGeometricPathGroup(hid_t location, std::string_view path, std::string_view guid,
                               int compression, hid_t& group, double null_value) {
  int status = vxpCreateGroup(location, path, kPathsType, group);
  if (status < 0) return fail("Failure creating Geometric Path Group", status);
  // Once the group is open, each failure must release it. The id is also invalidated, so the
  // caller can't use or close a stale one.
  auto refuse = [&group](const char* message, int refusal) {
    H5Gclose(group);
    group = H5I_INVALID_HID;
    return fail(message, refusal);
  };
  if ((status = vxpWriteStringDataset(group, kGuid, guid)) < 0) {
    return refuse("Failure writing GUID for Geometric Path Group", status);
  }
  if ((status = vxpWriteAttributeInt(group, kCompression, 1, &compression)) < 0) {
    return refuse("Failure writing compression type for Geometric Path Group", status);
  }
  if ((status = vxpWriteAttributeDouble(group, kNullValue, 1, &null_value)) < 0) {
    return refuse("Failure writing NULLVALUE for Geometric Path Group", status);
  }
  return 0;
}

// Every check comes before the first write, so a refused step leaves the group as it was.
int vxWriteParticleTimestep(hid_t group, int dimensionality, double time, int num_paths,
                            const double* locations) {
  // Also guards the conversion to the unsigned hsize_t below, where a negative count would turn
  // into a huge one.
  if (num_paths < 1) return fail("Error-Trying to save a timestep with 0 Geometric Paths", -1);
  // The two datasets are tested separately, and each decides by itself between being created and
  // being appended to.
  const bool has_times = link_exists(group, kTimes);
  const bool has_locations = link_exists(group, kLocations);
  int compression = -1;
  // Read even when both datasets exist, so a group without this attribute is refused at every
  // step.
  int status = vxpReadAttributeInt(group, kCompression, 1, &compression);
  if (status < 0) return status;
  if (dimensionality != kDimensionality) {
    return fail("Error-Can't get Geometric Paths data info", -1);
  }
  const auto paths = static_cast<hsize_t>(num_paths);
  const auto width = static_cast<hsize_t>(kDimensionality);
  double null_value = 0;
  std::vector<hsize_t> dims;
  if (!has_locations) {
    // The null value matters only when "Locations" is created, since the dataset then keeps it as
    // its fill value. It is read here, ahead of the writes, so that a failure changes nothing.
    status = vxpReadAttributeDouble(group, kNullValue, 1, &null_value);
    if (status < 0) return fail("Error-Unable to read Geometric Path NullValue", status);
  } else {
    status = path_shape(group, kLocations, 3, dims);
    if (status == VX_ERR_SPACE_NOT_SIMPLE)
      return fail("Error-Geometric Paths data is not simple", -1);
    if (status < 0 || dims[2] != width)
      return fail("Error-Can't get Geometric Paths data info", -1);
    // With 10 paths stored, a step of 10 or 12 is accepted and one of 8 is refused. A shorter step
    // would not fill its row.
    if (paths < dims[1]) return fail("Error-Can't reduce the number of Geometric Paths", -1);
  }
  const bool has_mins = attribute_exists(group, kMins);
  // The two attributes must be both present or both absent, because the single flag later chooses
  // between creating and overwriting the pair.
  if (has_mins != attribute_exists(group, kMaxs)) {
    return fail("Error-Inconsistend mins and maxes of Geometric Paths", -1);
  }
  std::array<double, kDimensionality> mins, maxs;
  // Starting from the opposite extremes lets the first finite value replace them. The maxima need
  // the negated max(), as min() of a double is the smallest positive normal number and would hide
  // negative coordinates.
  mins.fill(std::numeric_limits<double>::max());
  maxs.fill(-std::numeric_limits<double>::max());
  // The stored ranges cover the earlier steps, so merging the new step into them avoids reading
  // "Locations" again.
  if (has_mins) {
    if ((status = vxpReadAttributeDouble(group, kMins, kDimensionality, mins.data())) < 0 ||
        (status = vxpReadAttributeDouble(group, kMaxs, kDimensionality, maxs.data())) < 0) {
      return status;
    }
  }

  if (!has_times) {
    VxDatasetParams params;
    vxpInitDatasetParams(params, 1, true, deflate_level(compression));
    // One value now, no upper limit: each later step appends one more. The dataset must be chunked
    // for this, as HDF5 can't extend a contiguous one without limit.
    vxpSetDatasetDim(params, 0, 1, VX_UNLIMITED, kTimesChunk);
    status = vxpCreateAndWriteDataset(group, kTimes, params, vxpFileDoubleType(), H5T_NATIVE_DOUBLE,
                                      &time);
    if (status < 0) return fail("Error-Unable to write Geometric Path times", status);
  } else if ((status = vxpAppendDset1DDouble(group, kTimes, 1, &time)) < 0) {
    return status;
  }

  if (!has_locations) {
    VxDatasetParams params;
    vxpInitDatasetParams(params, 3, true, deflate_level(compression));
    // A chunk covers one step, 20 paths and all three coordinates, so reading a single step
    // doesn't load chunks of other steps.
    vxpSetDatasetDim(params, 0, 1, VX_UNLIMITED, 1);
    vxpSetDatasetDim(params, 1, paths, VX_UNLIMITED, kPathsChunk);
    // Size, limit and chunk are equal, which fixes the last dimension at three coordinates for
    // good.
    vxpSetDatasetDim(params, 2, width, width, width);
    // Must be set before the creation, as HDF5 stores the fill value with the dataset and uses it
    // for elements that are added but never written.
    vxpSetDatasetFillValue(params, H5T_NATIVE_DOUBLE, &null_value);
    status = vxpCreateAndWriteDataset(group, kLocations, params, vxpFileDoubleType(),
                                      H5T_NATIVE_DOUBLE, locations);
    if (status < 0) return status;
  } else {
    if (paths > dims[1]) {
      // The new paths take the fill value (the null value) at the earlier steps.
      OwnedDataset dataset(H5Dopen2(group, kLocations, H5P_DEFAULT));
      // Only the path dimension changes here; the append below adds the step. With [4, 10, 3]
      // stored and 12 paths given, this makes [4, 12, 3] and the append makes [5, 12, 3], so paths
      // 11 and 12 read as null at the first four steps.
      const hsize_t grown[3] = {dims[0], paths, width};
      if (!dataset.ok() || vxpGrowDataset(dataset.get(), grown) < 0) {
        return fail("Error-Can't extend the space of the Geometric Paths", -1);
      }
    }
    // The row must be as wide as the dataset, which is why the widening comes first.
    if ((status = vxpAppendDset3DDouble(group, kLocations, 1, paths, width, locations)) < 0) {
      return status;
    }
  }

  // Null positions take part in the ranges like any other value.
  for (hsize_t i = 0; i < paths * width; ++i) {
    // Positions are packed as x, y, z, so the remainder picks the coordinate: i = 7 is the y (7 %
    // 3 = 1) of the third path (7 / 3 = 2, from 0).
    const std::size_t q = i % width;
    mins[q] = std::min(mins[q], locations[i]);
    maxs[q] = std::max(maxs[q], locations[i]);
  }
  if (!has_mins) {
    // First step of the group: the attributes don't exist yet and are created here.
    if (vxpWriteAttributeDouble(group, kMins, kDimensionality, mins.data()) < 0 ||
        vxpWriteAttributeDouble(group, kMaxs, kDimensionality, maxs.data()) < 0) {
      return fail("Error-Can't setup mins and maxes of Geometric Paths", -1);
    }
    return 0;
  }
  // The attributes are rewritten in place, after the data, with ranges that can only widen.
  if ((status = overwrite_doubles(group, kMins, mins.data())) < 0) return status;
  if ((status = overwrite_doubles(group, kMaxs, maxs.data())) < 0) return status;
  return 0;
}

// Gives the value that marks a position as unset, for telling padded steps of a late path from
// real ones.
int vxGetPathNullVal(hid_t group, double& null_value) {
  return vxpReadAttributeDouble(group, kNullValue, 1, &null_value);
}

// Taken from the second extent of "Locations", so it is the largest number written so far. Before
// the first step there is no dataset: the status is negative and `num_paths` is untouched.
int vxGetNumberOfPaths(hid_t group, int& num_paths) {
  std::vector<hsize_t> dims;
  const int status = path_shape(group, kLocations, 3, dims);
  if (status < 0) return status;
  num_paths = static_cast<int>(dims[1]);
  return 0;
}

// Counts the entries of "Times", not the rows of "Locations".
int vxGetNumberOfTimes(hid_t group, int& num_times) {
  std::vector<hsize_t> dims;
  const int status = path_shape(group, kTimes, 1, dims);
  if (status < 0) return status;
  num_times = static_cast<int>(dims[0]);
  return 0;
}

// The last extent of "Locations", hence available only after the first step has been written.
int vxGetPathDimensionality(hid_t group, int& dimensionality) {
  std::vector<hsize_t> dims;
  const int status = path_shape(group, kLocations, 3, dims);
  if (status < 0) return status;
  dimensionality = static_cast<int>(dims[2]);
  return 0;
}

// `times` needs room for `num_times` doubles; vxGetNumberOfTimes gives the number stored.
int vxGetPathTimesArray(hid_t group, int num_times, double* times) {
  return vxpReadDataset1DAsDouble(group, kTimes, num_times, times);
}

namespace {

// Besides giving the width of a block, this is where the readers find out that "Locations" is
// missing or has another rank.
int dimensionality_of(hid_t group, hsize_t& width) {
  int dimensionality = 0;
  if (vxGetPathDimensionality(group, dimensionality) < 0) {
    return fail("Error-Unable to get particle dimensionality", -1);
  }
  width = static_cast<hsize_t>(dimensionality);
  return 0;
}

// A block of paths and steps counted from 1.
int read_block(hid_t group, int first_step, int steps, int first_path, int paths,
               double* locations) {
  hsize_t width = 0;
  if (dimensionality_of(group, width) < 0) return -1;
  // The tests must precede the subtraction: 0 − 1 turned into hsize_t would be an enormous offset.
  if (first_step < 1 || steps < 1 || first_path < 1 || paths < 1) return VX_ERR_OUT_OF_RANGE;
  // HDF5 counts from 0. Step 3 with paths 5 and 6 gives start {2, 4, 0} and count {1, 2, 3}, six
  // doubles in all.
  const hsize_t start[3] = {static_cast<hsize_t>(first_step - 1),
                            static_cast<hsize_t>(first_path - 1), 0};
  const hsize_t count[3] = {static_cast<hsize_t>(steps), static_cast<hsize_t>(paths), width};
  return vxpReadDset3DDoublePortion(group, kLocations, start, count, locations);
}

}  // namespace

// Fills the buffer path by path, x, y, z each, for a single step.
int vxReadPathLocationsAtTime(hid_t group, int timestep, int first_path, int num_paths,
                              double* locations) {
  return read_block(group, timestep, 1, first_path, num_paths, locations);
}

// The other cut through the same data: one path, its positions in the order of time.
int vxReadPathLocsForPart(hid_t group, int path, int first_timestep, int num_timesteps,
                          double* locations) {
  return read_block(group, first_timestep, num_timesteps, path, 1, locations);
}

// Reads the same range of steps for a free choice of paths, as one block per listed path.
int vxReadPathLocsForParts(hid_t group, int num_indices, const int* paths, int first_timestep,
                           int num_timesteps, double* locations) {
  hsize_t width = 0;
  if (dimensionality_of(group, width) < 0) return -1;
  if (num_indices < 1 || first_timestep < 1 || num_timesteps < 1) return VX_ERR_OUT_OF_RANGE;
  std::vector<hsize_t> starts, counts;
  starts.reserve(static_cast<std::size_t>(num_indices) * 3);
  counts.reserve(static_cast<std::size_t>(num_indices) * 3);
  for (int i = 0; i < num_indices; ++i) {
    // Checked for each entry before it is shifted to a 0-based index, and before anything is read.
    if (paths[i] < 1) return VX_ERR_OUT_OF_RANGE;
    // Three entries per path are laid end to end. Paths {2, 5} over steps 1 to 4 give starts
    // {0,1,0, 0,4,0} and counts {4,1,3, 4,1,3}.
    starts.insert(starts.end(), {static_cast<hsize_t>(first_timestep - 1),
                                 static_cast<hsize_t>(paths[i] - 1), 0});
    counts.insert(counts.end(), {static_cast<hsize_t>(num_timesteps), 1, width});
  }
  return vxpReadDset3DDoublePortions(group, kLocations, num_indices, starts.data(), counts.data(),
                                     locations);
}

// ---- Interface routines ------------------------------------------------------------------------

namespace {

// The number of doubles that `positions` positions of the group's paths take; 0 when unknown.
long long doubles_for(int group, long long positions) {
  // The callers only size a buffer with this. The read they go on to looks the dimensionality up
  // again and pushes its own error message.
  int dimensionality = 0;
  if (on_group(vxGetPathDimensionality, group, dimensionality) < 0) return 0;
  return positions * dimensionality;
}

}  // namespace

// These routines take int handles in place of hid_t, trim the text arguments and pass the work to
// the vx routine of the same purpose.
int VX_CREATE_GEOMETRIC_PATH_GROUP(int location, std::string_view path, std::string_view guid,
                                   int compression, int& group, double null_value) {
  const hid_t parent = location_of(location);
  // The assignment makes −1 both the handle and the returned status.
  if (parent < 0) return group = -1;
  hid_t id = H5I_INVALID_HID;
  const int status =
      vxCreateGeometricPathGroup(parent, trimmed(path), trimmed(guid), compression, id, null_value);
  return hand_out_group(status, id, location, group);
}

int VX_WRITE_PARTICLE_TIMESTEP(int group, int dimensionality, double time, int num_paths,
                               std::span<const double> locations) {
  // The product is formed in long long so that a large path count can't overflow an int. A
  // dimensionality of 0 or less skips the test, as vxWriteParticleTimestep refuses everything but
  // 3 before it touches the positions.
  if (dimensionality > 0 && !holds(locations, static_cast<long long>(num_paths) * dimensionality)) {
    return VX_ERR_OUT_OF_RANGE;
  }
  return on_group(vxWriteParticleTimestep, group, dimensionality, time, num_paths,
                  locations.data());
}

int VX_GET_PATH_NULL_VAL(int group, double& null_value) {
  return on_group(vxGetPathNullVal, group, null_value);
}
int VX_GET_NUMBER_OF_PATHS(int group, int& num_paths) {
  return on_group(vxGetNumberOfPaths, group, num_paths);
}
int VX_GET_NUMBER_OF_TIMES(int group, int& num_times) {
  return on_group(vxGetNumberOfTimes, group, num_times);
}
int VX_GET_PATH_DIMENSIONALITY(int group, int& dimensionality) {
  return on_group(vxGetPathDimensionality, group, dimensionality);
}
int VX_GET_PATH_TIMES_ARRAY(int group, int num_times, std::span<double> times) {
  // The span's length is known only here; past this point a bare pointer goes on, so the check
  // can't be left to the inner routine.
  if (!holds(times, num_times)) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxGetPathTimesArray, group, num_times, times.data());
}

int VX_READ_PATH_LOCATIONS_AT_TIME(int group, int timestep, int first_path, int num_paths,
                                   std::span<double> locations) {
  // One step takes one position per path: 20 paths in three dimensions need 60 doubles.
  if (!holds(locations, doubles_for(group, num_paths))) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxReadPathLocationsAtTime, group, timestep, first_path, num_paths,
                  locations.data());
}

int VX_READ_PATH_LOCS_FOR_PART(int group, int path, int first_timestep, int num_timesteps,
                               std::span<double> locations) {
  // Here the positions are counted by steps, as a single path is read.
  if (!holds(locations, doubles_for(group, num_timesteps))) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxReadPathLocsForPart, group, path, first_timestep, num_timesteps,
                  locations.data());
}

int VX_READ_PATH_LOCS_FOR_PARTS(int group, int num_indices, std::span<const int> paths,
                                int first_timestep, int num_timesteps,
                                std::span<double> locations) {
  // Must come before the set is built, whose constructor reads `num_indices` entries of the span.
  if (!holds(paths, num_indices)) return VX_ERR_OUT_OF_RANGE;
  // A path listed twice is read once.
  const std::set<int> distinct(paths.begin(), paths.begin() + std::max(num_indices, 0));
  // Paths {4, 7, 4} over 5 steps are two distinct paths, so 10 positions or 30 doubles, not 45.
  // The max above keeps a negative count from forming a reversed range.
  const long long positions = static_cast<long long>(distinct.size()) * num_timesteps;
  if (!holds(locations, doubles_for(group, positions))) return VX_ERR_OUT_OF_RANGE;
  return on_group(vxReadPathLocsForParts, group, num_indices, paths.data(), first_timestep,
                  num_timesteps, locations.data());
}
