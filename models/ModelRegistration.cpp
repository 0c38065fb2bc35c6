/*
 * Describes the six models to the rest of the program and registers them, together with the dialog
 * forms they share. The Model template turns a model's classes into factories and its dialog and
 * old-file functions into hooks, while a Parts value adds the shell description, the setup
 * functions and the list of form registrations. RegisterModels passes each finished record on
 * under its model id. No data or view object is made here; that happens when a stored factory is
 * called.
 */
#include "models/ModelRegistration.h"

#include <type_traits>

#include "app/ModelRegistry.h"
#include "app/VoltarisDoc.h"
#include "channels/ChannelHooks.h"
#include "channels/LookupTableDlg.h"
#include "framework/ConfigDialogs.h"
#include "framework/Dib.h"
#include "framework/ParameterDialogs.h"
#include "framework/PrintOptionsDlg.h"
#include "models/cable/CableData.h"
#include "models/cable/CableDialogs.h"
#include "models/cable/CableLegacy.h"
#include "models/cable/CableResources.h"
#include "models/cable/CableResultsDialogs.h"
#include "models/cable/ResultsCable.h"
#include "models/cable/SetupCable.h"
#include "models/goldman/GoldmanData.h"
#include "models/goldman/GoldmanDialogs.h"
#include "models/goldman/GoldmanResources.h"
#include "models/goldman/ResultsGoldman.h"
#include "models/goldman/SetupGoldman.h"
#include "models/hh/ChannelDlg.h"
#include "models/hh/HHData.h"
#include "models/hh/HHDialogs.h"
#include "models/hh/HHHideShow.h"
#include "models/hh/HHLegacy.h"
#include "models/hh/ResultsHH.h"
#include "models/hh/SetupHH.h"
#include "models/network/ComponentPalette.h"
#include "models/network/NetworkData.h"
#include "models/network/NetworkDialogs.h"
#include "models/network/NetworkHooks.h"
#include "models/network/NetworkLegacy.h"
#include "models/network/NetworkResources.h"
#include "models/network/ResultsNetwork.h"
#include "models/network/SetupNetwork.h"
#include "models/neuron/ChannelKineticsDlg.h"
#include "models/neuron/HideShowNeuron.h"
#include "models/neuron/NeuronData.h"
#include "models/neuron/NeuronDialogs.h"
#include "models/neuron/NeuronResources.h"
#include "models/neuron/NeuronTraceSetupDlg.h"
#include "models/neuron/ResultsNeuron.h"
#include "models/neuron/SetupNeuron.h"
#include "models/neuron/SynapseView.h"
#include "models/patch/PatchData.h"
#include "models/patch/PatchDataDialogs.h"
#include "models/patch/PatchDialogs.h"
#include "models/patch/PatchResources.h"
#include "models/patch/ResultsPatch.h"
#include "models/patch/SetupPatch.h"
#include "models/patch/SojournAnalysisDlg.h"
#include "scope/MeasureDlg.h"

