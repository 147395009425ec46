/*
 * Fills the wave options in layers: defaults, then the open options file, then std.dat from option
 * 7 on, then limits that depend on other options. One table serves both input forms, since it
 * gives each option its keyword and, by its place in the list, its position number. The text of
 * the first line decides which form the options file has. The keyword form may share its file with
 * the output cell lists, so the reader gives back the first line that is not its own. The option
 * listing is printed last and shows the values in force, not those typed.
 */
#include "wave/input/options.hpp"

#include <omp.h>

#include <fmt/format.h>
#include <filesystem>

#include "common/error.hpp"
#include "common/format.hpp"
#include "common/log.hpp"

namespace quenlo::wave {

namespace {

// One option: its keyword and where the value goes. "!ibre" is the keyword of ibk; "!iark" and
// "!ark" match only when not followed by "r".
struct OptionKey {
  const char* keyword;
  bool not_before_r;
  // Exactly one of the two accessors is set in each table entry; set_option tests this one first
  // and takes the other when it is null.
  int* (*field)(WaveOptions&);
  float* (*real_field)(WaveOptions&);
};

#define INT_OPTION(key, name, nr)                            \
  {                                                          \
    key, nr, [](WaveOptions& o) { return &o.name; }, nullptr \
  }
#define REAL_OPTION(key, name, nr)                           \
  {                                                          \
    key, nr, nullptr, [](WaveOptions& o) { return &o.name; } \
  }

// The index is part of the input format: entry n - 1 is positional option n, so iwet is option 7
// and iview option 24. Moving an entry changes the meaning of positional files and of std.dat.
const OptionKey option_keys[] = {
    INT_OPTION("!iprp", iprp, false),   INT_OPTION("!icur", icur, false),
    INT_OPTION("!ibre", ibk, false),    INT_OPTION("!irs", irs, false),
    INT_OPTION("!kout", kout, false),   INT_OPTION("!ibnd", ibnd, false),
    INT_OPTION("!iwet", iwet, false),   INT_OPTION("!ibf", ibf, false),
    INT_OPTION("!iark", iark, true),    INT_OPTION("!iarkr", iarkr, false),
    REAL_OPTION("!akap", akap, false),  REAL_OPTION("!bf", bf, false),
    REAL_OPTION("!ark", ark, true),     REAL_OPTION("!arkr", arkr, false),
    INT_OPTION("!iwvb", iwvbk, false),  INT_OPTION("!nonln", nonln, false),
    INT_OPTION("!igrav", igrav, false), INT_OPTION("!irunu", irunup, false),
    INT_OPTION("!imud", imud, false),   INT_OPTION("!iwnd", iwnd, false),
    INT_OPTION("!isolv", isolv, false), INT_OPTION("!ivexa", ivexa, false),
    INT_OPTION("!iproc", iproc, false), INT_OPTION("!iview", iview, false),
};
#undef INT_OPTION
#undef REAL_OPTION

// Sets the option; false when a whole-number option is given a value beyond the range of int.
bool set_option(const OptionKey& key, WaveOptions& o, double value) {
  if (key.field) {
    const auto whole = integer_part(value);
    if (!whole) return false;
    *key.field(o) = *whole;
  } else {
    *key.real_field(o) = static_cast<float>(value);
  }
  return true;
}

// The keyword found in the line, the first position winning.
const OptionKey* find_keyword(const std::string& line) {
  // A keyword has to begin within the first 75 characters; text further right is not searched.
  const std::size_t limit = std::min<std::size_t>(line.size(), 75);
  for (std::size_t p = 0; p < limit; ++p) {
    for (const auto& key : option_keys) {
      const std::string_view k(key.keyword);
      if (line.compare(p, k.size(), k) != 0) continue;
      // Without this test "!iark" would also match the start of "!iarkr", and the value would go
      // to iark, which stands earlier in the table.
      if (key.not_before_r && p + k.size() < line.size() && line[p + k.size()] == 'r') continue;
      return &key;
    }
  }
  return nullptr;
}

// Run mode 3 also keeps the line in the diagnostic log; the other modes write it to the console
// alone.
void say(const WaveRunContext& run, const std::string& line) {
  log::console(line);
  if (run.run_mode == 3) log::diagnostic(line);
}

std::string ints(std::initializer_list<int> values) {
  std::string line;
  for (int v : values) line += field_integer(v, 3) + "     ";
  return line;
}

}  // namespace

void apply_positional_options(const std::vector<std::string>& fields, int first, WaveOptions& o,
                              std::string_view file) {
  // Positional order: the option table's order.
  for (int n = first; n <= 24 && n <= static_cast<int>(fields.size()); ++n) {
    const auto value = parse_real(fields[static_cast<std::size_t>(n - 1)]);
    // The values already set stay, and the options after the bad field keep what they had before
    // the call.
    if (!value) return;
    const OptionKey& key = option_keys[n - 1];
    if (!set_option(key, o, *value))
      fatal_error(fmt::format("ERROR: {}: option {} needs a whole number, found {}", file,
                              key.keyword + 1, *value));
  }
}

// The threads a parallel region would get, asked without starting one: a team started only to
// count itself leaves idle threads behind on every core.
int COUNT_WAVE_THREADS() { return omp_get_max_threads(); }

void READ_WAVE_OPTIONS(const WaveRunContext& run, WaveModel& model) {
  WaveOptions& o = model.options;
  // Start from the defaults, so that an option the file does not mention cannot carry over a value
  // from an earlier read.
  o = WaveOptions{};
  ValueStream& file = *model.open.options;
  auto first = file.next_line();
  if (!first)
    fatal_error("ERROR: " + file.path().filename().string() + ": the options file is empty");
  const std::string head = first->substr(0, std::min<std::size_t>(first->size(), 80));
  // One "!" in the first 80 characters selects the keyword form for the whole file; otherwise this
  // single line holds all the values, and up to 150 of its characters are read.
  if (head.find('!') == std::string::npos) {
    apply_positional_options(split_fields(first->substr(0, 150)), 1, o,
                             file.path().filename().string());
  } else {
    std::optional<std::string> line = first;
    // Blank lines are passed over and count toward the 80; a repeated keyword overwrites the
    // earlier value.
    for (int count = 0; line && count < 80; ++count) {
      const std::string text = line->substr(0, std::min<std::size_t>(line->size(), 80));
      if (const OptionKey* key = find_keyword(text)) {
        const auto fields = split_fields(text);
        // The value is the first field on the line, ahead of its keyword: "2 !icur" sets icur to
        // 2.
        const auto value = fields.empty() ? std::nullopt : parse_real(fields.front());
        if (!value)
          fatal_error(fmt::format("ERROR: {}: option {} needs its value first, found \"{}\"",
                                  file.path().filename().string(), key->keyword, text));
        if (!set_option(*key, o, *value))
          fatal_error(fmt::format("ERROR: {}: option {} needs a whole number, found \"{}\"",
                                  file.path().filename().string(), key->keyword, text));
      } else if (text.find_first_not_of(" \t") != std::string::npos) {
        // The first data line of the output cell lists: hand it back.
        model.open.options->rewind_to_pending(*line);
        break;
      }
      line = file.next_line();
    }
  }

  // std.dat overrides options 7 to 24.
  if (std::filesystem::exists("std.dat")) {
    ValueStream extra("std.dat");
    const auto line = extra.next_line();
    if (!line) fatal_error("ERROR: std.dat is empty");
    // The fields keep their positions, so the line must still carry six leading fields, whose
    // values are ignored. With fewer than seven fields nothing is overridden.
    apply_positional_options(split_fields(line->substr(0, 150)), 7, o, "std.dat");
  }

  if (o.iproc == 0) o.iproc = 1;
  if (o.isolv != 0) o.iproc = 1;
  // Ask for the thread maximum before omp_set_num_threads below, which changes what this call
  // returns. With 8 requested and 4 available, iproc becomes 4.
  const int n = COUNT_WAVE_THREADS();
  if (o.iproc >= 2 && n >= 2) o.iproc = std::min(o.iproc, n);
  if (run.run_mode != 3) omp_set_num_threads(o.iproc);

  if (o.akap > 4.0f) {
    say(run, "*** diffraction coef akap > 4, reset to 4 ***");
    o.akap = 4.0f;
  }
  if (o.bf > 1.0f) {
    say(run, "*** friction coef bf > 1, reset to 1 ***");
    o.bf = 1.0f;
  }
  // With ibf at 0 the coefficient is cleared whatever was read, and the listing below shows 0.
  if (o.ibf == 0) o.bf = 0.0f;
  if (o.ark > 1.0f) {
    say(run, "*** norm reflect index ark > 1, reset to 1 ***");
    o.ark = 1.0f;
  }
  if (o.arkr > 1.0f) {
    say(run, "*** sea reflect index arkr > 1, reset to 1 ***");
    o.arkr = 1.0f;
  }
  if (o.iview == 1 && o.iarkr != 0) {
    say(run, "*** backward reflection > 0, reset to 0 ***");
    o.iarkr = 0;
  }

  say(run, " iprp    icur    ibk     irs    kout     ibnd     iwet    ibf     iark    iarkr");
  say(run, ints({o.iprp, o.icur, o.ibk, o.irs, o.kout, o.ibnd, o.iwet, o.ibf, o.iark, o.iarkr}));
  say(run, "");
  say(run, " akap    bf      ark     arkr   iwvbk    nonln    igrav   irunup  imud    iwnd ");
  std::string reals;
  for (float v : {o.akap, o.bf, o.ark, o.arkr}) reals += field_fixed(v, 7, 4) + " ";
  say(run, reals + ints({o.iwvbk, o.nonln, o.igrav, o.irunup, o.imud, o.iwnd}));
  say(run, "");
  say(run, " isolv   ivexa   iproc   iview");
  say(run, ints({o.isolv, o.ivexa, o.iproc, o.iview}));
  say(run, "");
}

}  // namespace quenlo::wave
