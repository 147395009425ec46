/*
 * Appends a snapshot of the whole grid to an HDF-style results file, one scalar time step per
 * quantity. A table pairs each dataset name with a function from cell to value; the loop fills one
 * buffer in grid-position order from each row in turn and writes it out. The model state is only
 * read.
 */
#include "output/net_dump.hpp"

#include <cmath>
#include <functional>
#include <vector>

#include "common/paths.hpp"
#include "vexa/vexa.hpp"

namespace flowhs {

void OUTPUT_LAST(const std::string& file, double t_hours, const OutputConventions& conventions,
                 const Cells& cells, const FlowState& flow, double drying_depth,
                 const NetState& state) {
  const std::string name = quenlo::to_path(file).string();
  int file_id = 0;
  // Opening is tried first, so steps dumped earlier stay in the file; a negative status leads to
  // creating it.
  if (VX_OPEN_FILE(name, false, file_id) < 0) VX_CREATE_FILE(name, false, file_id);
  VxScopedFile guard(file_id);
  const NetWork& w = state.work;
  const auto& net = state.net;
  using Value = std::function<double(int)>;
  const struct {
    const char* name;
    Value value;
  } datasets[] = {
      {"Current_Magnitude", [&](int c) { return w.Uc(c); }},
      {"Water_Depth", [&](int c) { return cells.depth(c); }},
      {"etan", [&](int c) { return flow.etan(c); }},
      {"Capacity", [&](int c) { return net(c).Ctstar; }},
      {"Concentation", [&](int c) { return net(c).Ct; }},
      {"Advection-X", [&](int c) { return w.F(c); }},
      {"Advection-Y", [&](int c) { return w.G(c); }},
      {"Diffusion-X", [&](int c) { return w.M(c); }},
      {"Diffusion-Y", [&](int c) { return w.N(c); }},
      {"BedSlope-X", [&](int c) { return w.SBXP(c); }},
      {"BedSlope-Y", [&](int c) { return w.SBYP(c); }},
  };
  std::vector<float> values(static_cast<std::size_t>(cells.npos));
  for (const auto& d : datasets) {
    // The water depth skips the wet test below. For the others, depth 0.30 with etan −0.28 gives
    // 0.02, which a drying depth of 0.05 leaves at the null value.
    const bool every_cell = std::string(d.name) == "Water_Depth";
    for (int p = 1; p <= cells.npos; ++p) {
      const int c = cells.grid_to_cell(p);
      float v = null_value;
      if (c != 0 && every_cell) {
        v = static_cast<float>(cells.depth(c));
      } else if (c != 0 && cells.depth(c) + flow.etan(c) > drying_depth) {
        const double x = d.value(c);
        // Reached only in wet cells, so a NaN in a dry cell shows as null, not −1.
        v = std::isnan(x) ? -1.0f : static_cast<float>(x);
      }
      values[static_cast<std::size_t>(p - 1)] = v;
    }
    int dataset = 0;
    OPEN_CREATE_DATASET(file_id, std::string("Datasets/Simulation/") + d.name, DatasetKind::scalar,
                        "Hours", conventions, dataset);
    VxScopedGroup group(dataset);
    VX_WRITE_SCALAR_TIMESTEP(dataset, t_hours, cells.npos, values);
  }
}

}  // namespace flowhs
