// Runs that are cut off or cannot write: a kill at any moment leaves the last restart file whole
// and a run goes on from it; an output that cannot be written (a read-only folder, a full disk)
// ends the run with an ERROR and status 1; a long run does not grow in memory or open files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "explicit_files.hpp"
#include "hdf5_damage.hpp"
#include "model_files.hpp"
#include "scratch.hpp"

namespace {

namespace fs = std::filesystem;
using quenlo::testing::RunningProgram;
using quenlo::testing::ScratchFolder;
using namespace std::chrono_literals;

constexpr int kNi = 30, kNj = 20;

std::string tail(const std::string& text) {
  return text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
}

// A case of one program: its inputs with the cards `more` added, and its command line.
struct Program {
  std::string name;
  std::function<void(const ScratchFolder&, const std::string& more)> write;
  std::string command;
  std::string restart_file;       // the recurring restart file of `frequent_restarts`
  std::string restart_note;       // a text file beside it naming its last record, or empty
  std::string frequent_restarts;  // cards: outputs and a restart file at short intervals
  std::string hot_start;          // cards that start from the restart file
  std::string longer;             // cards that make the run of `frequent_restarts` longer
};

// A basin of 20 m cells filled from the west, run for half an hour.
void write_implicit(const ScratchFolder& folder, const std::string& more) {
  quenlo::testing::write_west_fed_basin(
      folder.path(),
      {.ni = kNi,
       .nj = kNj,
       .size = 20.0f,
       .depth = [](int i, int) { return 5.0f - 0.05f * static_cast<float>(i); },
       .cards = "HYDRO_TIMESTEP 18\nDURATION_RUN 0.5\nDURATION_RAMP 0.01\n"
                "MANNINGS_N_CONSTANT 0.025\n"},
      more);
}

// A tidal inlet of 100 m cells, run for half an hour.
void write_explicit(const ScratchFolder& folder, const std::string& more) {
  quenlo::testing::write_explicit_inlet(folder.path(),
                                        {.nx = kNi, .ny = kNj, .size = 100.0, .uneven = false});
  folder.write("case.qlcards", quenlo::testing::explicit_inlet_cards(1.0) + more);
}

std::vector<Program> programs() {
  return {
      {"QUENLO2D", write_implicit, std::string(QUENLO2D_PROGRAM) + " bay.qlcards", "Hot_Start.h5",
       "",
       "AUTO_HOT_START_INTERVAL 0.005\nTIME_LIST_1 1 0 0.5 0.02\nWSE_OUT_TIMES_LIST 1\n"
       "VEL_OUT_TIMES_LIST 1\n",
       "INITIAL_STARTUP_FILE Hot_Start.h5\n", "DURATION_RUN 1\n"},
      {"QUENLOFlowHS", write_explicit, std::string(QUENLO_FLOW_HS_PROGRAM) + " case.qlcards",
       "AUTO_HOTSTART.H5", "HOTSTART.INFO",
       "DURATION_RUN 0.5\nAUTO_HOT_START_INTERVAL 0.01\n"
       "GLOBAL_WATER_LEVEL_OUTPUT \"case_sol.h5\" \"Datasets/elev\"\n"
       "GLOBAL_VELOCITY_OUTPUT \"case_sol.h5\" \"Datasets/vel\"\n"
       "TIME_SERIES_1 2 0 0.02\nTIME_SERIES_INCREMENT 72\nWSE_OUT_TIMES_LIST 1\n"
       "VEL_OUT_TIMES_LIST 1\n",
       "DURATION_RUN 0.02\nINITIAL_STARTUP_FILE \"AUTO_HOTSTART.H5\"\n", "DURATION_RUN 2\n"},
  };
}

void PrintTo(const Program& p, std::ostream* out) { *out << p.name; }

std::string program_name(const ::testing::TestParamInfo<Program>& info) { return info.param.name; }

// Whether a restart file is whole: every dataset a finished run leaves is there, readable, and
// finite.
std::string whole(const fs::path& file, const std::vector<std::string>& datasets) {
  if (!fs::exists(file)) return "missing";
  const auto contents = quenlo::testing::dataset_contents(file);
  for (const std::string& path : datasets)
    if (!contents.contains(path)) return "no readable dataset " + path;
  std::string where;
  if (!quenlo::testing::all_finite(file, where)) return "a value not finite in " + where;
  return {};
}

class KilledRun : public ::testing::TestWithParam<Program> {};

// Killed at a spread of moments while it writes a restart file at every step or few, the run
// leaves a whole restart file, and a hot start from it runs to the end.
TEST_P(KilledRun, LeavesAWholeRestartFile) {
  const Program& p = GetParam();
  std::vector<std::string> datasets;
  {
    ScratchFolder folder;
    p.write(folder, p.frequent_restarts);
    std::string output;
    ASSERT_EQ(quenlo::testing::run_command(p.command, folder.path(), &output), 0) << tail(output);
    datasets = quenlo::testing::dataset_paths(folder / p.restart_file);
    ASSERT_FALSE(datasets.empty());
  }
  int killed = 0;
  for (const auto delay : {0ms, 7ms, 20ms, 45ms, 90ms, 160ms, 300ms, 550ms}) {
    ScratchFolder folder;
    p.write(folder, p.frequent_restarts);
    const fs::path restart = folder / p.restart_file;
    {
      RunningProgram run(p.command, folder.path());
      while (run.running() && !fs::exists(restart)) std::this_thread::sleep_for(1ms);
      std::this_thread::sleep_for(delay);
      if (run.running()) {
        run.kill(SIGKILL);
        ++killed;
      }
      run.wait();
    }
    std::string fault = whole(restart, datasets);
    // The note follows its record: absent before the first, then always whole.
    if (!p.restart_note.empty() && fs::exists(folder / p.restart_note)) {
      std::ifstream note(folder / p.restart_note);
      std::string name;
      double time = -1.0;
      if (!(note >> name >> time) || name != p.restart_file || !(time > 0.0))
        fault += " " + p.restart_note + " does not name the file and a time";
    }
    ASSERT_TRUE(fault.empty()) << p.restart_file << " after a kill " << delay.count()
                               << " ms after the first one was written: " << fault;
    p.write(folder, p.hot_start);
    std::string output;
    EXPECT_EQ(quenlo::testing::run_command(p.command, folder.path(), &output), 0)
        << "hot start after a kill " << delay.count() << " ms in\n"
        << tail(output);
  }
  EXPECT_GE(killed, 4) << "too few runs were still going when killed";
}

// Memory and open files sampled every 50 ms while the run writes outputs and restart files: the
// late samples stay within a small margin of the early ones.
TEST_P(KilledRun, LongRunDoesNotGrow) {
  const Program& p = GetParam();
  ScratchFolder folder;
  p.write(folder, p.frequent_restarts + p.longer);
  struct Sample {
    long rss_kb;
    int files;
  };
  std::vector<Sample> samples;
  // Under AddressSanitizer freed memory waits in a quarantine of a few hundred megabytes, which
  // would look like growth.
  RunningProgram run("env ASAN_OPTIONS=\"$ASAN_OPTIONS:quarantine_size_mb=0\" " + p.command,
                     folder.path());
  const std::string proc = "/proc/" + std::to_string(run.pid());
  while (run.running()) {
    std::this_thread::sleep_for(50ms);
    std::ifstream status(proc + "/status");
    long rss = -1;
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmRSS:")) rss = std::stol(line.substr(6));
    std::error_code ec;
    int files = 0;
    for (auto it = fs::directory_iterator(proc + "/fd", ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
      ++files;
    if (rss > 0 && !ec) samples.push_back({rss, files});
  }
  ASSERT_EQ(run.wait(), 0);
  ASSERT_GE(samples.size(), 10u) << "the run was too short to watch";
  // The first fifth settles the set-up; the last fifth must not exceed it.
  const std::size_t fifth = samples.size() / 5;
  long early_rss = 0;
  int early_files = 0;
  for (std::size_t k = fifth; k < 2 * fifth; ++k) {
    early_rss = std::max(early_rss, samples[k].rss_kb);
    early_files = std::max(early_files, samples[k].files);
  }
  std::cout << "  " << samples.size() << " samples; early " << early_rss << " kB, " << early_files
            << " open files; last " << samples.back().rss_kb << " kB, " << samples.back().files
            << " open files\n";
  for (std::size_t k = samples.size() - fifth; k < samples.size(); ++k) {
    EXPECT_LE(samples[k].rss_kb, early_rss + early_rss / 20 + 2048)
        << "sample " << k << " of " << samples.size();
    EXPECT_LE(samples[k].files, early_files + 1) << "sample " << k << " of " << samples.size();
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, KilledRun, ::testing::ValuesIn(programs()), program_name);

// An output that cannot be written: its folder read-only, or the disk full (a file-size limit).
// The explicit program writes its recurring restart file into the working folder, beside its
// diagnostic file, so only its solution file can be sent to a folder of its own.
struct Unwritable {
  std::string name;
  std::size_t program;  // in programs()
  std::string cards;    // the output to write
  bool full_disk;       // else the folder "out" cannot be written
  std::string named;    // the file that the ERROR names
};

void PrintTo(const Unwritable& u, std::ostream* out) { *out << u.name; }

class UnwritableOutput : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableOutput, EndsWithAnErrorAndStatus1) {
  const Unwritable& u = GetParam();
  const Program p = programs()[u.program];
  ScratchFolder folder;
  p.write(folder, u.cards);
  std::string before;
  if (u.full_disk) {
    before = "ulimit -f 40; ";  // enough for the console and the diagnostic file
  } else if (::geteuid() == 0) {
    // Permissions do not stop the superuser: a file where the folder should be stops anyone.
    folder.write("out", "");
  } else {
    fs::create_directory(folder / "out");
    fs::permissions(folder / "out", fs::perms::owner_read | fs::perms::owner_exec);
  }
  std::string output;
  EXPECT_EQ(quenlo::testing::run_command(before + p.command, folder.path(), &output), 1)
      << tail(output);
  const std::size_t error = output.find("ERROR");
  ASSERT_NE(error, std::string::npos) << tail(output);
  EXPECT_NE(output.find(u.named, error), std::string::npos) << tail(output);
  std::error_code ec;
  fs::permissions(folder / "out", fs::perms::owner_all, ec);
}

const std::string kImplicitSolution = "TIME_LIST_1 1 0 0.5 0.02\nWSE_OUT_TIMES_LIST 1\n";
const std::string kExplicitSolution =
    "DURATION_RUN 0.5\nTIME_SERIES_1 2 0 0.02\nTIME_SERIES_INCREMENT 72\nWSE_OUT_TIMES_LIST 1\n";

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, UnwritableOutput,
    ::testing::Values(
        Unwritable{"ImplicitRestartInReadOnlyFolder", 0,
                   "HOT_START_OUTPUT_FILE out/Hot_Start.h5\nHOT_START_TIME 0.1\n", false,
                   "Hot_Start.h5"},
        Unwritable{"ImplicitSolutionOnFullDisk", 0, kImplicitSolution, true, "bay_sol.h5"},
        Unwritable{"ImplicitRestartOnFullDisk", 0, "AUTO_HOT_START_INTERVAL 0.1\n", true,
                   "Hot_Start.h5"},
        Unwritable{"ExplicitSolutionInReadOnlyFolder", 1,
                   kExplicitSolution + "GLOBAL_WATER_LEVEL_OUTPUT \"out/case_sol.h5\" \"D/elev\"\n",
                   false, "case_sol.h5"},
        Unwritable{"ExplicitSolutionOnFullDisk", 1,
                   kExplicitSolution + "GLOBAL_WATER_LEVEL_OUTPUT \"case_sol.h5\" \"D/elev\"\n",
                   true, "case_sol.h5"},
        Unwritable{"ExplicitRestartOnFullDisk", 1,
                   "DURATION_RUN 0.5\nAUTO_HOT_START_INTERVAL 0.05\n", true, "AUTO_HOTSTART.H5"}),
    [](const ::testing::TestParamInfo<Unwritable>& row) { return row.param.name; });

}  // namespace
