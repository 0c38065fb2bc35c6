// The network panes' menus: the shell's model-pane menus with the circuit
// editor's and the Results view's own popups added.

#include "models/network/NetworkResources.h"

#include "app/ModelRegistry.h"
#include "models/network/ResultsNetwork.h"
#include "models/network/SetupNetwork.h"
#include "platform/ui/Resources.h"

namespace {
using M = MenuItem;

// Compares only the top-level texts, ampersand included, so an entry of the same name inside a
// popup is not found. The match is exact: "Neuron" does not match "&Neuron".
bool HasPopup(const MenuResource& menu, const std::string& popup) {
    for (const MenuItem& m : menu)
        if (m.text == popup) return true;
    return false;
}

// Inserts the items, in their given order, directly behind the named popup. When no popup has that
// text the search ends at end(), the step past the match is skipped, and the items are appended to
// the menu instead.
void InsertAfter(MenuResource& menu, const std::string& popup, std::vector<MenuItem> items) {
    auto at = menu.begin();
    for (; at != menu.end(); ++at)
        if (at->text == popup) break;
    if (at != menu.end()) ++at;
    menu.insert(at, items.begin(), items.end());
}

} // namespace

// Builds each pane's menu by copying the registered one, adding popups to the copy and registering
// the result under the same template. The two panes are handled independently, so a template
// without a menu is passed over without affecting the other. The popup text tested in each
// condition must stay the text of one that is inserted below, or a repeated call would add
// everything twice.
void RegisterNetworkResources(const ModelShell& shell) {
    // Over the shell's menus only: a second registration finds its popups there.
    if (const MenuResource* base = Resources::FindMenu(shell.setupTemplate);
        base && !HasPopup(*base, "&Neuron")) {
        // Work on a copy, since base points at the menu held by Resources.
        MenuResource setup = *base;
        for (MenuItem& popup : setup)
            if (popup.text == "&View") {
                // The new entries go in front of the last two entries of View, which therefore
                // stay at the bottom. This needs a View popup with at least two entries. Only the
                // popup's own list grows here, so the loop over the menu stays valid.
                popup.items.insert(
                    popup.items.end() - 2,
                    {M::Separator(),
                     {"Background image",
                      0,
                      {{"Load", ID_BACKGROUND_LOAD, {}}, {"Delete", ID_BACKGROUND_DEL, {}}}},
                     {"Arrange neurons", ID_ARRANGE, {}},
                     {"Show component palette", ID_SHOW_PALETTE, {}}});
            }
        // This comes after the loop, because inserting into the menu itself would invalidate the
        // loop's iterators. Popups carry the id 0 and a list of children; commands carry an id and
        // an empty list.
        InsertAfter(setup, "&View",
                    {{"&Neuron",
                      0,
                      {{"&Add", ID_NEURON_ADD, {}},
                       {"&Multi add...", ID_NEURON_MULTIADD, {}},
                       {"&Del", ID_NEURON_DEL, {}},
                       {"Del a&ll", ID_NEURON_DELALL, {}},
                       M::Separator(),
                       {"&Properties", ID_NEURON_PROPS, {}},
                       {"&Tonic input", ID_NEURON_TONIC, {}},
                       M::Separator(),
                       {"&Zap", ID_NEURON_ZAP, {}},
                       {"&Un-zap", ID_NEURON_UNZAP, {}}}},
                     {"&Connexions",
                      0,
                      {{"&Add", ID_CX_ADD, {}},
                       {"&Multi add", ID_CX_MULTIADD, {}},
                       {"&Del", ID_CX_DEL, {}},
                       {"Del a&ll", ID_CX_DELALL, {}},
                       M::Separator(),
                       {"&Properties", ID_CX_PROPS, {}}}},
                     {"&Synapses",
                      0,
                      {{"&Spiking chemical", ID_SYN_SPIKING, {}},
                       {"&Non-spiking chemical", ID_SYN_NONSPIKING, {}},
                       {"&Electrical", ID_SYN_ELECTRICAL, {}}}},
                     {"&Drugs", 0, {{"&Define", ID_DRUGS_DEFINE, {}}}},
                     {"&IDs",
                      0,
                      {{"Neuron colour from ID", ID_IDS_NEURON_ID, {}},
                       {"Neuron colour from potential", ID_IDS_NEURON_POT, {}},
                       M::Separator(),
                       {"Synapse colour from ID", ID_IDS_SYN_ID, {}},
                       {"Synapse colour from strength", ID_IDS_SYN_COND, {}},
                       M::Separator(),
                       {"Show neuron description", ID_IDS_DESCRIPTION, {}},
                       {"Edit colour map", ID_IDS_COLOUR_MAP, {}}}}});
        Resources::RegisterMenu(shell.setupTemplate, setup);
    }
    if (const MenuResource* base = Resources::FindMenu(shell.resultsTemplate);
        base && !HasPopup(*base, "&Display mode")) {
        MenuResource results = *base;
        // Display mode lands directly behind View and Memory behind that.
        InsertAfter(results, "&View",
                    {{"&Display mode",
                      0,
                      {{"Neuron vs Time", ID_NET_MODE_TIME, {}},
                       {"Spike vs Time", ID_NET_MODE_SPIKES, {}},
                       {"Voltage vs Neuron", ID_NET_MODE_NEURON, {}},
                       M::Separator(),
                       {"Show thresholds", ID_NET_SHOW_THRESHOLDS, {}}}},
                     {"Memo&ry",
                      0,
                      {{"&Retain Hebb memory", ID_NET_RETAIN, {}},
                       {"Reset &Hebb memory", ID_NET_RESET_HEBB, {}},
                       {"&List Hebb memory", ID_NET_LIST_HEBB, {}},
                       {"Randomi&ze Hebbian", ID_NET_RANDOMIZE, {}},
                       M::Separator(),
                       {"&Use critical period", ID_NET_USE_CRITICAL, {}},
                       {"&Set critical period", ID_NET_SET_CRITICAL, {}},
                       {"&Freeze memory", ID_NET_FREEZE, {}}}}});
        Resources::RegisterMenu(shell.resultsTemplate, results);
    }
}
