// File names as a modeller writes them: folders separated by "\" as well as "/", a folder with a
// space and dots in its name, and a run started from another folder than the card file's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "explicit_files.hpp"
#include "hdf5_damage.hpp"
#include "model_files.hpp"
#include "scratch.hpp"
#include "solution_records.hpp"
#include "weather_files.hpp"

namespace {

namespace fs = std::filesystem;
using quenlo::testing::append_uniform_dataset;
using quenlo::testing::ParameterGroup;
using quenlo::testing::read_records;
using quenlo::testing::run_command;
using quenlo::testing::ScratchFolder;

// The case's folder below the folder the programs start in, and its inputs' folder below that.
constexpr const char* kCase = "my runs/v1.2/";
constexpr const char* kInputs = "my runs/v1.2/in put/";

std::string with_backslashes(std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// Cards whose names are written "{case}…" and "{inputs}…", with either separator.
std::string named(const std::string& cards, bool backslashes) {
  const std::string case_folder = backslashes ? with_backslashes(kCase) : kCase;
  const std::string inputs = backslashes ? with_backslashes(kInputs) : kInputs;
  return fmt::format(fmt::runtime(cards), fmt::arg("case", case_folder),
                     fmt::arg("inputs", inputs));
}

// What a run printed that shows a name it was given did not reach its file, or a card that was
// not taken. The steering cards are read before the card pass, which reports them as not its own;
// a start-up file written by a hot start holds the pressure, not the two level datasets that are
// tried first, and says so on its way to the pressure.
std::string complaint(const std::string& output) {
  const char* steering_cards[] = {
      "QUENLO-WAVE_SIM_FILE",   "STEERING_INTERVAL", "WAVE_HEIGHT_DATASET", "WAVE_PERIOD_DATASET",
      "WAVE_DIRECTION_DATASET", "WAVE_DISS_DATASET", "WAVE_RSTRESS_DATASET"};
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = std::min(output.find('\n', start), output.size());
    const std::string line = output.substr(start, end - start);
    start = end + 1;
    const bool steering =
        std::any_of(std::begin(steering_cards), std::end(steering_cards),
                    [&](const char* card) { return line.find(card) != std::string::npos; });
    const bool level_fall_back = line.find("Datasets/Water_Elevation") != std::string::npos ||
                                 line.find("Datasets/eta ") != std::string::npos;
    if (steering || level_fall_back) continue;
    for (const char* sign : {"not found", "cannot open", "Could not open", "does not exist",
                             "cannot be opened", "Invalid dataset path", "ERROR"})
      if (line.find(sign) != std::string::npos) return output.substr(start - line.size() - 1, 300);
  }
  return {};
}

// Every dataset of a solution file, record by record.
std::vector<std::vector<float>> solution_of(const fs::path& file,
                                            const std::vector<std::string>& paths) {
  std::vector<std::vector<float>> all;
  for (const std::string& path : paths) {
    const auto records = read_records(file, path);
    for (const auto& values : records.values) all.push_back(values);
  }
  return all;
}

// Runs each row with its names written with "\" and with "/": both runs take their files and
// write the same results, bit for bit.
template <typename Rows, typename Run>
void expect_either_separator(const Rows& rows, Run run) {
  for (const auto& row : rows) {
    std::string failure;
    const auto back = run(row, true, failure);
    EXPECT_TRUE(failure.empty()) << row.cards << failure;
    const auto forward = run(row, false, failure);
    EXPECT_TRUE(failure.empty()) << row.cards << failure;
    EXPECT_FALSE(back.empty()) << row.cards;
    EXPECT_EQ(back, forward) << row.cards;
  }
}

// ---- QUENLO2D ------------------------------------------------------------------------------

// The basin "bay.east": 20 × 3 cells of 100 m, 5 m deep, held at its west column by the string
// "Offshore"; "Flux" lets a river in at the east column; "Wind" is a steady westerly.
constexpr int kNi = 20, kNj = 3, kCells = kNi * kNj;

void write_bay_east(const fs::path& root) {
  fs::create_directories(root / kInputs);
  auto grid = quenlo::testing::uniform_grid(kNi, kNj, 100.0f);
  grid.friction.assign(kCells, 0.025f);
  quenlo::testing::write_grid_file(root / kCase / "bay.east_grid.h5", grid);
  const std::vector<float> times{0.0f, 12.0f};
  std::vector<int> south;
  for (int i = 1; i <= kNi; ++i) south.push_back(i);
  // One series per cell of the nested string, named by its id.
  auto nested = [](float value) {
    std::vector<std::pair<std::string, std::vector<float>>> series;
    for (int id : {1, 21, 41})
      series.push_back(
          {(value > 0.0f ? "WaterLevel_" : "Velocity_") + std::to_string(id), {0.0f, value}});
    return series;
  };
  quenlo::testing::write_parameter_file(
      root / kCase / "bay.east_mp.h5",
      {{"Offshore",
        {1, 21, 41},
        {{"Times", times},
         {"WaterLevel", {0.0f, 0.1f}},
         {"Sal_Times", times},
         {"Salinity", {20.0f, 20.0f}}}},
       {"Flux", {20, 40, 60}, {{"Times", times}, {"Flow", {1.0f, 1.0f}}}},
       {"Wind",
        {},
        {{"Times", times}, {"Magnitude", {10.0f, 10.0f}}, {"Direction", {270.0f, 270.0f}}}},
       {"South", south, {}},
       {"Nest", {1, 21, 41}, {{"Times", times}}},
       {"Nest/WSE", {}, nested(0.1f)},
       {"Nest/Left", {}, nested(0.0f)},
       {"Nest/Right", {}, nested(0.0f)},
       {"Nest/Top", {}, nested(0.0f)},
       {"Nest/Bottom", {}, nested(0.0f)}});
  for (const auto& [path, value] :
       std::vector<std::pair<std::string, float>>{{"Cells/Manning", 0.03f},
                                                  {"Cells/Drag", 0.003f},
                                                  {"Cells/Roughness", 0.05f},
                                                  {"Cells/Stems", 10.0f},
                                                  {"Cells/Latitude", 30.0f},
                                                  {"Cells/Hard", 3.0f},
                                                  {"Cells/Length", 50.0f},
                                                  {"Cells/Tracer", 0.5f},
                                                  {"Cells/D35", 0.15f},
                                                  {"Cells/D90", 0.4f},
                                                  {"Cells/D50", 0.2f},
                                                  {"Cells/Salinity", 20.0f},
                                                  {"Cells/WaveHeight", 0.5f},
                                                  {"Cells/WavePeriod", 6.0f},
                                                  {"Cells/WaveDirection", 0.0f},
                                                  {"Cells/WaveDissipation", 0.0f}})
    // Some cards read their dataset from the grid file whatever file they name; "extra.h5"
    // lies both in the inputs' folder and beside the card file.
    for (const fs::path& file : {root / kInputs / "extra.h5", root / kCase / "extra.h5",
                                 root / kCase / "bay.east_grid.h5"})
      append_uniform_dataset(file, path, kCells, 1, {value, value}, {0.0, 7200.0});
  for (const fs::path& file : {root / kInputs / "extra.h5", root / kCase / "extra.h5"}) {
    for (int layer = 1; layer <= 10; ++layer) {
      const std::string in_layer = " (" + std::to_string(layer) + ")";
      append_uniform_dataset(file, "Cells/Thickness" + in_layer, kCells, 1, {0.5f, 0.5f},
                             {0.0, 7200.0});
      for (int k = 1; k <= 2; ++k)
        append_uniform_dataset(file, "Cells/Fraction " + std::to_string(k) + in_layer, kCells, 1,
                               {0.5f, 0.5f}, {0.0, 7200.0});
    }
  }
  for (const fs::path& file : {root / kInputs / "extra.h5", root / kCase / "bay.east_grid.h5"})
    append_uniform_dataset(file, "Cells/WaveStress", kCells, 2, {0.0f, 0.0f}, {0.0, 7200.0});
}

// Oceanweather wind and pressure snapshots on one wind cell around the basin, for hours 0 to 2.
void write_oceanweather(const fs::path& root) {
  std::string wind = "fields\n", pressure = "fields\n", single;
  for (int hour = 0; hour <= 2; ++hour) {
    wind += quenlo::testing::ow_header(2, 2, hour) + quenlo::testing::ow_field({5, 5, 5, 5}) +
            quenlo::testing::ow_field({0, 0, 0, 0});
    pressure += quenlo::testing::ow_header(2, 2, hour) +
                quenlo::testing::ow_field({1010, 1010, 1010, 1010});
    for (int point = 1; point <= 4; ++point) single += "5 0 101000\n";
  }
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(root / kInputs / name, std::ios::binary | std::ios::trunc) << text;
  };
  write("storm.win", wind);
  write("storm.pre", pressure);
  write("storm.xy", quenlo::testing::wind_cell_xy(0.0f));
  write("storm.txt", single);
  write("low pressure.txt", "low 0 2\n0 1000\n12 1000\n");
  write("salt.xyz", "measured\n50 50 20\n1950 50 25\n1000 250 22\n");
}

