#pragma once
// The frame of a console program: flush-to-zero before any thread starts, and status 1 for a run
// that ends on a fatal condition (0 only for a completed run).

#include <functional>

namespace quenlo {

int run_program(const std::function<void()>& body);

}  // namespace quenlo
