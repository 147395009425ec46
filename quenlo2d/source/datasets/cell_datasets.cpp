/*
 * Reads scalar and vector datasets from model-data files onto the grid's cells. The readers at the
 * end fill in a Request and share one path: read_step fetches one time step in file order, and
 * read_onto_cells scatters it to the cells through file_cell_index. Failures come back as a
 * negative status, with the cell arrays left as they were. The reader for starting fields also
 * looks for null values afterwards and either stops the run or fills them from neighbouring cells.
 */
#include "datasets/cell_datasets.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "vexa/vexa.hpp"

namespace quenlo2d {

namespace {

constexpr std::size_t kNameLength = 100;  // names are read over their first 100 characters
constexpr std::size_t kShownLength = 50;  // and shown over their first 50

std::string trimmed_name(const std::string& name) {
  // The cut comes before the trimming, so blanks that end up last after the cut go too. A name of
  // blanks only becomes empty.
  std::string s = name.substr(0, kNameLength);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The name is padded to a fixed width by shown_name, so callers put the separating blank at the
// end of the text.
void report(const std::string& text, const std::string& name, bool blank_line_first) {
  if (blank_line_first) quenlo::log::message("");
  quenlo::log::message(text + shown_name(name));
}

constexpr float kFileNull = -999.0f;  // the null value of every model-data file

// The defaults describe a plain scalar read of the first step; each reader overrides only what
// differs.
struct Request {
  int step = 1;            // time step, from 1
  int components = 1;      // 1 scalar, 2 vector
  bool want_time = false;  // the stored time of the step is returned
  // Gates the invalid-dataset warning and the prompt. The readers that take a step turn it off, so
  // a step that cannot be read gives only a status.
  bool first_step_reader = true;
  // Has effect only together with first_step_reader.
  bool prompt_on_bad_values = false;
  bool blank_line_first = false;
  // The caller must set the target beforehand, since it is left alone when the property is absent.
  float* null_value = nullptr;  // set to the dataset's "nullvalue" property, when it has one
};

// Reads the values of one step into `buffer` (component fastest); the status of the last call.
int read_step(const CellGrid& grid, const std::string& file_name, const std::string& path_name,
              const Request& r, std::vector<float>& buffer, float& time) {
  const std::string file_path = trimmed_name(file_name), path = trimmed_name(path_name);
  // Declared before the dataset group, so on an early return the group is destroyed first and the
  // file after it.
  VxScopedFile file;
  int status = VX_OPEN_FILE(quenlo::to_path(file_path).string(), true, file.reset());
  if (status < 0) {
    report(" ERROR: Could not open file ", file_path, r.blank_line_first);
    quenlo::log::message("        " + VX_FILE_REFUSAL(quenlo::to_path(file_path).string()));
    return status;
  }
  VxScopedGroup dataset;
  status = VX_OPEN_GROUP(file.id(), path, dataset.reset());
  if (status < 0) {
    report(kInvalidPathText, path, r.blank_line_first);
    return status;
  }
  const int n = grid.grid_file_cells;
  // Vector values lie interleaved, x then y for each file cell, hence n times components entries.
  buffer.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(r.components), 0.0f);
  status = r.components == 1 ? VX_READ_SCALAR_VALUES_TIMESTEP(dataset.id(), r.step, n, buffer)
                             : VX_READ_VECTOR_VALUES_TIMESTEP(dataset.id(), r.step, n, 2, buffer);
  if (status < 0) {
    if (r.first_step_reader) {
      report(" WARNING: Invalid dataset ", file_path, r.blank_line_first);
      int stored = 0;
      // A wrong cell count is a likely cause of a failed read, so it is looked up and both numbers
      // are logged.
      if (VX_GET_DATASET_NUMVALS(dataset.id(), stored) >= 0 && stored != n) {
        quenlo::log::message(
            fmt::format("        {} holds {} values, but the grid has {} cells", path, stored, n));
      }
      if (r.prompt_on_bad_values) {
        quenlo::log::console("Press <RETURN> to continue");
        quenlo::wait_for_return(std::cin);
      }
    }
    return status;
  }
  // The property is optional: a failure here does not touch status, and the read goes on.
  if (r.null_value != nullptr) {
    VxScopedGroup properties;
    float stored[1] = {0.0f};
    if (VX_OPEN_PROPERTY_GROUP(dataset.id(), properties.reset()) >= 0 &&
        VX_READ_PROPERTY_FLOAT(properties.id(), "nullvalue", 1, stored) >= 0) {
      *r.null_value = stored[0];
    }
  }
  if (r.want_time) {
    int count = 0;
    status = VX_GET_DATASET_NUM_TIMES(dataset.id(), count);
    if (status < 0) return status;
    // Without this check a step past the stored times would index beyond the end of the vector
    // below.
    if (r.step > count) return VX_FAILURE;
    std::vector<double> times(static_cast<std::size_t>(count));
    status = VX_GET_DATASET_TIMES(dataset.id(), count, times);
    if (status < 0) return status;
    // Steps count from 1, so step 1 takes times[0].
    time = static_cast<float>(times[static_cast<std::size_t>(r.step - 1)]);
  }
  // Closed by hand, group before file, so that a failing close of the file can be returned even
  // though the values were read.
  dataset.close();
  const int closed = file.close();
  return closed < 0 ? closed : status;
}

// x must not be null; y may be given only with two components, since it reads the entry after x's.
// Nothing is written to the arrays or the time unless the whole read succeeded, and cells that no
// file cell maps to keep their values.
int read_onto_cells(const CellGrid& grid, const std::string& file, const std::string& path,
                    const Request& r, quenlo::Array<float>* x, quenlo::Array<float>* y,
                    float* time) {
  std::vector<float> buffer;
  float t = 0.0f;
  const int status = read_step(grid, file, path, r, buffer, t);
  if (status < 0) return status;
  for (int n = 1; n <= grid.grid_file_cells; ++n) {
    const int c = grid.file_cell_index(n);
    // Index 0 marks a file cell with no model cell.
    if (c == 0) continue;
    // File cell 3 of a vector dataset starts at (3 - 1) * 2 = 4, so x is entry 4 and y entry 5.
    const std::size_t at = static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(r.components);
    (*x)(c) = buffer[at];
    if (y != nullptr) (*y)(c) = buffer[at + 1];
  }
  if (time != nullptr) *time = t;
  return status;
}

// The cells that the dataset reached and that hold a null value, in cell order.
std::vector<int> null_cells(const CellGrid& grid, const quenlo::Array<float>& values,
                            float file_null) {
  std::vector<int> cells;
  for (int n = 1; n <= grid.grid_file_cells; ++n) {
    const int c = grid.file_cell_index(n);
    if (c < 1 || c > grid.num_active_cells) continue;
    // NaN needs its own test because it compares equal to nothing, itself included.
    if (values(c) == kFileNull || values(c) == file_null || std::isnan(values(c)))
      cells.push_back(c);
  }
  // The loop runs in file order; sorting makes the front the lowest cell, which the messages name
  // as the first.
  std::sort(cells.begin(), cells.end());
  return cells;
}

// Each null cell takes the mean of its active neighbours that hold a value; a cell with none
// waits for the next round, so the values spread inward from the cells that hold them. False
// when some cells have no neighbour with a value at all.
bool fill_from_neighbours(const CellGrid& grid, const std::vector<int>& cells,
                          quenlo::Array<float>& values) {
  // One entry more than the cells, as cells count from 1. Every cell starts as known and only the
  // null ones are cleared.
  std::vector<char> known(static_cast<std::size_t>(grid.num_cells) + 1, 1);
  for (int c : cells) known[static_cast<std::size_t>(c)] = 0;
  std::vector<int> waiting = cells;
  while (!waiting.empty()) {
    std::vector<int> left;
    // New values are held back until the round ends, so the result does not depend on the order of
    // the cells. In a row 4, null, null, null, 8 the first round gives 4 and 8 to the outer two,
    // and the second gives the middle one 6.
    std::vector<std::pair<int, float>> filled;
    for (int c : waiting) {
      float sum = 0.0f;
      int count = 0;
      for (int k = 1; k <= grid.ncface(c); ++k) {
        const int nb = grid.face_neighbor(c, k);
        if (nb < 1 || nb > grid.num_active_cells || known[static_cast<std::size_t>(nb)] == 0)
          continue;
        sum += values(nb);
        ++count;
      }
      if (count > 0) {
        filled.emplace_back(c, sum / static_cast<float>(count));
      } else {
        left.push_back(c);
      }
    }
    // A round that fills nothing can never be followed by one that does, so the loop would not
    // end. Cells filled in earlier rounds keep their new values.
    if (filled.empty()) return false;
    for (const auto& [c, v] : filled) {
      values(c) = v;
      known[static_cast<std::size_t>(c)] = 1;
    }
    waiting = std::move(left);
  }
  return true;
}

}  // namespace

int READ_START_DATASET(const CellGrid& grid, const std::string& file, const std::string& path,
                       NullValues nulls, quenlo::Array<float>& values) {
  // Stands as the null value when the dataset names none; null_cells tests for the common value as
  // well as the dataset's own.
  float file_null = kFileNull;
  const Request r{.null_value = &file_null};
  const int status = read_onto_cells(grid, file, path, r, &values, nullptr, nullptr);
  if (status < 0) return status;
  const std::vector<int> cells = null_cells(grid, values, file_null);
  if (cells.empty()) return status;
  // Messages give the cell's mapid where that array reaches the cell, otherwise the cell index
  // itself.
  const int first = grid.mapid.size() >= cells.front() ? grid.mapid(cells.front()) : cells.front();
  const std::string where = fmt::format("{} of {}", trimmed_name(path), trimmed_name(file));
  if (nulls == NullValues::refuse) {
    quenlo::fatal_error(fmt::format(
        "ERROR: the dataset {} holds no value (the null value) in {} active cells, the first "
        "cell {}; a null value cannot start this field",
        where, cells.size(), first));
  }
  if (!fill_from_neighbours(grid, cells, values)) {
    quenlo::fatal_error(fmt::format(
        "ERROR: the dataset {} holds no value (the null value) in {} active cells, the first "
        "cell {}, and some of them have no cell with a value to take one from",
        where, cells.size(), first));
  }
  quenlo::log::message(fmt::format(
      "WARNING: the dataset {} holds no value (the null value) in {} active cells; each takes "
      "the mean of its neighbours that hold one",
      where, cells.size()));
  return status;
}

std::string shown_name(const std::string& name) {
  // Short names are filled with blanks to the same 50 characters that long ones are cut to.
  std::string shown = name.substr(0, kShownLength);
  shown.resize(kShownLength, ' ');
  return shown;
}

// Gives the count of stored times, or a negative status when the file, the dataset or the count
// cannot be read; it logs nothing itself, so the caller must report a failure.
int DATASET_TIME_STEPS(const std::string& file_name, const std::string& path_name) {
  VxScopedFile file;
  int status = VX_OPEN_FILE(quenlo::to_path(trimmed_name(file_name)).string(), true, file.reset());
  if (status < 0) return status;
  VxScopedGroup dataset;
  status = VX_OPEN_GROUP(file.id(), trimmed_name(path_name), dataset.reset());
  if (status < 0) return status;
  int count = 0;
  status = VX_GET_DATASET_NUM_TIMES(dataset.id(), count);
  return status < 0 ? status : count;
}

// Null values are not looked for here and reach the cells as stored; only READ_START_DATASET
// treats them.
int READ_SCAL_DATASET(const CellGrid& grid, const std::string& file, const std::string& path,
                      quenlo::Array<float>& values) {
  return read_onto_cells(grid, file, path, Request{}, &values, nullptr, nullptr);
}

// The time is set only on success, and a step beyond the stored ones gives a negative status
// without the invalid-dataset warning.
int READ_SCAL_DATASET_AT(const CellGrid& grid, const std::string& file, const std::string& path,
                         int step, quenlo::Array<float>& values, float& time) {
  const Request r{.step = step, .want_time = true, .first_step_reader = false};
  return read_onto_cells(grid, file, path, r, &values, nullptr, &time);
}

// When the values cannot be read, this reader waits for the user to press Return before it hands
// back the status.
int READ_VEC_DATASET(const CellGrid& grid, const std::string& file, const std::string& path,
                     quenlo::Array<float>& values_x, quenlo::Array<float>& values_y) {
  const Request r{.components = 2, .prompt_on_bad_values = true};
  return read_onto_cells(grid, file, path, r, &values_x, &values_y, nullptr);
}

int READ_VEC_DATASET_AT(const CellGrid& grid, const std::string& file, const std::string& path,
                        int step, quenlo::Array<float>& values_x, quenlo::Array<float>& values_y,
                        float& time) {
  // The blank line precedes only the messages for a file or path that cannot be opened, since the
  // warning for bad values is off here.
  const Request r{.step = step,
                  .components = 2,
                  .want_time = true,
                  .first_step_reader = false,
                  .blank_line_first = true};
  return read_onto_cells(grid, file, path, r, &values_x, &values_y, &time);
}

}  // namespace quenlo2d
