/*
 * Reads console input line by line, and flushes the log before blocking so that a prompt still in
 * the buffer is visible.
 */
#include "common/console.hpp"

#include <iostream>

#include "common/log.hpp"

namespace quenlo {

void PRESS_RETURN_PROMPT(std::string_view /*message*/) {
  log::console(" Press <RETURN> to continue...");
  log::flush();
}

std::optional<std::string> read_console_line(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  // std::getline keeps the carriage return of a CRLF line end.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void wait_for_return(std::istream& in) {
  log::flush();
  (void)read_console_line(in);
}

}  // namespace quenlo