struct Quenlo2dRow {
  std::string cards;                                    // "{case}" and "{inputs}" as above
  std::function<void(const fs::path& root)> more = {};  // further inputs
  std::vector<std::string> datasets = {"Simulation/Water_Elevation"};
};

const std::string kSediment =
    "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2\nADAPTATION_LENGTH_TOTAL 100\n"
    "MORPH_OUT_TIMES_LIST 1\n";

// The sediment's own dataset cards, with their file written as "{file}": each reads its dataset
// from that file. The percentiles of CUSTOM_DATASET are read by a D35_D50_D90 bed.
const std::string kSedimentDatasets[] = {
    "ADAPTATION_METHOD_TOTAL SPATIAL_LENGTH\n"
    "ADAPTATION_LENGTH_DATASET \"{file}\" \"Cells/Length\"\n",
    "D50_DATASET \"Cells/D50\"\nTRACER_BED_FRACTION \"{file}\" \"Cells/Tracer\"\n",
    "MULTIPLE_GRAIN_SIZES 2 0.15 0.3\nBED_COMPOSITION_INPUT D35_D50_D90\nD50_DATASET "
    "\"Cells/D50\"\n"
    "CUSTOM_DATASET \"{file}\" \"Cells/D35\"\nCUSTOM_DATASET \"{file}\" \"Cells/D90\"\n",
    "MULTIPLE_GRAIN_SIZES 2 0.15 0.3\nBED_COMPOSITION_INPUT HISTOGRAM\n"
    "SEDIMENT_SIZE_CLASS_FRACTIONS 2 1 1\nBED_LAYER_THICKNESS_INPUT LAYER_DATASET\n"
    "BED_LAYER_THICKNESS_DATASET \"{file}\" \"Cells/Thickness\"\n",
    "MULTIPLE_GRAIN_SIZES 2 0.15 0.3\n"
    "BED_FRACTIONAL_COMPOSITION_DATASET \"{file}\" \"Cells/Fraction\"\n",
};

// The basin's cards with the sediment and one of its dataset cards, the file named `file`.
std::string sediment_cards(const std::string& datasets, const std::string& file) {
  std::string cards = datasets;
  for (std::size_t at = cards.find("{file}"); at != std::string::npos; at = cards.find("{file}"))
    cards.replace(at, 6, file);
  return kSediment + "SED_OUT_TIMES_LIST 1\n" + cards;
}

