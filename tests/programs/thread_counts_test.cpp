// One, three and eight threads give the same bits in every output of both programs, for a case
// of each kind large enough for the cell loops to be shared among threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "explicit_files.hpp"
#include "hdf5_damage.hpp"
#include "model_files.hpp"
#include "scratch.hpp"

namespace {

namespace fs = std::filesystem;
using quenlo::testing::ScratchFolder;

constexpr int kNi = 80, kNj = 60;  // 4,800 cells: above the threading threshold

// A basin of 20 m cells shoaling from 5 m in the west, filled from the west through a string.
void write_basin(const ScratchFolder& folder, const std::string& more_cards,
                 float salinity = -1.0f) {
  quenlo::testing::write_west_fed_basin(
      folder.path(),
      {.ni = kNi,
       .nj = kNj,
       .size = 20.0f,
       .depth =
           [](int i, int j) {
             return 5.0f - 0.04f * static_cast<float>(i) + 0.01f * static_cast<float>(j % 7);
           },
       .salinity = salinity,
       .cards = "HYDRO_TIMESTEP 30\nDURATION_RUN 0.05\nDURATION_RAMP 0.01\n"
                "MANNINGS_N_CONSTANT 0.025\nOPENMP_THREADS 8\n"},
      "TIME_SERIES_1 2 0.025 0.05\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n" + more_cards);
}

const std::string kWaveOptions = "1 !ibre\n1 !irs\n0 !akap\n0 !kout\n8 !iproc\n";

struct Kind {
  std::string name;
  std::function<void(const ScratchFolder&)> write;
  std::string command;  // program and control file
};

std::vector<Kind> kinds() {
  const std::string implicit = std::string(QUENLO2D_PROGRAM) + " ";
  return {
      {"implicit flow", [](const ScratchFolder& f) { write_basin(f, ""); },
       implicit + "bay.qlcards"},
      {"waves",
       [](const ScratchFolder& f) {
         quenlo::testing::write_wave_files(
             f.path(), "case", kNi, kNj, 0.0, [](int i) { return 8.0 - 0.08 * i; }, kWaveOptions);
       },
       implicit + "case.sim"},
      {"coupled waves and flow",
       [](const ScratchFolder& f) {
         write_basin(f, "QUENLO-WAVE_SIM_FILE beach.sim\nSTEERING_INTERVAL 0.025\n");
         quenlo::testing::write_wave_files(
             f.path(), "beach", kNi + 2, kNj + 2, -20.0, [](int i) { return 5.0 - 0.04 * i; },
             kWaveOptions);
       },
       implicit + "bay.qlcards"},
      {"sediment and salinity",
       [](const ScratchFolder& f) {
         write_basin(f,
                     "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2\n"
                     "CALC_SALINITY ON\nSALINITY_IC 30\nSED_OUT_TIMES_LIST 1\n"
                     "MORPH_OUT_TIMES_LIST 1\nSALT_OUT_TIMES_LIST 1\n",
                     32.0f);
       },
       implicit + "bay.qlcards"},
      {"explicit flow with NET transport and salinity",
       [](const ScratchFolder& f) {
         quenlo::testing::write_explicit_inlet(f.path(), {.nx = kNi, .ny = kNj, .size = 100.0});
         f.write("case.qlcards", quenlo::testing::explicit_inlet_cards(1.2) + R"(USE_MIXING_TERMS ON
DURATION_RUN 0.25
AVERAGE_LATITUDE 30
CALC_SEDIMENT_TRANSPORT ON
SED_TRAN_FORMULATION NET
BED_LOAD_SCALE_FACTOR 1.0
SUSP_LOAD_SCALE_FACTOR 1.0
SEDIMENT_GRAIN_SIZE 0.15
SED_TRAN_CALC_INTERVAL 60
MORPH_UPDATE_INTERVAL 300
CALC_SALINITY ON
SALINITY_IC 30.0
GLOBAL_WATER_LEVEL_OUTPUT "case_sol.h5" "Datasets/elev"
GLOBAL_VELOCITY_OUTPUT "case_sol.h5" "Datasets/vel"
GLBL_SALT_CONC_OUTPUT "Datasets/salinity"
GLOBAL_MORPHOLOGY_OUTPUT "case_sol.h5" "Datasets/bed"
GLOBAL_TRANS_RATE_OUTPUT "case_sol.h5" "Datasets/rate"
TIME_SERIES_1 2 0.1 0.25
WSE_OUT_TIMES_LIST 1
VEL_OUT_TIMES_LIST 1
MORPH_OUT_TIMES_LIST 1
TRANS_OUT_TIMES_LIST 1
AUTO_HOT_START_INTERVAL 0.25
OPENMP_THREADS 8
)");
       },
       std::string(QUENLO_FLOW_HS_PROGRAM) + " case.qlcards"},
  };
}

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a run wrote: each model-data file by dataset, each other result file whole. The
// diagnostic files and the console carry timings and thread counts and are left out.
std::map<std::string, std::string> results(const fs::path& folder,
                                           const std::set<std::string>& inputs) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (inputs.contains(name) || upper.find("DIAG") != std::string::npos) continue;
    const std::string ext = entry.path().extension().string();
    if (ext == ".h5" || ext == ".H5") {
      for (auto& [path, bytes] : quenlo::testing::dataset_contents(entry.path()))
        found[name + ":" + path] = std::move(bytes);
    } else {
      found[name] = bytes_of(entry.path());
    }
  }
  return found;
}

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

