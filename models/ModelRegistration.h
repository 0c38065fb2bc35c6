#pragma once
// Gives the application the six models: one record each (app/ModelRegistry.h)
// with its data class, views, panes and what the shell shows of it, the
// data's dialogs and old-file reader, what its engine shows through the
// window system, its menus and its dialog templates; also the templates of
// the dialogs the models share and the class of the sweep models' stored
// picture. Called once as the program starts, after RegisterShellResources
// and RegisterShell; calling it again changes nothing.

#include "platform/core/Types.h"

void RegisterModels();

// The Model menu's command of each model.
constexpr UINT ID_MODEL_HH = 32911;
constexpr UINT ID_MODEL_GOLDMAN = 32895;
constexpr UINT ID_MODEL_PATCH = 32774;
constexpr UINT ID_MODEL_CABLE = 32912;
constexpr UINT ID_MODEL_NETWORK = 32843;
constexpr UINT ID_MODEL_NEURON = 32844;
