#include "output/hot_start_file.hpp"

#include <filesystem>
#include <system_error>

#include "cards/global_procedures.hpp"
#include "common/error.hpp"
#include "common/files.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "output/dataset_output.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {

namespace {

constexpr const char* group_name = "HotstartInfo";

[[noreturn]] void hot_start_dataset_error(const std::string& name) {
  stop_after_pressreturn(
      "ERROR: OPENING HOT START DATASET, CHECK QUENLO-DIAG.TXT",
      {"CANNOT OPEN HOT START DATASET " + name, "RUN CANNOT CONTINUE - STOPPING"});
}

[[noreturn]] void initial_conditions_file_error() {
  quenlo::log::diagnostic("ERROR: UNABLE TO OPEN INITIAL CONDITIONS FILE -- STOPPING");
  stop_after_pressreturn("ERROR: OPENING INITIAL CONDITIONS FILE, CHECK QUENLO-DIAG.TXT");
}

// True when `file` holds records that a record of `fields` can follow: every field's dataset has
// that field's size and as many records as DEPTH. A file saved by a run with other transports
// fails this, since its PARMS has another length.
bool can_append(const std::filesystem::path& file, const std::vector<HotStartField>& fields) {
  VxScopedFile f;
  VxScopedGroup group, depth;
  int records = 0;
  if (VX_OPEN_FILE(file.string(), true, f.reset()) < 0 ||
      VX_OPEN_GROUP(f.id(), group_name, group.reset()) < 0)
    return true;  // not a hot-start file yet: the write itself reports what fails
  if (VX_OPEN_GROUP(group.id(), "DEPTH", depth.reset()) < 0 ||
      VX_GET_DATASET_NUM_TIMES(depth.id(), records) < 0 || records <= 0)
    return true;
  for (const HotStartField& field : fields) {
    VxScopedGroup dataset;
    int nt = 0, nv = 0;
    if (VX_OPEN_GROUP(group.id(), field.name, dataset.reset()) < 0 ||
        VX_GET_DATASET_NUM_TIMES(dataset.id(), nt) < 0 || nt != records ||
        VX_GET_DATASET_NUMVALS(dataset.id(), nv) < 0 || nv != static_cast<int>(field.save().size()))
      return false;
  }
  return true;
}

// The first of `<stem>_earlier<ext>`, `<stem>_earlier2<ext>`, ... that names no file yet now
// names `file` too, and is returned. Nothing that stands is replaced or moved: a start file of
// the run, or records kept by an earlier run, stay where they are. A second name (a hard link)
// costs nothing; where the file system has none, the file is copied and synced.
std::filesystem::path keep_under_new_name(const std::filesystem::path& file) {
  constexpr int most_names = 10000;
  for (int k = 1; k <= most_names; ++k) {
    std::filesystem::path earlier = file;
    earlier.replace_filename(file.stem().string() + "_earlier" +
                             (k == 1 ? std::string() : std::to_string(k)) +
                             file.extension().string());
    std::error_code ec;
    if (std::filesystem::exists(earlier, ec) || ec) continue;
    std::filesystem::create_hard_link(file, earlier, ec);
    if (!ec) return earlier;
    if (ec == std::errc::file_exists) continue;
    if (!std::filesystem::copy_file(file, earlier, std::filesystem::copy_options::none, ec)) {
      if (ec == std::errc::file_exists) continue;
      quenlo::fatal_error("ERROR: cannot keep the hot-start file " + file.string() + " as " +
                          earlier.string() + ": " + ec.message());
    }
    if (!quenlo::sync_file(earlier)) quenlo::fatal_error("ERROR: cannot write " + earlier.string());
    return earlier;
  }
  quenlo::fatal_error("ERROR: cannot keep the hot-start file " + file.string() + ": " +
                      std::to_string(most_names) + " earlier copies of it stand beside it");
}

}  // namespace

