#pragma once
// The output switches that the start-up, the time loop and the settings report read.
namespace quenlo2d {

struct OutputSwitches {
  bool tecplot_on = false;         // GLOBAL_TECPLOT_FILES: Tecplot snapshots and history
  bool super_files_on = false;     // GLOBAL_SUPER_FILES: ASCII super-files
  bool write_ascii_input = false;  // WRITE_ASCII_INPUT_FILES: export the model as ASCII files
  bool wave_details_on = false;    // OUTPUT_WAVE_DETAILS
  bool statistics_on = false;      // GLOBAL_STATISTICS
};

}  // namespace quenlo2d
