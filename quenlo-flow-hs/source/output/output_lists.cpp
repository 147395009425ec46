/*
 * Tracks which listed time each kind of global output writes next. Setup copies the list a card
 * selects and places its index for the start time; after that a writer asks due, writes its
 * datasets and calls pass. Asking changes nothing, and the scans stop at the first time that is
 * not below their limit, so they rely on ascending times.
 */
#include "output/output_lists.hpp"

#include "common/error.hpp"
#include "common/log.hpp"

namespace flowhs {

double OutputList::due(double time_hours, double half_step_hours) const {
  if (!on || next > static_cast<int>(times.size())) return -1.0;
  const double t = times[static_cast<std::size_t>(next - 1)];
  // There is no lower bound, so a time the clock has gone by is still due. At clock 2.0 with half
  // a step of 0.05, 2.04 is due and 2.06 waits.
  return t < time_hours + half_step_hours ? t : -1.0;
}

void OutputList::pass(double time_hours, double half_step_hours) {
  // Uses the same strict test as due, so a time just written is always passed. An index of size +
  // 1 means the list is finished.
  while (next <= static_cast<int>(times.size()) &&
         times[static_cast<std::size_t>(next - 1)] < time_hours + half_step_hours)
    ++next;
}

void OutputList::position(double time_hours) {
  next = 1;
  while (next <= static_cast<int>(times.size()) &&
         times[static_cast<std::size_t>(next - 1)] < time_hours)
    ++next;
}

namespace {

OutputList make_list(const OutputSettings& cards, int selector, double start_hours,
                     bool past_allowed, const char* past_end_message) {
  OutputList list;
  // A selector outside 1 to 4 leaves the list off, which is not an error.
  if (selector < 1 || selector > 4) return list;
  const std::vector<double>& source = cards.time_series[static_cast<std::size_t>(selector - 1)];
  if (source.empty()) return list;
  list.on = true;
  list.times = source;
  list.position(start_hours);
  if (list.next > static_cast<int>(list.times.size()) && !past_allowed) {
    quenlo::log::message(past_end_message);
    quenlo::fatal_error("       Make sure enough output times are selected.");
  }
  return list;
}

}  // namespace

OutputLists INITIALIZE_OUTPUT_LISTS(const OutputSettings& cards, bool sed_on, double start_hours,
                                    double hydro_dt, bool past_allowed) {
  OutputLists lists;
  // The step is in seconds: 360 s gives 0.05 h.
  lists.half_step_hours = 0.5 * hydro_dt / 3600.0;
  lists.wse = make_list(cards, cards.wse_out_times_list, start_hours, past_allowed,
                        "Error: Attempt to read past end of global WSE output.");
  lists.vel = make_list(cards, cards.vel_out_times_list, start_hours, past_allowed,
                        "Error: Attempt to read past end of global VEL output.");
  if (sed_on)
    lists.trans = make_list(cards, cards.trans_out_times_list, start_hours, past_allowed,
                            "Error: Attempt to read past end of global TRANS output.");
  lists.eddy = make_list(cards, cards.visc_out_times_list, start_hours, past_allowed,
                         "Error: Attempt to read past end of global EDDY output.");
  if (sed_on)
    lists.morph = make_list(cards, cards.morph_out_times_list, start_hours, past_allowed,
                            "Error: Attempt to read past end of global MORPH output.");
  return lists;
}

}  // namespace flowhs
