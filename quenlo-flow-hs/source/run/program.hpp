#pragma once
// The explicit program from its command line to "SUCCESS:".

#include <string>
#include <vector>

#include "run/model.hpp"

namespace flowhs {

// The processor count and the largest team the threading runtime offers at start-up; every
// thread of the region also flushes denormal results to zero.
ThreadCounts THREAD_COUNT_OMP_REGION();

// `arguments` are the command-line arguments after the program's name.
void RUN_EXPLICIT_PROGRAM(const std::vector<std::string>& arguments);

}  // namespace flowhs
