#pragma once
// Command ids of the shell's menus and toolbars.

#include "platform/core/Types.h"

constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_SAVE = 57604;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_CONTEXT_HELP = 57669;
constexpr UINT ID_HELP_FINDER = 57667;
constexpr UINT ID_HELP = 57670;
constexpr UINT ID_DEFAULT_HELP = 57671;
constexpr UINT ID_WINDOW_ARRANGE = 57649;
constexpr UINT ID_WINDOW_CASCADE = 57650;
constexpr UINT ID_WINDOW_TILE_HORZ = 57651;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
constexpr UINT ID_VIEW_TOOLBAR = 32930;

constexpr UINT ID_VIEW_NOTES = 32781;
constexpr UINT ID_VIEW_RESULTS = 32780;
constexpr UINT ID_VIEW_SETUP = 32779;
constexpr UINT ID_VIEW_HTML = 32888;
constexpr UINT ID_VIEW_SYNAPSE = 32901;
constexpr UINT ID_WINDOW_RESTORE_LAYOUT = 32931;
constexpr UINT ID_RUN_TUTORIAL = 32883;

constexpr UINT ID_FILE_CHECK_BEFORE_CLOSE = 32834;
constexpr UINT ID_FILE_OPEN_LEGACY = 32923;
constexpr UINT ID_VIEW_SET_PASSWORD = 32808;
constexpr UINT ID_MODEL_HH = 32911;
constexpr UINT ID_MODEL_GOLDMAN = 32895;
constexpr UINT ID_MODEL_PATCH = 32774;
constexpr UINT ID_MODEL_CABLE = 32912;
constexpr UINT ID_MODEL_NETWORK = 32843;
constexpr UINT ID_MODEL_NEURON = 32844;

// Menu and template resource ids.
constexpr UINT IDR_MAINFRAME = 110;
constexpr UINT IDR_NEURON_TOOLBAR = 240;
constexpr UINT IDR_NOTES = 129;
constexpr UINT IDR_HTML = 214;
