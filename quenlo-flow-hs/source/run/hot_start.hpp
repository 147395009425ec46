#pragma once
// Hot starts of the explicit program: which fields a record holds, when the automatic records
// are written, and how a run continues from one.

#include <vector>

#include "output/hot_start_file.hpp"
#include "run/model.hpp"

namespace flowhs {

// The fields of a record, in file order: DEPTH, ETA, U, V, Qx, Qy, the along-boundary setup
// records (with radiation stresses), then PARMS (list indices and observation times).
std::vector<HotStartField> hot_start_fields(Model& model);

// Fatal when a water level is not finite: the run has become unstable.
void check_levels_finite(const Model& model, const char* when);

// Before the boundary set-up: the record to start from and the clock at it. Outside steering
// mode the last record is taken and the run is lengthened by its time; in steering mode the
// record within half a step of the elapsed time.
void CHOOSE_HOTSTART_RECORD(Model& model);

// After the set-up: the saved fields replace the state, and the automatic schedule starts.
void INITIALIZE_COLD_HOT_START(Model& model);

// Every AUTO_HOT_START_INTERVAL hours a record is appended to "AUTO_HOTSTART.H5" and
// "HOTSTART.INFO" names it and its time.
void CHECK_AUTO_HOTSTART(Model& model);

// The final record of a steering run, stamped with HOT_START_TIME.
void WRITE_FINAL_HOTSTART(Model& model);

}  // namespace flowhs
