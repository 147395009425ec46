/*
 * Turns lines of text into fields and fields into checked numbers, ending the run with the file
 * and line when something required is missing or malformed. TextReader counts lines and hands
 * their fields on as a Record that carries its Location, and the Record gives them out by number
 * or through a cursor. The fatal number readers are built on the optional ones, so both accept
 * exactly the same spellings.
 */
#include "common/records.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/error.hpp"
#include "common/paths.hpp"

namespace quenlo {

std::string Location::text() const {
  if (line <= 0) return file;
  return file + ", line " + std::to_string(line);
}

// A run of separators counts as one, so "1,,2" gives two fields; an empty field needs a pair of
// quotes. The line "a 'b c',3" gives a, b c and 3.
std::vector<std::string> split_fields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  const std::size_t n = line.size();
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; };
  while (i < n) {
    while (i < n && separator(line[i])) ++i;
    if (i >= n) break;
    const char c = line[i];
    if (c == '"' || c == '\'') {
      const std::size_t close = line.find(c, i + 1);
      // An unclosed quote takes the rest of the line.
      const std::size_t end = close == std::string_view::npos ? n : close;
      fields.emplace_back(line.substr(i + 1, end - i - 1));
      i = end == n ? n : end + 1;
      continue;
    }
    // A quote opens a quoted field only at the field's start, so "it's" stays whole.
    const std::size_t start = i;
    while (i < n && !separator(line[i])) ++i;
    fields.emplace_back(line.substr(start, i - start));
  }
  return fields;
}