void WRITE_HOTSTART_RECORD(const std::string& file, double time_seconds, double reference_julian,
                           const std::vector<HotStartField>& fields) {
  const std::filesystem::path target = quenlo::to_path(file);
  const std::filesystem::path temporary = quenlo::temporary_name(target);
  std::error_code ec;
  std::filesystem::remove(temporary, ec);
  bool anew = false;
  if (std::filesystem::exists(target) && !can_append(target, fields)) {
    // Records of other transports, or of an earlier version with fewer datasets, cannot share the
    // datasets of this run's records; they are kept whole under a name of their own.
    const std::filesystem::path earlier = keep_under_new_name(target);
    quenlo::log::message(
        "WARNING: " + file +
        " holds records saved with other transports or datasets; they are kept in " +
        earlier.string() + " and " + file + " starts anew");
    anew = true;
  }
  if (!anew && std::filesystem::exists(target)) {
    std::filesystem::copy_file(target, temporary, ec);
    if (ec)
      quenlo::fatal_error("ERROR: cannot copy the hot-start file " + file + ": " + ec.message());
  }
  {
    VxScopedFile f;
    const bool exists = std::filesystem::exists(temporary);
    const int status = exists ? VX_OPEN_FILE(temporary.string(), false, f.reset())
                              : VX_CREATE_FILE(temporary.string(), false, f.reset());
    if (status < 0) REPORT_VX_ERROR(status, file);
    VxScopedGroup group;
    OPEN_CREATE_GROUP(f.id(), group_name, group.reset());
    VxScopedGroup properties;
    if (VX_OPEN_PROPERTY_GROUP(group.id(), properties.reset()) < 0)
      VX_CREATE_PROPERTY_GROUP(group.id(), properties.reset());
    for (const HotStartField& field : fields) {
      const std::vector<float> values = field.save();
      VxScopedGroup dataset;
      OPEN_CREATE_DATASET(group.id(), field.name, DatasetKind::scalar, "Seconds",
                          {.reference_julian = reference_julian}, dataset.reset());
      if (VX_WRITE_SCALAR_TIMESTEP(dataset.id(), time_seconds, static_cast<int>(values.size()),
                                   values) < 0)
        quenlo::fatal_error("ERROR: cannot write " + field.name + " to the hot-start file " + file);
    }
    properties.close();
    group.close();
    if (f.close() < 0) quenlo::fatal_error("ERROR: cannot close the hot-start file " + file);
  }
  quenlo::replace_by_rename(temporary, target);
}

std::vector<double> hot_start_times(const std::string& file) {
  VxScopedFile f;
  if (VX_OPEN_FILE(quenlo::to_path(file).string(), true, f.reset()) < 0) {
    initial_conditions_file_error();
  }
  VxScopedGroup group, depth;
  if (VX_OPEN_GROUP(f.id(), group_name, group.reset()) < 0) hot_start_dataset_error(group_name);
  if (VX_OPEN_GROUP(group.id(), "DEPTH", depth.reset()) < 0) hot_start_dataset_error("DEPTH");
  int n = 0;
  if (VX_GET_DATASET_NUM_TIMES(depth.id(), n) < 0) hot_start_dataset_error("DEPTH");
  std::vector<double> times(static_cast<std::size_t>(std::max(n, 0)));
  if (n > 0 && VX_GET_DATASET_TIMES(depth.id(), n, times) < 0) hot_start_dataset_error("DEPTH");
  return times;
}

void READ_HOTSTART_RECORD(const std::string& file, int record,
                          const std::vector<HotStartField>& fields) {
  VxScopedFile f;
  if (VX_OPEN_FILE(quenlo::to_path(file).string(), true, f.reset()) < 0) {
    initial_conditions_file_error();
  }
  VxScopedGroup group;
  if (VX_OPEN_GROUP(f.id(), group_name, group.reset()) < 0) hot_start_dataset_error(group_name);
  for (const HotStartField& field : fields) {
    VxScopedGroup dataset;
    if (VX_OPEN_GROUP(group.id(), field.name, dataset.reset()) < 0) {
      if (!field.optional) hot_start_dataset_error(field.name);
      quenlo::log::message(
          "WARNING: the hot-start file holds no " + field.name + "; " +
          (field.when_missing.empty() ? "it starts from its initial values" : field.when_missing));
      continue;
    }
    const std::size_t count = field.save().size();
    int nt = 0, nv = 0;
    if (VX_GET_DATASET_NUM_TIMES(dataset.id(), nt) < 0 || nt < record ||
        VX_GET_DATASET_NUMVALS(dataset.id(), nv) < 0 || nv < 0 ||
        (!field.any_length && nv != static_cast<int>(count)))
      hot_start_dataset_error(field.name);
    std::vector<float> values(static_cast<std::size_t>(nv));
    if (VX_READ_SCALAR_VALUES_TIMESTEP(dataset.id(), record, nv, values) < 0)
      hot_start_dataset_error(field.name);
    field.restore(values);
  }
}

}  // namespace flowhs
