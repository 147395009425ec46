/*
 * Samples chosen cells into text files, one file per variable. TIMESERIES_OUTPUT_INIT must run
 * first: it names the files, writes their headers and turns ids into cell numbers, and
 * WRITE_TIMESERIES then uses the returned set at each call. Groups and variables are matched by
 * position alone, so the indices here must follow the order of the table in output_cards.cpp.
 */
#include "output/observation_series.hpp"

#include <cmath>
#include <filesystem>

#include "common/error.hpp"
#include "common/files.hpp"
#include "common/format.hpp"

namespace quenlo2d {

namespace {

// Shared by header and samples, so that both break after the same cell: 255 cells fill one line
// and the 256th starts a second.
constexpr std::size_t kPerLine = 255;
constexpr double kSampleTolerance = 0.001;  // s

// True when `time` is a whole multiple of `increment`, both in seconds.
bool is_sample_time(double time, double increment) {
  // An increment of zero, the default, means the group is never sampled, and it also keeps fmod
  // from dividing by zero.
  if (!(increment > 0.0)) return false;
  const double r = std::fmod(time, increment);
  // Rounding can leave the time on either side of a multiple. With an increment of 600 s,
  // 1799.9995 s gives r = 599.9995, which only the second test accepts.
  return r <= kSampleTolerance || increment - r <= kSampleTolerance;
}

// The file is opened and closed for each sample, so no handle is held between calls.
void append(const std::string& file, const std::string& text) {
  quenlo::OutputFile out(file, quenlo::OutputFile::Mode::append);
  out.write(text);
  out.close();
}

std::vector<float> at_cells(const std::vector<int>& cells, auto value_of) {
  std::vector<float> values;
  values.reserve(cells.size());
  for (int c : cells) values.push_back(value_of(c));
  return values;
}

}  // namespace

std::string header_lines(const std::vector<int>& ids) {
  std::string text = "% time(hrs)";
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (k > 0 && k % kPerLine == 0) text += "\n% time(hrs)";
    text += quenlo::field_integer(ids[k], 9);
  }
  return text + "\n";
}

std::string sample_lines(double time_hours, const std::vector<float>& values) {
  std::string text = " " + quenlo::field_fixed(time_hours, 10, 4);
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k > 0 && k % kPerLine == 0) text += "\n";
    // A blank and 8 characters match the 9 of an id in the header, which keeps each value of the
    // first line under its cell.
    text += " " + quenlo::field_fixed(static_cast<double>(values[k]), 8, 4);
  }
  return text + "\n";
}

ObservationSet TIMESERIES_OUTPUT_INIT(const CellGrid& grid, const OutputSettings& settings,
                                      const std::string& case_name, bool coldstart,
                                      bool salinity_on) {
  ObservationSet set;
  for (int g = 0; g < observation_group_count; ++g) {
    const ObservationGroup& group = settings.observation[static_cast<std::size_t>(g)];
    ObservationSeries& series = set[static_cast<std::size_t>(g)];
    if (!group.active) continue;
    series.active = true;
    series.increment = group.increment;
    for (std::size_t v = 0; v < group.variables.size(); ++v) {
      const bool salinity = g == 2 && v == 3;
      // Without salinity the name stays empty instead of being dropped, so that position v still
      // means the same variable when sampling.
      series.files.push_back(
          salinity && !salinity_on ? std::string() : case_name + "_" + group.variables[v] + ".txt");
    }
    const std::string header = header_lines(group.cells);
    for (const std::string& file : series.files) {
      if (file.empty()) continue;
      quenlo::OutputFile out(
          file, coldstart ? quenlo::OutputFile::Mode::replace : quenlo::OutputFile::Mode::append);
      out.write(header);
      out.close();
    }
    for (int id : group.cells) {
      // The range test comes before the lookup, and cell 0 stands for no cell in both cases.
      const int cell = id >= 1 && id <= grid.file_cell_index.size() ? grid.file_cell_index(id) : 0;
      if (cell == 0) {
        quenlo::fatal_error("ERROR: observation cell " + std::to_string(id) + " of " + group.name +
                            " is not an active cell of the grid");
      }
      series.cells.push_back(cell);
    }
  }
  return set;
}

void WRITE_TIMESERIES(const ObservationSet& set, const FlowState& flow, const TransportFields& q,
                      double time, double time_hours) {
  auto write = [&](const ObservationSeries& s, std::size_t variable, auto value_of) {
    if (variable >= s.files.size() || s.files[variable].empty()) return;
    append(s.files[variable], sample_lines(time_hours, at_cells(s.cells, value_of)));
  };
  const ObservationSeries& levels = set[0];
  if (levels.active && is_sample_time(time, levels.increment)) {
    write(levels, 0, [&](int c) { return flow.u(c); });
    write(levels, 1, [&](int c) { return flow.v(c); });
    write(levels, 2, [&](int c) { return flow.eta(c); });
  }
  const ObservationSeries& rates = set[1];
  if (rates.active && is_sample_time(time, rates.increment)) {
    write(rates, 0, [&](int c) { return flow.h(c) * flow.u(c); });
    write(rates, 1, [&](int c) { return flow.h(c) * flow.v(c); });
  }
  const ObservationSeries& transport = set[2];
  if (transport.active && is_sample_time(time, transport.increment)) {
    // This one pointer answers for the whole sediment model: when it is set, the suspended
    // fraction and both transport components must be set too.
    if (q.total_concentration != nullptr) {
      write(transport, 0, [&](int c) {
        // As a factor, an idry of 0 records a zero concentration for that cell.
        return static_cast<float>(flow.idry(c)) * (*q.total_concentration)(c) *
               (*q.mean_suspended_fraction)(c);
      });
      write(transport, 1, [&](int c) { return (*q.total_transport_x)(c); });
      write(transport, 2, [&](int c) { return (*q.total_transport_y)(c); });
    }
    if (q.salinity != nullptr) write(transport, 3, [&](int c) { return (*q.salinity)(c); });
  }
  const ObservationSeries& bed = set[3];
  if (bed.active && is_sample_time(time, bed.increment) && q.bed_fractions != nullptr) {
    // One sample appends nsed lines with the same time to the single bed file, class 1 first,
    // taken from layer 1.
    for (int k = 1; k <= q.nsed; ++k) {
      write(bed, 0, [&](int c) { return (*q.bed_fractions)(c, k, 1); });
    }
  }
}

}  // namespace quenlo2d
