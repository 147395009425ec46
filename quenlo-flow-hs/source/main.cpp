#include <string>
#include <vector>

#include "common/program.hpp"
#include "run/program.hpp"

int main(int argc, char** argv) {
  return quenlo::run_program(
      [&] { flowhs::RUN_EXPLICIT_PROGRAM(std::vector<std::string>(argv + 1, argv + argc)); });
}
