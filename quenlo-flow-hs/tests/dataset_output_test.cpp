// The solution-file helpers: paths, the cut back to a time, records written once, new files made
// with the grid's group; the steering file's names and its stop; a step's output groups.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cards/card_file.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "flow_case.hpp"
#include "grid/cell_map.hpp"
#include "output/dataset_output.hpp"
#include "output/steering_file.hpp"
#include "output/transport_outputs.hpp"
#include "run/time_loop.hpp"
#include "scratch.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {
namespace {

TEST(DatasetOutput, Paths) {
  EXPECT_EQ(stats_dataset_path("Solution/Stats   ", "Current_Maximum  "),
            "Datasets/Solution/Stats/Current_Maximum");
  // A label without a name: HDF5 reads "Datasets//Stats/…" as Datasets/Stats/….
  EXPECT_EQ(stats_dataset_path("/Stats", "Current_Maximum"), "Datasets/Stats/Current_Maximum");
  EXPECT_EQ(rad_stress_path("Datasets/Solution/Velocity"), "Datasets/Solution/rad_stress");
  EXPECT_EQ(rad_stress_path("Velocity"), "rad_stress");
}

// A dataset or group that cannot be made ends the run: the console points to the diagnostic
// file and waits for <RETURN>, and the file names what could not be made.
TEST(DatasetOutput, ADatasetThatCannotBeMadeStopsWithAPause) {
  quenlo::testing::ScratchFolder folder;
  const auto diag = folder / "QUENLO_DIAG.TXT";
  quenlo::log::open_diagnostic(diag, quenlo::log::DiagnosticMode::keep_open);
  std::istringstream no_input;
  std::streambuf* keyboard = std::cin.rdbuf(no_input.rdbuf());
  const OutputConventions conventions;
  const auto stops = [](const std::function<void()>& make) {
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(make(), quenlo::FatalError);
    return ::testing::internal::GetCapturedStdout();
  };
  int id = 0;
  const std::string dataset_console = stops([&] {
    OPEN_CREATE_DATASET(-1, "Datasets/Solution/Depth", DatasetKind::scalar, "Hours", conventions,
                        id);
  });
  const std::string group_console = stops([&] { OPEN_CREATE_GROUP(-1, "HotstartInfo", id); });
  std::cin.rdbuf(keyboard);
  quenlo::log::close_diagnostic();
  const std::string pause = " \n ERROR: See QUENLO_DIAG.txt\n Press <RETURN> to continue...\n";
  EXPECT_NE(dataset_console.find(pause), std::string::npos) << dataset_console;
  EXPECT_NE(group_console.find(pause), std::string::npos) << group_console;
  std::ifstream in(diag);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find(" ERROR: COULD NOT CREATE DATASET - Datasets/Solution/Depth\n"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find(" ERROR: CANNOT CREATE HotstartInfo DATASET\n"), std::string::npos);
  EXPECT_EQ(written.find("See QUENLO_DIAG"), std::string::npos);  // that is for the console
}

TEST(DatasetOutput, StressRecordsOnceEachAndTheCutBackToATime) {
  quenlo::testing::ScratchFolder folder;
  const std::string file = (folder / "solution.h5").string();
  const OutputConventions conventions{
      .reference_julian = 2455197.5, .grid_datasets_name = "Bay", .grid_guid = "{1234}"};
  const std::vector<float> values = {1, 2, 3, 4};
  for (double t : {1.0, 2.0, 2.0, 3.0, 0.5})
    VEXA_STRESS_OUTPUT(t, values, file, "Bay/Solution/Velocity", conventions);

  VxScopedFile f;
  ASSERT_GE(VX_OPEN_FILE(file, false, f.reset()), 0);
  VxScopedGroup multi;
  EXPECT_GE(VX_OPEN_GROUP(f.id(), "Bay", multi.reset()), 0);  // made as the grid's group
  std::string guid;
  EXPECT_GE(VX_GET_DATASETS_SDO_GUID(multi.id(), guid), 0);
  EXPECT_EQ(guid, "{1234}");
  VxScopedGroup d;
  ASSERT_GE(VX_OPEN_GROUP(f.id(), "Bay/Solution/rad_stress", d.reset()), 0);
  int n = 0;
  VX_GET_DATASET_NUM_TIMES(d.id(), n);
  EXPECT_EQ(n, 3);  // the repeated and the earlier time are not written
  EXPECT_EQ(GET_LASTTIME(d.id(), 3.0), 3.0);
  EXPECT_EQ(GET_LASTTIME(d.id(), 2.5), 2.0);
  VX_GET_DATASET_NUM_TIMES(d.id(), n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(GET_LASTTIME(d.id(), 0.5), -999.0);
  VX_GET_DATASET_NUM_TIMES(d.id(), n);
  EXPECT_EQ(n, 0);
}

TEST(DatasetOutput, CellFieldsOverEveryPosition) {
  quenlo::testing::ScratchFolder folder;
  GridArrays g;
  g.coords_i = {100, 200, 300};
  g.coords_j = {100};
  g.cell_types = {1, 0, 1};
  g.bathymetry = {5.0f, 5.0f, 0.01f};
  g.manning_n.assign(3, 0.025f);
  const Cells cells = BUILD_CELLS(g, GridOptions{});
  Array<double> eta(cells.ncells_total), values(cells.ncells_total);
  values(1) = 1.5;
  values(2) = 2.5;
  const std::string file = (folder / "s.h5").string();
  WRITE_SCAL_VEXA(file, {}, cells, eta, 0.05, 1.0, "Run/Stats", "Wet", false, values);
  WRITE_SCAL_VEXA(file, {}, cells, eta, 0.05, 1.0, "Run/Stats", "All", true, values);
  VxScopedFile f;
  ASSERT_GE(VX_OPEN_FILE(file, true, f.reset()), 0);
  for (const auto& [name, last] : {std::pair{"Wet", -999.0f}, std::pair{"All", 2.5f}}) {
    VxScopedGroup d;
    ASSERT_GE(VX_OPEN_GROUP(f.id(), std::string("Datasets/Run/Stats/") + name, d.reset()), 0);
    std::vector<float> read(3);
    ASSERT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(d.id(), 1, 3, read), 0);
    EXPECT_EQ(read[0], 1.5f);
    EXPECT_EQ(read[1], -999.0f);  // no cell
    EXPECT_EQ(read[2], last);     // a dry cell only where all cells are asked for
  }
}

// With OUTPUT_WAVEINFO every radiation-stress record the run reads, at the start and on the way,
// goes beside the velocities with its own time; without it, none does.
TEST(DatasetOutput, WaveInfoRecordsBesideTheVelocities) {
  for (bool waveinfo : {true, false}) {
    quenlo::testing::ScratchFolder folder;
    const std::string waves = (folder / "waves.h5").string();
    {
      VxScopedFile f;
      ASSERT_GE(VX_CREATE_FILE(waves, true, f.reset()), 0);
      VxScopedGroup d;
      ASSERT_GE(
          VX_CREATE_VECTOR_DATASET(f.id(), "Waves/rad_stress", "none", "Seconds", 0, d.reset()), 0);
      const std::vector<float> values = {1e-4f, 0, 1e-4f, 0, 1e-4f, 0};
      for (double t : {0.0, 1800.0, 3600.0})
        ASSERT_GE(VX_WRITE_VECTOR_TIMESTEP(d.id(), t, 3, 2, values), 0);
    }
    Settings s = testing::case_settings(60.0, 1.5);
    s.forcing.wave_forcing_type = 1;
    s.forcing.wave_rstress_file = waves;
    s.forcing.wave_rstress_path = "Waves/rad_stress";
    s.forcing.output_waveinfo = waveinfo;
    const std::string solution = (folder / "solution.h5").string();
    Model m =
        testing::make_model(s, testing::rectangle(3, 1, 100.0, 5.0f, 0.025f), [&](Model& model) {
          model.solution.file = solution;
          model.solution.vel_path = "Datasets/Solution/Velocity";
        });
    RUN_TIME_LOOP(m);
    VxScopedFile f;
    if (!waveinfo) {
      EXPECT_FALSE(std::filesystem::exists(solution));
      continue;
    }
    ASSERT_GE(VX_OPEN_FILE(solution, true, f.reset()), 0);
    VxScopedGroup d;
    ASSERT_GE(VX_OPEN_GROUP(f.id(), "Datasets/Solution/rad_stress", d.reset()), 0);
    int n = 0;
    VX_GET_DATASET_NUM_TIMES(d.id(), n);
    ASSERT_EQ(n, 3);
    std::vector<double> times(3);
    VX_GET_DATASET_TIMES(d.id(), 3, times);
    EXPECT_EQ(times, (std::vector<double>{0.0, 0.5, 1.0}));
  }
}

// The steering file's groups and names: the first component of the morphology path (at most 25
// characters), else the grid's datasets group; names from the paths, with the older suffixes
// before format 3.75; the suite's names for datasets without a card.
TEST(SteeringFile, GroupsAndNames) {
  const struct {
    const char *morphology, *level, *velocity;
    double version;
    SteeringNames names;
  } cases[] = {
      {"A/B/C", "A/B/WSE", "A/B/V", 4.0, {"A", "C", "WSE", "V"}},
      {"A/B/C", "A/B/WSE", "A/B/V", 3.5, {"A", "C.m2s", "WSE.m2s", "V.m2v"}},
      {"", "A/B/WSE", "A/B/V", 3.5, {"Datasets", "Depth", "WSE.m2s", "V.m2v"}},
      {"Bed", "", "", 4.0, {"Datasets", "Bed", "Water_Elevation", "Current_Velocity"}},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0/B/C",
       "W",
       "V",
       4.0,
       {"ABCDEFGHIJKLMNOPQRSTUVWXY", "C", "W", "V"}},
  };
  for (const auto& c : cases) {
    OutputSettings out;
    out.morphology_path = c.morphology;
    out.morphology_name = last_component(c.morphology, '/');
    out.water_level_path = c.level;
    out.velocity_path = c.velocity;
    out.water_level_name = last_component(c.level, '/');
    out.velocity_name = last_component(c.velocity, '/');
    const SteeringNames n = steering_names(out, c.version, "Datasets");
    EXPECT_EQ(n.top_group, c.names.top_group) << c.morphology;
    EXPECT_EQ(n.depth, c.names.depth) << c.morphology;
    EXPECT_EQ(n.water_level, c.names.water_level) << c.morphology;
    EXPECT_EQ(n.velocity, c.names.velocity) << c.morphology;
  }
}

