#pragma once
// The Print options dialog: the printed picture placed and sized on a
// miniature page, picture or text for Setup views, colour or black and
// white for Results views, and printing from the dialog.

#include <QRect>

#include "platform/core/Geometry.h"
#include "platform/ui/Dialog.h"

class QPrinter;

class CPrintOptionsDlg : public CDialog {
    Q_OBJECT
public:
    explicit CPrintOptionsDlg(QWidget* pParent = nullptr);
    ~CPrintOptionsDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Set by the opener before DoModal, read after OK.
    Wnd* m_pView = nullptr;
    CRect m_rcView;
    int m_bResultsView = 0;
    int m_nPictureHeight = 0;
    int m_nLeftMargin = 0;
    int m_nTopMargin = 0;
    int m_nColour = 0;
    int m_nPrintAsText = 0;

    // The miniature page and the image rectangle on it (dialog pixels).
    QRect PageRect() const { return m_rcPage; }
    QRect ImageRect() const { return m_rcImage; }
    int Margin() const { return m_nMargin; }

private:
    QRect m_rcPage;
    QRect m_rcImage;
    int m_nMargin = 0;
};
