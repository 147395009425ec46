// Every input of a small case of each kind, damaged in turn: each run either completes with
// finite results or stops with status 1 and a message that names the file or the value at
// fault, and never dies by a signal, hangs or changes an input file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "explicit_files.hpp"
#include "hdf5_damage.hpp"
#include "model_files.hpp"
#include "refined_basin.hpp"
#include "scratch.hpp"

namespace {

namespace fs = std::filesystem;
using quenlo::testing::ScratchFolder;

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_bytes(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Whether every number of a file of results is finite (every real of an HDF5 file, every
// field of a text file); else `where` says what is not.
bool finite_results(const fs::path& file, std::string& where) {
  // The debug datasets and their residuals dump an attempt that broke down, values that are not
  // numbers and all, for a look at where it broke; the run goes on from the last accepted step
  // with a shorter one.
  if (file.extension() == ".h5")
    return quenlo::testing::all_finite(file, where, {"_Debug/", "_Norm_Res/"});
  std::istringstream text(read_bytes(file));
  for (std::string field; text >> field;) {
    std::string lower = field;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos ||
        lower.find("***") != std::string::npos) {
      where = field;
      return false;
    }
  }
  return true;
}

// A small case: its inputs, its command line and the files of results it must leave finite.
struct Case {
  std::string name;
  std::function<void(const ScratchFolder&)> write;
  std::string command;
  std::vector<std::string> results;
};

const std::string kImplicit = std::string("timeout 30 ") + QUENLO2D_PROGRAM + " ";
const std::string kExplicit = std::string("timeout 30 ") + QUENLO_FLOW_HS_PROGRAM + " ";

std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"card route",
                 [](const ScratchFolder& folder) {
                   quenlo::testing::write_west_fed_basin(
                       folder.path(),
                       {.ni = 6,
                        .nj = 4,
                        .size = 100.0f,
                        .cards = "HYDRO_TIMESTEP 60\nDURATION_RUN 0.05\nDURATION_RAMP 0.01\n"
                                 "MANNINGS_N_CONSTANT 0.025\n"},
                       "TIME_SERIES_1 1 0.05\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n");
                 },
                 kImplicit + "bay.qlcards",
                 {"bay_sol.h5"}});
  all.push_back({"telescoping",
                 [](const ScratchFolder& folder) {
                   folder.write("basin.tel",
                                quenlo::testing::telescoping_cells_text(
                                    quenlo::testing::basin_cells(5, 3, 100.0f, {{3, 2}})));
                   folder.write("basin.qlcards",
                                "HYDRO_TIMESTEP 60\nDURATION_RUN 0.05\nWATER_PONDING ON\n"
                                "TIME_SERIES_1 1 0.05\nWSE_OUT_TIMES_LIST 1\n");
                 },
                 kImplicit + "basin.qlcards",
                 {"basin_sol.h5"}});
  all.push_back(
      {"ASCII route",
       [](const ScratchFolder& folder) {
         // The ASCII files of a card-route model, as the program exports them.
         folder.write("bay.tel", quenlo::testing::telescoping_cells_text(
                                     quenlo::testing::basin_cells(4, 2, 10.0f)));
         folder.write("bay.qlcards",
                      "HYDRO_TIMESTEP 30\nDURATION_RUN 0.025\nDURATION_RAMP 0.000694444\n"
                      "BOTTOM_FRICTION_COEF_CONSTANT C 0.0025\n"
                      "RELAX_COEF 0.75 0.75 0.6\nWRITE_ASCII_INPUT_FILES ON\n"
                      "END_PARAMETERS\n");
         std::string output;
         ASSERT_EQ(quenlo::testing::run_command(kImplicit + "bay.qlcards", folder.path(), &output),
                   0)
             << output;
         for (const auto& entry : fs::directory_iterator(folder.path())) {
           const std::string ext = entry.path().extension().string();
           if (ext == ".qlcards" || ext == ".tel" || ext == ".h5" || ext == ".txt" ||
               ext == ".dia" || ext == ".log")
             fs::remove(entry.path());
         }
       },
       kImplicit + "bay.flp",
       {"bay_elev.dat", "bay_vel.dat"}});
  all.push_back({"waves",
                 [](const ScratchFolder& folder) {
                   quenlo::testing::write_wave_files(folder.path(), "case", 12, 6, 0.0,
                                                     [](int) { return 10.0; });
                 },
                 kImplicit + "case.sim",
                 {"case_out.h5"}});
  all.push_back(
      {"coupled",
       [](const ScratchFolder& folder) {
         const int ni = 16, nj = 4;
         auto depth = [](double x) { return 4.0 - 3.6 * x / 160.0; };
         quenlo::testing::write_west_fed_basin(
             folder.path(),
             {.ni = ni,
              .nj = nj,
              .size = 10.0f,
              .depth = [&](int i, int) { return static_cast<float>(depth(10.0 * (i - 0.5))); },
              .cards = "HYDRO_TIMESTEP 6\nDURATION_RUN 0.01\nDURATION_RAMP 0.005\n"
                       "MANNINGS_N_CONSTANT 0.02\n"},
             "QUENLO-WAVE_SIM_FILE beach.sim\nSTEERING_INTERVAL 0.01\n"
             "TIME_SERIES_1 1 0.01\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n");
         quenlo::testing::write_wave_files(folder.path(), "beach", 18, 6, -10.0,
                                           [&](int i) { return depth(10.0 * (i - 0.5)); });
       },
       kImplicit + "bay.qlcards",
       {"bay_sol.h5", "beach_out.h5"}});
  all.push_back({"explicit",
                 [](const ScratchFolder& folder) {
                   quenlo::testing::ExplicitGrid g{.nx = 8, .ny = 4};
                   g.types.assign(32, 1);
                   g.manning.assign(32, 0.025f);
                   for (int p = 0; p < 32; ++p) g.depth.push_back(2.0f + static_cast<float>(p % 8));
                   quenlo::testing::write_explicit_grid(folder / "case_grid.h5", g);
                   quenlo::testing::write_parameter_file(
                       folder / "case_mp.h5",
                       {{.group = "Strings/Mouth",
                         .ids = {1, 9, 17, 25},
                         .properties = {{"Times", {0.0f, 1.0f}}, {"WaterLevel", {0.0f, 0.1f}}}}});
                   folder.write("case.qlcards", R"(QUENLO_PARAMETERS 3.5
GRID_FILE "case_grid.h5"
BATHYMETRY_DATASET "case_grid.h5" "Grid/Datasets/Depth"
MANNINGS_N_DATASET "case_grid.h5" "Grid/Datasets/Manning"
GRID_CELL_TYPES "Grid/PROPERTIES/CellTypes"
PARAMS_FILE "case_mp.h5"
WSE_CELLSTRING "case_mp.h5" "Strings/Mouth"
GLOBAL_WATER_LEVEL_OUTPUT "case_sol.h5" "Grid/Datasets/WSE"
GLOBAL_VELOCITY_OUTPUT "case_sol.h5" "Grid/Datasets/Velocity"
TIME_SERIES_1 2 0.0 0.01
WSE_OUT_TIMES_LIST 1
VEL_OUT_TIMES_LIST 1
HYDRO_TIMESTEP 5
DURATION_RUN 0.01
DURATION_RAMP 0.005
)");
                 },
                 kExplicit + "case.qlcards",
                 {"case_sol.h5"}});
  return all;
}

