/*
 * Finds a dataset group or creates it with its reference time, null value and data locations,
 * handing ownership to the caller's VxScopedGroup and returning the id it holds.
 */
#include "output/datasets.hpp"

#include <span>

#include "common/error.hpp"
#include "common/log.hpp"

namespace flowhs {

int open_create_dataset(int location, const std::string& path, const DatasetKind& kind,
                        VxScopedGroup& dataset) {
  // An existing dataset is returned unchanged, so kind matters only when one is created.
  if (VX_OPEN_GROUP(location, path, dataset.reset()) >= 0) return dataset.id();
  const int status =
      kind.vector
          ? VX_CREATE_VECTOR_DATASET(location, path, "none", kind.time_units, 0, dataset.reset())
          : VX_CREATE_SCALAR_DATASET(location, path, "none", kind.time_units, 0, dataset.reset());
  // The path goes to the diagnostic file first, because fatal_error ends the run.
  if (status < 0) {
    quenlo::log::diagnostic("ERROR: COULD NOT CREATE DATASET - " + path);
    quenlo::fatal_error("ERROR: See QUENLO_DIAG.txt");
  }
  VX_DATASET_REFTIME(dataset.id(), kind.reference_julian);
  VxScopedGroup properties;
  // Without a property group the dataset is still returned, only lacking its null value.
  if (VX_CREATE_PROPERTY_GROUP(dataset.id(), properties.reset()) >= 0) {
    const float null_value = -999.0f;
    VX_WRITE_PROPERTY_FLOAT(properties.id(), "nullvalue", 1, std::span<const float>(&null_value, 1),
                            -1);
  }
  if (kind.vector) {
    VX_VECTORS_IN_LOCAL_COORDS(dataset.id());
    if (kind.vectors_at_centres)
      VX_VECTOR_2D_DATA_LOCS(dataset.id(), 0, 0);
    else
      VX_VECTOR_2D_DATA_LOCS(dataset.id(), 3, 4);
  } else {
    VX_SCALAR_DATA_LOCATION(dataset.id(), 0);
  }
  return dataset.id();
}

}  // namespace flowhs