class ThreadCounts : public ::testing::TestWithParam<Kind> {};

TEST_P(ThreadCounts, GiveTheSameBits) {
  const Kind& kind = GetParam();
  std::map<std::string, std::string> first;
  for (int threads : {1, 3, 8}) {
    ScratchFolder folder;
    kind.write(folder);
    if (HasFatalFailure()) return;
    std::set<std::string> inputs;
    for (const auto& entry : fs::directory_iterator(folder.path()))
      inputs.insert(entry.path().filename().string());
    std::string output;
    ASSERT_EQ(quenlo::testing::run_command(
                  "OMP_NUM_THREADS=" + std::to_string(threads) + " " + kind.command, folder.path(),
                  &output),
              0)
        << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
    const auto found = results(folder.path(), inputs);
    if (threads == 1) {
      first = found;
      ASSERT_FALSE(first.empty());
      continue;
    }
    for (const auto& [what, bytes] : first) {
      const auto other = found.find(what);
      ASSERT_NE(other, found.end()) << what << " missing on " << threads << " threads";
      EXPECT_TRUE(other->second == bytes) << what << " differs on " << threads << " threads";
    }
    EXPECT_EQ(found.size(), first.size());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ThreadCounts, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& row) {
                           std::string name;
                           for (char c : row.param.name)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

}  // namespace

namespace {

// On one processor (taskset keeps the program on the first) the explicit program's parallel
// loops run with the threads its card asks for: OPENMP_THREADS 4 gives teams of four, and the
// run then reports its wall-clock time; without the card every team has one thread. The
// runtime names each thread of a team of several (OMP_DISPLAY_AFFINITY), and the set-up report
// has no thread lines on a single processor.
TEST(ExplicitThreadRequest, HoldsOnASingleProcessor) {
  const struct {
    std::string card;
    int team;
  } cases[] = {{"OPENMP_THREADS 4\n", 4}, {"", 1}};
  for (const auto& c : cases) {
    ScratchFolder folder;
    quenlo::testing::write_explicit_inlet(folder.path(), {.nx = kNi, .ny = kNj, .size = 100.0});
    folder.write("case.qlcards",
                 quenlo::testing::explicit_inlet_cards(1.2) + "DURATION_RUN 0.02\n" + c.card);
    std::string output;
    ASSERT_EQ(
        quenlo::testing::run_command("env -u OMP_NUM_THREADS OMP_DISPLAY_AFFINITY=TRUE "
                                     "OMP_AFFINITY_FORMAT='team of %N, thread %n' taskset -c 0 " +
                                         std::string(QUENLO_FLOW_HS_PROGRAM) + " case.qlcards",
                                     folder.path(), &output),
        0)
        << output;
    // A team of one is not named.
    const std::string last =
        "team of " + std::to_string(c.team) + ", thread " + std::to_string(c.team - 1);
    EXPECT_EQ(output.find(last) != std::string::npos, c.team > 1) << output;
    EXPECT_EQ(output.find("team of " + std::to_string(c.team + 1)), std::string::npos);
    EXPECT_EQ(output.find("OPENMP PARALLELIZATION ENABLED"), std::string::npos);
    EXPECT_EQ(output.find("  - System time: ") != std::string::npos, c.team > 1) << output;
    EXPECT_NE(output.find("  - CPU time: "), std::string::npos);
  }
}

// Threads bound to places by the environment keep their places: on two processors a team of two
// runs on both, not both on the first (where the runtime binds the first thread before the
// program starts).
TEST(ExplicitThreadRequest, BoundThreadsKeepTheirPlaces) {
  ScratchFolder folder;
  quenlo::testing::write_explicit_inlet(folder.path(), {.nx = kNi, .ny = kNj, .size = 100.0});
  folder.write("case.qlcards", quenlo::testing::explicit_inlet_cards(1.2) +
                                   "DURATION_RUN 0.02\nOPENMP_THREADS 2\n");
  std::string output;
  ASSERT_EQ(
      quenlo::testing::run_command(
          "env -u OMP_NUM_THREADS -u OMP_WAIT_POLICY OMP_PROC_BIND=spread OMP_PLACES=cores "
          "OMP_DISPLAY_AFFINITY=TRUE OMP_AFFINITY_FORMAT='thread %n on [%A]' taskset -c 0,1 " +
              std::string(QUENLO_FLOW_HS_PROGRAM) + " case.qlcards",
          folder.path(), &output),
      0)
      << output;
  EXPECT_NE(output.find("thread 0 on [0]"), std::string::npos) << output;
  EXPECT_NE(output.find("thread 1 on [1]"), std::string::npos) << output;
}

}  // namespace
