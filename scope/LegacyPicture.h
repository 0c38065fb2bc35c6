#pragma once
// The last run's picture that an old parameter file of a sweep model holds:
// the Results frame goes to its stored place (kept inside the MDI area)
// without being activated, the trace labels and traces are copied in, and
// the run is ended (a run under way through the view's EndRun first).

#include <cstdint>
#include <vector>

#include "platform/core/Geometry.h"

// traceLabels: the trace-label list's old record, read while
// g_nLegacyModule is nLegacyModule; empty when the file has none.
void ShowLegacyResultsPicture(int nModel, const CRect& frame, std::vector<uint8_t> dibRecord,
                              std::vector<uint8_t> traceLabels = {}, int nLegacyModule = 0);
