#pragma once
// Command ids of the menus, toolbars and context menus, the models' among
// them: the menus (resources/ShellResources.cpp) name each by its number.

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
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_FILE_PRINT = 57607;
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
constexpr UINT ID_FILE_LINK_HTML = 32891;

// The HTML pane's commands.
constexpr UINT ID_GO_BACK = 32919;
constexpr UINT ID_GO_FORWARD = 32920;
constexpr UINT ID_GO_START_PAGE = 32921;
constexpr UINT ID_VIEW_STOP = 32778;
constexpr UINT ID_VIEW_REFRESH = 32890;
constexpr UINT ID_VIEW_FONTS_LARGEST = 32782;
constexpr UINT ID_VIEW_FONTS_LARGE = 32915;
constexpr UINT ID_VIEW_FONTS_MEDIUM = 32916;
constexpr UINT ID_VIEW_FONTS_SMALL = 32917;
constexpr UINT ID_VIEW_FONTS_SMALLEST = 32918;

constexpr UINT ID_FILE_CHECK_BEFORE_CLOSE = 32834;
constexpr UINT ID_FILE_OPEN_LEGACY = 32923;
constexpr UINT ID_VIEW_SET_PASSWORD = 32808;

// Menu and template resource ids.
constexpr UINT IDR_NOTES = 129;
constexpr UINT IDR_HTML = 214;

// The models' own commands: their menus, toolbars and context menus.
constexpr UINT ID_CABLE_MODE_TIME = 32884;
constexpr UINT ID_CABLE_MODE_DIST = 32885;

// The nerve-cell Setup view's menus and the Results view's quantal content.
constexpr UINT ID_NS_CHANNEL_ADD = 32896;
constexpr UINT ID_NS_CHANNEL_DEL = 32897;
constexpr UINT ID_NS_CHANNEL_PROPS = 32898;
constexpr UINT ID_NS_CHANNEL_LOAD = 32769;
constexpr UINT ID_NS_CHANNEL_SAVE = 32902;
constexpr UINT ID_NS_DRUGS_DEFINE = 32800;
constexpr UINT ID_NR_QUANTAL_A = 32904; // to 32908 for E

// The patch Results view's Data menu (the sojourn analyses also open on a
// double click on their histogram).
constexpr UINT ID_DATA_SAVE_TIMES = 32846;
constexpr UINT ID_DATA_VIEW = 32822;
constexpr UINT ID_DATA_SUMMARY = 32840;
constexpr UINT ID_DATA_OPEN_TIME_ANALYSIS = 32932;
constexpr UINT ID_DATA_CLOSED_TIME_ANALYSIS = 32933;
constexpr UINT ID_DATA_BURST_ANALYSIS = 32934;

// The network Results and Setup views.
constexpr UINT ID_NET_MODE_TIME = 32877, ID_NET_MODE_SPIKES = 32878, ID_NET_MODE_NEURON = 32879,
               ID_NET_SHOW_THRESHOLDS = 32894, ID_NET_RETAIN = 32914, ID_NET_RESET_HEBB = 32903,
               ID_NET_LIST_HEBB = 32882, ID_NET_RANDOMIZE = 32886, ID_NET_USE_CRITICAL = 32887,
               ID_NET_SET_CRITICAL = 32880, ID_NET_FREEZE = 32899;
constexpr UINT ID_NEURON_ADD = 33101, ID_NEURON_MULTIADD = 33102, ID_NEURON_DEL = 33103,
               ID_NEURON_DELALL = 33104, ID_NEURON_PROPS = 33105, ID_NEURON_TONIC = 33106,
               ID_NEURON_ZAP = 33107, ID_NEURON_UNZAP = 33108, ID_CX_ADD = 33111,
               ID_CX_MULTIADD = 33112, ID_CX_DEL = 33113, ID_CX_DELALL = 33114, ID_CX_PROPS = 33115,
               ID_SYN_SPIKING = 33121, ID_SYN_NONSPIKING = 33122, ID_SYN_ELECTRICAL = 33123,
               ID_DRUGS_DEFINE = 33131, ID_BACKGROUND_LOAD = 33141, ID_BACKGROUND_DEL = 33142,
               ID_ARRANGE = 33143, ID_SHOW_PALETTE = 33144, ID_IDS_NEURON_ID = 33151,
               ID_IDS_NEURON_POT = 33152, ID_IDS_SYN_ID = 33153, ID_IDS_SYN_COND = 33154,
               ID_IDS_DESCRIPTION = 33155, ID_IDS_COLOUR_MAP = 33156, ID_CTX_DELETE = 33161,
               ID_CTX_PROPS = 33162, ID_CTX_TO_PALETTE = 33163, ID_CX_ADD_QUIET = 33164;
