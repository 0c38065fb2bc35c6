#pragma once
// What each model brings: its data class, its views, what its data does
// through the window system and what its engine shows or draws through it.
// The application reaches the models only by model number, through the one
// record each model registers (models/ModelRegistration.cpp).

#include <functional>
#include <memory>

#include "app/VoltarisData.h"
#include "platform/ui/DocView.h"

struct ModelClasses {
    std::function<std::unique_ptr<CVoltarisData>()> createData;
    std::function<CView*()> createResults;
    std::function<CView*()> createSetup;
    std::function<CView*()> createSynapse; // nerve-cell model only
    // The data class's Hide/Show and Configure View dialogs and old-file
    // reader; registering the record gives them to that class (DataUiOf).
    const ClassInfo* dataClass = nullptr;
    DataUi dataUi;
    // Connects what the model's engine tells the user or draws to the window
    // system; RegisterModels calls it.
    void (*connectEngine)() = nullptr;
};

void RegisterModelClasses(int nModel, ModelClasses classes);
// The registered classes (empty functions when nothing was registered).
const ModelClasses& GetModelClasses(int nModel);