// The card file of bay.east with these cards, their names written with either separator.
void write_bay_east_cards(const fs::path& root, const std::string& cards, bool backslashes) {
  std::ofstream(root / kCase / "bay.east.qlcards", std::ios::binary | std::ios::trunc)
      << "STARTING_JDATE 05001\nHYDRO_TIMESTEP 60\nDURATION_RUN 0.1\nDURATION_RAMP 0.002\n"
         "GRID_CELL_TYPES \"Bay/PROPERTIES/CellTypes\"\n"
         "TIME_LIST_1 1 0.1 0.1 1\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
      << named(cards, backslashes);
}

// Runs bay.east with these cards, given by the card file's name with either separator, from
// the folder above "my runs"; its status, and in `failure` what went wrong.
int run_cards(const fs::path& root, const std::string& cards, bool backslashes,
              std::string& failure) {
  write_bay_east_cards(root, cards, backslashes);
  const std::string card_file = named("{case}bay.east.qlcards", backslashes);
  std::string output;
  const int status =
      run_command(std::string(QUENLO2D_PROGRAM) + " \"" + card_file + "\"", root, &output);
  failure.clear();
  if (status != 0 || !complaint(output).empty())
    failure = fmt::format("status {}: {}", status,
                          complaint(output).empty() ? output.substr(0, 2000) : complaint(output));
  if (!fs::exists(root / kCase / "QUENLO_DIAG.txt")) failure += " (no QUENLO_DIAG.txt beside it)";
  return status;
}

// The row's run in a fresh folder; its solution datasets.
std::vector<std::vector<float>> run_bay_east(const Quenlo2dRow& row, bool backslashes,
                                             std::string& failure) {
  ScratchFolder root;
  write_bay_east(root.path());
  write_oceanweather(root.path());
  if (row.more) row.more(root.path());
  run_cards(root.path(), row.cards, backslashes, failure);
  return solution_of(root / kCase / "bay.east_sol.h5", row.datasets);
}

const std::string kBathymetry = "BATHYMETRY_DATASET \"{case}bay.east_grid.h5\" \"Bay/Depth\"\n";
const std::string kOffshore = "HDRIVER_CELLSTRING \"{case}bay.east_mp.h5\" \"Offshore\"\n";
const std::string kBasin = kBathymetry + kOffshore;

