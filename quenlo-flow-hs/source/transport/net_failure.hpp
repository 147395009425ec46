#pragma once
// The console reports of a cell whose total-load concentration is not a number: its flow, then
// its transport terms beside those of its four neighbours.

#include "state/cells.hpp"
#include "state/flow.hpp"
#include "transport/noneq.hpp"

namespace flowhs {

struct NetFailureReportInput {
  const Cells& cells;
  const FlowState& flow;
  const CellWaves& waves;
  bool waves_on;
  const NetState& state;
  const NetFailure& failure;
};

void DISP_ERROR_CTSTAR(const NetFailureReportInput& in);
void DISP_ERROR_CTN(const NetFailureReportInput& in);

}  // namespace flowhs
