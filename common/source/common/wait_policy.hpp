#pragma once
// The programs' defaults for how OpenMP threads wait: asleep, or after a short spin, but never
// spinning on and on.
//
// A thread that spins while it waits for the others holds its core. With one other busy process
// on the machine, the spinning threads take the core from the one thread that all of them wait
// for, and a run on 8 threads becomes slower than on 1. A sleeping thread costs a wake-up of some
// microseconds per parallel loop, which is small beside the work of each loop of the models.
//
// The OpenMP runtime takes its wait policy from the environment that the process started with,
// before main runs, so a program started without one starts itself once more with its own
// setting. OMP_WAIT_POLICY or GOMP_SPINCOUNT in the environment are kept as given (set one of
// them to run a program under a tool that does not follow a new image). A program whose
// environment binds threads to places (OMP_PROC_BIND, OMP_PLACES, GOMP_CPU_AFFINITY) is not
// started again: the runtime has already bound the first thread to the first place, and a new
// image would inherit that one place as all it may run on.

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdlib>

namespace quenlo {

namespace detail {

// Starts the program's own image once more with `name`=`value` in its environment, unless the
// environment names a policy or a binding already. Returns when it does, or when the program cannot
// start itself again; the run then goes on as the runtime's default has it.
inline void start_again_with(char** argv, const char* name, const char* value) {
  for (const char* chosen :
       {"OMP_WAIT_POLICY", "GOMP_SPINCOUNT", "OMP_PROC_BIND", "OMP_PLACES", "GOMP_CPU_AFFINITY"}) {
    if (std::getenv(chosen) != nullptr) return;
  }
  // The image by its own path, so that the process keeps its name in the process lists.
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size() - 1) return;
  if (setenv(name, value, 0) != 0) return;
  execv(path.data(), argv);
}

}  // namespace detail

// Called first in main with main's argv: waiting threads sleep at once.
inline void wait_asleep_by_default(char** argv) {
  detail::start_again_with(argv, "OMP_WAIT_POLICY", "passive");
}

// Called first in main with main's argv: a waiting thread spins for a few tens of microseconds
// (1000 rounds of the processor's pause, some 30 µs) before it sleeps. A step of the explicit
// program is five parallel loops of a millisecond or less, with mostly under 30 µs of serial
// work between them. A thread that slept at once would sleep and be woken at every loop, and
// how long a wake-up takes varies (on a virtual machine it hangs on how the host polls its idle
// processors). Spinning through these gaps keeps the threads awake and on their cores; a spin
// this short wastes little when other processes hold the cores.
inline void wait_briefly_by_default(char** argv) {
  detail::start_again_with(argv, "GOMP_SPINCOUNT", "1000");
}

}  // namespace quenlo