// A velocity that is not a number stops the steering file with its pause on the console, after
// the depth and the water level are written and before the velocity is.
TEST(SteeringFile, ANaNVelocityStopsWithAPause) {
  quenlo::testing::ScratchFolder folder;
  Settings s = testing::case_settings(60.0, 1.0);
  s.run.steering_file = (folder / "steer.h5").string();
  s.run.card_format_version = 4.0;
  s.output.water_level_path = "Grid/Datasets/WSE";
  s.output.water_level_name = "WSE";
  s.output.velocity_path = "Grid/Datasets/Velocity";
  s.output.velocity_name = "Velocity";
  Model m = testing::make_model(s, testing::rectangle(3, 1, 100.0, 5.0f, 0.025f), [](Model&) {});
  m.cells.grid_datasets_name = "Datasets";
  m.flow.u(2) = std::nanf("");
  std::istringstream no_input;
  std::streambuf* keyboard = std::cin.rdbuf(no_input.rdbuf());
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(WRITE_STEERING_DATA(m.settings, m.cells, m.flow, 0.0, 2455197.5),
               quenlo::FatalError);
  const std::string out = ::testing::internal::GetCapturedStdout();
  std::cin.rdbuf(keyboard);
  EXPECT_NE(out.find(" \n ERROR: NaN VELOCITY VALUE ENCOUNTERED\n Press <RETURN> to continue...\n"),
            std::string::npos)
      << out;
  VxScopedFile f;
  ASSERT_GE(VX_OPEN_FILE(s.run.steering_file, true, f.reset()), 0);
  VxScopedGroup depth, level, velocity;
  EXPECT_GE(VX_OPEN_GROUP(f.id(), "Datasets/Solution/Depth", depth.reset()), 0);
  EXPECT_GE(VX_OPEN_GROUP(f.id(), "Datasets/Solution/WSE", level.reset()), 0);
  EXPECT_LT(VX_OPEN_GROUP(f.id(), "Datasets/Solution/Velocity", velocity.reset()), 0);
}

