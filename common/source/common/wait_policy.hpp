#pragma once
// The programs' default for how OpenMP threads wait: asleep, not spinning.
//
// A thread that spins while it waits for the others holds its core. With one other busy process
// on the machine, the spinning threads take the core from the one thread that all of them wait
// for, and a run on 8 threads becomes slower than on 1. A sleeping thread costs a wake-up of some
// microseconds per parallel loop, which is small beside the work of each loop of the models.
//
// The OpenMP runtime takes its wait policy from the environment that the process started with,
// before main runs, so a program started without one starts itself once more with
// OMP_WAIT_POLICY=passive. OMP_WAIT_POLICY or GOMP_SPINCOUNT in the environment are kept as
// given (set one of them to run a program under a tool that does not follow a new image).

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdlib>

namespace quenlo {

// Called first in main with main's argv. Returns when the environment names a policy, or when the
// program cannot start itself again; the run then goes on as the runtime's default has it.
inline void wait_asleep_by_default(char** argv) {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr) return;
  // The image by its own path, so that the process keeps its name in the process lists.
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size() - 1) return;
  if (setenv("OMP_WAIT_POLICY", "passive", 0) != 0) return;
  execv(path.data(), argv);
}

}  // namespace quenlo
