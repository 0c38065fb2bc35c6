/*
 * Unregisters a run view as it is destroyed, if the application object exists.
 */
#include "app/RunView.h"

#include "app/VoltarisApp.h"

CRunView::~CRunView() {
    if (CVoltarisApp* app = VoltarisApp()) app->UnregisterResultsView(this);
}
