/*
 * Sends log lines to the console and to one diagnostic file, whose state is shared by the whole
 * process. Until open_diagnostic succeeds, and again after close_diagnostic, diagnostic lines are
 * dropped while console lines still appear.
 */
#include "common/log.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "common/error.hpp"
#include "common/paths.hpp"

namespace quenlo::log {
namespace {

struct Diagnostic {
  std::filesystem::path file;
  DiagnosticMode mode = DiagnosticMode::reopen_each_message;
  std::ofstream kept;  // open only in keep_open mode
  bool active = false;
};

Diagnostic& state() {
  // Built on first use, so logging does not depend on the initialization order of other globals.
  static Diagnostic d;
  return d;
}

}  // namespace

void open_diagnostic(const std::filesystem::path& name, DiagnosticMode mode) {
  const std::filesystem::path file = to_path(name.native());
  Diagnostic& d = state();
  // The old file is let go first, so a failed open leaves no diagnostic file active.
  close_diagnostic();
  std::ofstream out(file, std::ios::trunc);
  if (!out) {
    console("ERROR: cannot create the diagnostic file " + file.string());
    throw FatalError("cannot create " + file.string());
  }
  d.file = file;
  d.mode = mode;
  // In the other mode the local stream closes on return, leaving an empty file for later appends.
  if (mode == DiagnosticMode::keep_open) d.kept = std::move(out);
  d.active = true;
}

void close_diagnostic() {
  Diagnostic& d = state();
  if (d.kept.is_open()) d.kept.close();
  d.active = false;
}

const std::filesystem::path& diagnostic_file() { return state().file; }

// The newline does not flush, so call flush() when the line must be visible at once.
void console(std::string_view line) { std::cout << line << '\n'; }

// A diagnostic file that can no longer be written ends the run: a full disk must not leave a
// log that silently stops.
[[noreturn]] void diagnostic_failed(Diagnostic& d) {
  // Cleared before throwing, so that messages logged while the run ends do not fail here again.
  d.active = false;
  console("ERROR: cannot write the diagnostic file " + d.file.string());
  throw FatalError("cannot write " + d.file.string());
}

void diagnostic(std::string_view line) {
  Diagnostic& d = state();
  if (!d.active) return;
  if (d.mode == DiagnosticMode::keep_open) {
    d.kept << line << '\n';
    // Flushing each line makes a write error show up at the line that caused it.
    d.kept.flush();
    if (!d.kept) diagnostic_failed(d);
    return;
  }
  std::ofstream out(d.file, std::ios::app);
  out << line << '\n';
  out.close();
  if (!out) diagnostic_failed(d);
}

void message(std::string_view line) {
  console(line);
  diagnostic(line);
}

void flush() { std::cout.flush(); }

}  // namespace quenlo::log
