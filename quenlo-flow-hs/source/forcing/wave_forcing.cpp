/*
 * Keeps two neighbouring records per active cell, for waves and for radiation stress, so that
 * fields can be interpolated at the clock. The two set-up routines read a time list, allocate
 * two-column arrays and let open_record_pair fill them through a `load` callback.
 * advance_record_pair moves such a pair on with the clock, and RecordPair::weight gives the share
 * of the newer record. Grid positions are mapped to cells as a record is loaded.
 */
#include "forcing/wave_forcing.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/parallel.hpp"

namespace flowhs {

// The share of the newer record: with records at 3 h and 6 h, a clock at 4 h gives 1/3. It is 1
// when both columns hold the same record, when no pair is set, or when the times do not increase,
// which also avoids a division by zero. The clamp holds the older record before its time and the
// newer one after its time.
float RecordPair::weight(double t_hours) const {
  if (older == newer || older < 1) return 1.0f;
  const double t0 = times(older), t1 = times(newer);
  if (!(t1 > t0)) return 1.0f;
  return static_cast<float>(std::clamp((t_hours - t0) / (t1 - t0), 0.0, 1.0));
}

int start_record(const Array<float>& times_hours, double t_hours, double dt_seconds) {
  // The step is in seconds and the times are in hours: 1800 s around hour 10 accepts 9.5 to 10.5.
  // The earliest match wins, even if a later record is closer.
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
  // No match (0) becomes record 1. A start on the last record gives older == newer, for which
  // `weight` returns 1.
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
  // Steps through every record passed, loading each in turn. With times 0, 3, 6, 9 and the pair
  // 1/2, a clock at 7 loads record 3, then 4, and ends at 3/4. A clock exactly on the newer record
  // does not move the pair. `shift` must come before `load`, which overwrites column 2.
  while (pair.newer < n && t_hours > static_cast<double>(pair.times(pair.newer))) {
    shift();
    pair.older = pair.newer;
    ++pair.newer;
    load(2, pair.newer);
    moved = true;
  }
  // Testing that the two records differ lets this happen once; later steps then report no move.
  if (pair.newer >= n && pair.older != pair.newer &&
      t_hours > static_cast<double>(pair.times(pair.newer))) {
    shift();  // past the last record: hold it
    pair.older = pair.newer;
    moved = true;
  }
  return moved;
}

float blend_direction(float earlier, float later, float weight) {
  float turn = later - earlier;
  // Brings the turn into −180 to 180: from 350 to 10 it is −340, rounds to −1 full turn and
  // becomes 20. The result is not wrapped, so a weight of 0.75 gives 365.
  turn -= 360.0f * std::round(turn / 360.0f);
  return earlier + weight * turn;
}

namespace {

Array<float> times_in_hours(WaveDatasetReader& reader, const std::string& path) {
  Array<float> times = reader.times(path);
  for (float& t : times) t /= 3600.0f;
  return times;
}

void announce_start(const char* text, const RecordPair& pair, double t_hours, double dt) {
  // Prints nothing when no record lies near the start, although the pair then opens at record 1.
  const int i = start_record(pair.times, t_hours, dt);
  if (i > 0) quenlo::log::console(fmt::format(" {}{:.2f}", text, pair.times(i)));
}

}  // namespace

namespace {

// The floors of the wave fields; a value that is not a number gets the floor too.
inline float at_least(float v, float floor) { return v > floor ? v : floor; }

// Maps one record of a field from grid positions onto the active cells; run by the team.
template <class F>
void team_on_cells(const Cells& cells, std::span<const float> values, F store) {
#pragma omp for schedule(static)
  // Positions without an active cell are skipped. The barrier that ends this loop keeps the next
  // read from overwriting `values` while a thread is still mapping them.
  for (int p = 1; p <= cells.grid_to_cell.size(); ++p) {
    const int c = cells.grid_to_cell(p);
    if (c >= 1 && c <= cells.ncells) store(c, values[static_cast<std::size_t>(p - 1)]);
  }
}

}  // namespace

void UPDATE_WAVES_OMP_REGION(WaveDatasetReader& reader, const ForcingSettings& forcing,
                             double grid_angle, const Cells& cells, int record, int column,
                             std::span<float> grid_values, WaveRecords& records) {
  const int k = column;
  constexpr float epsilon = 1.1920929e-7f;  // single-precision machine epsilon
  std::exception_ptr failure;
  // One thread reads the next field into the shared buffer once every thread has mapped the
  // last one; the barrier at the end of `single` holds the team until the read is done. A
  // failed read is carried out of the region and raised there.
  auto read = [&](const std::string& path) {
#pragma omp single
    {
      // An exception may not leave the `single` block, so it is kept here until the team has
      // ended.
      try {
        reader.scalar(path, record, grid_values);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    // Evaluated after the barrier of `single`, so all threads get the same answer. They must
    // agree, because the whole team has to enter the same loops.
    return !failure;
  };
#pragma omp parallel if (quenlo::worth_threading(cells.grid_to_cell.size()))
  {
    // Heights are mapped first because the first `read` replaces them in the buffer.
    team_on_cells(cells, grid_values,
                  [&](int c, float v) { records.height(c, k) = at_least(v, 1.0e-10f); });
    if (read(forcing.wave_period_path))
      team_on_cells(cells, grid_values,
                    [&](int c, float v) { records.period(c, k) = at_least(v, 1.0e-5f); });
    if (!failure && read(forcing.wave_direction_path))
      team_on_cells(cells, grid_values, [&](int c, float v) {
        // A file direction of 90 with a grid angle of 30 is stored as −240; blend_direction copes
        // with such values because it removes whole turns.
        records.direction(c, k) = static_cast<float>(static_cast<double>(v) - 360.0 + grid_angle);
      });
    if (!failure && read(forcing.wave_diss_path))
      team_on_cells(cells, grid_values, [&](int c, float v) {
        records.diss(c, k) = v;
        // The sign is ignored and rounding-sized values count as zero: −0.5 marks breaking, 1e-8
        // does not.
        records.breaking(c, k) = std::abs(v) > epsilon ? 1 : 0;
      });
  }
  if (failure) std::rethrow_exception(failure);
}

void load_wave_record(WaveDatasetReader& reader, const ForcingSettings& forcing, double grid_angle,
                      const Cells& cells, int record, int column, WaveRecords& records) {
  std::vector<float> grid_values(static_cast<std::size_t>(cells.grid_to_cell.size()));
  // The height is read before the threads start, so a failure here can propagate directly.
  reader.scalar(forcing.wave_height_path, record, grid_values);
  UPDATE_WAVES_OMP_REGION(reader, forcing, grid_angle, cells, record, column, grid_values, records);
}

void load_rad_stress_record(WaveDatasetReader& reader, const ForcingSettings& forcing,
                            const Cells& cells, int record, int column, WaveRecords& records,
                            std::span<float> grid_values) {
  reader.vector(forcing.wave_rstress_path, record, grid_values);
  for (int p = 1; p <= cells.grid_to_cell.size(); ++p) {
    const int c = cells.grid_to_cell(p);
    if (c >= 1 && c <= cells.ncells) {
      // Position 3 has its x at index 4 and its y at index 5. The buffer is left unchanged, so the
      // caller can still pass on the whole grid record.
      records.rad_stress_x(c, column) = grid_values[static_cast<std::size_t>(2 * p - 2)];
      records.rad_stress_y(c, column) = grid_values[static_cast<std::size_t>(2 * p - 1)];
    }
  }
}

void INITIALIZE_WAVES(WaveDatasetReader& reader, const ForcingSettings& forcing, double grid_angle,
                      const Cells& cells, double t_hours, double dt_seconds, WaveRecords& records,
                      CellWaves& waves) {
  // The height times stand for all four datasets: period, direction and dissipation are read by
  // the same record number.
  records.waves.times = times_in_hours(reader, forcing.wave_height_path);
  // Records cover active cells only, while the current-step fields below include the ghosts. The
  // records must be allocated before open_record_pair, whose loads write into them.
  for (auto* a : {&records.height, &records.period, &records.direction, &records.diss}) {
    *a = Array2<float>(cells.ncells, 2);
  }
  records.breaking = Array2<int>(cells.ncells, 2);
  for (auto* a : {&waves.wave_height, &waves.wave_period, &waves.wave_direction,
                  &waves.wave_dissipation, &waves.wave_length, &waves.wave_orbital_velocity}) {
    if (a->size() != cells.ncells_total) *a = Array<float>(cells.ncells_total);
  }
  if (waves.wave_breaking.size() != cells.ncells_total) {
    waves.wave_breaking = Array<int>(cells.ncells_total);
  }
  announce_start(" Found starting WAVE information at hour ", records.waves, t_hours, dt_seconds);
  open_record_pair(records.waves, t_hours, dt_seconds,
                   "the wave dataset " + forcing.wave_height_path, [&](int column, int record) {
                     // The callback receives column then record, but load_wave_record takes record
                     // then column.
                     load_wave_record(reader, forcing, grid_angle, cells, record, column, records);
                   });
}

void INITIALIZE_RAD_STRESS(
    WaveDatasetReader& reader, const ForcingSettings& forcing, const Cells& cells, double t_hours,
    double dt_seconds, WaveRecords& records,
    const std::function<void(double, std::span<const float>)>& stress_output) {
  records.rad_stress.times = times_in_hours(reader, forcing.wave_rstress_path);
  records.rad_stress_x = Array2<float>(cells.ncells, 2);
  records.rad_stress_y = Array2<float>(cells.ncells, 2);
  const int n = records.rad_stress.times.size();
  const int start = start_record(records.rad_stress.times, t_hours, dt_seconds);
  if (start > 0) {
    quenlo::log::console(fmt::format("  Found starting RAD STRESS information at hour {:.2f}",
                                     records.rad_stress.times(start)));
    quenlo::log::console(" ");
  }
  // True when the start record is also the last, as with a single record, so there is nothing
  // later to interpolate towards.
  if (n >= 1 && std::max(start, 1) == n) {
    quenlo::log::diagnostic(
        " OUT OF WAVE INFORMATION, CONTINUING WITH INFORMATION FROM LAST RECORD READ");
  }
  // Two floats per position. Both loads share this buffer, so `stress_output` has to use or copy a
  // record before it returns.
  std::vector<float> grid_values(static_cast<std::size_t>(2 * cells.grid_to_cell.size()));
  open_record_pair(
      records.rad_stress, t_hours, dt_seconds,
      "the radiation-stress dataset " + forcing.wave_rstress_path, [&](int column, int record) {
        load_rad_stress_record(reader, forcing, cells, record, column, records, grid_values);
        if (stress_output) stress_output(records.rad_stress.times(record), grid_values);
      });
}

}  // namespace flowhs
