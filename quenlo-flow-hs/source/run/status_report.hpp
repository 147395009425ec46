#pragma once
// The "* SETUP INFORMATION *" report: threads, hydrodynamics, sediment and salinity, forcing,
// advanced directives and observation output of the run as set up, on the console and then,
// identical, in the diagnostic file. It also fixes the thread count of the run.

#include <string>
#include <vector>

#include "run/model.hpp"

namespace flowhs {

// What the OpenMP run time offers and what the cards ask (−1 or 0: not asked).
struct ThreadRequest {
  int procs_available = 1, threads_available = 1;
  int threads = -1, processors = -1;
};

// The thread count of the run, the processors granted (0 when none were asked) and the lines
// that say so (none when nothing was asked or there is one processor). Without a request the run
// uses one thread, and never more than there are processors.
struct ThreadChoice {
  int threads = 1;
  int processors = 0;
  std::vector<std::string> lines;
};
ThreadChoice choose_threads(const ThreadRequest& request);

// The report's lines for a model set up as far as its grid.
std::vector<std::string> status_lines(const Model& model, const ThreadChoice& threads);

// Prints the report, sets the thread count for every later parallel loop, and keeps the count
// and the granted processors in the thread cards.
void PRINT_STATUS(Model& model, int procs_available, int threads_available);

// "a" continued at column `column` (from 1): padded with blanks up to it, or overwritten from it
// when it already reaches that far.
std::string at_column(std::string a, int column, const std::string& b);

}  // namespace flowhs
