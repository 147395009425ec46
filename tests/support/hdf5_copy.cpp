/*
 * Opens the source read-only and the target for update, lets H5Ocopy move one object across, and
 * closes both files before reporting success.
 */
#include "hdf5_copy.hpp"

#include <hdf5.h>

namespace quenlo::testing {

bool copy_object(const std::filesystem::path& from, const std::string& path,
                 const std::filesystem::path& to, const std::string& to_path) {
  const hid_t source = H5Fopen(from.string().c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (source < 0) return false;
  const hid_t target = H5Fopen(to.string().c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  bool done = false;
  if (target >= 0) {
    done = H5Ocopy(source, path.c_str(), target, to_path.c_str(), H5P_DEFAULT, H5P_DEFAULT) >= 0;
    // The close comes first in the condition so that it runs even after a failed copy.
    done = H5Fclose(target) >= 0 && done;
  }
  H5Fclose(source);
  return done;
}

}  // namespace quenlo::testing