// One step's global outputs of a NET run, group by group: a NaN in the transport, or a negative
// concentration that stops the run inside the transport group, still leaves the step's water
// level and velocity in the file. The negative one stops with the cell's concentration and share
// before its dataset is written; the NaN is reported once every group is written.
TEST(GlobalOutputs, TransportNaNAndNegativeConcentration) {
  for (const bool negative : {false, true}) {
    quenlo::testing::ScratchFolder folder;
    Settings s = testing::case_settings(60.0, 1.0);
    s.transport.calc_sediment_transport = 1;
    s.transport.sed_tran_formulation = 4;
    s.transport.sediment_grain_size = 0.0001;
    s.output.concentration_path = "Datasets/Simulation/concentration";
    s.output.trans_rate_path = "Datasets/Simulation/trans_rate";
    Model m =
        testing::make_model(s, testing::rectangle(3, 1, 100.0, 5.0f, 0.025f), [&](Model& model) {
          model.solution.file = (folder / "solution.h5").string();
          model.solution.wse_path = "Datasets/Simulation/elev";
          model.solution.vel_path = "Datasets/Simulation/Velocity";
        });
    for (OutputList* list : {&m.output_lists.wse, &m.output_lists.vel, &m.output_lists.trans})
      *list = OutputList{.on = true, .times = {0.0}, .next = 1};
    m.output_lists.half_step_hours = 30.0 / 3600.0;
    m.transport.net.net(2).rs = 0.5;
    if (negative)
      m.transport.net.net(2).Ct = -0.25;
    else
      m.transport.net.qsx(2) = std::nan("");
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(WRITE_GLOBAL_OUTPUTS(m), quenlo::FatalError);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("WRITING GLOBAL OUTPUT"), out.rfind("WRITING GLOBAL OUTPUT")) << out;
    EXPECT_NE(out.find("WRITING GLOBAL OUTPUT"), std::string::npos) << out;
    VxScopedFile f;
    ASSERT_GE(VX_OPEN_FILE(m.solution.file, true, f.reset()), 0);
    VxScopedGroup d, velocity;
    ASSERT_GE(VX_OPEN_GROUP(f.id(), "Datasets/Simulation/elev", d.reset()), 0);
    std::vector<float> level(3);
    ASSERT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(d.id(), 1, 3, level), 0);
    EXPECT_EQ(level[1], 0.0f);
    ASSERT_GE(VX_OPEN_GROUP(f.id(), "Datasets/Simulation/Velocity", velocity.reset()), 0);
    std::vector<float> speeds(6);
    ASSERT_GE(VX_READ_VECTOR_VALUES_TIMESTEP(velocity.id(), 1, 3, 2, speeds), 0);
    EXPECT_EQ(speeds[2], 0.0f);
    if (negative) {
      EXPECT_NE(out.find(" -0.25 0.5"), std::string::npos) << out;
      EXPECT_EQ(out.find("NaN value(s)"), std::string::npos) << out;
      VxScopedGroup c;
      EXPECT_LT(VX_OPEN_GROUP(f.id(), "Datasets/Simulation/concentration", c.reset()), 0);
      continue;
    }
    EXPECT_NE(out.find("ERROR: NaN VALUE FOUND IN \"TRANSPORT RATE\""), std::string::npos);
    EXPECT_NE(out.find("--  -888.0 values given to affected cells to assist \n"
                       "--  in locating troubled areas."),
              std::string::npos)
        << out;
    VxScopedGroup rate;
    ASSERT_GE(VX_OPEN_GROUP(f.id(), "Datasets/Simulation/trans_rate", rate.reset()), 0);
    std::vector<float> pairs(6);
    ASSERT_GE(VX_READ_VECTOR_VALUES_TIMESTEP(rate.id(), 1, 3, 2, pairs), 0);
    EXPECT_EQ(pairs[2], -888.0f);
  }
}

}  // namespace
}  // namespace flowhs