// What is done to one input file.
enum class Damage {
  remove,
  empty,
  cut,
  number,
  drop_dataset,
  shrink_dataset,
  grow_dataset,
  fill_dataset,
  replace  // the whole text replaced, by an input that fuzzing found
};

struct Row {
  std::size_t case_index = 0;
  std::string file;
  Damage damage = Damage::remove;
  std::size_t field = 0;  // the n-th number of a text file (from 0)
  std::string dataset;    // the dataset of an HDF5 file
  std::string value;      // the word or number put in, or the fill value
  std::string describe() const {
    static const char* names[] = {"deleted",         "emptied",         "cut short",
                                  "number replaced", "dataset removed", "dataset shrunk",
                                  "dataset grown",   "dataset filled",  "replaced by"};
    return fmt::format("{}: {} {} {} {}", file, names[static_cast<int>(damage)], dataset,
                       damage == Damage::number ? fmt::format("(number {})", field + 1) : "",
                       value);
  }
};

// A field of a text file: where it starts and how long it is.
struct Field {
  std::size_t start, length;
};

bool is_number(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

std::vector<Field> number_fields(const std::string& text) {
  std::vector<Field> fields;
  std::size_t i = 0;
  auto separator = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
  };
  while (i < text.size()) {
    while (i < text.size() && separator(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !separator(text[i])) ++i;
    if (i > start && is_number(text.substr(start, i - start))) fields.push_back({start, i - start});
  }
  return fields;
}

// The numbers of a text file that get damaged: all of a short file, else the first ones, the
// last ones and a few in between.
std::vector<std::size_t> chosen_fields(std::size_t count) {
  std::vector<std::size_t> chosen;
  for (std::size_t n = 0; n < count; ++n)
    if (count <= 14 || n < 8 || n + 2 >= count || n % (count / 4) == 0) chosen.push_back(n);
  return chosen;
}

bool is_hdf5(const std::string& file) { return fs::path(file).extension() == ".h5"; }

std::vector<Row> rows_of(std::size_t case_index, const fs::path& folder) {
  std::vector<Row> rows;
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    for (Damage d : {Damage::remove, Damage::empty, Damage::cut})
      rows.push_back({.case_index = case_index, .file = file, .damage = d});
    if (is_hdf5(file)) {
      for (const std::string& path : quenlo::testing::dataset_paths(folder / file)) {
        rows.push_back({case_index, file, Damage::drop_dataset, 0, path, ""});
        rows.push_back({case_index, file, Damage::shrink_dataset, 0, path, ""});
        rows.push_back({case_index, file, Damage::grow_dataset, 0, path, ""});
        if (quenlo::testing::integer_dataset(folder / file, path)) {
          rows.push_back({case_index, file, Damage::fill_dataset, 0, path, "-1"});
          rows.push_back({case_index, file, Damage::fill_dataset, 0, path, "1000000000"});
        } else {
          rows.push_back({case_index, file, Damage::fill_dataset, 0, path, "nan"});
        }
      }
      continue;
    }
    const std::string text = read_bytes(folder / file);
    const std::vector<Field> fields = number_fields(text);
    for (std::size_t n : chosen_fields(fields.size()))
      for (const char* value : {"abc", "nan", "0", "-1", "999999999"}) {
        // A huge value stands for a huge count: whole numbers only (a huge duration is a
        // long run, not a fault).
        const std::string old = text.substr(fields[n].start, fields[n].length);
        if (value[0] == '9' && old.find_first_of(".eE") != std::string::npos) continue;
        rows.push_back({case_index, file, Damage::number, n, "", value});
      }
  }
  return rows;
}

