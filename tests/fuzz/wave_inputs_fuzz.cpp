// The wave model's text inputs (.sim, options, depth grid, spectra and structures), read by a whole
// run of the wave model on a small flat bed: one file from the input, the others valid.
#include <sstream>
#include <string>

#include "fuzz_support.hpp"
#include "run/entry.hpp"

namespace {

const quenlo::fuzz::FileSet& files() {
  static const quenlo::fuzz::FileSet set = [] {
    quenlo::fuzz::FileSet s;
    s.names = {"case.sim", "case.opt", "case.dep", "case.spc", "case.struct"};
    std::ostringstream dep, spc;
    dep << "6 4 10\n";
    for (int j = 4; j >= 1; --j) dep << " 10 9 8 7 6 5\n";
    spc << "3 35\n 0.115 0.125 0.135\n1 0 0 0.125 0\n";
    for (int k = 1; k <= 3; ++k) {
      for (int d = 1; d <= 35; ++d) spc << " " << (k == 2 && d == 20 ? 2.0 : 0.0);
      spc << "\n";
    }
    s.valid["case.sim"] =
        "QUENLO    0.0 0.0 0.0\nOPTS  case.opt\nDEP   case.dep\nSPEC  case.spc\n"
        "STRUC case.struct\n";
    // Land, a reef, run-up crests, breakwaters and a mound.
    s.valid["case.struct"] =
        "8\n1 1\n2 1 1 2.5\n3 1 2 3\n4 1 2 -1\n5 4 3 2\n4 4 3 2\n3 3 6 6\n6 4 4\n";
    s.valid["case.opt"] = "1 !ibre\n1 !irs\n0 !akap\n0 !kout\n";
    s.valid["case.dep"] = dep.str();
    s.valid["case.spc"] = spc.str();
    return s;
  }();
  return set;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quenlo::fuzz::handle_seed_request(argc, argv, [] {
    std::vector<std::string> seeds = files().seeds();
    // More options, with output cells, and the positional form.
    seeds.push_back(std::string(1, '\1') +
                    "1 !iprp\n1 !ibre\n1 !irs\n2 !kout\n1 !iwet\n2 !iproc\n1 !iview\n2 1\n3 2\n");
    seeds.push_back(std::string(1, '\1') + "0 0 1 1 0 0 0 0 0 0 0.5 0 0.1\n");
    std::string spc = files().valid.at("case.spc");
    spc += "1 30 5 0.125 0.5\n";
    for (int k = 1; k <= 3; ++k) spc += std::string(35 * 4, ' ').replace(60, 3, "1.5") + "\n";
    seeds.push_back(std::string(1, '\3') + spc);
    return seeds;
  });
  files();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!files().write(data, size)) return 0;
  quenlo::fuzz::run_reader([] {
    std::istringstream no_input;
    quenlo2d::QUENLO2D_MAIN({"case.sim"}, no_input);
  });
  return 0;
}
