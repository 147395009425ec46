/*
 * Builds the wave model's table of file names and places its grid in the world. The table starts
 * from defaults, takes the names found in the simulation file, and is then moved to one directory,
 * with any directory written beside a name dropped. A coupled run goes through the same reader and
 * afterwards moves the names again to the folder its control file gives. The remaining functions
 * serve steering sequences: they recognise a cycle from the simulation name and keep the cycle
 * count in a small file between runs.
 */
#include "wave/input/sim_file.hpp"

#include <cctype>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/files.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "common/records.hpp"
#include "wave/input/value_stream.hpp"

namespace quenlo::wave {

namespace {

// Ties the letters that open a name line to the table entry the name goes into; SUR and ETA share
// one slot, so the later line wins.
struct SlotKeyword {
  const char* keyword;
  int slot;
};
// Keywords are matched on exactly these letters at the start of the line, case included.
constexpr SlotKeyword slot_keywords[] = {
    {"OPTS", slot_options},     {"DEP", slot_depth},       {"CURR", slot_current},
    {"SPEC", slot_spectra},     {"WAVE", slot_wave_field}, {"OBSE", slot_obs_spectra},
    {"NEST", slot_nest_out},    {"BREAK", slot_breaking},  {"RADS", slot_radstress},
    {"STRUC", slot_structures}, {"SUR", slot_water_level}, {"ETA", slot_water_level},
    {"MUD", slot_mud},          {"FRIC", slot_friction},   {"FREF", slot_fwd_refl},
    {"BREF", slot_bwd_refl},    {"WIND", slot_wind},       {"VEXA", slot_vexa},
};

// The names are listed in slot order, because the rest of the code reaches them by slot number.
void set_defaults(WaveFileNames& files) {
  files = {"options.std",  "dep.in",       "current.in",
           "spec.in",      "wavfld",       "selhts.out",
           "spec.out",     "nest.out",     "break",
           "radstress",    "struct.dat",   "eta.in",
           "mud.dat",      "friction.dat", "forward.dat",
           "backward.dat", "wind.dat",     "quenlo-wave_out.h5",
           "setup.wav"};
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The part of a name after its last separator ("/" or "\").
std::string base_of(const std::string& name) {
  const auto cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

}  // namespace

bool is_cycle_name(const std::string& name) {
  const std::string base = base_of(trim(name));
  // The last four characters count as the extension whatever they are, and the seven before them
  // must spell the marker. In "bay2swsteer.sim", 15 characters long, dot is 11 and the marker
  // starts at 4.
  const auto dot = base.size() >= 4 ? base.size() - 4 : std::string::npos;
  if (dot == std::string::npos || dot < 7) return false;
  return base.substr(dot - 7, 7) == "swsteer";
}

int cycle_number(const std::string& name) {
  if (!is_cycle_name(name)) return 0;
  const std::string base = base_of(trim(name));
  // The check above guarantees at least 11 characters, so this subtraction cannot wrap below zero.
  const std::string stem = base.substr(0, base.size() - 11);  // before "swsteer" and extension
  std::size_t first = stem.size();
  // Walks back over at most six digits, which keeps std::stoi within the range of int;
  // "run1234567swsteer.sim" gives 234567.
  while (first > 0 && std::isdigit(static_cast<unsigned char>(stem[first - 1])) != 0 &&
         stem.size() - first < 6)
    --first;
  return first == stem.size() ? 0 : std::stoi(stem.substr(first));
}

// The count must be present and not negative; anything else ends the run here, so callers get a
// usable number.
int read_cycle_counter(const char* file) {
  ValueStream counter(file);
  const auto value = counter.next_integer("cycle count");
  if (!value) fatal_error(fmt::format("ERROR: {}: the cycle count is missing", file));
  if (*value < 0) fatal_error(fmt::format("ERROR: {}: cycle count {} is negative", file, *value));
  return *value;
}

void write_cycle_counter(const char* file, int cycle, const char* modify_line) {
  OutputFile counter(file);
  counter.line(fmt::format(" {}", cycle));
  // Close the file before the messages below ask the modeller to look at the number in it.
  counter.close();
  for (const std::string& line : {std::string(), std::string(" *** Please check Cycle Number ***"),
                                  fmt::format("     You are in Cycle {}", cycle),
                                  std::string("     Check Cycle Number is correct not!!"),
                                  std::string(modify_line), std::string()})
    log::console(line);
}

std::optional<std::string> GET_SIM_ARGUMENT(const WaveRunContext& run) {
  if (run.arguments.empty()) return std::nullopt;
  const std::string name = run.arguments.front();
  // The name is tested as given; it is trimmed for the message alone.
  if (std::filesystem::exists(to_path(name))) return name;
  log::console("!ERROR - Simulation file \"" + trim(name) + "\" not found, use defaults.");
  return std::nullopt;
}

void READ_SIM_FILE(const std::string& name, WaveModel& model, bool given) {
  WaveFileNames& files = model.files;
  // Defaults go in before the early returns below, so the table is complete on every path out.
  set_defaults(files);
  model.sim_given = given;
  if (!given) return;
  TextReader reader(to_path(name));

  // A first line that is missing or does not place the grid leaves every default in the
  // working folder, as without a simulation file.
  std::string line;
  if (!reader.next_line(line)) return;
  const std::string keyword = line.substr(0, std::min<std::size_t>(10, line.size()));
  // The first ten columns hold the keyword and the next 80 the origin and the angle in degrees.
  const auto placement = split_fields(line.size() > 10 ? line.substr(10, 80) : "");
  std::optional<double> x0, y0, angle;
  if (placement.size() >= 3) {
    x0 = parse_real(placement[0]);
    y0 = parse_real(placement[1]);
    angle = parse_real(placement[2]);
  }
  // The grid is written only once all three numbers have parsed, so a bad line leaves the earlier
  // placement whole.
  if (!x0 || !y0 || !angle) return;
  model.grid.wave_x0 = static_cast<float>(*x0);
  model.grid.wave_y0 = static_cast<float>(*y0);
  model.grid.wave_angle = static_cast<float>(*angle);
  model.grid.wave_sin_angle = std::sin(model.grid.wave_angle * degrees_to_radians);
  model.grid.wave_cos_angle = std::cos(model.grid.wave_angle * degrees_to_radians);

  // The stem of the model-data file: the last name line's name up to its first ".", or the
  // simulation file's own name when no name line was read.
  std::string stem = SPLIT_FILE_NAME(name).base;
  // Name lines are read only under one of these three opening keywords. With another keyword the
  // placement still holds, and the default names are moved to the simulation file's directory.
  const bool known = keyword.rfind("DUNREK", 0) == 0 || keyword.rfind("FOLPA", 0) == 0 ||
                     keyword.rfind("QUENLO", 0) == 0;
  while (known && reader.next_line(line)) {
    // Columns 1 to 6 hold the key and the name follows. "DEP   bay.dep" puts bay.dep in the depth
    // slot and makes the stem "bay".
    const std::string key = line.substr(0, std::min<std::size_t>(6, line.size()));
    const std::string file = trim(line.size() > 6 ? line.substr(6, 180) : "");
    for (const auto& entry : slot_keywords) {
      if (key.rfind(entry.keyword, 0) == 0) {
        files[static_cast<std::size_t>(entry.slot)] = file;
        const auto dot = base_of(file).find('.');
        stem = base_of(file).substr(0, dot);
        break;
      }
    }
  }

  // Every name once relative to the simulation file's directory.
  const std::string dir = SPLIT_FILE_NAME(name).path;
  for (int slot = 0; slot < wave_file_slots; ++slot) {
    // These three are left out: no keyword sets the selected and setup slots, which keep their
    // bare default names, and the vexa name is built below.
    if (slot == slot_selected || slot == slot_vexa || slot == slot_setup) continue;
    auto& entry = files[static_cast<std::size_t>(slot)];
    entry = dir + base_of(entry);
  }
  // This replaces whatever a VEXA line gave; such a line matters only through its stem, when it is
  // the last one matched.
  files[slot_vexa] = dir + stem + "_out.h5";
}

std::string STEER_SIM_NAMES(const WaveRunContext& run, WaveModel& model) {
  std::string path = trim(run.wave_sim_path);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += "/";
  std::string name = path + trim(run.wave_sim_file);
  READ_SIM_FILE(name, model);
  // Runs after the reader, so it also covers the defaults left by an early return, and the two
  // slots the reader does not move.
  for (int slot = 0; slot < wave_file_slots; ++slot) {
    if (slot == slot_vexa) continue;
    auto& entry = model.files[static_cast<std::size_t>(slot)];
    entry = path + base_of(entry);
  }
  const std::string file = trim(run.wave_sim_file);
  // The coupled run names this file after the simulation file, not after the last name line:
  // "bay.sim" gives "bay_out.h5". A name shorter than five characters gives just "_out.h5".
  model.files[slot_vexa] =
      path + (file.size() >= 5 ? file.substr(0, file.size() - 4) : "") + "_out.h5";
  return name;
}

}  // namespace quenlo::wave
