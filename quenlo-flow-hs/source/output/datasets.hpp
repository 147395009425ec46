#pragma once
// Dataset groups of the program's output files, opened or created the one way: units "none",
// the given time units, the run's reference time, a "nullvalue" of −999, scalars located at
// cell centres and vectors marked as local, at faces (or centres).

#include <string>

#include "vexa/vexa.hpp"

namespace flowhs {

struct DatasetKind {
  bool vector = false;
  const char* time_units = "Hours";
  double reference_julian = 0.0;
  bool vectors_at_centres = false;
};

// Opens `path` under `location`, or creates it; fatal when neither works.
int open_create_dataset(int location, const std::string& path, const DatasetKind& kind,
                        VxScopedGroup& dataset);

}  // namespace flowhs
