#pragma once
// What the fuzz targets share: a working folder of their own, the input written to a file, a run
// in which an ERROR is an answer, and seeds written from valid inputs.
//
// A target is started with `--write-seeds=DIR` to write its seeds into DIR and stop; every other
// argument goes to libFuzzer.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quenlo::fuzz {

// The folder that a target works in (made once, and made the working folder).
const std::filesystem::path& work_folder();

// Writes bytes to a file of the work folder, replacing it.
void write_file(const std::string& name, std::string_view bytes);

// The bytes of a file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& file);

// A file of the source tree, named by its path from the top (such as an example's card file).
std::string read_source(const std::string& name);

// Runs `body`; a FatalError is a correct outcome and is dropped. Anything else goes on up.
void run_reader(const std::function<void()>& body);

// A case of several files: the first input byte chooses the file that the rest replaces, the
// others keep their valid contents.
struct FileSet {
  std::vector<std::string> names;
  std::map<std::string, std::string> valid;  // name → contents
  // Writes every file, the chosen one from the input; false for an empty input.
  bool write(const std::uint8_t* data, std::size_t size) const;
  // One seed per file: its selector byte and its valid contents.
  std::vector<std::string> seeds() const;
};

// Handles `--write-seeds=DIR` in LLVMFuzzerInitialize: writes the seeds given by `seeds` and
// exits. Otherwise does nothing.
void handle_seed_request(int* argc, char*** argv,
                         const std::function<std::vector<std::string>()>& seeds);

}  // namespace quenlo::fuzz
