#pragma once
// The Goldman data's dialogs: the control ids of the Hide/Show Parameters
// dialog. The plain functions the data calls its dialogs and messages through
// are declared with the data.

// Control ids of the Hide/Show Parameters dialog.
constexpr int IDD_GOLDMAN_HIDESHOW = 219;
constexpr int IDC_GHS_ANNOTATIONS = 1054, IDC_GHS_NA_IN = 1375, IDC_GHS_NA_OUT = 1376,
              IDC_GHS_P_NA = 1377, IDC_GHS_K_IN = 1378, IDC_GHS_CL_IN = 1379, IDC_GHS_K_OUT = 1380,
              IDC_GHS_CL_OUT = 1381, IDC_GHS_P_K = 1382, IDC_GHS_P_CL = 1383, IDC_GHS_VM = 1384,
              IDC_GHS_E_NA = 1385, IDC_GHS_E_K = 1386, IDC_GHS_E_CL = 1387,
              IDC_GHS_TEMPERATURE = 1305;

// Registers the dialog templates of GoldmanDialogs.cpp (FormTemplates.h).
void RegisterGoldmanDialogsForms();
