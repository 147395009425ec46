/*
 * Feeds a time series of mud concentrations into the inflow cells, holding two records in memory
 * at a time. OPEN_COHESIVE_INFLOW fills both slots and lists the cells of each string;
 * UPDATE_COHES_FLOW_BC then moves the slots forward and interpolates between them. The reader runs
 * forward only, so the update must be called with times that do not decrease.
 */
#include "transport/cohesive_inflow.hpp"

#include <fmt/format.h>
#include <string>
#include <vector>

#include "common/error.hpp"

namespace flowhs {

namespace {

// The next record into slot 2; false at the end of the file.
bool read_record(CohesiveInflow& in) {
  auto record = in.reader->next_nonblank_record("cohesive inflow record");
  if (!record) return false;
  const int n = static_cast<int>(in.c2.size());
  if (record->size() < n + 1) {
    // A record with many strings may run on over the following lines.
    std::vector<std::string> fields = record->fields();
    // With 5 strings a record needs 6 values; if its first line holds 4, 2 more are read.
    const quenlo::Record rest = in.reader->read_values(
        n + 1 - record->size(), fmt::format("a cohesive inflow record of {} strings", n));
    fields.insert(fields.end(), rest.fields().begin(), rest.fields().end());
    record = quenlo::Record(std::move(fields), record->where(), record->subject());
  }
  // Slot 2 is overwritten, so a caller that needs the old record must copy it first. The size of
  // c2 sets how many values are read.
  in.t2 = static_cast<float>(record->real_at(1));
  for (int j = 1; j <= n; ++j)
    in.c2[static_cast<std::size_t>(j - 1)] =
        static_cast<float>(record->real_at(j + 1) / in.divisor);
  return true;
}

}  // namespace

CohesiveInflow OPEN_COHESIVE_INFLOW(const std::string& file, const std::vector<QString>& strings,
                                    const Cells& cells, double sediment_density,
                                    double run_end_hours) {
  CohesiveInflow in;
  in.reader = std::make_shared<quenlo::TextReader>(file);
  // With 2650 kg/m³ the divisor is 2,650,000, so 265 mg/l becomes a volume fraction of 0.0001.
  in.divisor = sediment_density * 1000.0;
  in.run_end_hours = run_end_hours;
  in.c1.assign(strings.size(), 0.0f);
  in.c2.assign(strings.size(), 0.0f);
  for (const QString& s : strings) {
    std::vector<int> list;
    for (int m = 1; m <= s.cells.size(); ++m) {
      const int c = s.cells(m);
      // A ghost cell takes the value itself; for an active cell it goes to the neighbour across
      // its south or west face.
      list.push_back(cells.is_ghost(c) ? c : cells.neighbor(c, s.flux_in_y ? south : west));
    }
    in.inflow_cells.push_back(list);
  }
  std::string header;
  in.reader->next_line(header);
  if (!read_record(in)) in.reader->fail("the cohesive inflow series needs two records");
  in.t1 = in.t2;
  in.c1 = in.c2;
  if (!read_record(in)) in.reader->fail("the cohesive inflow series needs two records");
  return in;
}

void UPDATE_COHES_FLOW_BC(double t_hours, CohesiveInflow& in, Array<float>& conc) {
  // Loops because one time step may pass several records.
  while (!in.ended && t_hours >= static_cast<double>(in.t2)) {
    const float t_old = in.t2;
    const std::vector<float> c_old = in.c2;
    if (!read_record(in)) {
      in.ended = true;
      // A series that reaches the end of the run holds its last value there.
      if (static_cast<double>(t_old) + 1e-6 < in.run_end_hours)
        in.reader->fail(
            fmt::format("the cohesive inflow series ends at {} h, before the run ends "
                        "at {} h",
                        t_old, in.run_end_hours));
      // Equal slots make the span zero, so w is 0 and the last value holds from here on.
      in.t1 = in.t2 = t_old;
      in.c1 = in.c2 = c_old;
      break;
    }
    in.t1 = t_old;
    in.c1 = c_old;
  }
  const float span = in.t2 - in.t1;
  const float w =
      span > 0.0f
          ? static_cast<float>((t_hours - static_cast<double>(in.t1)) / static_cast<double>(span))
          : 0.0f;
  for (std::size_t j = 0; j < in.inflow_cells.size(); ++j) {
    const float c = (in.c2[j] - in.c1[j]) * w + in.c1[j];
    for (int cell : in.inflow_cells[j]) conc(cell) = c;
  }
}

}  // namespace flowhs
