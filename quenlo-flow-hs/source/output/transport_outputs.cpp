/*
 * Writes the sediment datasets of a step in two groups, transport and then morphology, each driven
 * by its own output list. A group asks its list whether a time is due, opens the solution file,
 * turns cell values into grid-position values, writes them, closes the file and only then moves
 * the list on. The formulation number and net_on decide where concentrations and rates are read
 * from. NaN findings from all datasets gather in the call's nan_found flag, whereas a negative NET
 * value stops the run at once.
 */
#include "output/transport_outputs.hpp"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/log.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {

namespace {

// Closing by hand before the end of the scope lets a failed close be reported with the file's
// name.
void close_or_fail(VxScopedFile& file, const SolutionFile& s) {
  if (file.close() < 0) quenlo::fatal_error("ERROR: cannot close the solution file " + s.file);
}

// The concentration path of the equilibrium formulations: the water-level path up to "elev".
std::string derived_concentration_path(const std::string& wse_path) {
  // The first match counts, in lower case only: "run1/Water_elevation" gives
  // "run1/Water_concentration". Without a match the whole path is dropped and the name is just
  // "concentration".
  const auto at = wse_path.find("elev");
  return (at == std::string::npos ? std::string() : wse_path.substr(0, at)) + "concentration";
}

// A negative NET concentration or capacity at a wet cell stops the run, before its dataset is
// written, with the cell's concentration (or capacity) and suspended share.
template <class Keep, class Value, class Parts>
void stop_if_negative(const Cells& cells, Keep wet, Value value, Parts parts) {
  // The check is made over grid positions in order, so the first negative one is reported. A NaN
  // is not below zero and passes here; it is left to the NaN report made when the dataset is
  // written.
  for (int p = 1; p <= cells.npos; ++p) {
    const int c = cells.grid_to_cell(p);
    if (c == 0 || !wet(c) || !(value(c) < 0.0f)) continue;
    const auto [share, rs] = parts(c);
    quenlo::log::console(fmt::format(" {} {}", share, rs));
    quenlo::stop_run("a negative NET concentration or capacity");
  }
}

}  // namespace

