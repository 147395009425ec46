/*
 * Turns time intervals into sorted output times and tells each output group when it is due.
 * OUTPUT_TIMES_INIT copies the schedule's lists into the groups and sets each group's next_index,
 * which IS_OUTPUT_TIME then moves forward as the run advances. The lists must therefore be filled
 * before the initialisation, and the clock passed in should not run backwards, since passed
 * entries are not revisited.
 */
#include "output/time_lists.hpp"

#include <cmath>
#include <limits>
#include <queue>

namespace quenlo2d {

std::optional<std::vector<double>> expand_time_list(const std::vector<TimeInterval>& intervals) {
  // Rounding must not drop the end of an interval: 2.4 h in steps of 0.1 h is 25 times.
  constexpr double quotient_margin = 1e-6;
  constexpr double duplicate = static_cast<double>(0.001f);  // h
  struct Cursor {
    double start, increment;
    long count, next;
  };
  std::vector<Cursor> cursors;
  long total = 0;
  for (const TimeInterval& i : intervals) {
    long count = 1;
    if (i.increment > 0.0 && i.end >= i.start) {
      // Counted in doubles first: a huge quotient (or an infinite one) has no integer.
      const double times = std::floor((i.end - i.start) / i.increment + quotient_margin) + 1.0;
      // Written as a negation so that a NaN quotient, as from infinite bounds, is refused too.
      if (!(times <= static_cast<double>(max_list_times - total))) return std::nullopt;
      count = static_cast<long>(times);
    }
    if (total + count > max_list_times) return std::nullopt;
    cursors.push_back({i.start, i.increment, count, 0});
    total += count;
  }
  // Each interval is ascending, so the merge takes the smallest head of the intervals left; on
  // equal times the later interval goes first.
  auto head = [&](std::size_t c) {
    return cursors[c].start + static_cast<double>(cursors[c].next) * cursors[c].increment;
  };
  // The queue keeps its greatest element on top, so the comparison is reversed to bring up the
  // earliest time.
  auto after = [&](std::size_t a, std::size_t b) {
    const double ta = head(a), tb = head(b);
    return ta > tb || (ta == tb && a < b);
  };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(after)> heads(after);
  for (std::size_t c = 0; c < cursors.size(); ++c) heads.push(c);
  std::vector<double> result;
  double last = -1.0;
  while (!heads.empty()) {
    const std::size_t best = heads.top();
    heads.pop();
    const double smallest = head(best);
    // Compared with the last kept time, not the last seen: of 0, 0.0006 and 0.0012 h the second is
    // dropped and the third kept.
    if (std::fabs(smallest - last) > duplicate) {
      result.push_back(smallest);
      last = smallest;
    }
    // The cursor moves only while it is out of the queue, as its head time is the sort key.
    if (++cursors[best].next < cursors[best].count) heads.push(best);
  }
  return result;
}

void OUTPUT_TIMES_INIT(const OutputConditions& c, double time_hours, OutputSchedule& s) {
  using G = OutputGroupId;
  for (int g = 0; g < output_group_count; ++g) {
    s.groups[static_cast<std::size_t>(g)].name =
        std::string(output_group_names[static_cast<std::size_t>(g)]);
  }
  // Must precede the loop below, which activates groups by their list number.
  auto off = [&](G g) { s.group(g).list_number = 0; };
  if (!c.sediment_on) off(G::sed), off(G::morph), off(G::bed), off(G::sedmix);
  if (c.sediment_on && c.single_size_bed) off(G::bed), off(G::sedmix);
  if (!c.salinity_on) off(G::salt);
  if (!c.sediment_on && !c.salinity_on) off(G::trans);
  if (!c.wave_active) off(G::wave), off(G::wavead);
  if (!c.wind_on) off(G::wind);

  constexpr double passed = static_cast<double>(1e-6f);  // h
  for (OutputGroup& g : s.groups) {
    g.active = false;
    g.times.clear();
    g.next_index = 1;
    if (g.list_number < 1 || g.list_number > time_list_count) continue;
    const auto& list = s.lists[static_cast<std::size_t>(g.list_number - 1)];
    if (list.empty()) continue;
    g.times = list;
    g.active = true;
    // A time equal to the start stays due: with times 0, 1, 2 and a start at 1 h, next_index
    // becomes 2.
    while (g.next_index <= g.count() &&
           time_hours > g.times[static_cast<std::size_t>(g.next_index - 1)] + passed) {
      ++g.next_index;
    }
  }
  // Runs after the loop so that the giver's times and next_index are ready to copy; only the
  // taker's name survives.
  auto borrow = [&](G taker, G giver) {
    const std::string name = s.group(taker).name;
    s.group(taker) = s.group(giver);
    s.group(taker).name = name;
  };
  if (s.group(G::trans).list_number > 0) {
    // Zero also marks a group switched off above, hence the second look at the condition.
    if (s.group(G::sed).list_number == 0 && c.sediment_on) borrow(G::sed, G::trans);
    if (s.group(G::salt).list_number == 0 && c.salinity_on) borrow(G::salt, G::trans);
  }
  if (s.group(G::wave).list_number > 0 && s.group(G::wavead).list_number == 0 &&
      c.wave_details_on && c.wave_active) {
    borrow(G::wavead, G::wave);
  }
}

bool IS_OUTPUT_TIME(OutputGroup& g, double time_hours) {
  constexpr double tolerance = 1e-4;  // h
  if (!g.active) return false;
  auto next = [&] { return g.times[static_cast<std::size_t>(g.next_index - 1)]; };
  while (g.next_index <= g.count() && time_hours > next() + tolerance) ++g.next_index;
  // Needed before next() is read again, which would index past the end.
  if (g.next_index > g.count()) return false;
  if (std::fabs(time_hours - next()) < tolerance) {
    // Moving on makes the answer true once per entry, so a second call in the same step normally
    // gives false.
    ++g.next_index;
    return true;
  }
  return false;
}

}  // namespace quenlo2d
