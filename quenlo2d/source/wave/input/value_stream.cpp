/*
 * Hands out the fields of a text file one at a time from a queue that holds the rest of the
 * current line. Value reads go through fill(), which loads another line only when the queue is
 * empty; this lets a record run over line ends and lets one line number serve all queued fields.
 * Whatever a caller leaves in the queue is the start of the next read unless end_record() drops
 * it.
 */
#include "wave/input/value_stream.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "common/error.hpp"

namespace quenlo::wave {

ValueStream::ValueStream(const std::filesystem::path& file)
    : path_(file), reader_(TextReader(file)) {}

std::optional<ValueStream> ValueStream::try_open(const std::filesystem::path& file) {
  auto reader = TextReader::try_open(file);
  if (!reader) return std::nullopt;
  ValueStream stream;
  stream.path_ = file;
  stream.reader_ = std::move(reader);
  return stream;
}

// Loops past lines without fields. It returns false at the end of the file and also for a stream
// that has no reader.
bool ValueStream::fill() {
  std::string line;
  while (pending_.empty()) {
    if (!reader_ || !reader_->next_line(line)) return false;
    for (auto& field : split_fields(line)) pending_.push_back(field);
    pending_line_ = reader_->line_number();
  }
  return true;
}

// The test may load a line, which then stays queued for the next read.
bool ValueStream::at_end() { return !fill(); }

std::optional<bool> ValueStream::next_is_number() {
  if (!fill()) return std::nullopt;
  return parse_real(pending_.front()).has_value();
}

std::optional<double> ValueStream::next(std::string_view subject) {
  if (!fill()) return std::nullopt;
  const std::string field = pending_.front();
  pending_.pop_front();
  const auto value = parse_real(field);
  if (!value)
    fatal_error(fmt::format("ERROR: {}, line {}: {} needs a number, found \"{}\"",
                            path_.filename().string(), pending_line_, subject, field));
  return value;
}

// The flag is set but not cleared here, so the caller has to start it at false. It tells a bad
// field from the end of the file, since both return nullopt.
std::optional<double> ValueStream::next_or_bad(bool& bad) {
  if (!fill()) return std::nullopt;
  const auto value = parse_real(pending_.front());
  pending_.pop_front();
  if (!value) bad = true;
  return value;
}

std::optional<int> ValueStream::next_integer(std::string_view subject) {
  const auto value = next(subject);
  if (!value) return std::nullopt;
  const auto whole = integer_part(*value);
  if (!whole)
    fatal_error(fmt::format("ERROR: {}, line {}: {} needs a whole number, found {}",
                            path_.filename().string(), pending_line_, subject, *value));
  return whole;
}

std::string ValueRecord::fault(std::string_view what) const {
  if (status == Status::ended) return fmt::format("the file ends before its {}", what);
  if (wanted == 1) return fmt::format("the {} needs a number, found \"{}\"", what, found);
  return fmt::format("the {} needs {} numbers, found \"{}\"", what, wanted, found);
}

// With count 3, the lines "4 1.5" and "2.0 note" give 4, 1.5 and 2.0, and "note" is dropped.
ValueRecord ValueStream::record(int count, int whole) {
  ValueRecord r;
  r.wanted = count;
  while (static_cast<int>(r.values.size()) < count) {
    if (!fill()) {
      r.status = ValueRecord::Status::ended;
      r.where = location();
      return r;
    }
    auto value = parse_real(pending_.front());
    // A count too large for an int is treated like text, so callers may dereference integer_part
    // for the first `whole` values.
    if (value && static_cast<int>(r.values.size()) < whole && !integer_part(*value)) value.reset();
    if (!value) {
      r.status = ValueRecord::Status::bad;
      r.where = location();
      // The field must be copied before end_record() empties the queue.
      r.found = pending_.front();
      end_record();
      return r;
    }
    pending_.pop_front();
    r.values.push_back(*value);
  }
  r.where = location();
  end_record();
  return r;
}

Location ValueStream::location() const {
  const int last = reader_ ? reader_->line_number() : 0;
  // The lower bound of 1 gives a message about an empty file a valid line number.
  return {path_.filename().string(), std::max(1, pending_.empty() ? last : pending_line_)};
}

std::optional<std::string> ValueStream::next_line() {
  if (!pending_.empty()) {
    std::string rest;
    // The rest is rebuilt from its fields with one blank after each, so the original column
    // positions are gone.
    for (const auto& field : pending_) rest += field + " ";
    pending_.clear();
    return rest;
  }
  std::string line;
  if (!reader_ || !reader_->next_line(line)) return std::nullopt;
  return line;
}

void ValueStream::rewind_to_pending(const std::string& line) {
  pending_.clear();
  for (auto& field : split_fields(line)) pending_.push_back(field);
  // The line number is that of the last line read, so the line put back should be that one.
  pending_line_ = reader_ ? reader_->line_number() : 0;
}

void ValueStream::rewind() {
  reader_ = TextReader(path_);
  pending_.clear();
}

}  // namespace quenlo::wave
