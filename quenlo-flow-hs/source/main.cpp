/*
 * Passes the command-line arguments after the program name to the explicit program, inside
 * quenlo::run_program.
 */
#include <string>
#include <vector>

#include "common/program.hpp"
#include "common/wait_policy.hpp"
#include "run/program.hpp"

int main(int argc, char** argv) {
  quenlo::wait_briefly_by_default(argv);
  return quenlo::run_program(
      [&] { flowhs::RUN_EXPLICIT_PROGRAM(std::vector<std::string>(argv + 1, argv + argc)); });
}
