// The card file of the coupled program through its card chain: every module's handlers and
// what follows from the cards.
#include <string>

#include "fuzz_support.hpp"
#include "model_files.hpp"
#include "run/card_file.hpp"
#include "run/model.hpp"

// A seed is the bare text of a card file, with no selector byte in front, because the target below
// passes on its whole input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quenlo::fuzz::handle_seed_request(argc, argv, [] {
    return std::vector<std::string>{
        quenlo::fuzz::read_source("examples/inlet/inlet.qlcards"),
        quenlo::testing::grid_file_cards() +
            "HYDRO_TIMESTEP 60\nDURATION_RUN 0.05\nDURATION_RAMP 0.01\n"
            "MANNINGS_N_CONSTANT 0.025\nHDRIVER_CELLSTRING bay_mp.h5 \"Offshore\"\n"
            "TIME_SERIES_1 1 0.05\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n"
            "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2\nHOT_START_FILE h.h5\n"
            "GLOBAL_RESTART_INTERVAL 1\nSTATISTICS_BEGIN_TIME 0\nWIND_CONSTANT 5 90\n"
            "END_PARAMETERS\n"};
  });
  return 0;
}

// An empty input is run too, as an empty card file, since no byte is needed to choose a file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quenlo::fuzz::write_file("bay.qlcards",
                           std::string_view(reinterpret_cast<const char*>(data), size));
  quenlo::fuzz::run_reader([] {
    // A new Model for each input keeps the cards of one from reaching the next.
    quenlo2d::Model model;
    // The slash is added by hand because the folder's path ends without one.
    model.files.case_path = quenlo::fuzz::work_folder().string() + "/";
    model.files.case_name = "bay";
    model.files.card_file_input = true;
    quenlo2d::READ_CARD_FILE(model);
  });
  return 0;
}
