// Writes and reads back a small grid through the installed library; exits 0 when all agrees.
#include <cstdio>
#include <vector>

#include "vexa/vexa.hpp"

#ifdef H5_VERS_MAJOR
#error "the library's header must not bring in HDF5"
#endif

// Exits with 2 when no file name is given and with 1 at the first step that fails.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  VX_INITIALIZE();
  VxScopedFile file;
  VxScopedGroup grid;
  if (VX_CREATE_FILE(argv[1], true, file.reset()) < 0) return 1;
  if (VX_CREATE_GROUP_FOR_GRID(file.id(), "Grid", grid.reset()) < 0) return 1;
  const std::vector<double> coords = {0.0, 12.5, 30.0};
  if (VX_SET_GRID_COORDS_I(grid.id(), 3, coords) < 0) return 1;
  std::vector<double> back(3);
  // The three coordinates are exact in binary, so they can be compared without a tolerance.
  if (VX_GET_GRID_COORDS_I(grid.id(), 3, back) < 0 || back != coords) return 1;
  // Closed by hand so that a failing close is seen.
  if (grid.close() < 0 || file.close() < 0) return 1;
  VX_CLOSE();
  std::puts("host program: grid coordinates read back");
  return 0;
}
