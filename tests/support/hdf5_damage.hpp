#pragma once
// Damage to the datasets of an HDF5 input file, for tests that check how the programs meet
// broken inputs. Each function works on the file in place and returns false when it could not.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quenlo::testing {

// The paths of every dataset in the file.
std::vector<std::string> dataset_paths(const std::filesystem::path& file);

// Whether the dataset holds whole numbers.
bool integer_dataset(const std::filesystem::path& file, const std::string& path);

// Whether every real value in the file is finite; else `where` names a dataset that is not. The
// datasets whose paths hold one of `passed_over` are not looked at.
bool all_finite(const std::filesystem::path& file, std::string& where,
                const std::vector<std::string>& passed_over = {});

// Unlinks the dataset.
bool remove_dataset(const std::filesystem::path& file, const std::string& path);

// Halves the dataset's longest dimension (rewriting it, without its attributes, where its
// storage cannot change size).
bool shrink_dataset(const std::filesystem::path& file, const std::string& path);
// Doubles the dataset's longest dimension, the new part holding zeros.
bool grow_dataset(const std::filesystem::path& file, const std::string& path);

// Rewrites a real dataset as one dimension holding all its values, without its attributes.
bool flatten_dataset(const std::filesystem::path& file, const std::string& path);

// Sets every element to `value`: NaN fills a real dataset, a whole number an integer one; false
// when the dataset's class does not take it.
bool fill_dataset(const std::filesystem::path& file, const std::string& path, double value);

// Rewrites the root's "File Type" and every group's "Grouptype" as variable-length UTF-8 scalar
// strings, the form in which h5py stores a Python str.
bool texts_as_variable_length(const std::filesystem::path& file);

// The bytes of every dataset of the file in its native type, by path, to compare two runs bit
// for bit (variable-length strings are left out). Empty when the file cannot be read.
std::map<std::string, std::string> dataset_contents(const std::filesystem::path& file);

}  // namespace quenlo::testing
