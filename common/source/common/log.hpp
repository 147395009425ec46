#pragma once
// The run's log: progress and messages go to the console, and messages also to the diagnostic
// file. The coupled program opens the diagnostic file for each message and closes it again; the
// explicit program keeps it open. The log is one of the two pieces of process-wide state.

#include <filesystem>
#include <string>
#include <string_view>

namespace quenlo::log {

enum class DiagnosticMode { reopen_each_message, keep_open };

// Creates (empties) the diagnostic file. Fails with a FatalError when it cannot be created.
void open_diagnostic(const std::filesystem::path& name, DiagnosticMode mode);
// Stops writing to the diagnostic file (closing it if it is kept open).
void close_diagnostic();
const std::filesystem::path& diagnostic_file();

// One line to the console only.
void console(std::string_view line);
// One line to the diagnostic file only (nothing when none is open).
void diagnostic(std::string_view line);
// One line to both.
void message(std::string_view line);
// The console and diagnostic lines of a WARNING or ERROR message (the prefix is the caller's).
inline void warning(std::string_view line) { message(line); }

// Everything written to the console since the last call is flushed.
void flush();

}  // namespace quenlo::log
