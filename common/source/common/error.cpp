/*
 * Ends a run by throwing, after logging the message line by line unless the caller has already
 * done so.
 */
#include "common/error.hpp"

#include "common/log.hpp"

namespace quenlo {

[[noreturn]] void fatal_error(std::string_view message) {
  std::string_view rest = message;
  while (true) {
    // Without a further newline, end is npos and substr takes the rest. "a\nb" logs "a", then "b".
    const auto end = rest.find('\n');
    log::message(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  throw FatalError(std::string(message));
}

[[noreturn]] void stop_run(std::string_view reason) { throw FatalError(std::string(reason)); }

}  // namespace quenlo
