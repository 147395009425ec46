#pragma once
#include <istream>
#include <string>
#include <vector>

namespace quenlo2d {

// The coupled program: control files, banner, then the wave run or the flow run, and the end
// report.
void QUENLO2D_MAIN(const std::vector<std::string>& arguments, std::istream& input);

}  // namespace quenlo2d
