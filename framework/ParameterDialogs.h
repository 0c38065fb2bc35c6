#pragma once
// How a model's data opens its Hide/Show Parameters and Configure View
// dialogs (CVoltarisData::HideShowParameters and ConfigureView). Hide/Show
// opens only behind the configuration password, and after OK the views get
// HINT_HIDESHOW (the document is not marked modified); Configure View marks
// the document modified when its dialog says the data changed. `RunHideShow`
// and `RunConfigure` show the model's dialog and return whether the data
// took its values.

#include "app/VoltarisData.h"

// The password asked for a document's Hide/Show dialog: false without a
// document, when it was refused, or when `data` is no longer the
// document's once its boxes have closed.
bool HideShowAllowed(CVoltarisData& data);
// After a Hide/Show dialog's OK: the views show or hide what it changed.
void HideShowTaken(CVoltarisData& data);
// After a Configure View dialog changed the data.
void ConfigurationTaken(CVoltarisData& data);

// The DataHooks operations over a model's dialogs, for its data class `Data`.
// The data may be replaced while a dialog is open: the dialog then answers
// neither OK nor Cancel (CDialog::DoModal), and nothing is taken.
template <class Data, auto RunHideShow> void OpenHideShow(CVoltarisData& data) {
    if (HideShowAllowed(data) && RunHideShow(static_cast<Data&>(data))) HideShowTaken(data);
}
template <class Data, auto RunConfigure> void OpenConfigureView(CVoltarisData& data) {
    if (RunConfigure(static_cast<Data&>(data))) ConfigurationTaken(data);
}