std::optional<double> parse_real(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // std::from_chars refuses a leading plus, so one is removed here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // The length limit keeps the copy within the buffer.
  if (text.empty() || text.size() > 64) return std::nullopt;
  char buffer[65];
  std::size_t n = 0;
  // std::from_chars knows only E exponents, so "1.5D3" becomes "1.5e3" and reads as 1500.
  for (char c : text) buffer[n++] = (c == 'd' || c == 'D') ? 'e' : c;
  // Only digits, signs, points and exponents make a number: "nan" and "inf" do not.
  for (std::size_t k = 0; k < n; ++k) {
    const char c = buffer[k];
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::nullopt;
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(buffer, buffer + n, value);
  // The end test refuses text that is a number only in part: "6-2" stops after the 6. An overflow
  // such as "1e999" sets the error.
  if (error != std::errc() || end != buffer + n || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long long> parse_integer(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12.0" is refused, because parsing stops at the point.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int> integer_part(double value) {
  constexpr double lowest = std::numeric_limits<int>::min(),
                   highest = std::numeric_limits<int>::max();
  const double whole = std::trunc(value);
  // A NaN fails both comparisons, so the negated form refuses it too; the cast below is undefined
  // outside int's range. 2.9 gives 2 and -2.9 gives -2.
  if (!(whole >= lowest && whole <= highest)) return std::nullopt;
  return static_cast<int>(whole);
}

Record::Record(std::vector<std::string> fields, Location where, std::string subject)
    : fields_(std::move(fields)), where_(std::move(where)), subject_(std::move(subject)) {}

const std::string& Record::field(int i) const {
  if (!has(i)) {
    fail((subject_.empty() ? std::string("the record") : subject_) + " needs " + std::to_string(i) +
         " values, found " + std::to_string(size()));
  }
  return fields_[static_cast<std::size_t>(i - 1)];
}

void Record::fail(std::string_view what) const {
  fatal_error("ERROR: " + where_.text() + ": " + std::string(what));
}

void Record::fail_number(int i, std::string_view kind) const {
  // Without a subject the message falls back on the field's number, such as "value 3".
  const std::string who = subject_.empty() ? std::string("value ") + std::to_string(i) : subject_;
  if (!has(i)) fail(who + " needs " + std::string(kind) + ", found nothing");
  fail(who + " needs " + std::string(kind) + ", found \"" + fields_[i - 1] + "\"");
}

std::optional<double> Record::optional_real_at(int i) const {
  if (!has(i)) return std::nullopt;
  return parse_real(fields_[static_cast<std::size_t>(i - 1)]);
}

std::optional<int> Record::optional_integer_at(int i) const {
  if (!has(i)) return std::nullopt;
  const auto v = parse_integer(fields_[static_cast<std::size_t>(i - 1)]);
  // Parsing in the wider type first lets 3000000000 be refused instead of wrapped.
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*v);
}

double Record::real_at(int i) const {
  const auto v = optional_real_at(i);
  if (!v) fail_number(i, "a number");
  return *v;
}

int Record::integer_at(int i) const {
  const auto v = optional_integer_at(i);
  if (!v) fail_number(i, "a whole number");
  return *v;
}

// The cursor has already moved on when a bad field raises the error.
double Record::real() { return real_at(next_++); }
int Record::integer() { return integer_at(next_++); }

const std::string& Record::text() {
  if (!has(next_)) {
    fail((subject_.empty() ? std::string("the record") : subject_) +
         " needs a value, found nothing");
  }
  return fields_[static_cast<std::size_t>(next_++ - 1)];
}

int Record::integer_in(int lower, int upper) {
  // Kept for the message, since integer() advances the cursor.
  const int i = next_;
  const int value = integer();
  if (value < lower || value > upper) {
    const std::string who = subject_.empty() ? std::string("value ") + std::to_string(i) : subject_;
    fail(who + " must lie between " + std::to_string(lower) + " and " + std::to_string(upper) +
         ", found " + std::to_string(value));
  }
  return value;
}

bool Record::is_on(bool current) {
  // With no field left the cursor stays put; a field that is neither ON nor OFF is still consumed.
  // Only the leading letters count, so "only" switches on.
  if (!has(next_)) return current;
  const std::string& value = fields_[static_cast<std::size_t>(next_++ - 1)];
  auto upper = [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
  if (value.size() >= 2 && upper(value[0]) == 'O' && upper(value[1]) == 'N') return true;
  if (value.size() >= 3 && upper(value[0]) == 'O' && upper(value[1]) == 'F' &&
      upper(value[2]) == 'F')
    return false;
  return current;
}

TextReader::TextReader(const std::filesystem::path& name) : path_(to_path(name.native())) {
  name_ = path_.filename().string();
  in_.open(path_, std::ios::binary);
  // On Linux a directory can open as a stream and fail only when read, hence the separate test.
  if (!in_ || std::filesystem::is_directory(path_))
    fatal_error("ERROR: cannot open " + path_.string());
}

std::optional<TextReader> TextReader::try_open(const std::filesystem::path& name) {
  const std::filesystem::path file = to_path(name.native());
  std::error_code ec;
  // With an error code, a missing file gives false instead of an exception. Devices and pipes are
  // turned away here, though the constructor does not exclude them.
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  TextReader reader;
  reader.path_ = file;
  reader.name_ = file.filename().string();
  reader.in_.open(file, std::ios::binary);
  if (!reader.in_) return std::nullopt;
  return reader;
}

// A last line without a line end is still returned. The count rises only for lines actually read,
// so at the end of the file location() names the last line.
bool TextReader::next_line(std::string& line) {
  if (!std::getline(in_, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++line_number_;
  return true;
}

std::optional<Record> TextReader::next_record(std::string subject) {
  std::string line;
  if (!next_line(line)) return std::nullopt;
  return Record(split_fields(line), location(), std::move(subject));
}

std::optional<Record> TextReader::next_nonblank_record(std::string subject) {
  std::string line;
  while (next_line(line)) {
    auto fields = split_fields(line);
    if (!fields.empty()) return Record(std::move(fields), location(), std::move(subject));
  }
  return std::nullopt;
}

// Whole lines are consumed: asked for 5 values, the lines "1 2 3" and "4 5 6" give a record of six
// fields, and the next read starts on a new line. Blank lines add nothing and are passed over; a
// count of 0 reads no line.
Record TextReader::read_values(int count, std::string_view subject) {
  std::vector<std::string> fields;
  std::string line;
  Location first{name_, line_number_ + 1};
  while (static_cast<int>(fields.size()) < count) {
    if (!next_line(line)) {
      fail(std::string(subject) + " needs " + std::to_string(count) + " values, found " +
           std::to_string(fields.size()) + " before the end of the file");
    }
    for (auto& f : split_fields(line)) fields.push_back(std::move(f));
  }
  // The record is placed at its last line, so a later complaint about any of its values names that
  // one.
  first.line = line_number_;
  return Record(std::move(fields), first, std::string(subject));
}

void TextReader::fail(std::string_view what) const {
  fatal_error("ERROR: " + location().text() + ": " + std::string(what));
}

}  // namespace quenlo
