/*
 * Turns the command line, or one name typed at the console, into the model's control files, run
 * mode, steering settings and diagnostic file name. handle_control_file records each file and
 * marks flow or wave as active; decide_run_mode then combines those marks with the argument count.
 * This has to finish before PRINT_RUN_HEADER, which opens the diagnostic file named here. Any
 * unusable input ends the run through refuse.
 */
#include "run/select_input.hpp"

#include <filesystem>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "common/records.hpp"
#include "coupling/steering_cards.hpp"
#include "run/card_file.hpp"

namespace quenlo2d {

namespace {

// A fatal start-up error: the diagnostic file does not exist yet, so the console alone hears it.
[[noreturn]] void refuse(const std::string& line, std::istream& input) {
  // Waits for the user before stopping, so the message can still be read. Since this never
  // returns, callers may use a parsed value right after the check that guards it.
  quenlo::log::console(line);
  quenlo::wait_for_return(input);
  quenlo::stop_run(line);
}

bool file_exists(const std::string& name) {
  // With an error code the query returns false instead of throwing, for instance on an unreadable
  // path. A folder of that name counts as no file.
  std::error_code error;
  return std::filesystem::is_regular_file(quenlo::to_path(name), error);
}

// Every line of the card file is offered to the steering cards; END_PARAMETERS and comments do
// not stop it.
void steering_prepass(const std::string& name, SteeringSettings& steering) {
  quenlo::TextReader reader(quenlo::to_path(name));
  for_each_card(reader, false, [&](Card& card) { READ_STEERING_CARD(card, steering); });
}

void handle_control_file(const std::string& name, std::istream& input, Model& model) {
  const quenlo::SplitName split = quenlo::SPLIT_FILE_NAME(name);
  const std::string extension = split.extension.substr(0, 10);
  RunFiles& files = model.files;
  SteeringSettings& steering = model.steering;
  auto check_exists = [&] {
    if (!file_exists(name)) refuse("ERROR: " + name + " does not exist", input);
  };
  // The extension alone decides the kind of file. Names are recorded before the existence check,
  // but the activity marks are set only after it has passed.
  if (extension == "qlcards") {
    files.card_file = split.base + ".qlcards";
    files.case_path = split.path;
    files.case_name = split.base;
    check_exists();
    steering.flow_active = true;
    files.card_file_input = true;
    steering_prepass(name, steering);
  } else if (extension == "sim") {
    steering.wave_sim_file = split.base + ".sim";
    steering.wave_sim_path = split.path;
    steering.wave_sim_name = split.base;
    check_exists();
    steering.wave_active = true;
    // Provisional: a .sim file given alone is changed to wave_only by decide_run_mode.
    steering.run_mode = static_cast<int>(RunMode::flow_with_waves);
  } else if (extension == "flp") {
    files.case_name = split.base;
    files.case_path = split.path;
    check_exists();
    steering.flow_active = true;
    model.coldstart = true;
    files.card_file_input = false;
    files.ascii_input = true;
  } else {
    refuse("File not found: " + name, input);
  }
}

// Here n is the number of arguments, not of files: with an interval and a method it is 4, yet
// there are still two control files.
void decide_run_mode(int n, std::istream& input, Model& model) {
  SteeringSettings& s = model.steering;
  if (s.wave_active && !s.flow_active && n == 1) {
    s.run_mode = static_cast<int>(RunMode::wave_only);
  } else if (s.wave_active && s.flow_active && n >= 2) {
    s.run_mode = static_cast<int>(RunMode::flow_with_waves);
  } else if (!s.wave_active && s.flow_active && n == 1) {
    s.run_mode = static_cast<int>(RunMode::flow_only);
  } else if (n >= 2) {
    // Two control files are a flow file and a wave file; anything else has no run mode.
    refuse(std::string("ERROR: two control files need one flow file (.qlcards or .flp) and one "
                       "wave file (.sim); found ") +
               (s.flow_active ? "no wave file" : "no flow file"),
           input);
  }
}

}  // namespace

void SELECT_INPUT_FILE(const std::vector<std::string>& arguments, std::istream& input,
                       Model& model) {
  // Must come first, as the control files, their steering cards and the arguments all overwrite
  // these defaults.
  STEERING_DEFAULTS(model.steering, model.files);
  int n = static_cast<int>(arguments.size());
  if (n == 0) {
    quenlo::log::console("Type name of QUENLO-Flow Card File or ");
    quenlo::log::console("QUENLO-Wave Sim File and Press <RETURN>");
    const auto line = quenlo::read_console_line(input);
    const auto fields = quenlo::split_fields(line.value_or(""));
    const std::string name = fields.empty() ? std::string() : fields.front().substr(0, 200);
    handle_control_file(name, input, model);
    // A typed name counts as one argument, so decide_run_mode treats it like a single file on the
    // command line.
    n = 1;
  } else {
    // The second argument is taken as a control file whenever it is present, so an interval can
    // only be given after two files. Their order is free.
    for (int k = 0; k < std::min(n, 2); ++k) {
      handle_control_file(arguments[static_cast<std::size_t>(k)].substr(0, 200), input, model);
    }
  }
  decide_run_mode(n, input, model);
  SteeringSettings& s = model.steering;
  if (n >= 3) {
    const auto hours = quenlo::parse_real(arguments[2]);
    if (!hours)
      refuse("ERROR: the steering interval needs a number of hours, found \"" + arguments[2] + "\"",
             input);
    // Kept in seconds: 1.5 becomes 5400. Arguments are applied after the steering cards and so
    // take precedence over them.
    s.steering_interval = *hours * 3600.0;
  }
  if (n >= 4) {
    const auto method = quenlo::parse_integer(arguments[3]);
    if (!method)
      refuse("ERROR: the flow-to-wave water-level method needs an integer, found \"" +
                 arguments[3] + "\"",
             input);
    s.water_level_method = static_cast<int>(*method);
  }
  // A wave file named without a folder is looked for beside the flow file.
  if (s.wave_sim_path.empty() && !model.files.case_path.empty())
    s.wave_sim_path = model.files.case_path;
  // The flow folder wins over the wave folder, and with neither the name stays relative to the
  // working directory. No separator is added, so a path of runs/ gives runs/QUENLO_DIAG.txt.
  const std::string& folder = s.flow_active && !model.files.case_path.empty()
                                  ? model.files.case_path
                              : s.wave_active && !s.wave_sim_path.empty() ? s.wave_sim_path
                                                                          : std::string();
  model.files.diagnostic_file = folder + "QUENLO_DIAG.txt";
}

}  // namespace quenlo2d
