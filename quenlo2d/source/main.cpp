/*
 * Sets the wait policy first, then runs QUENLO2D_MAIN through run_program, without the program
 * name among the arguments.
 */
#include <iostream>
#include <string>
#include <vector>

#include "common/program.hpp"
#include "common/wait_policy.hpp"
#include "run/entry.hpp"

int main(int argc, char** argv) {
  quenlo::wait_asleep_by_default(argv);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return quenlo::run_program([&] { quenlo2d::QUENLO2D_MAIN(arguments, std::cin); });
}
