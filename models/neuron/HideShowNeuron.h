#pragma once
// "Hide/Show parameters and traces" of the nerve-cell model: the checks are
// the model data's permission flags. Behind a plain function, so that the
// model data calls it without the window system.

#include "platform/ui/Dialog.h"

class CNeuronData;

class CHideShowNeuronDlg : public CDialog {
    Q_OBJECT
public:
    enum {
        IDC_EXISTENCE = 1352,
        IDC_IDENTITY = 1353,
        IDC_PROPERTIES = 1354,
        IDC_DIRECT_BLOCK = 1355,
        IDC_ADD_DEL = 1356,
        IDC_PASSIVE = 1047,
        IDC_INT_CA = 1358,
        IDC_CA_EXT = 1359,
        IDC_SYN_ACTIVITY = 1360,
        IDC_SYN_PROPERTIES = 1361,
        IDC_QUANTAL = 1362,
        IDC_DRUG_IDENTITY = 1201,
        IDC_DRUG_PROPERTIES = 1364,
        IDC_ANNOTATIONS = 1054,
        IDC_DATUM_LINES = 1055,
        IDC_TRACE_IDENTITY = 1365,
        IDC_TRACE_EDIT = 1366
    };
    explicit CHideShowNeuronDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    void LoadFrom(const CNeuronData& d);
    // "show existence" first; the other four channel checks only when it is on.
    void StoreTo(CNeuronData& d) const;

    int m_bExistence = 0, m_bIdentity = 0, m_bProperties = 0, m_bDirectBlock = 0, m_bAddDel = 0;
    int m_bPassive = 0, m_bIntCa = 0, m_bCaExt = 0;
    int m_bSynActivity = 0, m_bSynProperties = 0, m_bQuantal = 0;
    int m_bDrugIdentity = 0, m_bDrugProperties = 0;
    int m_bAnnotations = 0, m_bDatumLines = 0;
    int m_bTraceIdentity = 0, m_bTraceEdit = 0;
};

// Fills the dialog from the data and runs it; on OK the checks are stored
// and true returned. Cancel changes nothing.
bool RunHideShowNeuronDialog(CNeuronData& data);

// Registers the dialog templates of HideShowNeuron.cpp (FormTemplates.h).
void RegisterHideShowNeuronForms();
