#include "common/program.hpp"

int main(int /*argc*/, char** /*argv*/) {
  return quenlo::run_program([] {});
}
