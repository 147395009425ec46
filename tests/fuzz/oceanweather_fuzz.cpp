// The Oceanweather wind and pressure snapshots, through the shared reader (wind and pressure)
// and through the coupled program's feed of wind and pressure fields.
#include <optional>
#include <string>
#include <vector>

#include "common/oceanweather.hpp"
#include "fuzz_support.hpp"
#include "weather/met_files.hpp"

namespace {

// Larger grids only take memory; the reading is the same.
constexpr long long kLargestGrid = 1000000;

// blocks is the number of value fields in a snapshot: 2 for wind, 1 for pressure. The loop ends at
// the first read that returns false, and 50 snapshots bound the work on a long input.
void shared_reader(int blocks) {
  quenlo::SnapshotFile file(quenlo::fuzz::work_folder() / "input.win");
  quenlo::SnapshotHeader header;
  std::vector<quenlo::Array2<float>> values;
  for (int k = 0; k < 50; ++k) {
    if (!file.read(blocks, header, values)) break;
  }
}

void program_feed(bool wind) {
  quenlo2d::WeatherState w;
  // A reference into w, so the feed opened here is the one that the reads below find through w.
  std::optional<quenlo2d::OceanweatherFeed>& feed = wind ? w.wind_feed : w.pressure_feed;
  const auto size =
      quenlo2d::OPEN_OCEANWEATHER((quenlo::fuzz::work_folder() / "input.win").string(), feed);
  // The cast comes before the product: 60000 × 60000 is 3.6e9, beyond a 32-bit int. A grid of 1000
  // × 1000 just passes.
  if (size.ni < 2 || size.nj < 2 || static_cast<long long>(size.ni) * size.nj > kLargestGrid)
    return;  // the program refuses these before reading
  w.ni = size.ni, w.nj = size.nj;
  // The newer fields get their size before the first snapshot is read, all three for either kind
  // of file.
  for (auto* field : {&w.wind_u, &w.wind_v, &w.pressure})
    field->newer = quenlo::Array2<float>(w.ni, w.nj);
  quenlo2d::StartDate start;
  for (int k = 0; k < 50; ++k) {
    const auto status =
        wind ? quenlo2d::READ_OW_WIND(start, 30.0f, w) : quenlo2d::READ_OW_PRESSURE(start, w);
    if (status != quenlo2d::SnapshotStatus::read) break;
  }
}

// The header gives 3 × 4 points, so each block holds 12 values, eight on its first line and four
// on its second.
std::string snapshot(int blocks, const char* date) {
  std::string text = "iLat=   3iLong=   4DX=0.2500DY=0.2500SWLat=25.00000SWLon=-80.0000DT=";
  text += date;
  text += "\n";
  for (int b = 0; b < blocks; ++b)
    text +=
        "    1.0000    2.0000    3.0000    4.0000    5.0000    6.0000    7.0000    8.0000\n"
        "    9.0000   10.0000   11.0000   12.0000\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quenlo::fuzz::handle_seed_request(argc, argv, [] {
    const std::string head = "Oceanweather WIN/PRE Format  2010010100  2010010200\n";
    std::vector<std::string> seeds;
    // The kinds match the switch in the target below: 0 and 1 go to the shared reader, 2 and 3 to
    // the program's feed. Even kinds are wind with two blocks, odd ones pressure with one.
    for (char kind = 0; kind < 4; ++kind) {
      const int blocks = kind % 2 == 0 ? 2 : 1;
      seeds.push_back(std::string(1, kind) + head + snapshot(blocks, "201001010000") +
                      snapshot(blocks, "201001010600"));
    }
    return seeds;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // A first byte of 6 gives kind 2, wind through the program's feed.
  const int kind = data[0] % 4;
  quenlo::fuzz::write_file("input.win",
                           std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  quenlo::fuzz::run_reader([&] {
    switch (kind) {
      case 0: shared_reader(2); break;
      case 1: shared_reader(1); break;
      case 2: program_feed(true); break;
      default: program_feed(false); break;
    }
  });
  return 0;
}