// Inputs that fuzzing the readers found faults with, as the file of a case that they replace.
struct Found {
  std::string case_name, file, text;
};
const std::vector<Found> kFoundByFuzzing = {
    // A count far beyond the range of int among the output cells of the options.
    {"waves", "case.opt",
     std::string(71, '1') + " 0 0 0.5 p 0.0 00.5 0 0.1\n0" + std::string(57, '1') +
         " 0 0 0.5 p 0.0 00.  "},
};

// Applies the damage of a row to its file; false when it cannot be applied.
bool apply(const Row& row, const fs::path& folder) {
  const fs::path file = folder / row.file;
  switch (row.damage) {
    case Damage::remove: return fs::remove(file);
    case Damage::empty: write_bytes(file, ""); return true;
    case Damage::cut: {
      const std::string bytes = read_bytes(file);
      write_bytes(file, bytes.substr(0, bytes.size() / 2));
      return true;
    }
    case Damage::number: {
      std::string bytes = read_bytes(file);
      const Field f = number_fields(bytes).at(row.field);
      bytes.replace(f.start, f.length, row.value);
      write_bytes(file, bytes);
      return true;
    }
    case Damage::drop_dataset: return quenlo::testing::remove_dataset(file, row.dataset);
    case Damage::shrink_dataset: return quenlo::testing::shrink_dataset(file, row.dataset);
    case Damage::grow_dataset: return quenlo::testing::grow_dataset(file, row.dataset);
    case Damage::replace: write_bytes(file, row.value); return true;
    case Damage::fill_dataset:
      return quenlo::testing::fill_dataset(file, row.dataset,
                                           std::strtod(row.value.c_str(), nullptr));
  }
  return false;
}

// The first field of the line that holds a damaged number (a card's keyword, say).
std::string line_keyword(const std::string& text, std::size_t at) {
  const std::size_t begin =
      text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
  std::istringstream line(text.substr(begin, text.find('\n', at) - begin));
  std::string first;
  line >> first;
  return first;
}

