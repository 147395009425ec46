#pragma once
// List-directed reading of the wave model's text inputs: values separated by blanks or commas,
// a record continuing over as many lines as it needs. The end of the file is reported to the
// caller (it ends the conditions); a field that is not a number stops the run naming the file
// and the line.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/records.hpp"

namespace quenlo::wave {

// One record of numbers read where a fault falls back to a default instead of stopping the run.
struct ValueRecord {
  enum class Status { read, ended, bad };
  Status status = Status::read;
  int wanted = 0;              // the numbers the record holds
  std::vector<double> values;  // the numbers read, in order
  Location where;              // the line the record ended on, or of the field that is not a number
  std::string found;           // that field
  bool ok() const { return status == Status::read; }
  // What went wrong with the record named `what`, for a message after the location.
  std::string fault(std::string_view what) const;
};

class ValueStream {
 public:
  ValueStream() = default;
  explicit ValueStream(const std::filesystem::path& file);
  static std::optional<ValueStream> try_open(const std::filesystem::path& file);

  // The next value, nullopt at the end of the file. `subject` names it in the error message.
  std::optional<double> next(std::string_view subject);
  std::optional<int> next_integer(std::string_view subject);
  // The next value as next() gives it, except that a field that is not a number is taken without
  // a stop and sets `bad`: for the inputs that fall back to a default at a read error.
  std::optional<double> next_or_bad(bool& bad);
  // A record of `count` numbers, the first `whole` of them counts or indices (their integer
  // part must fit an int); the rest of its last line is passed over. A field that is not such a
  // number ends the record there and drops the rest of its line.
  ValueRecord record(int count, int whole = 0);
  // Where the stream stands: the line of the next pending field, or the last line read.
  Location location() const;
  // Drops what is left of the current line (a record read ends there).
  void end_record() { pending_.clear(); }
  // The rest of the current line, or the next line when nothing is pending; nullopt at the end.
  std::optional<std::string> next_line();
  bool at_end();
  // Whether the next field is a number, without taking it; nullopt at the end of the file.
  std::optional<bool> next_is_number();
  void rewind();
  // Puts a line back so that the next read starts with it.
  void rewind_to_pending(const std::string& line);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::optional<TextReader> reader_;
  std::deque<std::string> pending_;
  int pending_line_ = 0;
  bool fill();
};

}  // namespace quenlo::wave
