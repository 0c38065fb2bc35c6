#pragma once
// What each model brings: its data class, its views, what its data does
// through the window system, what its engine shows or draws through it, and
// what the shell shows of it. The application reaches the models only by
// model number, through the one record each model registers
// (models/ModelRegistration.cpp), and names no model itself.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/VoltarisData.h"
#include "platform/ui/DocView.h"

// The model's button in the start-up chooser; its letter is the model's key.
struct ChooserButton {
    int id = 0; // 0: no button
    UINT bitmap = 0;
    // The name its picture shows after the key.
    const char* picture = "";
    const char* tip = "";
};

// What the shell shows of a model.
struct ModelShell {
    // The document templates (resource ids) of its panes; 0: no such pane.
    UINT resultsTemplate = 0;
    UINT setupTemplate = 0;
    UINT synapseTemplate = 0; // the third pane
    // What the main window's title says of it, between "Voltaris" and the
    // document's title.
    const char* titlePhrase = "";
    // The first line of its parameter summary ("Model Type: …").
    const char* summaryHeading = "";
    // File > Open legacy file's filter and extension; null: no old files.
    const char* legacyFilter = nullptr;
    const char* legacyExt = nullptr;
    // Its key, a digit: the command-line switch that starts it ("/1") and
    // its number key and button letter in the start-up chooser. The chooser
    // and the Model menu list the models in the order of their keys; the
    // first starts when none is chosen. 0: none.
    char key = 0;
    ChooserButton chooser;
    // Its entry in the Model menu; none while menuCommand is 0.
    const char* menuText = "";
    UINT menuCommand = 0;
    // The main frame's toolbar while the model is open.
    UINT toolBar = 110;
    // Its Results view is a sweep display.
    bool sweep = false;
    // Its Results view runs: the idle driver steps it, Run and Clear reach it.
    bool runs = true;
};

using ModelTips = std::vector<std::pair<UINT, std::string>>;

struct ModelClasses {
    std::function<std::unique_ptr<CVoltarisData>()> createData;
    std::function<CView*()> createResults;
    std::function<CView*()> createSetup;
    std::function<CView*()> createSynapse; // the third pane's view
    ModelShell shell;
    // The data class's Hide/Show and Configure View dialogs and old-file
    // reader; registering the record gives them to that class (DataHooksOf).
    const ClassInfo* dataClass = nullptr;
    DataHooks dataHooks;
    // Connects what the model's engine tells the user or draws to the window
    // system; registering the record calls it.
    void (*connectEngine)() = nullptr;
    // Puts the model panes' own menus and strings over the shell's menus for
    // its panes, which registering the record puts in first (a sweep
    // display's for a sweep Results pane, the model-pane menu for the
    // others); safe to call again.
    void (*registerResources)(const ModelShell& shell) = nullptr;
    // The tips of its forms' controls, by control id: the string table holds
    // them while the model is open (ShowTipsOf), as other models' controls
    // have the same ids.
    ModelTips (*tips)() = nullptr;
    // Register the model's dialog templates (FormTemplates.h).
    std::vector<void (*)()> registerForms;
};

// Makes the record the model's: connects its engine and data hooks,
// registers its panes' menus, resources, chooser picture and dialog
// templates, and puts the models' entries in every Model menu. Registering
// a model again replaces its record and piles nothing up.
void RegisterModelClasses(int nModel, ModelClasses classes);
// The registered classes (empty functions when nothing was registered).
const ModelClasses& GetModelClasses(int nModel);
// The models that have a key, in the order of their keys.
std::vector<int> ModelsInKeyOrder();
// The model whose key it is; -1: none.
int ModelOfKey(char key);
// The model that starts when none is chosen: the first in key order.
int DefaultModel();
// Puts the model's tips in the string table and takes the other models'
// out, as the model's panes open.
void ShowTipsOf(int nModel);
