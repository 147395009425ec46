#pragma once
// A fresh folder for one test's files, removed afterwards, and a writer for small inputs.

#include <filesystem>
#include <string>
#include <string_view>

namespace quenlo::testing {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  // Writes `text` to the named file and returns its path.
  std::filesystem::path write(std::string_view name, std::string_view text) const;
  std::string read(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

// Runs a command line in `folder` with no standard input; returns its exit status and fills
// `output` with what it printed.
int run_command(const std::string& command, const std::filesystem::path& folder,
                std::string* output = nullptr);

// A command line started in `folder` in the background, its output thrown away, for tests that
// watch or stop a run while it goes on. A program still running at the end is killed.
class RunningProgram {
 public:
  RunningProgram(const std::string& command, const std::filesystem::path& folder);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  int pid() const { return pid_; }
  // Whether it still runs (false once it has ended and been waited for).
  bool running();
  void kill(int signal);
  // Waits for the end: the exit status, or 128 + the signal that ended it.
  int wait();

 private:
  int pid_ = -1;
  int status_ = -1;
};

}  // namespace quenlo::testing
