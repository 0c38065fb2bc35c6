#pragma once
// The Goldman data's dialogs and messages behind plain functions, so that
// the model data calls them without the window system.

class CGoldmanData;

// Control ids of the Hide/Show Parameters dialog.
constexpr int IDD_GOLDMAN_HIDESHOW = 219;
constexpr int IDC_GHS_ANNOTATIONS = 1054;
constexpr int IDC_GHS_NA_IN = 1375;
constexpr int IDC_GHS_NA_OUT = 1376;
constexpr int IDC_GHS_P_NA = 1377;
constexpr int IDC_GHS_K_IN = 1378;
constexpr int IDC_GHS_CL_IN = 1379;
constexpr int IDC_GHS_K_OUT = 1380;
constexpr int IDC_GHS_CL_OUT = 1381;
constexpr int IDC_GHS_P_K = 1382;
constexpr int IDC_GHS_P_CL = 1383;
constexpr int IDC_GHS_VM = 1384;
constexpr int IDC_GHS_E_NA = 1385;
constexpr int IDC_GHS_E_K = 1386;
constexpr int IDC_GHS_E_CL = 1387;
constexpr int IDC_GHS_TEMPERATURE = 1305;

// Fills the Hide/Show dialog from the data and runs it; on OK the checks
// are stored and true returned. Cancel changes nothing.
bool RunHideShowGoldmanDialog(CGoldmanData& data);

// Says that the Setup view's annotations are not saved with the document.
void GoldmanAnnotationsNotSaved();
