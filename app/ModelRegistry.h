#pragma once
// What each model brings: its data class and its views. The models register
// themselves; the application reaches them only by model number.

#include <functional>
#include <memory>

#include "platform/ui/DocView.h"

class CVoltarisData;

struct ModelClasses {
    std::function<std::unique_ptr<CVoltarisData>()> createData;
    std::function<CView*()> createResults;
    std::function<CView*()> createSetup;
    std::function<CView*()> createSynapse; // nerve-cell model only
};

void RegisterModelClasses(int nModel, ModelClasses classes);
// The registered classes (empty functions when nothing was registered).
const ModelClasses& GetModelClasses(int nModel);
