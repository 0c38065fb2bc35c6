// The nerve-cell panes' menus: the shell's model-pane menus with the Setup
// pane's Channels and Drugs menus and the Results pane's Quantal content menu.

#include "models/neuron/NeuronResources.h"

#include <string>

#include "app/CommandIds.h"
#include "app/ModelRegistry.h"
#include "models/neuron/NeuronData.h"
#include "platform/ui/Resources.h"

namespace {
// The Setup pane's Channels and Drugs menus, before the Model menu.
void RegisterSetupMenu(UINT id) {
    // FindMenu may have nothing under this id, and then there is nothing to extend. Otherwise the
    // const menu is copied, changed and registered again under the same id.
    const MenuResource* shared = Resources::FindMenu(id);
    if (!shared) return;
    MenuResource menu = *shared;
    // An entry named "Channels" marks a menu that was extended earlier, so a second call stops
    // here instead of adding the two menus twice.
    for (const MenuItem& m : menu)
        if (m.text == "Channels") return;
    const MenuItem channels{"Channels",
                            0,
                            {{"&Add", 32896, {}},
                             {"&Del", 32897, {}},
                             {"&Properties", 32898, {}},
                             {"&Load", 32769, {}},
                             {"&Save", 32902, {}}}};
    const MenuItem drugs{"&Drugs", 0, {{"&Define", 32800, {}}}};
    auto at = menu.begin();
    for (; at != menu.end(); ++at)
        if (at->text == "&Model") break;
    // insert returns the place of Drugs, so the second insert puts Channels before it: Channels,
    // Drugs, Model. The old iterator may not be used after an insert. Without a Model menu both go
    // at the end.
    at = menu.insert(at, drugs);
    menu.insert(at, channels);
    Resources::RegisterMenu(id, std::move(menu));
}
} // namespace

void RegisterNeuronResources(const ModelShell& shell) {
    RegisterSetupMenu(shell.setupTemplate);
    const MenuResource* shared = Resources::FindMenu(shell.resultsTemplate);
    if (!shared) return;
    MenuResource menu = *shared;
    for (const MenuItem& m : menu)
        if (m.text == "&Quantal content") return;
    MenuItem quantal{"&Quantal content", 0, {}};
    // Ids run on from ID_NR_QUANTAL_A as CResultsNeuron's constructor binds them: k = 2 gives
    // "Synapse &C" and ID_NR_QUANTAL_A + 2.
    for (int k = 0; k < kNeuronSynapseCount; ++k)
        quantal.items.push_back(
            {std::string("Synapse &") + char('A' + k), ID_NR_QUANTAL_A + UINT(k), {}});
    auto at = menu.begin();
    for (; at != menu.end(); ++at)
        if (at->text == "&Model") break;
    menu.insert(at, quantal);
    Resources::RegisterMenu(shell.resultsTemplate, std::move(menu));
}
