/*
 * Checks that a sum over an index range is bit-identical on one and on seven OpenMP threads.
 */
#include "common/parallel.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <vector>

namespace quenlo {
namespace {

TEST(OrderedSum, SameBitsOnAnyThreadCount) {
  std::vector<float> values(100000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 1.0f / static_cast<float>(i + 1);
  auto sum = [&] { return ordered_sum(1, 100000, [&](int i) { return values[i - 1]; }); };
  omp_set_num_threads(1);
  const double one = sum();
  omp_set_num_threads(7);
  EXPECT_EQ(sum(), one);
  EXPECT_NEAR(one, 12.0901, 1e-3);
  // Bounds of 5 to 4 form an empty range, which sums to zero.
  EXPECT_EQ(ordered_sum(5, 4, [](int) { return 1.0; }), 0.0);
}

}  // namespace
}  // namespace quenlo
