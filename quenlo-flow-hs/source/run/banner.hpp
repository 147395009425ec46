#pragma once
// The first output of every run: the diagnostic file "QUENLO_DIAG.TXT" in the working folder,
// kept open for the run, and the banner on the console and then in that file.

#include <string>
#include <vector>

namespace flowhs {

// The seven banner lines.
std::vector<std::string> banner_lines();

void PRINT_HEADER();

}  // namespace flowhs
