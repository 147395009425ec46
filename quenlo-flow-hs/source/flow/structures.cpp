/*
 * Resolves the rubble-mound cards into cells and into lists of faces with their coefficients,
 * which the momentum step then uses in place of bed friction. The structure cells are marked
 * first, the faces are listed from those marks, and last the bed and water level of these cells
 * are overwritten. Marking must be complete before listing starts, because a face's coefficient
 * depends on whether the neighbour is a structure cell too.
 */
#include "flow/structures.hpp"

#include <string>
#include <vector>

#include "common/error.hpp"
#include "common/log.hpp"

namespace flowhs {

StructureFaces INITIALIZE_STRUCTURES(const StructureSettings& cards, double drying_depth,
                                     Cells& cells, FlowState& flow) {
  StructureFaces faces;
  if (!cards.structures_on || !cards.rubble_mound_on) return faces;
  faces.on = true;
  const int n_rm = static_cast<int>(cards.rm_cells.size());
  faces.rm_cells.resize(n_rm);
  Array<std::uint8_t> is_structure(cells.ncells_total);
  Array<float> hc(cells.ncells_total);
  for (int k = 1; k <= n_rm; ++k) {
    const int p = cards.rm_cells[static_cast<std::size_t>(k - 1)];
    // A position outside 1 to npos becomes 0 without a table lookup and so ends in the same fatal
    // error as an inactive one.
    const int c = p >= 1 && p <= cells.npos ? cells.grid_to_cell(p) : 0;
    if (c <= 0)
      quenlo::fatal_error("ERROR: STRUCT_RM names grid position " + std::to_string(p) +
                          ", which is not an active cell");
    faces.rm_cells(k) = c;
    is_structure(c) = 1;
    hc(c) = cards.rm_hc[static_cast<std::size_t>(k - 1)];
  }

  // Faces between two structure cells take the harmonic mean of their coefficients.
  auto list_faces = [&](int lower_side, int upper_side, Array<int>& face_cells,
                        Array<float>& face_hc) {
    std::vector<int> fc;
    std::vector<float> fh;
    for (int k = 1; k <= n_rm; ++k) {
      const int c = faces.rm_cells(k);
      const int below = cells.neighbor(c, lower_side), above = cells.neighbor(c, upper_side);
      fc.push_back(c);
      // Coefficients 1 and 3 give 2 / (1 + 1/3) = 1.5; beside an ordinary cell the structure's own
      // value holds undiluted.
      fh.push_back(is_structure(below) ? 2.0f / (1.0f / hc(c) + 1.0f / hc(below)) : hc(c));
      // The upper face is stored under the neighbour, as that cell's lower face. A structure
      // neighbour lists it itself, so adding it here would enter it twice.
      if (!is_structure(above)) {
        fc.push_back(above);
        fh.push_back(hc(c));
      }
    }
    face_cells.resize(static_cast<int>(fc.size()));
    face_hc.resize(static_cast<int>(fh.size()));
    for (std::size_t k = 0; k < fc.size(); ++k) {
      face_cells(static_cast<int>(k) + 1) = fc[k];
      face_hc(static_cast<int>(k) + 1) = fh[k];
    }
    return static_cast<int>(fc.size());
  };
  const int nu = list_faces(west, east, faces.u_faces, faces.u_hc);
  quenlo::log::console(" Structures - U face mod = " + std::to_string(nu) + " " +
                       std::to_string(nu));
  const int nv = list_faces(south, north, faces.v_faces, faces.v_hc);
  quenlo::log::console(" Structures - V face mod = " + std::to_string(nv) + " " +
                       std::to_string(nv));

  for (int k = 1; k <= n_rm; ++k) {
    const int c = faces.rm_cells(k);
    cells.depth(c) = static_cast<double>(cards.rm_base);
    flow.eta(c) = flow.etan(c) = 0.0;
    const double dry_level = static_cast<double>(0.9f) * drying_depth;
    // With a drying depth of 0.05 m the level is 0.045 m. A bed depth of -0.5 m then gets eta =
    // 0.545 m, which leaves 0.045 m of water, and the momentum step counts the cell as dry.
    if (dry_level >= cells.depth(c)) {
      flow.eta(c) = dry_level - cells.depth(c);
      flow.etan(c) = flow.eta(c);
    }
  }
  return faces;
}

}  // namespace flowhs
