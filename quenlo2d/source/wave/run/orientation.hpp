#pragma once
// The orientation of a condition's working grid (column 1 where the waves enter) and the map
// between the grid as read and the working grid. One map serves every reader and writer.

namespace quenlo::wave {

// A cell of the grid as read (ni x nj) and its working cell in orientation state `imod`.
struct CellMap {
  int imod = 0;
  int ni = 0, nj = 0;  // sizes of the grid as read

  // Working cell (i', j') of grid cell (i, j).
  void to_work(int i, int j, int& iw, int& jw) const {
    switch (imod) {
      case 1:
        iw = j;
        jw = ni + 1 - i;
        break;
      case 2:
        iw = ni + 1 - i;
        jw = nj + 1 - j;
        break;
      case 3:
        iw = nj + 1 - j;
        jw = i;
        break;
      default: iw = i; jw = j;
    }
  }
  // Grid cell (i, j) of working cell (i', j').
  void to_grid(int iw, int jw, int& i, int& j) const {
    switch (imod) {
      case 1:
        i = ni + 1 - jw;
        j = iw;
        break;
      case 2:
        i = ni + 1 - iw;
        j = nj + 1 - jw;
        break;
      case 3:
        i = jw;
        j = nj + 1 - iw;
        break;
      default: i = iw; j = jw;
    }
  }
  // A vector (a, b) of the grid as read, turned into the working frame.
  void turn_to_work(float& a, float& b) const {
    const float x = a, y = b;
    switch (imod) {
      case 1:
        a = y;
        b = -x;
        break;
      case 2:
        a = -x;
        b = -y;
        break;
      case 3:
        a = -y;
        b = x;
        break;
      default: break;
    }
  }
  // A vector (a, b) of the working frame turned back into the grid as read: a quarter turn
  // counter-clockwise per orientation state.
  void turn_to_grid(float& a, float& b) const {
    const float x = a, y = b;
    switch (imod) {
      case 1:
        a = -y;
        b = x;
        break;
      case 2:
        a = -x;
        b = -y;
        break;
      case 3:
        a = y;
        b = -x;
        break;
      default: break;
    }
  }
  // The working frame's direction turned back to the grid as read, degrees.
  float direction_to_grid(float degrees) const {
    return degrees + 90.0f * static_cast<float>(imod);
  }
};

}  // namespace quenlo::wave
