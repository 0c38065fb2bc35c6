#pragma once
// The Hodgkin-Huxley data's dialogs behind plain functions: the
// configuration password, the Hide/Show dialog (CHideShowHHDlg) and the Setup
// configuration dialog (CHHConfigDlg). The data reaches them through its
// DataHooks, set in HHHideShow.cpp.

class CHHData;
class CVoltarisDoc;

// Control ids of CHideShowHHDlg ("Hide/Show Parameters and Traces").
constexpr int IDC_HS_PATCH_COUNT = 1601, IDC_HS_K_OUT = 1602, IDC_HS_NA_OUT = 1603,
              IDC_HS_K_IN = 1604, IDC_HS_NA_IN = 1605, IDC_HS_CAPACITANCE = 1606,
              IDC_HS_LEAK = 1607, IDC_HS_MAX_NA = 1608, IDC_HS_MAX_K = 1609, IDC_HS_DRUGS = 1610,
              IDC_HS_TEMPERATURE = 1611, IDC_HS_ANNOTATIONS = 1612, IDC_HS_DATUM_LINES = 1613,
              IDC_HS_TRACE_LABELS = 1614,
              IDC_HS_TRACE = 1620; // + trace, 0 to 14

// Fills CHideShowHHDlg from the data and runs it; on OK the checks are
// copied back and true returned. Cancel changes nothing.
bool RunHideShowHHDialog(CHHData& data);

// CHHConfigDlg on the six Setup configuration values; on OK they are
// stored and true returned. Cancel changes nothing.
bool RunHHConfigDialog(CHHData& data);

// Registers the dialog templates of HHHideShow.cpp (FormTemplates.h).
void RegisterHHHideShowForms();
