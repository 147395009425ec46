#pragma once
// The one way a run ends on a fatal condition: the message is written to the console and the
// diagnostic file, and a FatalError carries it up to `main`, which exits with status 1.

#include <stdexcept>
#include <string>
#include <string_view>

namespace quenlo {

class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

// Writes each line of `message` to the console and the diagnostic file, then throws.
[[noreturn]] void fatal_error(std::string_view message);

// Throws without writing anything, for a caller that has already written its lines.
[[noreturn]] void stop_run(std::string_view reason);

}  // namespace quenlo