// Each card of QUENLO2D that names a file, written with "\" and with "/": the run takes its
// file and ends as with "/", bit for bit.
TEST(FileNames, EveryCardOfTheCoupledProgramTakesEitherSeparator) {
  const Quenlo2dRow rows[] = {
      {"GRID_FILE \"{case}bay.east_grid.h5\"\n" + kBasin},
      {"PARAMS_FILE \"{case}bay.east_mp.h5\"\n" + kBasin},
      {"TELESCOPING \"{inputs}bay.tel\"\n" + kOffshore,
       [](const fs::path& root) {
         std::ofstream(root / kInputs / "bay.tel", std::ios::binary | std::ios::trunc)
             << quenlo::testing::telescoping_text(quenlo::testing::uniform_grid(kNi, kNj, 100.0f));
       }},
      {kBasin + "CELL_LATITUDES \"{inputs}extra.h5\" \"Cells/Latitude\"\n"},
      {kBasin + "MANNINGS_N_DATASET \"{case}bay.east_grid.h5\" \"Bay/Friction\"\n"},
      {kBasin + "MANNINGS_N_DATASET \"{inputs}extra.h5\" \"Cells/Manning\"\n"},
      {kBasin + "BOTTOM_FRICTION_COEF_DATASET \"{inputs}extra.h5\" \"Cells/Drag\"\n"},
      {kBasin + "BOTTOM_FRICTION_DATASET \"{inputs}extra.h5\" \"Cells/Drag\"\n"},
      {kBasin + "ROUGHNESS_HEIGHT_DATASET \"{inputs}extra.h5\" \"Cells/Roughness\"\n"},
      {kBasin + "ROUGHNESS_DATASET \"{inputs}extra.h5\" \"Cells/Roughness\"\n"},
      {kBasin + "INCLUDE_VEGETATION ON\nVEGETATION_STEM_DENSITY \"{inputs}extra.h5\" "
                "\"Cells/Stems\"\n"},
      {kBasin + "QDRIVER_CELLSTRING \"{case}bay.east_mp.h5\" \"Flux\"\n"},
      {kBathymetry +
       "TIDAL_CELLSTRING \"{case}bay.east_mp.h5\" \"Offshore\"\n"
       "TIDAL_CORRECTIONS OFF\nTIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.05 0\n"
       "TIDAL_CONSTITUENTS_END\n"},
      {kBathymetry + "MULTI_HDRIVER_CELLSTRING \"{case}bay.east_mp.h5\" \"Nest\"\n"},
      {kBathymetry + "MULTI_VDRIVER_CELLSTRING \"{case}bay.east_mp.h5\" \"Nest\"\n"},
      {kBasin + "WIND_INPUT_CURVE \"{case}bay.east_mp.h5\" \"Wind\"\n"},
      {kBasin + "ATM_PRESSURE_INPUT_CURVE low \"{inputs}low pressure.txt\"\n"},
      {kBasin + "OCEANWEATHER_WIND_FILE \"{inputs}storm.win\"\n"
                "OCEANWEATHER_XY_FILE \"{inputs}storm.xy\"\n"
                "OCEANWEATHER_PRES_FILE \"{inputs}storm.pre\"\n"},
      {kBasin + "WIND_PRESSURE_SINGLE_FILE \"{inputs}storm.txt\"\n"
                "WIND_PRESSURE_XY_FILE \"{inputs}storm.xy\"\n"
                "WIND_PRESSURE_GRID_PARAM 2 2 0 0 0 0\nWIND_PRESSURE_TIME_INCREMENT 3600\n"},
      {kBasin + "WIND_PRESSURE_FLEET_FILE \"{inputs}storm.txt\"\n"
                "WIND_PRESSURE_COORDINATES_FILE \"{inputs}storm.xy\"\n"
                "WIND_PRESSURE_GRID_PARAM 2 2 0 0 0 0\nWIND_PRESSURE_TIME_INCREMENT 3600\n"},
      {kBasin + "WAVE_HEIGHT_DATASET \"{inputs}extra.h5\" \"Cells/WaveHeight\"\n"
                "WAVE_PERIOD_DATASET \"{inputs}extra.h5\" \"Cells/WavePeriod\"\n"
                "WAVE_DIRECTION_DATASET \"{inputs}extra.h5\" \"Cells/WaveDirection\"\n"
                "WAVE_DISS_DATASET \"{inputs}extra.h5\" \"Cells/WaveDissipation\"\n"
                "WAVE_RSTRESS_DATASET \"{inputs}extra.h5\" \"Cells/WaveStress\"\n"},
      {kBasin + "QUENLO-WAVE_SIM_FILE \"{inputs}beach.sim\"\nSTEERING_INTERVAL 0.1\n"
                "CROSS-SHORE_CELLSTRING \"{case}bay.east_mp.h5\" \"South\"\n",
       [](const fs::path& root) {
         quenlo::testing::write_wave_files(root / kInputs, "beach", 40, 30, 0.0,
                                           [](int) { return 5.0; });
       },
       {"Simulation/Water_Elevation", "Simulation/Wave_Height"}},
      {kBasin + kSediment + "HARDBOTTOM_DATASET \"{inputs}extra.h5\" \"Cells/Hard\"\n",
       {},
       {"Simulation/Water_Elevation", "Simulation/Depth"}},
      {kBasin + kSediment + "SEDIMENT_SOURCE_CELLSTRING \"{case}bay.east_mp.h5\" \"Flux\"\n",
       {},
       {"Simulation/Depth"}},
      {kBasin + kSediment + "SEDIMENT_FLUX_CELLSTRING \"{case}bay.east_mp.h5\" \"Flux\"\n",
       {},
       {"Simulation/Depth"}},
      {kBasin + "CALC_SALINITY ON\nSALINITY_IC_ASCII \"{inputs}salt.xyz\"\n"
                "SALT_OUT_TIMES_LIST 1\n",
       {},
       {"Simulation/Salinity"}},
      {kBasin +
           "CALC_SALINITY ON\nSALINITY_IC_SCATTERSET \"{inputs}salt.xyz\"\n"
           "SALINITY_CELLSTRING \"{case}bay.east_mp.h5\" \"Offshore\"\nSALT_OUT_TIMES_LIST 1\n",
       {},
       {"Simulation/Salinity"}},
      {kBasin + "U_TIME_SERIES_OUTPUT \"{inputs}obs.txt\" \"u\"\n"
                "V_TIME_SERIES_OUTPUT \"{inputs}obs.txt\" \"v\"\n"
                "ETA_TIME_SERIES_OUTPUT \"{inputs}obs.txt\" \"eta\"\n"
                "X_FLOW_RATE_OUTPUT \"{inputs}obs.txt\" \"qx\"\n"
                "Y_FLOW_RATE_OUTPUT \"{inputs}obs.txt\" \"qy\"\n"
                "QX_TRANS_RATE_OUTPUT \"{inputs}obs.txt\" \"tx\"\n"
                "QY_TRANS_RATE_OUTPUT \"{inputs}obs.txt\" \"ty\"\n"},
      {kBasin + "INITIAL_STARTUP_FILE \"{inputs}start.h5\"\n",
       [](const fs::path& root) {
         std::string failure;
         run_cards(root,
                   kBasin + "HOT_START_OUTPUT_FILE \"{inputs}start.h5\"\nHOT_START_TIME 0.05\n",
                   false, failure);
         ASSERT_TRUE(fs::exists(root / kInputs / "start.h5")) << failure;
         fs::remove(root / kCase / "bay.east_sol.h5");
       }},
      {kBasin + "HOT_START_OUTPUT_FILE \"{inputs}restart.h5\"\nHOT_START_TIME 0.05\n"},
  };
  expect_either_separator(rows, run_bay_east);
  // The sediment's dataset cards, with a file in a folder of its own and with a bare name,
  // which lies beside the card file.
  std::vector<Quenlo2dRow> sediment_rows;
  for (const std::string& datasets : kSedimentDatasets)
    for (const char* file : {"{inputs}extra.h5", "extra.h5"})
      sediment_rows.push_back({kBasin + sediment_cards(datasets, file),
                               {},
                               {"Simulation/Depth", "Simulation/Concentration"}});
  expect_either_separator(sediment_rows, run_bay_east);
}

