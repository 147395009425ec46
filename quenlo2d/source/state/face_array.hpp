#pragma once
// Per-face arrays: six face slots per cell, each slot contiguous over the cells, addressed as
// (cell, face).
#include "common/array.hpp"
#include "state/constants.hpp"

namespace quenlo2d {

template <class T>
using FaceArray = quenlo::Array2<T>;

template <class T>
FaceArray<T> make_face_array(int num_cells, T value = T{}) {
  return FaceArray<T>(num_cells < 0 ? 0 : num_cells, kMaxFaces, value);
}

}  // namespace quenlo2d
