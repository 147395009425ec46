#include "common/program.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"

namespace quenlo {

namespace {

// A failed run ends here. Everything the run wrote has been flushed and its files closed on the
// way out, so the exit handlers are skipped: after a failed write or close, the data library's
// own clean-up at exit can crash on the file it could not close, which would turn status 1 into
// a signal.
[[noreturn]] void end_failed_run() {
  log::close_diagnostic();
  std::cout.flush();
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

int run_program(const std::function<void()>& body) {
  set_flush_to_zero();
  // A file-size limit makes a write fail, which the writers report as a fatal ERROR, instead of
  // killing the run by a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    body();
  } catch (const FatalError&) {
    end_failed_run();
  } catch (const std::bad_alloc&) {
    log::message("ERROR: not enough memory for this model");
    end_failed_run();
  } catch (const std::exception& e) {
    log::message(std::string("ERROR: ") + e.what());
    end_failed_run();
  }
  log::flush();
  return 0;
}

}  // namespace quenlo