// The sediment's dataset files named without a folder lie beside the card file: a run started
// from the folder above the case gives the results, bit for bit, of the run started in the
// case's folder. A file that is not there stops the run with status 1, and its name is told.
TEST(FileNames, BareSedimentDatasetsLieBesideTheCardFile) {
  for (const std::string& datasets : kSedimentDatasets) {
    const std::string cards = kBasin + sediment_cards(datasets, "extra.h5");
    const std::vector<std::string> results = {"Simulation/Depth", "Simulation/Concentration"};
    std::vector<std::vector<float>> above, inside;
    {
      ScratchFolder root;
      write_bay_east(root.path());
      std::string failure;
      EXPECT_EQ(run_cards(root.path(), cards, false, failure), 0) << datasets << failure;
      EXPECT_EQ(failure, "") << datasets;
      above = solution_of(root / kCase / "bay.east_sol.h5", results);
    }
    {
      ScratchFolder root;
      write_bay_east(root.path());
      write_bay_east_cards(root.path(), cards, false);
      std::string output;
      EXPECT_EQ(
          run_command(std::string(QUENLO2D_PROGRAM) + " bay.east.qlcards", root / kCase, &output),
          0)
          << datasets << output;
      inside = solution_of(root / kCase / "bay.east_sol.h5", results);
    }
    EXPECT_FALSE(above.empty()) << datasets;
    EXPECT_EQ(above, inside) << datasets;

    ScratchFolder root;
    write_bay_east(root.path());
    std::string failure;
    EXPECT_EQ(
        run_cards(root.path(), kBasin + sediment_cards(datasets, "absent.h5"), false, failure), 1)
        << datasets;
    EXPECT_NE(failure.find("absent.h5"), std::string::npos) << datasets << failure;
  }
}

// The older ASCII route: bay.east exported as ASCII files runs from its .flp file named with
// either separator from the folder above, and the two runs write the same levels, in the super-
// file of the working folder and the Tecplot file beside the .flp file.
TEST(FileNames, AnAsciiControlFileTakesEitherSeparator) {
  std::string levels[2];
  for (const bool backslashes : {true, false}) {
    ScratchFolder root;
    write_bay_east(root.path());
    std::ofstream(root.path() / kCase / "bay.east.qlcards", std::ios::binary)
        << "HYDRO_TIMESTEP 60\nDURATION_RUN 0.1\nDURATION_RAMP 0.002\n"
           "BATHYMETRY_DATASET bay.east_grid.h5 \"Bay/Depth\"\n"
           "GRID_CELL_TYPES \"Bay/PROPERTIES/CellTypes\"\n"
           "HDRIVER_CELLSTRING bay.east_mp.h5 \"Offshore\"\nWRITE_ASCII_INPUT_FILES ON\n";
    std::string output;
    ASSERT_EQ(
        run_command(std::string(QUENLO2D_PROGRAM) + " bay.east.qlcards", root / kCase, &output), 0)
        << output;
    ASSERT_TRUE(fs::exists(root / kCase / "bay.east.flp")) << output;
    fs::remove(root / kCase / "bay.east_sol.h5");
    const std::string flp = named("{case}bay.east.flp", backslashes);
    EXPECT_EQ(run_command(std::string(QUENLO2D_PROGRAM) + " \"" + flp + "\"", root.path(), &output),
              0)
        << output;
    EXPECT_EQ(complaint(output), "");
    auto text_of = [](const fs::path& file) {
      std::ifstream in(file, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    levels[backslashes ? 0 : 1] =
        text_of(root / "bay.east_elev.dat") + text_of(root / kCase / "bay.east.dat");
  }
  EXPECT_NE(levels[0].find("ENDDS"), std::string::npos);
  EXPECT_EQ(levels[0], levels[1]);
}

// The wave model alone, from a simulation file named with either separator in a folder below the
// working one: its files are those beside the simulation file, and the two runs write the same
// results there. A first line that does not place the grid takes the default files of the
// working folder, and the results go there.
TEST(FileNames, TheWaveModelAloneTakesEitherSeparator) {
  for (const bool placed : {true, false}) {
    std::map<std::string, std::string> results[2];
    for (const bool backslashes : {true, false}) {
      ScratchFolder root;
      fs::create_directories(root / kInputs);
      quenlo::testing::write_wave_files(root / kInputs, "beach", 40, 10, 0.0,
                                        [](int) { return 5.0; });
      if (!placed) {
        for (const auto& [from, to] : std::vector<std::pair<const char*, const char*>>{
                 {"beach.opt", "options.std"}, {"beach.dep", "dep.in"}, {"beach.spc", "spec.in"}})
          fs::copy_file(root / kInputs / from, root / to);
        fs::remove(root / kInputs / "beach.dep");
        std::ofstream(root / kInputs / "beach.sim", std::ios::binary | std::ios::trunc)
            << "\nOPTS  beach.opt\nDEP   beach.dep\nSPEC  beach.spc\n";
      }
      std::string output;
      EXPECT_EQ(run_command(std::string(QUENLO2D_PROGRAM) + " \"" +
                                named("{inputs}beach.sim", backslashes) + "\"",
                            root.path(), &output),
                0)
          << output;
      EXPECT_EQ(complaint(output), "");
      EXPECT_TRUE(fs::exists(root / kInputs / "QUENLO_DIAG.txt"));
      results[backslashes ? 0 : 1] = quenlo::testing::dataset_contents(
          placed ? root / kInputs / "beach_out.h5" : root / "quenlo-wave_out.h5");
    }
    EXPECT_FALSE(results[0].empty()) << placed;
    EXPECT_EQ(results[0], results[1]) << placed;
  }
}

// ---- QUENLO-Flow-HS ------------------------------------------------------------------------

// The inlet "case": 10 × 2 cells of 100 m driven by a tide at its west column ("Strings/Mouth"),
// with a river ("Strings/River") at its east column, a nested string ("Strings/Nest") and a
// steady wind curve ("Weather/Wind"). Its names are taken from the working folder.
constexpr int kNx = 10, kNy = 2, kPositions = kNx * kNy;

void write_inlet(const fs::path& root) {
  fs::create_directories(root / kInputs);
  quenlo::testing::write_explicit_inlet(root / kCase, {.nx = kNx, .ny = kNy, .size = 100.0});
  const std::vector<float> times{0.0f, 12.0f}, zero{0.0f, 0.0f};
  std::vector<ParameterGroup> groups = {
      {"Strings/Mouth", {1, 11}, {{"Times", times}, {"WaterLevel", {0.0f, 0.1f}}}},
      {"Strings/River", {10, 20}, {{"Times", times}, {"Flow", {1.0f, 1.0f}}}},
      {"Strings/Nest", {1, 11}, {{"Times", times}}},
      {"Latitudes", {}, {{"Lats", std::vector<float>(kPositions, 30.0f)}}},
      {"Weather/Wind",
       {},
       {{"Times", times}, {"Magnitude", {5.0f, 5.0f}}, {"Direction", {270.0f, 270.0f}}}}};
  for (const char* side : {"WSE", "Left", "Right", "Top", "Bottom"}) {
    ParameterGroup g{.group = std::string("Strings/Nest/") + side, .ids = {}, .properties = {}};
    for (int id : {1, 11})
      g.properties.push_back(
          {(side == std::string("WSE") ? "WaterLevel_" : "Velocity_") + std::to_string(id),
           side == std::string("WSE") ? std::vector<float>{0.0f, 0.1f} : zero});
    groups.push_back(std::move(g));
  }
  quenlo::testing::write_parameter_file(root / kCase / "case_mp.h5", groups);
  // The wave and bed datasets lie in the grid file, whatever file their cards name.
  const fs::path grid = root / kCase / "case_grid.h5";
  for (const auto& [path, value] :
       std::vector<std::pair<std::string, float>>{{"Grid/Datasets/D50", 0.15f},
                                                  {"Grid/Datasets/Hard", 3.0f},
                                                  {"Waves/height", 0.3f},
                                                  {"Waves/period", 6.0f},
                                                  {"Waves/direction", 0.0f},
                                                  {"Waves/diss", 0.0f}})
    append_uniform_dataset(grid, path, kPositions, 1, {value, value}, {0.0, 7200.0});
  append_uniform_dataset(grid, "Waves/rad_stress", kPositions, 2, {0.0f, 0.0f}, {0.0, 7200.0});
  append_uniform_dataset(root / kInputs / "extra.h5", "Cells/Stems", kPositions, 1, {10.0f, 10.0f},
                         {0.0, 7200.0});
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(root / kInputs / name, std::ios::binary | std::ios::trunc) << text;
  };
  write("storm.win", quenlo::testing::weather_snapshots({0, 12}, {{5, 5, 5}, {0, 0, 0}}));
  write("storm.pre", quenlo::testing::weather_snapshots({0, 12}, {{1010, 1010, 1010}}));
  write("storm.xy", quenlo::testing::weather_grid_points());
  write("offsets.txt", "0 0.0\n12 0.0\n");
  write("mud.txt", "mud at the river\n0 100\n12 100\n");
}

struct ExplicitRow {
  std::string cards;                                    // "{case}" and "{inputs}" as above
  std::function<void(const fs::path& root)> more = {};  // further inputs
  std::vector<std::string> shows = {};                  // lines the run must print
  std::vector<std::string> writes = {};                 // files it must write, from the root
};

const std::string kExplicitBase = R"(QUENLO_PARAMETERS 3.5
GRID_FILE "{case}case_grid.h5"
BATHYMETRY_DATASET "{case}case_grid.h5" "Grid/Datasets/Depth"
MANNINGS_N_DATASET "{case}case_grid.h5" "Grid/Datasets/Manning"
GRID_CELL_TYPES "Grid/PROPERTIES/CellTypes"
PARAMS_FILE "{case}case_mp.h5"
HYDRO_TIMESTEP 5
DURATION_RAMP 0.002
DURATION_RUN 0.1
GLOBAL_WATER_LEVEL_OUTPUT "{case}case_sol.h5" "Grid/Datasets/WSE"
TIME_SERIES_1 2 0.05 0.1
WSE_OUT_TIMES_LIST 1
)";
const std::string kTide =
    "TIDAL_CELLSTRING \"{case}case_mp.h5\" \"Strings/Mouth\"\n"
    "TIDAL_CONSTITUENTS_BEGIN\nM2 0.1 0.0\nTIDAL_CONSTITUENTS_END\n";
