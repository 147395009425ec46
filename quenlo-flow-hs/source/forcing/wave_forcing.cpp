#include "forcing/wave_forcing.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <vector>

#include "common/error.hpp"
#include "common/log.hpp"

namespace flowhs {

float RecordPair::weight(double t_hours) const {
  if (older == newer || older < 1) return 1.0f;
  const double t0 = times(older), t1 = times(newer);
  if (!(t1 > t0)) return 1.0f;
  return static_cast<float>(std::clamp((t_hours - t0) / (t1 - t0), 0.0, 1.0));
}

int start_record(const Array<float>& times_hours, double t_hours, double dt_seconds) {
  const double lo = t_hours - dt_seconds / 3600.0;
  const double hi = t_hours + dt_seconds / 3600.0;
  for (int i = 1; i <= times_hours.size(); ++i) {
    const double t = times_hours(i);
    if (lo <= t && t <= hi) return i;
  }
  return 0;
}

void open_record_pair(RecordPair& pair, double t_hours, double dt_seconds, const std::string& what,
                      const std::function<void(int, int)>& load) {
  const int n = pair.times.size();
  if (n < 1) quenlo::fatal_error(fmt::format("ERROR: {} holds no records", what));
  const int first = std::max(start_record(pair.times, t_hours, dt_seconds), 1);
  pair.older = first;
  pair.newer = std::min(first + 1, n);
  load(1, pair.older);
  load(2, pair.newer);
}

bool advance_record_pair(RecordPair& pair, double t_hours, const std::function<void()>& shift,
                         const std::function<void(int, int)>& load) {
  bool moved = false;
  const int n = pair.times.size();
  while (pair.newer < n && t_hours > static_cast<double>(pair.times(pair.newer))) {
    shift();
    pair.older = pair.newer;
    ++pair.newer;
    load(2, pair.newer);
    moved = true;
  }
  if (pair.newer >= n && pair.older != pair.newer && t_hours > pair.times(pair.newer)) {
    shift();  // past the last record: hold it
    pair.older = pair.newer;
    moved = true;
  }
  return moved;
}

float blend_direction(float earlier, float later, float weight) {
  float turn = later - earlier;
  turn -= 360.0f * std::round(turn / 360.0f);
  return earlier + weight * turn;
}

namespace {

// Scatters one record over the active cells.
template <class F>
void on_cells(const WaveGrid& grid, std::span<const float> values, F store) {
  for (int p = 1; p <= grid.grid_to_cell.size(); ++p) {
    const int c = grid.grid_to_cell(p);
    if (c >= 1 && c <= grid.ncells) store(c, values[static_cast<std::size_t>(p - 1)]);
  }
}

Array<float> times_in_hours(WaveDatasetReader& reader, const std::string& path) {
  Array<float> times = reader.times(path);
  for (float& t : times) t /= 3600.0f;
  return times;
}

void announce_start(const char* text, const RecordPair& pair, double t_hours, double dt) {
  const int i = start_record(pair.times, t_hours, dt);
  if (i > 0) quenlo::log::console(fmt::format(" {}{:.2f}", text, pair.times(i)));
}

}  // namespace

void load_wave_record(WaveDatasetReader& reader, const WaveCards& cards, const WaveGrid& grid,
                      int record, int column, WaveFields& waves) {
  std::vector<float> values(static_cast<std::size_t>(grid.grid_to_cell.size()));
  const int k = column;
  reader.scalar(cards.height_path, record, values);
  on_cells(grid, values, [&](int c, float v) { waves.height(c, k) = std::max(v, 1.0e-10f); });
  reader.scalar(cards.period_path, record, values);
  on_cells(grid, values, [&](int c, float v) { waves.period(c, k) = std::max(v, 1.0e-5f); });
  reader.scalar(cards.direction_path, record, values);
  on_cells(grid, values, [&](int c, float v) {
    waves.direction(c, k) = static_cast<float>(static_cast<double>(v) - 360.0 + cards.grid_angle);
  });
  reader.scalar(cards.diss_path, record, values);
  constexpr float epsilon = 1.1920929e-7f;
  on_cells(grid, values, [&](int c, float v) {
    waves.diss(c, k) = v;
    waves.breaking(c, k) = std::abs(v) > epsilon ? 1 : 0;
  });
}

void load_rad_stress_record(WaveDatasetReader& reader, const WaveCards& cards, const WaveGrid& grid,
                            int record, int column, RadiationStress& stress,
                            std::span<float> grid_values) {
  reader.vector(cards.rad_stress_path, record, grid_values);
  for (int p = 1; p <= grid.grid_to_cell.size(); ++p) {
    const int c = grid.grid_to_cell(p);
    if (c >= 1 && c <= grid.ncells) {
      stress.x(c, column) = grid_values[static_cast<std::size_t>(2 * p - 2)];
      stress.y(c, column) = grid_values[static_cast<std::size_t>(2 * p - 1)];
    }
  }
}

void INITIALIZE_WAVES(WaveDatasetReader& reader, const WaveCards& cards, const WaveGrid& grid,
                      double t_hours, double dt_seconds, WaveFields& waves) {
  if (!cards.waves_on) return;
  waves.records.times = times_in_hours(reader, cards.height_path);
  for (auto* a : {&waves.height, &waves.period, &waves.direction, &waves.diss}) {
    *a = Array2<float>(grid.ncells, 2);
  }
  waves.breaking = Array2<int>(grid.ncells, 2);
  for (auto* a : {&waves.cell_height, &waves.cell_period, &waves.cell_direction, &waves.cell_diss,
                  &waves.cell_length, &waves.cell_orbital}) {
    *a = Array<float>(grid.ncells_total);
  }
  waves.cell_breaking = Array<int>(grid.ncells_total);
  announce_start(" Found starting WAVE information at hour ", waves.records, t_hours, dt_seconds);
  open_record_pair(waves.records, t_hours, dt_seconds, "the wave dataset " + cards.height_path,
                   [&](int column, int record) {
                     load_wave_record(reader, cards, grid, record, column, waves);
                   });
}

void INITIALIZE_RAD_STRESS(WaveDatasetReader& reader, const WaveCards& cards, const WaveGrid& grid,
                           double t_hours, double dt_seconds, RadiationStress& stress,
                           const std::function<void(double, std::span<const float>)>& stress_output) {
  if (!cards.rad_stress_on) return;
  stress.records.times = times_in_hours(reader, cards.rad_stress_path);
  stress.x = Array2<float>(grid.ncells, 2);
  stress.y = Array2<float>(grid.ncells, 2);
  const int n = stress.records.times.size();
  const int start = start_record(stress.records.times, t_hours, dt_seconds);
  if (start > 0) {
    quenlo::log::console(fmt::format(" {}{:.2f}", " Found starting RAD STRESS information at hour ",
                                     stress.records.times(start)));
    quenlo::log::console(" ");
  }
  if (n >= 1 && std::max(start, 1) == n) {
    quenlo::log::diagnostic(
        " OUT OF WAVE INFORMATION, CONTINUING WITH INFORMATION FROM LAST RECORD READ");
  }
  std::vector<float> grid_values(static_cast<std::size_t>(2 * grid.grid_to_cell.size()));
  open_record_pair(stress.records, t_hours, dt_seconds,
                   "the radiation-stress dataset " + cards.rad_stress_path,
                   [&](int column, int record) {
                     load_rad_stress_record(reader, cards, grid, record, column, stress,
                                            grid_values);
                     if (stress_output) stress_output(stress.records.times(record), grid_values);
                   });
}

}  // namespace flowhs
