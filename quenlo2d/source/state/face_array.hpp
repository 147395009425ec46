#pragma once
// Per-face arrays: one face slot per face a cell of the grid can have (four on a structured grid,
// up to six on a telescoping one), each slot contiguous over the cells, addressed as (cell, face).
#include "common/array.hpp"
#include "state/constants.hpp"

namespace quenlo2d {

template <class T>
using FaceArray = quenlo::Array2<T>;

// Face arrays for `num_cells` cells with room for the most faces any grid's cell can have.
template <class T>
FaceArray<T> make_face_array(int num_cells, T value = T{}) {
  return FaceArray<T>(num_cells < 0 ? 0 : num_cells, kMaxFaces, value);
}

// A face array of the same cells and face slots as `shape`, e.g. the grid's face_neighbor.
template <class T, class U>
FaceArray<T> face_array_like(const FaceArray<U>& shape, T value = T{}) {
  return FaceArray<T>(shape.size1(), shape.size2(), value);
}

}  // namespace quenlo2d