const std::string kInlet = kExplicitBase + kTide;

int run_explicit_cards(const fs::path& root, const std::string& cards, bool backslashes,
                       std::string& output) {
  std::ofstream(root / kCase / "case.qlcards", std::ios::binary | std::ios::trunc)
      << named(cards, backslashes);
  return run_command(
      std::string(QUENLO_FLOW_HS_PROGRAM) + " \"" + named("{case}case.qlcards", backslashes) + "\"",
      root, &output);
}

// The row's run in a fresh folder; the records of its water levels.
std::vector<std::vector<float>> run_inlet(const ExplicitRow& row, bool backslashes,
                                          std::string& failure) {
  ScratchFolder root;
  write_inlet(root.path());
  if (row.more) row.more(root.path());
  std::string output;
  const int status = run_explicit_cards(root.path(), row.cards, backslashes, output);
  failure.clear();
  if (status != 0 || !complaint(output).empty())
    failure = fmt::format("status {}: {}\n{}", status, complaint(output),
                          output.substr(output.size() > 1500 ? output.size() - 1500 : 0));
  for (const std::string& line : row.shows)
    if (output.find(line) == std::string::npos) failure += "\nnot printed: " + line;
  for (const std::string& file : row.writes)
    if (!fs::exists(root / file)) failure += "\nnot written: " + file;
  std::vector<double> times;
  return quenlo::testing::read_scalar_records(root / kCase / "case_sol.h5", "Grid/Datasets/WSE",
                                              times);
}

const std::string kSand =
    "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.15\nSED_TRAN_CALC_INTERVAL 60\n"
    "MORPH_UPDATE_INTERVAL 600\nSED_TRAN_FORMULATION WATANABE\nA_COEFFICIENT_WATANABE 0.5\n"
    "THETA_CRITICAL 0.05\nMORPH_OUT_TIMES_LIST 1\nTRANS_OUT_TIMES_LIST 1\n";