namespace {
// A model's record: its data class with its Setup and Results views (and
// synapse view), what the shell shows of it, and the data's Hide/Show
// dialog, Configure View dialog and old-file reader (each null where the
// model has none; see framework/ParameterDialogs.h).
template <class Data, class Setup, class Results, class Synapse = void> struct Model {
    // What the record takes besides its classes and dialogs.
    struct Parts {
        // RegisterModels fills these fields by position, so their order matters. A function in the
        // wrong place does not compile, as the pointer types differ, but a misplaced nullptr does:
        // count the nulls when adding a field or a model.
        ModelShell shell;
        void (*connectEngine)() = nullptr;
        void (*registerResources)(const ModelShell&) = nullptr;
        ModelTips (*tips)() = nullptr;
        // Functions to be called, not results: listing a form registration here does not run it.
        std::vector<void (*)()> registerForms;
    };
    // The three arguments are compile-time constants of whatever type is given: a free function, a
    // pointer to a member function such as &CPatchData::ReadLegacyParameters, or nullptr. Each
    // hook is therefore its own instantiation for the data class and function, and needs no state
    // at run time.
    template <auto HideShow, auto Configure, auto Read> static ModelClasses With(Parts parts) {
        ModelClasses c;
        // Each call makes a new object. The data come back in a unique_ptr, the views below as
        // plain pointers that the record does not keep track of.
        c.createData = [] { return std::make_unique<Data>(); };
        // The stated return type makes the lambda yield the common base CView* instead of a
        // pointer to the model's own view class.
        c.createSetup = []() -> CView* { return new Setup; };
        c.createResults = []() -> CView* { return new Results; };
        // The branch must be dropped at compile time, since new Synapse is ill-formed when Synapse
        // is void. Only the Neuron alias names a synapse view; for the others createSynapse keeps
        // its default.
        if constexpr (!std::is_void_v<Synapse>)
            c.createSynapse = []() -> CView* { return new Synapse; };
        c.shell = parts.shell;
        c.dataClass = &Data::classInfo;
        // The test is on the type, not the value: passing nullptr makes decltype(HideShow)
        // std::nullptr_t, and OpenHideShow is then never instantiated with it. The two hooks below
        // work the same way, and a skipped hook keeps the default from ModelClasses.
        if constexpr (!std::is_null_pointer_v<decltype(HideShow)>)
            c.dataHooks.hideShowParameters = &OpenHideShow<Data, HideShow>;
        if constexpr (!std::is_null_pointer_v<decltype(Configure)>)
            c.dataHooks.configureView = &OpenConfigureView<Data, Configure>;
        // A reader goes with legacyFilter and legacyExt in the model's shell: the five models that
        // pass one set both, and Goldman has none of the three. Keep them together when old-file
        // support is added to a model or taken away.
        if constexpr (!std::is_null_pointer_v<decltype(Read)>)
            c.dataHooks.readLegacyFile = &ReadLegacyAs<Data, Read>;
        c.connectEngine = parts.connectEngine;
        c.registerResources = parts.registerResources;
        c.tips = parts.tips;
        // Parts came in by value, so its list can be moved out; parts.registerForms must not be
        // used after this.
        c.registerForms = std::move(parts.registerForms);
        return c;
    }
};

// The sweep models' data keep the Results picture of an ended run as a CDib.
const CScopeData::PictureClass kPicture = {
    []() -> CDib* { return new CDib; }, [](CDib* pPicture) { delete pPicture; },
    [](CDib& picture, CArchive& ar) { picture.Serialize(ar); }};

using HH = Model<CHHData, CSetupHH, CResultsHH>;
using Patch = Model<CPatchData, CSetupPatch, CResultsPatch>;
using Cable = Model<CCableData, CSetupCable, CResultsCable>;
using Network = Model<CNetworkData, CSetupNetwork, CResultsNetwork>;
using Goldman = Model<CGoldmanData, CSetupGoldman, CResultsGoldman>;
using Neuron = Model<CNeuronData, CSetupNeuron, CResultsNeuron, CNeuronSynapseView>;

// What the shell shows of each model: its panes' templates, its words in the
// title, chooser, Model menu and summary, its key, its old files, its
// toolbar and runs.
const ModelShell kHHShell = {.resultsTemplate = 114,
                             .setupTemplate = 112,
                             .titlePhrase = " Hodgkin-Huxley model - ",
                             .summaryHeading = "Model Type: Hodgkin-Huxley",
                             .legacyFilter = "Hodgkin-Huxley (*.hh)|*.hh||",
                             .legacyExt = "hh",
                             .key = '1',
                             .chooser = {1003, 285, "Hodgkin-Huxley", "Start HH Model"},
                             .menuText = "Hodgkin-Huxley",
                             .menuCommand = ID_MODEL_HH,
                             .sweep = true};
// The first two chooser numbers rise with the key: '3' goes with 1005 and 287 here, '4' with 1006
// and 288 for the cable. No two shells share a key, a chooser number or a menu command, and a new
// model needs its own. The sweep flag is not set, so it keeps the default of ModelShell.
const ModelShell kPatchShell = {
    .resultsTemplate = 118,
    .setupTemplate = 116,
    .titlePhrase = " Membrane patch model - ",
    .summaryHeading = "Model Type: Membrane Patch",
    .legacyFilter = "Patch (*.ptc)|*.ptc||",
    .legacyExt = "ptc",
    .key = '3',
    .chooser = {1005, 287, "Membrane patch", "Start Membrane patch Model"},
    .menuText = "Membrane patch",
    .menuCommand = ID_MODEL_PATCH};
// The two pane templates follow no common order: Results is 166 and Setup 167 here, but 169 and
// 168 for the network. The wording is split as well: title and file filter say Cable, while
// summary, chooser and menu say Passive conduction.
const ModelShell kCableShell = {
    .resultsTemplate = 166,
    .setupTemplate = 167,
    .titlePhrase = " Cable model - ",
    .summaryHeading = "Model Type: Passive Conduction",
    .legacyFilter = "Cable (*.cab)|*.cab||",
    .legacyExt = "cab",
    .key = '4',
    .chooser = {1006, 288, "Passive conduction", "Start Passive conduction Model"},
    .menuText = "Passive conduction",
    .menuCommand = ID_MODEL_CABLE,
    .sweep = true};
// The filter is a label and a pattern separated by bars and closed by two of them. The extension
// stands in it twice and again in legacyExt, so a change has to reach all three places.
const ModelShell kNetworkShell = {.resultsTemplate = 169,
                                  .setupTemplate = 168,
                                  .titlePhrase = " Network model - ",
                                  .summaryHeading = "Model Type: Network",
                                  .legacyFilter = "Network (*.ntw)|*.ntw||",
                                  .legacyExt = "ntw",
                                  .key = '5',
                                  .chooser = {1007, 289, "Network", "Start Network Model"},
                                  .menuText = "Network",
                                  .menuCommand = ID_MODEL_NETWORK,
                                  .sweep = true};
// The Goldman Results view is a graph of the data: nothing runs.
const ModelShell kGoldmanShell = {.resultsTemplate = 215,
                                  .setupTemplate = 216,
                                  .titlePhrase = " Goldman model - ",
                                  .summaryHeading = "Model Type: Goldman",
                                  .key = '2',
                                  .chooser = {1004, 286, "Goldman", "Start Goldman Model"},
                                  .menuText = "Goldman",
                                  .menuCommand = ID_MODEL_GOLDMAN,
                                  .runs = false};
// The only shell with a synapse template and a tool bar. The template belongs to the fourth class
// argument of the Neuron alias; one is of no use without the other. Designated initialisers must
// keep the order in which ModelShell declares its members, here as in the other shells.
const ModelShell kNeuronShell = {
    .resultsTemplate = 217,
    .setupTemplate = 218,
    .synapseTemplate = 232,
    .titlePhrase = " Nerve-cell/Synapse model - ",
    .summaryHeading = "Model Type: Nerve-cell/Synapse",
    .legacyFilter = "Neuron (*.nrn)|*.nrn||",
    .legacyExt = "nrn",
    .key = '6',
    .chooser = {1008, 290, "Nerve-cell/Synapse", "Start Nerve-cell/Synapse Model"},
    .menuText = "Nerve-cell/synapse",
    .menuCommand = ID_MODEL_NEURON,
    .toolBar = 240,
    .sweep = true};
} // namespace

