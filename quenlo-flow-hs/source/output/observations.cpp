/*
 * Keeps text time series at chosen cells. Setup turns grid positions into cell numbers and opens
 * the files; each later call tests every group against its next output time and, when one is due,
 * writes a row to all its files. A value comes from the file's own function when it has one, else
 * from a quantity code that selects a flow field.
 */
#include "output/observations.hpp"

#include <filesystem>

#include "common/error.hpp"
#include "common/format.hpp"
#include "common/paths.hpp"

namespace flowhs {

std::string observation_base(const std::string& name) {
  const auto dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

namespace {

void open_group(ObservationGroup& group, const std::vector<int>& positions, const Cells& cells,
                int increment_seconds, bool cold_start,
                const std::vector<std::pair<std::string, int>>& files) {
  group.on = true;
  // Stored before any file is added, because add_observation_file builds the header from these
  // positions.
  group.positions = positions;
  group.interval_hours = increment_seconds / 3600.0;
  group.next_hours = 0.0f;
  for (int p : positions) {
    // The range test comes before the lookup, so a position outside 1 to npos ends the run just as
    // one without a cell does.
    const int c = p >= 1 && p <= cells.npos ? cells.grid_to_cell(p) : 0;
    if (c == 0)
      quenlo::fatal_error("ERROR: the observation cell " + std::to_string(p) +
                          " is not an active cell of the grid");
    group.cells.push_back(c);
  }
  for (const auto& [name, quantity] : files) {
    add_observation_file(group, name, cold_start, {});
    // The empty function passed above makes write_group fall back on this code, which belongs to
    // the file just added at the back.
    group.files.back().quantity = quantity;
  }
}

float value_of(const Cells& cells, const FlowState& flow, int c, int quantity) {
  // A cell holds the value of one face per direction and its east or north neighbour that of the
  // opposite face, so their mean is the centre value: u of 0.2 and 0.4 gives 0.3.
  const int e = cells.neighbor(c, east), n = cells.neighbor(c, north);
  switch (quantity) {
    case 1: return 0.5f * (flow.qx(c) + flow.qx(e));
    case 2: return 0.5f * (flow.qy(c) + flow.qy(n));
    case 3: return 0.5f * (flow.u(c) + flow.u(e));
    case 4: return 0.5f * (flow.v(c) + flow.v(n));
    default: return static_cast<float>(flow.eta(c));
  }
}

void write_group(const Cells& cells, const FlowState& flow, double time_hours,
                 double half_step_hours, ObservationGroup& group) {
  // With the next time at 0.5 h and a half step of 0.05 h, a clock of 0.46 is due (0.51) and one
  // of 0.44 is not (0.49).
  if (!group.on || time_hours + half_step_hours <= static_cast<double>(group.next_hours)) return;
  // Moved once for the group, before the file loop, so its files all get rows at the same times.
  group.next_hours =
      static_cast<float>(static_cast<double>(group.next_hours) + group.interval_hours);
  constexpr std::size_t per_line = 255;
  for (ObservationFile& f : group.files) {
    std::string line = " " + quenlo::field_fixed(time_hours, 10, 4);
    for (std::size_t k = 0; k < group.cells.size(); ++k) {
      // Long rows are split: with 300 cells the first line holds the time and 255 values, and the
      // other 45 follow on a line without a time.
      if (k > 0 && k % per_line == 0) {
        f.file->line(line);
        line.clear();
      }
      const int c = group.cells[k];
      const float v = f.value ? f.value(c) : value_of(cells, flow, c, f.quantity);
      line += " " + quenlo::field_exponent(static_cast<double>(v), 16, 8);
    }
    f.file->line(line);
  }
}

}  // namespace

void add_observation_file(ObservationGroup& group, const std::string& name, bool cold_start,
                          std::function<float(int)> value) {
  std::string header = "time(hrs) ";  // left-justified in ten columns
  for (int p : group.positions) header += quenlo::field_integer(p, 7);
  // On a hot start a file that does not exist yet is opened in replace mode and so still gets its
  // header.
  const bool append = !cold_start && std::filesystem::exists(quenlo::to_path(name));
  ObservationFile f;
  f.value = std::move(value);
  f.file = std::make_unique<quenlo::OutputFile>(
      name, append ? quenlo::OutputFile::Mode::append : quenlo::OutputFile::Mode::replace);
  if (!append) f.file->line(header);
  group.files.push_back(std::move(f));
}

Observations INITIALIZE_CELL_OUTPUTS(const OutputSettings& cards, const Cells& cells,
                                     bool cold_start) {
  // The cohesive and salinity groups stay off here, and write_group passes over a group that is
  // off.
  Observations o;
  if (cards.flow_obs_on)
    open_group(o.flow, cards.flow_obs_cells, cells, cards.flow_rate_increment, cold_start,
               {{observation_base(cards.x_flow_rate_output) + "_qx.txt", 1},
                {observation_base(cards.y_flow_rate_output) + "_qy.txt", 2}});
  if (cards.elev_obs_on)
    open_group(o.elevation, cards.elev_obs_cells, cells, cards.time_series_increment, cold_start,
               {{observation_base(cards.u_time_series_output) + "_u.txt", 3},
                {observation_base(cards.v_time_series_output) + "_v.txt", 4},
                {observation_base(cards.eta_time_series_output) + "_eta.txt", 5}});
  return o;
}

void WRITE_CELL_OUTPUTS(const Cells& cells, const FlowState& flow, double time_hours,
                        double half_step_hours, Observations& observations) {
  for (ObservationGroup* g : {&observations.flow, &observations.elevation, &observations.cohesive,
                              &observations.salinity})
    write_group(cells, flow, time_hours, half_step_hours, *g);
}

}  // namespace flowhs
