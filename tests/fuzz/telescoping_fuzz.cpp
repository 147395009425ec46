// The telescoping grid file: cells, neighbour slots, ghosts and faces.
#include <string>

#include "fuzz_support.hpp"
#include "grid/telescoping.hpp"
#include "refined_basin.hpp"
#include "run/model.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quenlo::fuzz::handle_seed_request(argc, argv, [] {
    using namespace quenlo::testing;
    return std::vector<std::string>{telescoping_cells_text(basin_cells(5, 3, 100.0f, {{3, 2}})),
                                    telescoping_cells_text(basin_cells(4, 1, 10.0f))};
  });
  return 0;
}

// The whole input becomes the grid file, with no byte held back as a setting, so an empty input
// still reaches the reader as an empty file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quenlo::fuzz::write_file("basin.tel",
                           std::string_view(reinterpret_cast<const char*>(data), size));
  quenlo::fuzz::run_reader([] {
    // A new model for each input keeps the grid, flow and equation read from one file out of the
    // next.
    quenlo2d::Model model;
    quenlo2d::READ_TEL_FILE(quenlo::fuzz::work_folder() / "basin.tel", model.grid, model.flow,
                            model.equation);
  });
  return 0;
}
