#include "common/program.hpp"

#include <csignal>
#include <exception>
#include <new>
#include <string>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"

namespace quenlo {

int run_program(const std::function<void()>& body) {
  set_flush_to_zero();
  // A file-size limit makes a write fail, which the writers report as a fatal ERROR, instead of
  // killing the run by a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    body();
  } catch (const FatalError&) {
    log::flush();
    return 1;
  } catch (const std::bad_alloc&) {
    log::message("ERROR: not enough memory for this model");
    log::flush();
    return 1;
  } catch (const std::exception& e) {
    log::message(std::string("ERROR: ") + e.what());
    log::flush();
    return 1;
  }
  log::flush();
  return 0;
}

}  // namespace quenlo
