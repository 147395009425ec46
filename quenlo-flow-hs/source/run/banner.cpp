/*
 * Builds the banner as a list of lines once, so that the console and the diagnostic file receive
 * the same text.
 */
#include "run/banner.hpp"

#include <fmt/format.h>

#include "common/log.hpp"

namespace flowhs {

std::vector<std::string> banner_lines() {
  constexpr float version = 3.75f;
  constexpr int revision = 3;
  const std::string frame = " " + std::string(55, '*');
  // The revision is padded to two digits, so 3.75 and 3 print as "3.75.03".
  return {"",
          frame,
          "     Explicit Circulation & Morphology Change Model     ",
          fmt::format("         QUENLO-Flow-HS, Version {:4.2f}.{:02d} {:7}", version, revision,
                      "RELEASE"),
          fmt::format("               Last updated - {:10}", "3/15/2010 "),
          frame,
          ""};
}

void PRINT_HEADER() {
  // The file has to be opened before the diagnostic lines below are sent to it.
  quenlo::log::open_diagnostic("QUENLO_DIAG.TXT", quenlo::log::DiagnosticMode::keep_open);
  const auto lines = banner_lines();
  for (const auto& line : lines) quenlo::log::console(line);
  for (const auto& line : lines) quenlo::log::diagnostic(line);
}

}  // namespace flowhs