// Each card of QUENLO-Flow-HS that names a file, and the advanced-options file named from the
// card file, written with "\" and with "/": the run takes its files and ends as with "/".
TEST(FileNames, EveryCardOfTheExplicitProgramTakesEitherSeparator) {
  const ExplicitRow rows[] = {
      {kInlet + "GLOBAL_VELOCITY_OUTPUT \"{case}case_sol.h5\" \"Grid/Datasets/Velocity\"\n"
                "GLBL_EDDY_VISCOSITY_OUTPUT \"{case}case_sol.h5\" \"Grid/Datasets/Eddy\"\n"
                "VEL_OUT_TIMES_LIST 1\nEDDY_OUT_TIMES_LIST 1\n"},
      {kInlet + "OPENMP_THREADS 1\n",
       [](const fs::path& root) {
         std::ofstream(root / kCase / "case-NEW.QLCARDS", std::ios::binary) << "QUENLO_DEVELOPER\n";
       },
       {" ADVANCED OPTIONS FILE WILL BE USED"}},
      {kInlet + "CELL_LATITUDES \"{case}case_mp.h5\" \"Latitudes\"\n"},
      {kInlet +
           "STEERING_FILE \"{inputs}steer.h5\"\nGLOBAL_MORPHOLOGY_OUTPUT \"{case}case_sol.h5\" "
           "\"Grid/Datasets/Bed\"\nHOT_START_OUTPUT_FILE \"{inputs}final.h5\"\n"
           "HOT_START_TIME 0.1\n",
       {},
       {},
       {std::string(kInputs) + "steer.h5", std::string(kInputs) + "final.h5"}},
      {kInlet + "DURATION_RUN 0.2\nINITIAL_STARTUP_FILE \"{inputs}start.h5\"\n",
       [](const fs::path& root) {
         std::string output;
         run_explicit_cards(root,
                            kInlet +
                                "STEERING_FILE \"{inputs}steer.h5\"\nGLOBAL_MORPHOLOGY_OUTPUT "
                                "\"{case}case_sol.h5\" \"Grid/Datasets/Bed\"\n"
                                "HOT_START_OUTPUT_FILE \"{inputs}start.h5\"\nHOT_START_TIME 0.1\n",
                            false, output);
         ASSERT_TRUE(fs::exists(root / kInputs / "start.h5")) << output;
         fs::remove(root / kCase / "case_sol.h5");
       },
       {"HOTSTARTED -- commencing from"}},
      {kInlet +
       "INCLUDE_VEGETATION ON\nVEGETATION_STEM_DENSITY \"{inputs}extra.h5\" \"Cells/Stems\"\n"},
      {kExplicitBase + "HDRIVER_CELLSTRING \"{case}case_mp.h5\" \"Strings/Mouth\"\n"},
      {kInlet + "QDRIVER_CELLSTRING \"{case}case_mp.h5\" \"Strings/River\"\n"},
      {kExplicitBase + "MULTI_HDRIVER_CELLSTRING \"{case}case_mp.h5\" \"Strings/Nest\"\n"},
      {kExplicitBase + "MULTI_VDRIVER_CELLSTRING \"{case}case_mp.h5\" \"Strings/Nest\"\n"},
      {kInlet + "TIDAL_INPUT_FILE \"{inputs}tide.txt\"\n"},
      {kInlet + "MODIFY_BC_VARIABLE \"{inputs}offsets.txt\"\n"},
      {kInlet + "WIND_INPUT_CURVE \"{case}case_mp.h5\" \"Weather/Wind\"\n"},
      {kInlet + "WIND_SPATIAL \"{inputs}storm.win\" \"{inputs}storm.xy\"\n"
                "PRESSURE \"{inputs}storm.pre\"\nSTARTING_JDATE 05001\n"},
      {kInlet + "OCEANWEATHER_WIND_FILE \"{inputs}storm.win\"\n"
                "OCEANWEATHER_XY_FILE \"{inputs}storm.xy\"\n"
                "OCEANWEATHER_PRES_FILE \"{inputs}storm.pre\"\nSTARTING_JDATE 05001\n"},
      {kInlet + "SYNOPTIC_PRES_INPUT_FILE \"{inputs}synoptic.pre\"\n"
                "SYNOPTIC_WSE_INPUT_FILE \"{inputs}synoptic.wse\"\n"},
      {kInlet + "WAVE_RSTRESS_DATASET \"{inputs}waves.h5\" \"Waves/rad_stress\"\n"
                "WAVE_HEIGHT_DATASET \"{inputs}waves.h5\" \"Waves/height\"\n"
                "WAVE_PERIOD_DATASET \"{inputs}waves.h5\" \"Waves/period\"\n"
                "WAVE_DIRECTION_DATASET \"{inputs}waves.h5\" \"Waves/direction\"\n"
                "WAVE_DISS_DATASET \"{inputs}waves.h5\" \"Waves/diss\"\n"},
      {kInlet + kSand +
       "D50_DATASET \"{case}case_grid.h5\" \"Grid/Datasets/D50\"\n"
       "HARDBOTTOM_DATASET \"{case}case_grid.h5\" \"Grid/Datasets/Hard\"\n"
       "GLOBAL_MORPHOLOGY_OUTPUT \"{case}case_sol.h5\" \"Grid/Datasets/Bed\"\n"
       "GLOBAL_TRANS_RATE_OUTPUT \"{case}case_sol.h5\" \"Grid/Datasets/Rate\"\n"},
      {kInlet + "QDRIVER_CELLSTRING \"{case}case_mp.h5\" \"Strings/River\"\n"
                "CALC_SEDIMENT_TRANSPORT ON\nSED_TRAN_FORMULATION COHES\nSEDIMENT_GRAIN_SIZE 0.05\n"
                "COHES_FLOW_BC_INPUT \"{inputs}mud.txt\"\n"},
      {kInlet + "ELEV_OBS_CELLS_BEGIN\n5\nELEV_OBS_CELLS_END\nFLOW_OBS_CELLS_BEGIN\n5\n"
                "FLOW_OBS_CELLS_END\nQ_TRANS_OBS_CELLS_BEGIN\n5\nQ_TRANS_OBS_CELLS_END\n"
                "ETA_TIME_SERIES_OUTPUT \"{inputs}inlet.txt\" \"eta\"\n"
                "U_TIME_SERIES_OUTPUT \"{inputs}inlet.txt\" \"u\"\n"
                "V_TIME_SERIES_OUTPUT \"{inputs}inlet.txt\" \"v\"\n"
                "X_FLOW_RATE_OUTPUT \"{inputs}inlet.txt\" \"qx\"\n"
                "Y_FLOW_RATE_OUTPUT \"{inputs}inlet.txt\" \"qy\"\n"
                "QX_TRANS_RATE_OUTPUT \"{inputs}inlet.txt\" \"tx\"\n"
                "QY_TRANS_RATE_OUTPUT \"{inputs}inlet.txt\" \"ty\"\n"},
      {kInlet + "WRITE_SCATTER_SOLUTION \"{inputs}scatter.h5\" \"points\"\n"},
  };
  expect_either_separator(rows, run_inlet);
}

