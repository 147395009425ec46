#pragma once
// The "* SETUP INFORMATION *" report: threads, hydrodynamics, sediment and salinity, forcing,
// advanced directives and observation output of the run as set up, on the console and then,
// identical, in the diagnostic file. It also fixes the thread count of the run.

#include <string>
#include <vector>

#include "run/model.hpp"

namespace flowhs {

// What the OpenMP run time offers, what the cards ask (−1 or 0: not asked) and the thread count
// in force since the card files were read.
struct ThreadRequest {
  int procs_available = 1, threads_available = 1;
  int threads = -1, processors = -1;
  int in_force = 1;
};

// The thread count of the run, the processors granted (0 when none were asked) and the lines
// that say so. With a request on a machine of several processors the count is the threads asked
// for, at most those available, or the processors asked for, at most those there are (deciding
// when both are asked). Otherwise no line is written and the count in force stays: one thread
// without a request, and on a single processor the threads asked for.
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
