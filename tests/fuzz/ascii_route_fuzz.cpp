// The files of the older ASCII route (.flp, .geo, .bnd, .riv, .wse), read as a run from its .flp
// file reads them: one file from the input, the others as a card run exports them.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_support.hpp"
#include "model_files.hpp"
#include "run/ascii_route.hpp"
#include "run/entry.hpp"
#include "run/model.hpp"
#include "vexa/vexa.hpp"

namespace {

namespace fs = std::filesystem;

// A 6 × 2 basin with a tidal string in the west and a river in the east, exported as ASCII files.
const quenlo::fuzz::FileSet& files() {
  static const quenlo::fuzz::FileSet set = [] {
    const fs::path folder = quenlo::fuzz::work_folder() / "export";
    fs::create_directories(folder);
    quenlo::testing::write_grid_file(folder / "bay_grid.h5",
                                     quenlo::testing::uniform_grid(6, 2, 100.0f));
    {
      VxScopedFile file;
      VX_CREATE_FILE((folder / "bay_mp.h5").string(), true, file.reset());
      VxScopedGroup tide, river;
      VX_CREATE_GENERIC_GROUP(file.id(), "Tide", tide.reset());
      VX_WRITE_PROPERTY_INT(tide.id(), "Cells", 2, std::vector<int>{1, 7}, -1);
      VX_CREATE_GENERIC_GROUP(file.id(), "River", river.reset());
      VX_WRITE_PROPERTY_INT(river.id(), "Cells", 2, std::vector<int>{6, 12}, -1);
      VX_WRITE_PROPERTY_FLOAT(river.id(), "Times", 2, std::vector<float>{0.0f, 10.0f}, -1);
      VX_WRITE_PROPERTY_FLOAT(river.id(), "Flow", 2, std::vector<float>{1.0f, 2.0f}, -1);
      file.close();
    }
    std::ofstream(folder / "bay.qlcards")
        << quenlo::testing::grid_file_cards()
        << "HYDRO_TIMESTEP 60\nDURATION_RUN 0.05\nDURATION_RAMP 0.001\n"
           "TIDAL_CELLSTRING bay_mp.h5 \"Tide\"\nQDRIVER_CELLSTRING bay_mp.h5 \"River\"\n"
           "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.5 0\nTIDAL_CONSTITUENTS_END\n"
           "WRITE_ASCII_INPUT_FILES ON\nEND_PARAMETERS\n";
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    std::istringstream no_input;
    quenlo::fuzz::run_reader([&] { quenlo2d::QUENLO2D_MAIN({"bay.qlcards"}, no_input); });
    fs::current_path(here);
    quenlo::fuzz::FileSet s;
    for (const char* name : {"bay.flp", "bay.geo", "bay.bnd", "bay.riv", "bay.wse"}) {
      s.names.push_back(name);
      s.valid[name] = quenlo::fuzz::read_file(folder / name);
      if (s.valid[name].empty()) std::abort();  // the export failed
    }
    return s;
  }();
  return set;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quenlo::fuzz::handle_seed_request(argc, argv, [] {
    std::vector<std::string> seeds = files().seeds();
    // Snapshots of level and velocity for the last water-level string.
    seeds.push_back(std::string(1, '\4') +
                    " 1\n 0\nstring 1\n 1\n 0 3\n 3600  bound, s\n 0  first snapshot, h\n"
                    " 0 0 0\n 0 0 0\n 1  second snapshot, h\n 0.4 0 0\n 0.4 0 0\n");
    return seeds;
  });
  files();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!files().write(data, size)) return 0;
  quenlo::fuzz::run_reader([] {
    quenlo2d::Model model;
    model.files.case_path = quenlo::fuzz::work_folder().string() + "/";
    model.files.case_name = "bay";
    model.files.ascii_input = true;
    quenlo2d::READ_ASCII_MODEL(model);
  });
  return 0;
}
