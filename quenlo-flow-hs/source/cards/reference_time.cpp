#include "cards/global_procedures.hpp"
#include "common/utility.hpp"

namespace flowhs {

// Kept apart from the other procedures: it needs the model-data library's calendar.
void COMPUTE_REFTIME(int& year, int& month, int& day, int hour, double& julian) {
  int month_end_days[12];
  quenlo::DAYS_BEFORE_MONTH(year, month, day, hour, month_end_days, julian);
}

}  // namespace flowhs
