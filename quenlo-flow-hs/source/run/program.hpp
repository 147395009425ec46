#pragma once
// The explicit program from its command line to "SUCCESS:".

#include <string>
#include <vector>

namespace flowhs {

// `arguments` are the command-line arguments after the program's name.
void RUN_EXPLICIT_PROGRAM(const std::vector<std::string>& arguments);

}  // namespace flowhs
