/*
 * Puts the bytes of a fuzz input on disk and keeps the errors that a reader is expected to raise
 * from ending the fuzzer. A file set goes through write_file into one temporary folder, whose
 * first use also changes the current folder of the process. Relative names therefore mean
 * something else before and after that first use.
 */
#include "fuzz_support.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/error.hpp"
#include "common/log.hpp"

// The OpenMP runtime keeps what it allocated for its worker threads until the process ends,
// without a pointer that the leak check at exit can find; a run whose wave options ask for
// several threads would otherwise end as a leak that no reader made.
extern "C" const char* __lsan_default_suppressions() { return "leak:libomp.so\n"; }

namespace quenlo::fuzz {

namespace fs = std::filesystem;

// mkdtemp fills in the XXXXXX in place, so the pattern then holds the real folder name and serves
// as the path.
const fs::path& work_folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "quenlo-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    fs::current_path(pattern);
    return fs::path(pattern);
  }();
  return folder;
}

void write_file(const std::string& name, std::string_view bytes) {
  std::ofstream out(work_folder() / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void run_reader(const std::function<void()>& body) {
  try {
    body();
  } catch (const FatalError&) {
  }
  // Reached after a normal return and after a FatalError; any other exception passes it by.
  log::close_diagnostic();
}

// Rewriting the whole set replaces what the previous input left in another file. names must not be
// empty, and each name needs an entry in valid, or at() throws. With five names a first byte of 7
// picks index 2; a one-byte input makes the chosen file empty.
bool FileSet::write(const std::uint8_t* data, std::size_t size) const {
  if (size == 0) return false;
  const std::string& chosen = names[data[0] % names.size()];
  for (const auto& name : names) {
    if (name == chosen) {
      write_file(name, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    } else {
      write_file(name, valid.at(name));
    }
  }
  return true;
}

std::vector<std::string> FileSet::seeds() const {
  std::vector<std::string> all;
  for (std::size_t k = 0; k < names.size(); ++k)
    all.push_back(std::string(1, static_cast<char>(k)) + valid.at(names[k]));
  return all;
}

void handle_seed_request(int* argc, char*** argv,
                         const std::function<std::vector<std::string>()>& seeds) {
  const std::string_view flag = "--write-seeds=";
  for (int k = 1; k < *argc; ++k) {
    const std::string_view argument = (*argv)[k];
    if (!argument.starts_with(flag)) continue;
    // Made absolute before seeds() runs, since that may call work_folder() and a relative DIR
    // would then land in the temporary folder.
    const fs::path folder = fs::absolute(fs::path(argument.substr(flag.size())));
    const std::vector<std::string> all = seeds();
    fs::create_directories(folder);
    for (std::size_t n = 0; n < all.size(); ++n) {
      std::ofstream out(folder / ("seed-" + std::to_string(n)), std::ios::binary);
      out << all[n];
    }
    std::cout << all.size() << " seeds written to " << folder.string() << "\n";
    std::exit(0);
  }
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string read_source(const std::string& name) {
  return read_file(fs::path(QUENLO_SOURCE_DIR) / name);
}

}  // namespace quenlo::fuzz
