// The explicit program's card files: the main file in either layout, the advanced-options
// file and the salinity and cohesive side files, read as a run reads them.
#include <filesystem>
#include <string>

#include "cards/advanced_file.hpp"
#include "cards/card_file.hpp"
#include "cards/side_card_files.hpp"
#include "fuzz_support.hpp"
#include "state/settings.hpp"

namespace {

// Built on the first call and kept. The order of the names fixes the meaning of the selector byte:
// 0 the main file, 1 the advanced options, 2 salinity, 3 cohesive; a byte of 6 gives 6 % 4 = 2,
// salinity.
const quenlo::fuzz::FileSet& files() {
  static const quenlo::fuzz::FileSet set = [] {
    quenlo::fuzz::FileSet s;
    s.names = {"case.qlcards", "case-NEW.QLCARDS", flowhs::salinity_card_file,
               flowhs::cohesive_card_file};
    s.valid["case.qlcards"] = quenlo::fuzz::read_source("examples/explicit/channel.qlcards");
    s.valid["case-NEW.QLCARDS"] = "OPENMP_THREADS 1\nQUENLO_DEVELOPER\nuse_avalanching OFF\n";
    s.valid[flowhs::salinity_card_file] = "! salinity\r\nSALT_TIMESTEP 600\r\nSALINITY_IC 30\r\n";
    // One card stands after END_PARAMETERS, so the seed also holds text beyond the end mark.
    s.valid[flowhs::cohesive_card_file] =
        "COHESIVE_E 2.5\nCOHESIVE_WS_MAX 0.5\nEND_PARAMETERS\nCOHESIVE_CONC_PEAK 7\n";
    return s;
  }();
  return set;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quenlo::fuzz::handle_seed_request(argc, argv, [] {
    std::vector<std::string> seeds = files().seeds();
    // The older positional layout.
    seeds.push_back(std::string(1, '\0') +
                    "TITLE 3.0\ncase_grid.h5\n10.0\n2.0\n0.5\n40.0\n0.05\n1\n1\n0\n");
    return seeds;
  });
  files();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!files().write(data, size)) return 0;
  quenlo::fuzz::run_reader([] {
    flowhs::Settings cards;
    // The bare file names resolve because write() went through work_folder(), which makes that
    // folder the current one.
    flowhs::READ_CARD_FILE({"case.qlcards"}, cards);
    // Has to follow the main file, as the advanced file's name and the layout test both come from
    // cards.run. A positional main file leaves the advanced file unread, although write() has put
    // it on disk.
    if (const auto advanced = flowhs::advanced_file_name(cards.run.card_file);
        !flowhs::is_positional(cards.run) && std::filesystem::exists(advanced))
      flowhs::READ_ADVANCED(advanced, cards);
    flowhs::READ_SALINITY_CARD_FILE(flowhs::salinity_card_file, cards);
    flowhs::FINISH_CARDS(cards);
    flowhs::READ_COHESIVE_CARD_FILE(flowhs::cohesive_card_file, cards);
  });
  return 0;
}
