#pragma once
// Damage to the datasets of an HDF5 input file, for tests that check how the programs meet
// broken inputs. Each function works on the file in place and returns false when it could not.
#include <filesystem>
#include <string>
#include <vector>

namespace quenlo::testing {

// The paths of every dataset in the file.
std::vector<std::string> dataset_paths(const std::filesystem::path& file);

// Whether the dataset holds whole numbers.
bool integer_dataset(const std::filesystem::path& file, const std::string& path);

// Whether every real value in the file is finite; else `where` names a dataset that is not.
bool all_finite(const std::filesystem::path& file, std::string& where);

// Unlinks the dataset.
bool remove_dataset(const std::filesystem::path& file, const std::string& path);

// Halves the dataset's longest dimension (rewriting it, without its attributes, where its
// storage cannot change size).
bool shrink_dataset(const std::filesystem::path& file, const std::string& path);

// Sets every element to `value`: NaN fills a real dataset, a whole number an integer one; false
// when the dataset's class does not take it.
bool fill_dataset(const std::filesystem::path& file, const std::string& path, double value);

}  // namespace quenlo::testing
