#pragma once
// What the salinity cards set.
#include <string>

namespace quenlo2d {

// How the salinity field starts.
enum class SalinityStart : int { constant = 1, dataset = 2, scatter_set = 3 };

struct SalinitySettings {
  bool salinity_on = false;    // salinity is carried by the flow
  int salinity_max_iter = 30;  // iterations of one step; three times this bounds the start fill
  float salinity_tolerance = 1e-6f;  // residual norm that ends the iterations
  SalinityStart salinity_ic_type = SalinityStart::constant;
  float salinity_ic_value = 30.0f;  // ppt
  std::string salinity_ic_dataset;  // dataset path inside the grid file
  std::string salinity_ic_file;     // scatter-set file (x y salinity per line, world m, ppt)
  int salt_out_list = 0;            // time list of the salinity output, 0 none
};

}  // namespace quenlo2d
