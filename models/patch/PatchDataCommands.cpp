// The Data menu of the patch Results view: the analyses of a finished run.
#include "models/patch/ResultsPatch.h"

void CResultsPatch::OnSaveTimes() {}
void CResultsPatch::OnViewData() {}
void CResultsPatch::OnSummary() {}
void CResultsPatch::OnSojournAnalysis(bool) {}
void CResultsPatch::OnBurstAnalysis() {}
