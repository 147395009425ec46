// Run services of QUENLO-Flow-HS seen from outside: the diagnostic file and the banner.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scratch.hpp"

namespace {

using quenlo::testing::ScratchFolder;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A run that stops at once (no card file) still leaves a fresh diagnostic file that starts with
// the banner the console showed first, and nothing of an older, longer run.
TEST(ExplicitServices, DiagnosticFileStartsAfreshWithTheBanner) {
  ScratchFolder folder;
  std::string old;
  for (int k = 0; k < 200; ++k) old += "A LINE OF AN EARLIER RUN\n";
  folder.write("QUENLO_DIAG.TXT", old);
  std::string output;
  EXPECT_EQ(quenlo::testing::run_command(QUENLO_FLOW_HS_PROGRAM, folder.path(), &output), 1);
  const std::string diagnostic = folder.read("QUENLO_DIAG.TXT");
  EXPECT_EQ(diagnostic.find("EARLIER RUN"), std::string::npos);
  const auto file = lines_of(diagnostic), console = lines_of(output);
  ASSERT_GE(file.size(), 7u);
  ASSERT_GE(console.size(), 7u);
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(file[k], console[k]) << "banner line " << k + 1;
  EXPECT_EQ(file[3], "         QUENLO-Flow-HS, Version 3.75.03 RELEASE");
  EXPECT_NE(diagnostic.find("Default parameter file not found"), std::string::npos);
}

}  // namespace
