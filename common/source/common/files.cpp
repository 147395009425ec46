/*
 * Turns output failures into fatal errors and replaces finished files in one step. A writer fills
 * the file named by temporary_name and closes it, then replace_by_rename syncs it and moves it
 * over the old one. OutputFile tests its stream after each write and again on close.
 */
#include "common/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "common/error.hpp"
#include "common/paths.hpp"

namespace quenlo {
namespace {

bool sync_path(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  // The close comes first in the expression so that the descriptor is released even when fsync
  // failed.
  return ::close(fd) == 0 && ok;
}

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& name, Mode mode)
    : path_(to_path(name.native())) {
  out_.open(path_, mode == Mode::append ? std::ios::app : std::ios::trunc);
  if (!out_) fatal_error("ERROR: cannot create " + path_.string());
}

OutputFile::~OutputFile() {
  // Failures go unreported here, so call close() to learn whether the last data was written.
  if (out_.is_open()) out_.close();  // an unwinding path; the run is ending anyway
}

void OutputFile::check() const {
  if (!out_) fatal_error("ERROR: cannot write " + path_.string());
}

void OutputFile::write(std::string_view text) {
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  check();
}

void OutputFile::close() {
  if (!out_.is_open()) return;
  // Flushing first brings out errors of buffered text, so that check() can report them as write
  // failures.
  out_.flush();
  check();
  out_.close();
  if (out_.fail()) fatal_error("ERROR: cannot close " + path_.string());
}

std::filesystem::path temporary_name(const std::filesystem::path& file) {
  std::filesystem::path temporary = file;
  // Appends to the name itself, so "a.h5" becomes "a.h5.partial" in the same folder, where a
  // rename need not cross file systems.
  temporary += ".partial";
  return temporary;
}

bool sync_file(const std::filesystem::path& file) { return sync_path(file, O_RDONLY); }

void replace_by_rename(const std::filesystem::path& temporary, const std::filesystem::path& file) {
  // The data must reach the disk before the rename, or a crash could leave the new name on
  // incomplete contents.
  if (!sync_path(temporary, O_RDONLY)) fatal_error("ERROR: cannot write " + temporary.string());
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) fatal_error("ERROR: cannot rename " + temporary.string() + " to " + file.string());
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  sync_path(folder, O_RDONLY | O_DIRECTORY);  // best effort: not every file system allows it
}

}  // namespace quenlo