void WRITE_TRANSPORT_OUTPUTS(const Cells& cells, const FlowState& flow, const TransportState& t,
                             const OutputSettings& cards, double rho_s, double drying_depth,
                             const Clock& clock, SolutionFile& solution, OutputLists& lists,
                             GlobalOutputCall& call) {
  const double now = clock.model_time_hours, half = lists.half_step_hours;
  bool& nan_any = call.nan_found;
  const auto wet = [&](int c) { return cells.depth(c) + flow.eta(c) > drying_depth; };
  // The A-D transport rate compares the depth rounded to single precision.
  const auto wet_single = [&](int c) {
    // The rounding can change the outcome at the limit: with a drying depth of 0.05, a total depth
    // of 0.05 rounds to about 0.0500000007 and counts as wet here, but as dry in `wet`.
    return static_cast<double>(static_cast<float>(cells.depth(c) + flow.eta(c))) > drying_depth;
  };
  const auto every = [](int) { return true; };
  const auto scalar = [&](VxScopedFile& file, const std::string& path, const char* label,
                          double time, auto value, auto keep) {
    // Both flags start afresh for each dataset, while nan_any keeps an earlier finding because it
    // is only ever or-ed.
    bool nan = false, reported = false;
    const auto values = position_values(cells, value, keep, nan);
    report_nan(reported, nan, label);
    nan_any |= nan;
    write_dataset(solution, file.id(), path, false, values, time, clock, half, cells.npos);
  };

  // A value of -1 stands for nothing due, and the list is not asked when sediment or the list is
  // off. The datasets are stamped with the due time, not with the clock's present time.
  const double trans_time = t.sediment_on && lists.trans.on ? lists.trans.due(now, half) : -1.0;
  if (trans_time >= 0.0) {
    call.announce();
    const int na = cells.ncells;
    const bool net = t.net_on;
    const bool ad = t.formulation == 3;
    // The rate vector of a cell, 0 beyond the active cells.
    const auto qx = [&](int c) -> double {
      // The averages below pass neighbour numbers without checking them, so this test keeps the
      // lookup within the rates of the active cells.
      if (c < 1 || c > na) return 0.0;
      return net ? t.net.qsx(c) : t.equilibrium.qsx(c);
    };
    const auto qy = [&](int c) -> double {
      if (c < 1 || c > na) return 0.0;
      return net ? t.net.qsy(c) : t.equilibrium.qsy(c);
    };
    // Formulation 5 gets no concentration here; its concentration belongs to the morphology group
    // further down.
    if (t.formulation != 5) {
      VxScopedFile file;
      OPEN_OUTPUT_FILE(solution.file, solution.conventions, file.reset());
      const std::string path =
          net ? cards.concentration_path : derived_concentration_path(solution.wse_path);
      if (net) {
        // The value is rounded to single precision before the negative check, so the check sees
        // the number that would be written. With rho_s 2650, Ct 0.001 and rs 0.4 it is 1.06.
        const auto concentration = [&](int c) {
          return static_cast<float>(rho_s * t.net.net(c).Ct * t.net.net(c).rs);
        };
        const auto capacity = [&](int c) {
          return static_cast<float>(rho_s * t.net.net(c).Ctstar * t.net.net(c).rs);
        };
        if (!path.empty()) {
          stop_if_negative(cells, wet, concentration, [&](int c) {
            return std::pair{t.net.net(c).Ct, t.net.net(c).rs};
          });
          scalar(file, path, "CONCENTRATION", trans_time, concentration, wet);
        }
        if (!cards.conc_capacity_path.empty()) {
          stop_if_negative(cells, wet, capacity, [&](int c) {
            return std::pair{t.net.net(c).Ctstar, t.net.net(c).rs};
          });
          scalar(file, cards.conc_capacity_path, "CAPACITY", trans_time, capacity, wet);
        }
      } else if (ad) {
        scalar(
            file, path, "CONCENTRATION", trans_time,
            [&](int c) {
              return static_cast<float>(rho_s * static_cast<double>(t.suspended.conc(c)));
            },
            wet);
      } else {
        // The equilibrium formulations keep no concentration: the load over the discharge.
        scalar(
            file, path, "CONCENTRATION", trans_time,
            [&](int c) {
              // Load and velocity are first averaged from the cell and its east or north
              // neighbour. A load of 0.0002, a speed of 0.5, a water depth of 2 and rho_s 2650
              // give 2650 * 0.0002 / (0.5 * 2) = 0.53. The 1e-12 keeps still water from dividing
              // by zero.
              const int e = cells.neighbor(c, east), n = cells.neighbor(c, north);
              const float sx = static_cast<float>(0.5 * (qx(c) + qx(e)));
              const float sy = static_cast<float>(0.5 * (qy(c) + qy(n)));
              const float ux = 0.5f * (flow.u(c) + flow.u(e));
              const float uy = 0.5f * (flow.v(c) + flow.v(n));
              const double h = cells.depth(c) + flow.eta(c);
              return static_cast<float>(
                  rho_s * static_cast<double>(std::sqrt(sx * sx + sy * sy)) /
                  ((static_cast<double>(std::sqrt(ux * ux + uy * uy)) + 1e-12) * h));
            },
            wet);
      }
      close_or_fail(file, solution);
    }
    // The rate does not depend on the formulation test above: it is written for formulation 5 too
    // when its path is given.
    if (!cards.trans_rate_path.empty()) {
      VxScopedFile file;
      OPEN_OUTPUT_FILE(solution.file, solution.conventions, file.reset());
      bool nan = false, reported = false;
      // The suspended flux is divided by the cell's width across the flow, dy for x and dx for y,
      // so that it can be added to the rate. It is 0 unless the formulation is 3.
      const auto suspended_x = [&](int c) {
        return ad ? static_cast<double>(t.suspended.transport.flux_x(c)) / cells.dy(c) : 0.0;
      };
      const auto suspended_y = [&](int c) {
        return ad ? static_cast<double>(t.suspended.transport.flux_y(c)) / cells.dx(c) : 0.0;
      };
      const auto rate = position_pairs(
          cells,
          [&](int c) {
            return static_cast<float>(0.5 * (qx(c) + qx(cells.neighbor(c, west))) + suspended_x(c));
          },
          [&](int c) {
            return static_cast<float>(0.5 * (qy(c) + qy(cells.neighbor(c, south))) +
                                      suspended_y(c));
          },
          [&](int c) { return ad ? wet_single(c) : wet(c); }, nan);
      report_nan(reported, nan, "TRANSPORT RATE");
      nan_any |= nan;
      write_dataset(solution, file.id(), cards.trans_rate_path, true, rate, trans_time, clock, half,
                    cells.npos);
      close_or_fail(file, solution);
    }
    // The list moves on whichever datasets were written, even when a path is empty; otherwise the
    // same time would stay due.
    lists.trans.pass(now, half);
  }

  // The same scheme as for transport, with a separate list, so the two groups can fall due at
  // different steps.
  const double morph_time = t.sediment_on && lists.morph.on ? lists.morph.due(now, half) : -1.0;
  if (morph_time >= 0.0) {
    call.announce();
    VxScopedFile file;
    OPEN_OUTPUT_FILE(solution.file, solution.conventions, file.reset());
    // `every` keeps dry cells, whose bed depth is written as well.
    if (!cards.morphology_path.empty())
      scalar(
          file, cards.morphology_path, "BED DEPTH", morph_time,
          [&](int c) { return static_cast<float>(cells.depth(c)); }, every);
    if (t.formulation == 5) {
      if (!cards.cohes_conc_path.empty())
        scalar(
            file, cards.cohes_conc_path, "CONCENTRATION", morph_time,
            [&](int c) {
              // This carries a factor of 1000 that the concentration of formulation 3 does not
              // have: rho_s 2650 and a stored 0.0001 give 265.
              return static_cast<float>(1000.0 * rho_s * static_cast<double>(t.suspended.conc(c)));
            },
            every);
      if (!cards.cohes_tbmax_path.empty())
        scalar(
            file, cards.cohes_tbmax_path, "TBMAX", morph_time,
            [&](int c) { return t.suspended.tau_b(c); }, every);
    }
    close_or_fail(file, solution);
    lists.morph.pass(now, half);
  }
}

}  // namespace flowhs
