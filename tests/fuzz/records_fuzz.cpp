// The free-format record reader: lines, records continued over lines, numbers of every kind,
// switches and checked ranges.
#include <string>

#include "common/records.hpp"
#include "fuzz_support.hpp"

namespace {

// Goes through the file twice with separate readers: first record by record, asking for each item
// as a real and as an integer, then from the top again in groups of count values.
void read_everything(const std::filesystem::path& file, int count) {
  quenlo::TextReader lines(file);
  while (auto record = lines.next_nonblank_record("a record")) {
    for (int i = 1; i <= record->size(); ++i) {
      (void)record->optional_real_at(i);
      (void)record->optional_integer_at(i);
    }
    (void)record->is_on();
    if (record->has_more()) (void)record->text();
  }
  quenlo::TextReader values(file);
  // The bound ends this pass even if read_values keeps returning records.
  for (int k = 0; k < 1000; ++k) {
    quenlo::Record r = values.read_values(count, "a record");
    (void)r.real();
    (void)r.integer_in(-5, 5);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quenlo::fuzz::handle_seed_request(argc, argv, [] {
    return std::vector<std::string>{
        "HYDRO_TIMESTEP 6O\n  1.5D3 , 'a b' \"c\td\" -2 +3\r\n\n4 5 6 7 8 9\nON off\n",
        "1 2 3\n4\n5 6\n"};
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte sets the count, 1 to 9, and stays out of the file: the seed starting with '1'
  // (49) gives 1 + 49 % 9 = 5 and a file starting " 2 3".
  const int count = 1 + data[0] % 9;
  quenlo::fuzz::write_file("input.txt",
                           std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  quenlo::fuzz::run_reader(
      [&] { read_everything(quenlo::fuzz::work_folder() / "input.txt", count); });
  return 0;
}