// GRID_FILE and PARAMS_FILE may stand anywhere in the card file: written after the cards that take
// their files from them (latitudes, waves, radiation stress, hard bottom), they give the run of
// the same case with them first.
TEST(FileNames, GridAndParameterFilesMayFollowTheCardsThatUseThem) {
  const std::string grid = "GRID_FILE \"{case}case_grid.h5\"\n";
  const std::string params = "PARAMS_FILE \"{case}case_mp.h5\"\n";
  const std::string uses =
      kTide + kSand +
      "CELL_LATITUDES \"{case}case_mp.h5\" \"Latitudes/Lats\"\n"
      "WAVE_RSTRESS_DATASET \"{inputs}waves.h5\" \"Waves/rad_stress\"\n"
      "WAVE_HEIGHT_DATASET \"{inputs}waves.h5\" \"Waves/height\"\n"
      "WAVE_PERIOD_DATASET \"{inputs}waves.h5\" \"Waves/period\"\n"
      "WAVE_DIRECTION_DATASET \"{inputs}waves.h5\" \"Waves/direction\"\n"
      "WAVE_DISS_DATASET \"{inputs}waves.h5\" \"Waves/diss\"\n"
      "HARDBOTTOM_DATASET \"{case}case_grid.h5\" \"Grid/Datasets/Hard\"\n"
      "GLOBAL_VELOCITY_OUTPUT \"{case}case_sol.h5\" \"Grid/Datasets/Velocity\"\n"
      "VEL_OUT_TIMES_LIST 1\n";
  std::string rest = kExplicitBase;
  for (const std::string& line : {grid, params}) rest.erase(rest.find(line), line.size());
  std::vector<std::vector<float>> velocity[2];
  for (const bool last : {false, true}) {
    ScratchFolder root;
    write_inlet(root.path());
    std::string output;
    const std::string cards = last ? rest + uses + grid + params : kExplicitBase + uses;
    ASSERT_EQ(run_explicit_cards(root.path(), cards, false, output), 0) << output;
    EXPECT_EQ(complaint(output), "") << output;
    velocity[last ? 1 : 0] = quenlo::testing::read_vector_records(root / kCase / "case_sol.h5",
                                                                  "Grid/Datasets/Velocity");
  }
  ASSERT_EQ(velocity[0].size(), 2u);
  ASSERT_EQ(velocity[1].size(), velocity[0].size());
  for (std::size_t r = 0; r < velocity[0].size(); ++r) {
    ASSERT_EQ(velocity[1][r].size(), velocity[0][r].size());
    for (std::size_t k = 0; k < velocity[0][r].size(); ++k)
      EXPECT_NEAR(velocity[1][r][k], velocity[0][r][k], 1e-6) << "record " << r << ", value " << k;
  }
}

}  // namespace

namespace {

// A dataset card's file word is not read: the depths come from the grid file. A word that names
// the grid file, bare or through its folder, passes; another file is named in a WARNING with the
// card's line, and the run goes on from the grid file.
TEST(FileNames, ADatasetCardNamingAnotherFileIsReported) {
  const struct {
    const char* word;
    bool warned;
  } cases[] = {{"bay_grid.h5", false}, {"{case}bay_grid.h5", false}, {"deep_grid.h5", true}};
  for (const auto& c : cases) {
    ScratchFolder root;
    fs::create_directories(root / kCase);
    const std::string word = named(c.word, false);
    quenlo::testing::write_west_fed_basin(
        root / kCase, {.ni = 6,
                       .nj = 3,
                       .cards = "HYDRO_TIMESTEP 60\nDURATION_RUN 0.05\nBATHYMETRY_DATASET \"" +
                                word + "\" \"Bay/Depth\"\n"});
    std::string output;
    ASSERT_EQ(run_command(std::string(QUENLO2D_PROGRAM) + " \"" + kCase + "bay.qlcards\"",
                          root.path(), &output),
              0)
        << output;
    const std::string warning = "WARNING: bay.qlcards, line 5: BATHYMETRY_DATASET names the file " +
                                word +
                                ", which is not read: its dataset is read from the grid file ";
    EXPECT_EQ(output.find(warning) != std::string::npos, c.warned) << word << "\n" << output;
  }
}

}  // namespace
