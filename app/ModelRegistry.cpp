/*
 * Keeps one record per model number in a fixed table and wires each model into the shell as it
 * registers. Registration puts default pane menus in first, lets the model replace them, and
 * rebuilds the Model menu entries last, so that a newcomer also appears in the menus of the models
 * before it. The lookups read the same table.
 */
#include "app/ModelRegistry.h"

#include <algorithm>
#include <string>

#include "app/CommandIds.h"
#include "app/VoltarisData.h"
#include "app/VoltarisDoc.h"
#include "platform/ui/Resources.h"
#include "resources/Pictures.h"
#include "resources/ShellResources.h"

namespace {
ModelClasses g_models[kModelCount];
// Lets GetModelClasses return a reference even for a number outside the table.
const ModelClasses g_none{};

// The shell's menus for the model's panes, before the model puts its own in.
void RegisterPaneMenus(const ModelShell& shell) {
    for (UINT id : {shell.setupTemplate, shell.synapseTemplate})
        if (id) Resources::RegisterMenu(id, ShellMenus::ModelPaneMenu());
    if (shell.resultsTemplate)
        Resources::RegisterMenu(shell.resultsTemplate, shell.sweep ? ShellMenus::SweepResultsMenu()
                                                                   : ShellMenus::ModelPaneMenu());
}

// Every menu's Model menu: the models' entries in the order of their keys.
void FillModelMenus() {
    std::vector<MenuItem> entries;
    for (int model : ModelsInKeyOrder())
        if (const ModelShell& shell = g_models[model].shell; shell.menuCommand)
            entries.push_back({shell.menuText, shell.menuCommand, {}});
    std::vector<UINT> menus = {IDR_NOTES, IDR_HTML};
    for (const ModelClasses& m : g_models)
        for (UINT id : {m.shell.resultsTemplate, m.shell.setupTemplate, m.shell.synapseTemplate})
            if (id) menus.push_back(id);
    for (UINT id : menus)
        if (const MenuResource* registered = Resources::FindMenu(id)) {
            // The registered menu is const, so a copy is changed, and put back if SetModelEntries
            // reports success.
            MenuResource menu = *registered;
            if (ShellMenus::SetModelEntries(menu, entries))
                Resources::RegisterMenu(id, std::move(menu));
        }
}
} // namespace

void RegisterModelClasses(int nModel, ModelClasses classes) {
    if (nModel < 0 || nModel >= kModelCount) return;
    if (classes.dataClass) DataHooksOf(classes.dataClass) = classes.dataHooks;
    if (classes.connectEngine) classes.connectEngine();
    RegisterPaneMenus(classes.shell);
    if (classes.registerResources) classes.registerResources(classes.shell);
    if (const ModelShell& shell = classes.shell; shell.chooser.bitmap)
        Pictures::RegisterModelButton(shell.chooser.bitmap, shell.key, shell.chooser.picture);
    for (void (*registerForms)() : classes.registerForms)
        registerForms();
    // The steps above still read classes, so the move waits until here; FillModelMenus reads the
    // table, so it has to follow.
    g_models[nModel] = std::move(classes);
    FillModelMenus();
}

const ModelClasses& GetModelClasses(int nModel) {
    return nModel >= 0 && nModel < kModelCount ? g_models[nModel] : g_none;
}

std::vector<int> ModelsInKeyOrder() {
    std::vector<int> models;
    for (int model = 0; model < kModelCount; ++model)
        if (g_models[model].shell.key) models.push_back(model);
    // A stable sort keeps models with equal keys in number order: keys 2, 1, 2 for models 0, 1, 2
    // give 1, 0, 2.
    std::stable_sort(models.begin(), models.end(),
                     [](int a, int b) { return g_models[a].shell.key < g_models[b].shell.key; });
    return models;
}

int ModelOfKey(char key) {
    // Key 0 means none; without the test it would match the first model that has no key.
    for (int model = 0; model < kModelCount; ++model)
        if (key && g_models[model].shell.key == key) return model;
    return -1;
}

int DefaultModel() {
    const std::vector<int> models = ModelsInKeyOrder();
    return models.empty() ? 0 : models.front();
}

void ShowTipsOf(int nModel) {
    // Out only what a model put in: a string of the same id that is no tip stays.
    for (int model = 0; model < kModelCount; ++model)
        if (model != nModel && g_models[model].tips)
            for (const auto& [id, text] : g_models[model].tips())
                if (Resources::LoadString(id) == text) Resources::RegisterString(id, {});
    // This has to follow the removal: where two models share an id and its text, the other order
    // would blank this model's tip.
    if (const ModelClasses& m = GetModelClasses(nModel); m.tips)
        for (const auto& [id, text] : m.tips())
            Resources::RegisterString(id, text);
}

std::unique_ptr<CVoltarisData> MakeModelData(int nModel) {
    if (nModel < 0 || nModel >= kModelCount) return nullptr;
    const ModelClasses& m = g_models[nModel];
    // A number in range without a factory still gets plain base-class data; one out of range gets
    // null above.
    return m.createData ? m.createData() : std::make_unique<CVoltarisData>();
}
