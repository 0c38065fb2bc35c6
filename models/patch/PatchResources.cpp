// The patch panes' tool tips and the Results pane's Data menu over the
// shell's model-pane menu.

#include "models/patch/PatchResources.h"

#include <utility>

#include "app/CommandIds.h"
#include "app/ModelRegistry.h"
#include "models/patch/ResultsPatch.h"
#include "platform/ui/Resources.h"

// Registers the tips first and the menu second, so the tips are in place even when one of the
// early returns below skips the menu.
void RegisterPatchResources(const ModelShell& shell) {
    const std::pair<UINT, const char*> tips[] = {
        {IDC_PATCH_START, "Click to Start/Pause/Continue an experiment"},
        {IDC_PATCH_END, "Click to terminate experiment"},
        {IDC_PATCH_CLEAR, "Click to clear screen"},
        {IDC_PATCH_NORMAL, "Show animated cartoon, state and conductance displays, and histogram"},
        {IDC_PATCH_FAST, "Show animated histogram only"},
        {IDC_PATCH_FASTEST, "No animations"},
        {1443, "Set the timebase of the histogram (maximum bin)"}};
    for (const auto& [id, text] : tips)
        Resources::RegisterString(id, text);

    // The registered menu is read-only here, so a copy is edited and registered again under the
    // same template. If the shell has no such menu, there is nothing to extend.
    const MenuResource* shared = Resources::FindMenu(shell.resultsTemplate);
    if (!shared) return;
    MenuResource menu = *shared;
    // These command ids are the ones the CResultsPatch constructor binds to handlers, so a new
    // entry needs a handler there too.
    const MenuItem data{"&Data",
                        0,
                        {{"Save Open/Shut &Times", ID_DATA_SAVE_TIMES, {}},
                         {"&View Open/Shut Data", ID_DATA_VIEW, {}},
                         {"&Summary", ID_DATA_SUMMARY, {}},
                         MenuItem::Separator(),
                         {"&Open Time Analysis", ID_DATA_OPEN_TIME_ANALYSIS, {}},
                         {"&Closed Time Analysis", ID_DATA_CLOSED_TIME_ANALYSIS, {}},
                         {"&Burst Analysis", ID_DATA_BURST_ANALYSIS, {}}}};
    for (const MenuItem& m : menu)
        if (m.text == "&Data") return; // already there
    // Data goes just before Options. Without an Options entry the loop stops at end() and the
    // insert appends Data as the last menu.
    auto at = menu.begin();
    for (; at != menu.end(); ++at)
        if (at->text == "&Options") break;
    menu.insert(at, data);
    Resources::RegisterMenu(shell.resultsTemplate, std::move(menu));
}