// Each call below names the model three times over: by id, by alias and by shell. The shells all
// have one type, so a record paired with another model's id or shell would still compile.
void RegisterModels() {
    // What the models' dialogs share: the views' configuration and print
    // dialogs, Measure and the channel dialogs.
    RegisterConfigDialogsForms();
    RegisterPrintOptionsDlgForms();
    RegisterMeasureDlgForms();
    RegisterLookupTableDlgForms();
    // Set before the first record is registered, so that the functions for making, deleting and
    // serialising a picture are in place before a registered factory can create scope data.
    CScopeData::SetPictureClass(kPicture);
    // The braces fill Parts in order: shell, engine connection, resources, tips, forms. The two
    // nulls say that this model has no engine to connect and no resources to register. SetupHHTips
    // is passed as a function and not called here.
    RegisterModelClasses(
        MODEL_HH,
        HH::With<RunHideShowHHDialog, RunHHConfigDialog, ReadHHLegacyFile>(
            {kHHShell,
             nullptr,
             nullptr,
             SetupHHTips,
             {RegisterHHHideShowForms, RegisterHHDialogsForms, RegisterChannelDlgForms}}));
    // The reader is a member function of the data class, as for the nerve-cell model, so it needs
    // the & and the class name; the free functions of the other models are given by name alone.
    RegisterModelClasses(MODEL_PATCH,
                         Patch::With<RunPatchHideShowDialog, RunPatchSetupDisplayDialog,
                                     &CPatchData::ReadLegacyParameters>(
                             {kPatchShell,
                              nullptr,
                              RegisterPatchResources,
                              SetupPatchTips,
                              {RegisterPatchDialogsForms, RegisterSetupPatchForms,
                               RegisterPatchDataDialogsForms, RegisterSojournAnalysisDlgForms}}));
    // OK and Cancel of the cable's configuration dialog alike mark the document modified.
    RegisterModelClasses(
        MODEL_CABLE, Cable::With<RunCableHideShowDialog, RunCableConfigDialog, ReadCableLegacyFile>(
                         {kCableShell,
                          nullptr,
                          RegisterCableResources,
                          SetupCableTips,
                          {RegisterCableDialogsForms, RegisterCableResultsDialogsForms}}));
    // The null template argument leaves configureView unset, while the null among the Parts stands
    // for the tips. ConnectNetworkHooks fills the engine place; only this model and the nerve-cell
    // model use it.
    RegisterModelClasses(
        MODEL_NETWORK, Network::With<RunHideShowNetworkDialog, nullptr, ReadNetworkLegacyFile>(
                           {kNetworkShell,
                            ConnectNetworkHooks,
                            RegisterNetworkResources,
                            nullptr,
                            {RegisterNeuronPropertiesDialogForms, RegisterConnexionDialogForms,
                             RegisterSynapseTypeDialogsForms, RegisterNetworkDataDialogsForms,
                             RegisterComponentPaletteForms, RegisterResultsNetworkDialogsForms}}));
    // The Goldman data open their Hide/Show dialog themselves and read no old files.
    RegisterModelClasses(MODEL_GOLDMAN,
                         Goldman::With<nullptr, nullptr, nullptr>({kGoldmanShell,
                                                                   nullptr,
                                                                   RegisterGoldmanResources,
                                                                   nullptr,
                                                                   {RegisterGoldmanDialogsForms}}));
    // The nerve-cell's channels (channels/) report through the channels' hooks.
    RegisterModelClasses(
        MODEL_NEURON,
        Neuron::With<RunHideShowNeuronDialog, nullptr, &CNeuronData::ReadLegacyParameters>(
            {kNeuronShell,
             ConnectChannelHooks,
             RegisterNeuronResources,
             nullptr,
             {RegisterHideShowNeuronForms, RegisterNeuronDialogsForms, RegisterSynapseViewForms,
              RegisterNeuronTraceSetupDlgForms, RegisterChannelKineticsDlgForms}}));
}
