#include "grid/telescoping.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "common/error.hpp"
#include "common/format.hpp"
#include "common/log.hpp"
#include "common/records.hpp"
#include "grid/allocate.hpp"
#include "grid/ghosts.hpp"

namespace quenlo2d {

namespace {

constexpr int kGhostSlot = -1;  // a slot that opens onto a ghost
constexpr double kInactiveDepth = -999.0;

struct TelRecord {
  float x, y, dx, dy, depth;
  int slot[9];  // 1..8
};

bool inactive(const TelRecord& r) {
  return std::abs(static_cast<double>(r.depth) - kInactiveDepth) < 1.0e-15;
}

// Centre offsets of a ghost, in parent sizes, by slot: full size, then half size.
struct GhostPlace {
  float full_x, full_y, half_x, half_y;
};
constexpr GhostPlace ghost_place[9] = {
    {0, 0, 0, 0},
    {0.0f, 1.0f, -0.25f, 0.75f},
    {0.0f, 1.0f, 0.25f, 0.75f},
    {1.0f, 0.0f, 0.75f, 0.25f},
    {1.0f, 0.0f, 0.75f, -0.25f},
    {0.0f, -1.0f, 0.25f, -0.75f},
    {0.0f, -1.0f, -0.25f, -0.75f},
    {-1.0f, 0.0f, -0.75f, -0.25f},
    {-1.0f, 0.0f, -0.75f, 0.25f},
};

}  // namespace

void READ_TEL_FILE(const std::filesystem::path& file, CellGrid& g, FlowState& flow, Equation& eq) {
  quenlo::TextReader reader(file);
  std::string header;
  if (!reader.next_line(header)) reader.fail("the telescoping grid file is empty");
  quenlo::Record counts = reader.read_values(4, "the cell count line");
  const int n = counts.integer_at(4);
  if (n < 0) counts.fail("the cell count must not be negative");
  // A cell record holds 14 values, each at least a digit and a separator: a larger count is
  // refused before the records are sized from it (a file merely cut short fails at its end).
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(reader.path(), ec);
  if (!ec && static_cast<double>(n) > static_cast<double>(bytes) / 28.0)
    counts.fail("the number of cells " + std::to_string(n) + " is more than the file holds");
  std::vector<TelRecord> records(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    quenlo::Record r = reader.read_values(14, "cell record " + std::to_string(i));
    TelRecord& t = records[static_cast<std::size_t>(i)];
    t.x = static_cast<float>(r.real_at(2));
    t.y = static_cast<float>(r.real_at(3));
    t.dx = static_cast<float>(r.real_at(4));
    t.dy = static_cast<float>(r.real_at(5));
    t.slot[0] = 0;
    for (int s = 1; s <= 8; ++s) {
      t.slot[s] = r.integer_at(5 + s);
      if (t.slot[s] < 0 || t.slot[s] > n) {
        r.fail("neighbour " + std::to_string(t.slot[s]) + " must lie between 0 and " +
               std::to_string(n));
      }
    }
    t.depth = static_cast<float>(r.real_at(14));
    // An active cell needs an area: its faces take their lengths from these sizes.
    if (!inactive(t) && (t.dx <= 0.0f || t.dy <= 0.0f)) {
      r.fail(fmt::format("the cell sizes must be above 0 m, found {:g} by {:g}", t.dx, t.dy));
    }
  }
  auto active_id = [&](int id) {
    return id >= 1 && !inactive(records[static_cast<std::size_t>(id)]);
  };

  // Count: active cells in record order, and the slots that open onto ghosts.
  g.grid_file_cells = n;
  g.file_cell_index = quenlo::Array<int>(0, n, 0);
  int active = 0, ghosts = 0, most_faces = 1;
  for (int i = 1; i <= n; ++i) {
    TelRecord& t = records[static_cast<std::size_t>(i)];
    if (inactive(t)) continue;
    g.file_cell_index(i) = ++active;
    int faces = 0;
    for (int side = 1; side <= 4; ++side) {
      const int first = 2 * side - 1;  // the side's two slots: first and first + 1
      int& p = t.slot[first];
      int& q = t.slot[first + 1];
      const bool p_active = active_id(p), q_active = active_id(q);
      if (p_active) {
        if (q != 0 && !q_active) q = kGhostSlot;
      } else if (p == 0 && q_active) {
        // one face, to q
      } else {
        p = kGhostSlot;
        if (!q_active) q = 0;
      }
      for (int s : {p, q}) {
        if (s == kGhostSlot) ++ghosts;
        if (s != 0) ++faces;
      }
    }
    if (faces > kMaxFaces) too_many_faces(i);
    most_faces = std::max(most_faces, faces);
  }
  g.num_active_cells = active;
  const int num_cells = active + ghosts;
  quenlo::log::console(" Active cells = " + quenlo::field_integer(active, 10));
  quenlo::log::console(" Ghost cells =  " + quenlo::field_integer(ghosts, 10));
  quenlo::log::console(" Total cells =  " + quenlo::field_integer(num_cells, 10));
  ALLOC_CELL_ARRAYS(num_cells, std::max(most_faces, kStructuredFaces), g, flow, eq);
  g.mapid.resize(num_cells, 0);

  // Build: cells in record order, faces in slot order, ghosts numbered as they are made.
  int ghost = active;
  for (int i = 1; i <= n; ++i) {
    const TelRecord& t = records[static_cast<std::size_t>(i)];
    if (inactive(t)) continue;
    const int c = g.file_cell_index(i);
    g.mapid(c) = i;
    g.cell_x(c) = t.x;
    g.cell_y(c) = t.y;
    g.cell_dx(c) = t.dx;
    g.cell_dy(c) = t.dy;
    flow.zb(c) = -t.depth;
    for (int s = 1; s <= 8; ++s) {
      const int d = (s + 1) / 2;
      if (t.slot[s] == 0) continue;
      const int k = ++g.ncface(c);
      if (t.slot[s] == kGhostSlot) {
        const int other = t.slot[s % 2 == 1 ? s + 1 : s - 1];
        const GhostPlace& at = ghost_place[s];
        const bool full = other < 1;
        const float fx = full ? at.full_x : at.half_x, fy = full ? at.full_y : at.half_y;
        const float scale = full ? 1.0f : 0.5f;
        add_ghost(g, flow, c, k, d, ++ghost, t.x + fx * t.dx, t.y + fy * t.dy, t.dx * scale,
                  t.dy * scale);
      } else {
        g.face_neighbor(c, k) = g.file_cell_index(t.slot[s]);
        g.face_direction(c, k) = d;
      }
    }
  }
  if (ghost != num_cells) quenlo::fatal_error(" ERROR reading telescoping file");
  if (g.num_active_cells < 1)
    quenlo::fatal_error("ERROR: " + reader.location().file +
                        ": the telescoping grid has no active cells");
  CHECK_ISOLATED_CELLS(g);
}

}  // namespace quenlo2d
