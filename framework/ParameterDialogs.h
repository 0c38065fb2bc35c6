#pragma once
// How a model's data opens its Hide/Show Parameters and Configure View
// dialogs (CVoltarisData::HideShowParameters and ConfigureView). Hide/Show
// opens only behind the configuration password, and after OK the views get
// HINT_HIDESHOW (the document is not marked modified); Configure View marks
// the document modified when its dialog says the data changed. `RunHideShow`
// and `RunConfigure` show the model's dialog and return whether the data
// took its values.

#include <type_traits>

#include "app/VoltarisData.h"
#include "platform/ui/Lifetime.h"

// The password asked for a document's Hide/Show dialog: false without a
// document or when it was refused.
bool HideShowAllowed(CVoltarisData& data);
// After a Hide/Show dialog's OK: the views show or hide what it changed.
void HideShowTaken(CVoltarisData& data);
// After a Configure View dialog changed the data.
void ConfigurationTaken(CVoltarisData& data);

template <class Data, auto RunHideShow, auto RunConfigure = nullptr> bool SetParameterDialogs() {
    DataUi& ui = DataUiOf(&Data::classInfo);
    // The data may be replaced while a dialog is open: then nothing is taken.
    ui.hideShowParameters = [](CVoltarisData& d) {
        const Lifetime::DataGuard data;
        if (HideShowAllowed(d) && RunHideShow(static_cast<Data&>(d)) && data.Holds())
            HideShowTaken(d);
    };
    if constexpr (!std::is_null_pointer_v<decltype(RunConfigure)>)
        ui.configureView = [](CVoltarisData& d) {
            const Lifetime::DataGuard data;
            if (RunConfigure(static_cast<Data&>(d)) && data.Holds()) ConfigurationTaken(d);
        };
    return true;
}
