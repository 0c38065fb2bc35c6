#pragma once
// The progress window of a lookup-table build ("Calculating Lookup
// Table"): the channel's name, the percentage done and Cancel, which only
// clears the continue flag that the build looks at. A table build opens it
// through the channels' hooks (ChannelHooks.h).

#include <QString>

#include "platform/ui/Dialog.h"

class QLabel;

class CLookupTableDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 9101, IDC_LT_NAME = 1500, IDC_LT_PERCENT = 1501 };

    explicit CLookupTableDlg(const QString& channelName, QWidget* pParent = nullptr);
    void SetPercent(int nPercent);
    QString PercentText() const;
    void OnCancel() override { m_bContinue = FALSE; }
    void OnOK() override {}

    BOOL m_bContinue = TRUE;

private:
    QLabel* m_pPercent = nullptr;
};

// Registers the dialog templates of LookupTableDlg.cpp (FormTemplates.h).
void RegisterLookupTableDlgForms();
