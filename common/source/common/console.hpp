#pragma once
// The console's two questions: the pause line after a fatal message, and the wait for a line.

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace quenlo {

// Writes the one line " Press <RETURN> to continue..." to the console and returns at once. The
// message is the caller's pointer to the diagnostic file and is not shown.
void PRESS_RETURN_PROMPT(std::string_view message);

// Waits for one line of input; returns at once at the end of input (a batch run has none).
void wait_for_return(std::istream& in);

// Reads one line (without its line end) or nothing at the end of input.
std::optional<std::string> read_console_line(std::istream& in);

}  // namespace quenlo
