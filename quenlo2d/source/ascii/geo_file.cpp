/*
 * Turns the text of a grid file and a boundary file into the cell grid, the starting level, bed
 * and friction, and the four groups of boundary faces. The order of the steps matters. Cells come
 * first because they give the face counts, and faces come next because ghosts are linked through
 * them. The boundary file comes last because its entries are checked against those cells and faces
 * and take their direction from them.
 */
#include "ascii/geo_file.hpp"

#include <string>
#include <vector>

#include "grid/friction_input.hpp"
#include "state/constants.hpp"

namespace quenlo2d {

namespace {

void skip_line(quenlo::TextReader& reader, const char* what) {
  std::string line;
  if (!reader.next_line(line)) reader.fail(std::string("the file ends before ") + what);
}

// Each cell takes two records, one with position, level, bed and friction and one with size and
// face count. The caller must have set the cell counts and made the arrays, since values are
// stored straight into them, active cells first and ghosts after.
void read_cells(quenlo::TextReader& geo, int friction_type, float grav, CellGrid& g,
                FlowState& flow) {
  for (int i = 1; i <= g.num_cells; ++i) {
    const std::string which = "cell record " + std::to_string(i);
    quenlo::Record cell = geo.read_values(6, which);
    cell.skip();  // its number: the position in the file decides the cell
    g.cell_x(i) = cell.real_float();
    g.cell_y(i) = cell.real_float();
    flow.eta(i) = cell.real_float();
    flow.p(i) = grav * flow.eta(i);
    flow.zb(i) = cell.real_float();
    place_friction_input(friction_type, i, cell.real_float(), flow);
    quenlo::Record size = geo.read_values(3, "size record " + std::to_string(i));
    g.cell_dx(i) = size.real_float();
    g.cell_dy(i) = size.real_float();
    // The tests are negated so that a NaN size is refused along with zero and negative ones.
    if (!(g.cell_dx(i) > 0.0f) || !(g.cell_dy(i) > 0.0f)) size.fail("cell sizes must be positive");
    // An active cell needs at least one face, while a ghost may have a count of 0.
    g.ncface(i) = size.integer_in(i <= g.num_active_cells ? 1 : 0, kMaxFaces);
  }
}

void read_faces(quenlo::TextReader& geo, CellGrid& g) {
  for (int i = 1; i <= g.num_active_cells; ++i) {
    for (int k = 1; k <= g.ncface(i); ++k) {
      quenlo::Record face =
          geo.read_values(3, "face record " + std::to_string(k) + " of cell " + std::to_string(i));
      face.skip();
      // The upper limit takes in the ghosts, because a face at the edge of the active cells has a
      // ghost as its neighbour.
      g.face_neighbor(i, k) = face.integer_in(1, g.num_cells);
      g.face_direction(i, k) = face.integer_in(1, 4);
    }
  }
}

// The file gives a ghost no faces of its own. Like the other grid builders, give each ghost the
// active cell in front of it as its parent and one face back to it.
void link_ghosts(CellGrid& g) {
  for (int i = 1; i <= g.num_active_cells; ++i) {
    for (int k = 1; k <= g.ncface(i); ++k) {
      const int n = g.face_neighbor(i, k);
      // A ghost that touches several active cells goes to the one with the lowest number: once its
      // parent is set, later faces pass over it.
      if (!g.is_ghost(n) || g.parent(n) != 0) continue;
      g.parent(n) = i;
      const int back = opposite_face[static_cast<std::size_t>(g.face_direction(i, k))];
      if (back <= g.ncface(n) && g.face_neighbor(n, back) == 0) g.face_neighbor(n, back) = i;
    }
  }
}

// One boundary face: a cell and the number of one of its faces; the direction is the face's.
BoundaryEntry read_entry(quenlo::TextReader& bnd, const CellGrid& g, const char* group) {
  quenlo::Record r = bnd.read_values(2, std::string("an entry of the ") + group);
  BoundaryEntry e;
  e.cell = r.integer_in(1, g.num_active_cells);
  e.face = r.integer_in(1, g.ncface(e.cell));
  e.direction = g.face_direction(e.cell, e.face);
  return e;
}

int read_count(quenlo::TextReader& bnd, const char* what) {
  return bnd.read_values(1, what).integer_in(0, 100000000);
}

// A group of strings: the count, the end index of each string, then the entries in order.
void read_strings(quenlo::TextReader& bnd, const CellGrid& g, const char* group, StringList& list) {
  list = StringList{};
  const int count = read_count(bnd, (std::string("the number of ") + group).c_str());
  // Slot 0 stays 0 so that the first string needs no special case. With end indices 3, 3 and 7,
  // string 1 takes entries 1 to 3, string 2 is empty and string 3 takes entries 4 to 7.
  std::vector<int> end(static_cast<std::size_t>(count) + 1, 0);
  for (int s = 1; s <= count; ++s) {
    quenlo::Record r = bnd.read_values(1, std::string("an end index of the ") + group);
    const int e = r.integer();
    const int before = end[static_cast<std::size_t>(s - 1)];
    // An equal index is accepted and gives an empty string. A negative first index fails here too,
    // since it is compared with the 0 in slot 0.
    if (e < before) {
      r.fail("end index " + std::to_string(e) + " of string " + std::to_string(s) +
             " lies below the end of the string before, " + std::to_string(before));
    }
    end[static_cast<std::size_t>(s)] = e;
  }
  for (int s = 1; s <= count; ++s) {
    std::vector<BoundaryEntry> entries;
    for (int j = end[static_cast<std::size_t>(s - 1)] + 1; j <= end[static_cast<std::size_t>(s)];
         ++j) {
      entries.push_back(read_entry(bnd, g, group));
    }
    list.add_string(entries);
  }
}

}  // namespace

void READ_GEO_FILE(quenlo::TextReader& geo, const std::filesystem::path& bnd_file,
                   int friction_input_type, float grav, GeoTarget t) {
  CellGrid& g = t.grid;
  read_cells(geo, friction_input_type, grav, g, t.flow);
  read_faces(geo, g);
  link_ghosts(g);
  skip_line(geo, "the origin record");
  quenlo::Record origin = geo.read_values(3, "the origin record");
  t.steering.flow_x0 = origin.real_float();
  t.steering.flow_y0 = origin.real_float();
  t.steering.flow_angle = origin.real_float();
  // The cells are their own file ids.
  g.mapid.resize(g.num_cells, 0);
  for (int i = 1; i <= g.num_active_cells; ++i) g.mapid(i) = i;
  g.grid_file_cells = g.num_active_cells;
  g.file_cell_index = quenlo::Array<int>(0, g.num_active_cells, 0);
  for (int i = 1; i <= g.num_active_cells; ++i) g.file_cell_index(i) = i;

  quenlo::TextReader bnd(bnd_file);
  Boundaries& b = t.boundaries;
  b.walls.clear();
  const int walls = read_count(bnd, "the number of walls");
  // Walls are single faces, so they have a count but no end indices.
  for (int w = 1; w <= walls; ++w) b.walls.push_back(read_entry(bnd, g, "walls"));
  skip_line(bnd, "the flux strings");
  read_strings(bnd, g, "flux strings", b.flux_strings);
  skip_line(bnd, "the water-level strings");
  read_strings(bnd, g, "water-level strings", b.wse_strings);
  skip_line(bnd, "the cross-shore strings");
  read_strings(bnd, g, "cross-shore strings", b.crossshore_strings);
  b.crossshore_string_direction.clear();
  for (int s = 1; s <= b.crossshore_strings.count(); ++s) {
    // begin_of is an offset from 0 into the entries and end_of the offset just past the string. An
    // empty string gets direction 0, because the entry at that offset would belong to the next
    // string or lie past the end.
    const int first = b.crossshore_strings.begin_of(s);
    const bool empty = first == b.crossshore_strings.end_of(s);
    b.crossshore_string_direction.push_back(
        empty ? 0 : b.crossshore_strings.entries[static_cast<std::size_t>(first)].direction);
  }
}

}  // namespace quenlo2d
