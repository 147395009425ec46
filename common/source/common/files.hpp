#pragma once
// Output files that cannot fail silently, and replacement by rename so that a kill never leaves
// a half-written file in place of the last good one.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace quenlo {

// A text output whose failed write or close is a fatal ERROR naming the file; a "\" in its name
// is a folder separator.
class OutputFile {
 public:
  enum class Mode { replace, append };
  explicit OutputFile(const std::filesystem::path& name, Mode mode = Mode::replace);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view text);
  void line(std::string_view text) {
    write(text);
    write("\n");
  }
  void close();  // fatal when the data could not be written out
  const std::filesystem::path& path() const { return path_; }

 private:
  void check() const;
  std::filesystem::path path_;
  std::ofstream out_;
};

// The name under which a file is written before it replaces `file`.
std::filesystem::path temporary_name(const std::filesystem::path& file);

// Flushes `temporary` to the disk and renames it to `file`, atomically replacing any old one.
// Fatal when any step fails.
void replace_by_rename(const std::filesystem::path& temporary, const std::filesystem::path& file);

// Flushes a written file to the disk; false when that fails.
bool sync_file(const std::filesystem::path& file);

}  // namespace quenlo
