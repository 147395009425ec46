#pragma once
// Moving model data between HDF5 files in tests, to build start-up files that hold other
// datasets than a restart file.
#include <filesystem>
#include <string>

namespace quenlo::testing {

// Copies the object at `path` of `from` (a dataset or a whole group) to `to_path` in `to`,
// which must exist; false when it could not.
bool copy_object(const std::filesystem::path& from, const std::string& path,
                 const std::filesystem::path& to, const std::string& to_path);

}  // namespace quenlo::testing
