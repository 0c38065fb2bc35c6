#include "app/ModelRegistry.h"

#include "app/VoltarisData.h"
#include "app/VoltarisDoc.h"

namespace {
ModelClasses g_models[kModelCount];
ModelClasses g_none;
} // namespace

void RegisterModelClasses(int nModel, ModelClasses classes) {
    if (nModel < 0 || nModel >= kModelCount) return;
    if (classes.dataClass) DataHooksOf(classes.dataClass) = classes.dataHooks;
    if (classes.connectEngine) classes.connectEngine();
    if (classes.registerResources) classes.registerResources();
    for (void (*registerForms)() : classes.registerForms)
        registerForms();
    g_models[nModel] = std::move(classes);
}

const ModelClasses& GetModelClasses(int nModel) {
    return nModel >= 0 && nModel < kModelCount ? g_models[nModel] : g_none;
}

std::unique_ptr<CVoltarisData> MakeModelData(int nModel) {
    if (nModel < 0 || nModel >= kModelCount) return nullptr;
    const ModelClasses& m = g_models[nModel];
    return m.createData ? m.createData() : std::make_unique<CVoltarisData>();
}
