#pragma once
// The free-format record reader that serves every text input of both programs. Fields are
// separated by blanks, tabs or commas; either kind of quotation mark encloses a field with
// separators in it; numbers may have E or D exponents. A record that needs more values than its
// line holds continues on the following lines, and the rest of its last line is dropped. Every
// complaint names the file and the line, like
//   ERROR: bay.qlcards, line 12: HYDRO_TIMESTEP needs a number, found "6O"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlo {

// Where a record was read, for messages.
struct Location {
  std::string file;          // the file's name without its folder
  int line = 0;              // 1-based; 0 when not from a file
  std::string text() const;  // "bay.qlcards, line 12"
};

// Splits one line into fields (quotes removed).
std::vector<std::string> split_fields(std::string_view line);

// Strict number parsing: the whole text must be one finite number.
std::optional<double> parse_real(std::string_view text);
std::optional<long long> parse_integer(std::string_view text);
// A real read where a whole number is wanted: its integer part (towards zero), or nothing when
// that lies outside the range of int or the value is not finite.
std::optional<int> integer_part(double value);

// The fields of one record, with a cursor for reading them in order. `subject` names what the
// record is for (a card keyword, say) in messages.
class Record {
 public:
  Record() = default;
  Record(std::vector<std::string> fields, Location where, std::string subject = {});

  int size() const { return static_cast<int>(fields_.size()); }
  bool has(int i) const { return i >= 1 && i <= size(); }  // fields count from 1
  const std::string& field(int i) const;                   // fatal when missing
  const std::vector<std::string>& fields() const { return fields_; }
  const Location& where() const { return where_; }
  const std::string& subject() const { return subject_; }
  void set_subject(std::string subject) { subject_ = std::move(subject); }

  // Field i as a number; fatal when it is missing or not a finite number.
  double real_at(int i) const;
  int integer_at(int i) const;
  // Field i as a number when it is present and numeric.
  std::optional<double> optional_real_at(int i) const;
  std::optional<int> optional_integer_at(int i) const;

  // The cursor starts at field 1; each call takes the next field.
  double real();
  float real_float() { return static_cast<float>(real()); }
  int integer();
  const std::string& text();
  // An integer checked to lie in lower..upper, fatal otherwise.
  int integer_in(int lower, int upper);
  // "ON" switches on, "OFF" off (decided on the first characters, in any case); anything else
  // leaves `current` as it was.
  bool is_on(bool current = false);
  bool has_more() const { return next_ <= size(); }
  int position() const { return next_; }
  void skip(int count = 1) { next_ += count; }
  void rewind(int position = 1) { next_ = position; }

  // "ERROR: <file>, line <n>: <what>", written and thrown.
  [[noreturn]] void fail(std::string_view what) const;

 private:
  [[noreturn]] void fail_number(int i, std::string_view kind) const;
  std::vector<std::string> fields_;
  Location where_;
  std::string subject_;
  int next_ = 1;
};

// A text file read line by line; CR line ends are dropped.
class TextReader {
 public:
  // Opens the file, a "\" in its name read as a folder separator; fatal "ERROR: cannot open
  // <file>" when it cannot.
  explicit TextReader(const std::filesystem::path& name);
  static std::optional<TextReader> try_open(const std::filesystem::path& name);

  // The next line, or false at the end of the file.
  bool next_line(std::string& line);
  // The next line's fields, or nothing at the end of the file.
  std::optional<Record> next_record(std::string subject = {});
  // The next line that is not blank, as a record.
  std::optional<Record> next_nonblank_record(std::string subject = {});
  // A record of at least `count` fields, continued over following lines as needed. Fatal at the
  // end of the file: "ERROR: <file>, line <n>: <subject> needs <count> values, found <k>".
  Record read_values(int count, std::string_view subject);

  Location location() const { return {name_, line_number_}; }
  int line_number() const { return line_number_; }
  const std::filesystem::path& path() const { return path_; }
  [[noreturn]] void fail(std::string_view what) const;

 private:
  TextReader() = default;
  std::filesystem::path path_;
  std::string name_;
  std::ifstream in_;
  int line_number_ = 0;
};

}  // namespace quenlo
