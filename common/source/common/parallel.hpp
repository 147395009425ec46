#pragma once
// Threads that give the same bits on any thread count: sums run over fixed blocks whose partial
// results are added in order.

#include <algorithm>
#include <vector>

namespace quenlo {

// Denormal results and operands become zero on this thread (and on threads it starts later).
void set_flush_to_zero();

// Loops shorter than this stay on one thread.
inline constexpr int threading_threshold = 4096;
inline bool worth_threading(int count) { return count >= threading_threshold; }

inline constexpr int sum_block = 1024;

// The sum of value(i) for i = first … last, in double, the same on any number of threads.
template <class F>
double ordered_sum(int first, int last, F value) {
  if (last < first) return 0.0;
  const int count = last - first + 1;
  const int blocks = (count + sum_block - 1) / sum_block;
  std::vector<double> partial(static_cast<std::size_t>(blocks), 0.0);
#pragma omp parallel for schedule(static) if (worth_threading(count))
  for (int b = 0; b < blocks; ++b) {
    const int begin = first + b * sum_block;
    const int end = std::min(last, begin + sum_block - 1);
    double s = 0.0;
    for (int i = begin; i <= end; ++i) s += static_cast<double>(value(i));
    partial[static_cast<std::size_t>(b)] = s;
  }
  double total = 0.0;
  for (double s : partial) total += s;
  return total;
}

}  // namespace quenlo
