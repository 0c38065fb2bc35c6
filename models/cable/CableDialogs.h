#pragma once
// The cable data's dialogs behind plain functions: the configuration
// password, the Hide/Show Parameters dialog and the Configure Setup View
// dialog. The data reaches them through its DataHooks, set in CableDialogs.cpp.

class CCableData;
class CVoltarisDoc;

// Control ids of the Hide/Show Parameters dialog (template 176).
enum CableHideShowControl {
    IDC_CHS_DIAMETER = 1050,
    IDC_CHS_RI,
    IDC_CHS_RM,
    IDC_CHS_CM,
    IDC_CHS_INPUT_RESISTANCE,
    IDC_CHS_TIME_CONSTANT,
    IDC_CHS_SPACE_CONSTANT,
    IDC_CHS_TRACE_IDS,
    IDC_CHS_DISPLAY_MODES,
    IDC_CHS_ANNOTATIONS,
    IDC_CHS_DATUM_LINES,
};

// Fills the Hide/Show dialog from the data and runs it; on OK the checks are
// copied back and true returned. Cancel changes nothing.
bool RunCableHideShowDialog(CCableData& data);

// The Configure Setup View dialog on the three group flags. Any ending
// copies its checks back (unchanged after Cancel) and answers true; false
// when the data was replaced meanwhile (nothing copied).
bool RunCableConfigDialog(CCableData& data);

// Registers the dialog templates of CableDialogs.cpp (FormTemplates.h).
void RegisterCableDialogsForms();
