#pragma once
// The cable data's dialogs: the control ids of the Hide/Show Parameters
// dialog. The plain functions the data calls them through (the configuration
// password, Hide/Show, Configure Setup View) are declared with the data.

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
