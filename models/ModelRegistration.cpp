#include "models/ModelRegistration.h"

#include <type_traits>

#include "app/ModelRegistry.h"
#include "app/VoltarisDoc.h"
#include "channels/LookupTableDlg.h"
#include "framework/Dib.h"
#include "framework/ParameterDialogs.h"
#include "models/cable/CableData.h"
#include "models/cable/CableDialogs.h"
#include "models/cable/CableLegacy.h"
#include "models/cable/ResultsCable.h"
#include "models/cable/SetupCable.h"
#include "models/goldman/GoldmanData.h"
#include "models/goldman/ResultsGoldman.h"
#include "models/goldman/SetupGoldman.h"
#include "models/hh/HHData.h"
#include "models/hh/HHHideShow.h"
#include "models/hh/HHLegacy.h"
#include "models/hh/ResultsHH.h"
#include "models/hh/SetupHH.h"
#include "models/network/NetworkData.h"
#include "models/network/NetworkDialogs.h"
#include "models/network/NetworkLegacy.h"
#include "models/network/NetworkResources.h"
#include "models/network/ResultsNetwork.h"
#include "models/network/SetupNetwork.h"
#include "models/neuron/HideShowNeuron.h"
#include "models/neuron/NeuronData.h"
#include "models/neuron/ResultsNeuron.h"
#include "models/neuron/SetupNeuron.h"
#include "models/neuron/SynapseView.h"
#include "models/patch/PatchData.h"
#include "models/patch/ResultsPatch.h"
#include "models/patch/SetupPatch.h"

namespace {
// A model's record: its data class with its Setup and Results views (and
// synapse view), and the data's Hide/Show dialog, Configure View dialog and
// old-file reader (each null where the model has none; see
// framework/ParameterDialogs.h).
template <class Data, class Setup, class Results, class Synapse = void> struct Model {
    template <auto HideShow, auto Configure, auto Read>
    static ModelClasses With(void (*connectEngine)() = nullptr) {
        ModelClasses c;
        c.createData = [] { return std::make_unique<Data>(); };
        c.createSetup = []() -> CView* { return new Setup; };
        c.createResults = []() -> CView* { return new Results; };
        if constexpr (!std::is_void_v<Synapse>)
            c.createSynapse = []() -> CView* { return new Synapse; };
        c.dataClass = &Data::classInfo;
        if constexpr (!std::is_null_pointer_v<decltype(HideShow)>)
            c.dataUi.hideShowParameters = &OpenHideShow<Data, HideShow>;
        if constexpr (!std::is_null_pointer_v<decltype(Configure)>)
            c.dataUi.configureView = &OpenConfigureView<Data, Configure>;
        if constexpr (!std::is_null_pointer_v<decltype(Read)>)
            c.dataUi.readLegacyFile = &ReadLegacyAs<Data, Read>;
        c.connectEngine = connectEngine;
        return c;
    }
};

void Register(int nModel, ModelClasses classes) {
    if (classes.connectEngine) classes.connectEngine();
    RegisterModelClasses(nModel, std::move(classes));
}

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
} // namespace

void RegisterModels() {
    CScopeData::SetPictureClass(kPicture);
    RegisterPatchResources();
    RegisterNeuronResources();
    // The HH and nerve-cell engines report through the channels' messages.
    Register(MODEL_HH, HH::With<RunHideShowHHDialog, RunHHConfigDialog, ReadHHLegacyFile>(
                           ConnectChannelMessages));
    Register(MODEL_PATCH, Patch::With<RunPatchHideShowDialog, RunPatchSetupDisplayDialog,
                                      &CPatchData::ReadLegacyParameters>());
    // OK and Cancel of the cable's configuration dialog alike mark the document modified.
    Register(MODEL_CABLE,
             Cable::With<RunCableHideShowDialog, RunCableConfigDialog, ReadCableLegacyFile>());
    Register(MODEL_NETWORK, Network::With<RunHideShowNetworkDialog, nullptr, ReadNetworkLegacyFile>(
                                ConnectNetworkUi));
    // The Goldman data open their Hide/Show dialog themselves and read no old files.
    Register(MODEL_GOLDMAN, Goldman::With<nullptr, nullptr, nullptr>());
    Register(MODEL_NEURON,
             Neuron::With<RunHideShowNeuronDialog, nullptr, &CNeuronData::ReadLegacyParameters>(
                 ConnectChannelMessages));
    RegisterNetworkResources();
}