// Runs one damaged case; empty when the run behaved, else what went wrong.
std::string judge(const Case& c, const Row& row, const fs::path& model) {
  ScratchFolder folder;
  for (const auto& entry : fs::directory_iterator(model))
    fs::copy_file(entry.path(), folder / entry.path().filename().string());
  std::string keyword;
  if (row.damage == Damage::number) {
    const std::string text = read_bytes(folder / row.file);
    keyword = line_keyword(text, number_fields(text).at(row.field).start);
  }
  if (!apply(row, folder.path())) return {};  // nothing to damage: no row
  std::map<std::string, std::string> inputs;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    inputs[entry.path().filename().string()] = read_bytes(entry.path());

  std::string output;
  const int status = quenlo::testing::run_command(c.command, folder.path(), &output);
  std::string fault;
  for (const auto& [name, bytes] : inputs)
    if (!fs::exists(folder / name) || read_bytes(folder / name) != bytes)
      fault += "the input " + name + " was changed. ";
  if (status == 0) {
    // A run of negative length is no run at all: it must be refused, not passed over.
    if (row.damage == Damage::number && row.value == "-1" && keyword == "DURATION_RUN")
      fault += "completed with a negative DURATION_RUN. ";
    for (const std::string& result : c.results) {
      std::string where;
      // A run may write no results (no output times, no steps); what it writes is finite.
      if (fs::exists(folder / result) && !finite_results(folder / result, where))
        fault += "completed with a value not finite in " + result + " " + where + ". ";
    }
  } else if (status == 1) {
    const std::string stem = fs::path(row.file).stem().string();
    const std::string leaf = row.dataset.substr(row.dataset.rfind('/') + 1);
    // A file deleted may be named as the other form the program looks for (a grid as a
    // telescoping or an HDF5 file).
    const bool named =
        output.find(row.file) != std::string::npos ||
        (row.damage == Damage::remove && output.find(stem) != std::string::npos) ||
        output.find(fs::path(row.file).extension().string()) != std::string::npos ||
        (!leaf.empty() && output.find(leaf) != std::string::npos) ||
        (row.damage == Damage::number &&
         ((row.value != "0" && row.value != "-1" && output.find(row.value) != std::string::npos) ||
          (!keyword.empty() && !is_number(keyword) && output.find(keyword) != std::string::npos)));
    if (!named) fault += "stopped without naming the file or value. ";
  } else {
    fault += fmt::format("ended with status {}{}. ", status,
                         status == 124  ? " (time limit)"
                         : status > 128 ? " (signal)"
                                        : "");
  }
  if (fault.empty()) return {};
  std::string said;  // the program's messages of fault, else its last lines
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.find("ERROR") != std::string::npos) said += line + "\n";
  if (said.empty()) said = output.substr(output.size() > 400 ? output.size() - 400 : 0);
  return fmt::format("{} / {}: {}\n{}", c.name, row.describe(), fault, said);
}

TEST(DamagedInputs, EveryRunCompletesFinitelyOrStopsNamingTheFault) {
  const std::vector<Case> all = cases();
  std::vector<std::unique_ptr<ScratchFolder>> models;
  std::vector<Row> rows;
  const char* only = std::getenv("QUENLO_DAMAGE_CASE");  // one case by name, for a closer look
  for (std::size_t k = 0; k < all.size(); ++k) {
    models.push_back(std::make_unique<ScratchFolder>());
    if (only && all[k].name != only) continue;
    all[k].write(*models.back());
    if (::testing::Test::HasFatalFailure()) return;
    {  // the case itself runs
      ScratchFolder run;
      for (const auto& entry : fs::directory_iterator(models.back()->path()))
        fs::copy_file(entry.path(), run / entry.path().filename().string());
      std::string output;
      ASSERT_EQ(quenlo::testing::run_command(all[k].command, run.path(), &output), 0)
          << all[k].name << "\n"
          << output;
      for (const std::string& result : all[k].results) {
        std::string where;
        ASSERT_TRUE(finite_results(run / result, where)) << result << " " << where;
      }
    }
    const std::vector<Row> more = rows_of(k, models.back()->path());
    rows.insert(rows.end(), more.begin(), more.end());
    for (const Found& found : kFoundByFuzzing)
      if (found.case_name == all[k].name)
        rows.push_back({k, found.file, Damage::replace, 0, "", found.text});
  }
  ASSERT_FALSE(rows.empty());
  std::atomic<std::size_t> next{0};
  std::mutex lock;
  std::vector<std::string> faults;
  auto work = [&] {
    for (std::size_t r = next++; r < rows.size(); r = next++) {
      const Row& row = rows[r];
      std::string fault = judge(all[row.case_index], row, models[row.case_index]->path());
      if (fault.empty()) continue;
      const std::lock_guard<std::mutex> guard(lock);
      faults.push_back(std::move(fault));
    }
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 6u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  std::sort(faults.begin(), faults.end());
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << rows.size() << " damaged runs failed";
}

}  // namespace
