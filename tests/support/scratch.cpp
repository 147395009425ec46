/*
 * Gives a test a folder of its own under the system's temporary directory and runs shell command
 * lines in a folder, either to their end with the output caught or in the background. A background
 * child can be reaped just once, so the wait that sees its end stores the result in status_, and
 * later calls of running(), kill() and wait() go by that value.
 */
#include "scratch.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace quenlo::testing {

ScratchFolder::ScratchFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
  // Names of parameterised tests hold slashes: "Grids/Basin.Reads/0" becomes
  // "Grids_Basin.Reads_0", one folder instead of three nested ones.
  for (char& c : name)
    if (c == '/') c = '_';
  std::random_device random;
  path_ =
      std::filesystem::temp_directory_path() / ("quenlo-" + name + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  if (std::getenv("QUENLO_KEEP_SCRATCH")) return;  // left for a look after a failure
  // With an error code remove_all reports a failure instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ScratchFolder::write(std::string_view name, std::string_view text) const {
  const auto file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

std::string ScratchFolder::read(std::string_view name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int run_command(const std::string& command, const std::filesystem::path& folder,
                std::string* output) {
  const std::string line = "cd '" + folder.string() + "' && " + command + " </dev/null 2>&1";
  FILE* pipe = ::popen(line.c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer{};
  std::string text;
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  if (output) *output = std::move(text);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunningProgram::RunningProgram(const std::string& command, const std::filesystem::path& folder) {
  // exec puts the command in the place of the shell, so that pid_ is the program itself and a
  // signal reaches it.
  const std::string line =
      "cd '" + folder.string() + "' && exec " + command + " </dev/null >/dev/null 2>&1";
  pid_ = ::fork();
  if (pid_ == 0) {
    ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
}

RunningProgram::~RunningProgram() {
  if (running()) {
    kill(SIGKILL);
    wait();
  }
}

bool RunningProgram::running() {
  if (pid_ <= 0 || status_ >= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

void RunningProgram::kill(int signal) {
  // Once the child has been reaped its number may belong to another process, so running() is asked
  // first.
  if (running()) ::kill(pid_, signal);
}

int RunningProgram::wait() {
  if (pid_ > 0 && status_ < 0) {
    int status = 0;
    if (::waitpid(pid_, &status, 0) == pid_)
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return status_;
}

}  // namespace quenlo::testing
