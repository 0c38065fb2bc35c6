#pragma once
// The progress window of a lookup-table build ("Calculating Lookup
// Table"): the channel's name, the percentage done and Cancel, which only
// clears the continue flag that the build looks at.
//
// ConnectChannelMessages connects the channels' message seam to the platform:
// messages become message boxes, and a table build opens this window, shows
// the wait cursor and disables the main window for its duration, putting
// both back as they were.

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

void ConnectChannelMessages();
