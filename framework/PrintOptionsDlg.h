#pragma once
// The Print options dialog: the printed picture placed and sized on a
// miniature page, picture or text for Setup views, colour or black and
// white for Results views, and printing from the dialog.

#include <QRect>
#include <functional>
#include <memory>

#include "platform/core/Geometry.h"
#include "platform/ui/Dialog.h"

class CDC;
class QLineEdit;
class QPrinter;
class QRadioButton;

class CPrintOptionsDlg : public CDialog {
    Q_OBJECT
public:
    explicit CPrintOptionsDlg(QWidget* pParent = nullptr);
    ~CPrintOptionsDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Reads the controls and checks that the picture stays on the page.
    void OnOK() override;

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
    QRect PageRect() const { return ToQRect(m_rcPage); }
    QRect ImageRect() const { return ToQRect(m_tracker.rect); }
    int Margin() const { return m_nMargin; }

    // The printer whose settings the page shows: the application's printer,
    // which Printer setup changes and File > Print prints on.
    QPrinter* Printer() const { return m_printer; }

    // Printer setup: shows the page-setup dialog on the printer and returns
    // whether it was accepted. A test installs a hook that changes the
    // printer itself; null restores the real dialog. Returns the previous.
    using PrinterSetupHook = std::function<bool(QPrinter* printer, QWidget* parent)>;
    static PrinterSetupHook SetPrinterSetupHook(PrinterSetupHook hook);

    // The Windows paper-size code of a page size (0 when it has none here),
    // and the width-to-height ratio the miniature page is drawn with.
    static int PaperCodeOf(const QPrinter& printer);
    static double PaperRatio(int nPaperCode, const QPrinter& printer);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A rectangle with four corner handles (drawn inside it) that is moved,
    // or resized from a corner with the view's aspect kept, inside a bound.
    struct Tracker {
        enum Hit { None, Inside, TopLeft, TopRight, BottomRight, BottomLeft };
        CRect rect;
        CRect bound;
        CSize minSize;
        int viewWidth = 1, viewHeight = 1;

        int WidthFor(int height) const;
        Hit HitTest(CPoint pt) const;
        // The rectangle after dragging `hit` of `start` by the mouse from `from` to `to`.
        CRect Dragged(Hit hit, const CRect& start, CPoint from, CPoint to) const;
        void Draw(CDC* dc) const;
    };
    enum { kPageLeft = 30, kPageTop = 30, kHandle = 6 };

    static QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

    void ReadPrinterSettings();
    void ComputePage();
    void LayoutControls();
    int PageScale() const; // S: the page height the percentages of height refer to
    CRect ImageFromPercentages(int height, int left, int top) const;
    bool FitsPrintable(const CRect& r) const;
    // Sets the members to the placement nearest to this one that fits.
    void FitToPage(int height, int left, int top);
    bool TrackerShown() const;
    // Reads the controls and checks the placement; restores the accepted
    // values (with the message) when the placement leaves the printable area.
    bool ReadAndCheck();
    void ShowPercentages();
    void AcceptTrackerRect();
    void OnPrinterSetup();
    void OnPrint();
    void OnPrintAsText(bool asText);

    QPrinter* m_printer; // the application's
    Tracker m_tracker;
    CRect m_rcPrintable;
    double m_dAspect = 1.0;
    int m_nMargin = 0;
    int m_nOrientation = 1; // 1 portrait, 2 landscape
    int m_nPaperSize = 0;
    CRect m_rcPage;

    // The last placement that passed the check, restored after one that fails.
    int m_nAcceptedHeight = 0, m_nAcceptedLeft = 0, m_nAcceptedTop = 0;
    bool m_bChecking = false;
    bool m_bCheckPending = false; // an edit was left; its check has not run yet

    Tracker::Hit m_drag = Tracker::None;
    CPoint m_dragFrom;
    CRect m_dragStart;

    QLineEdit* m_editHeight = nullptr;
    QLineEdit* m_editTop = nullptr;
    QLineEdit* m_editLeft = nullptr;
    QRadioButton* m_radio[4] = {}; // 1005 .. 1008
    QWidget* m_column = nullptr;   // the controls right of the page
};

// Registers the dialog templates of PrintOptionsDlg.cpp (FormTemplates.h).
void RegisterPrintOptionsDlgForms();
