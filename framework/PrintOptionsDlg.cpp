/*
 * Lets the user place a view's picture on a miniature page, by typed percentages or by dragging,
 * and asks the view to print it. Height, left and top in percent and the tracker's pixel rectangle
 * describe one placement: ImageFromPercentages turns the percentages into pixels,
 * AcceptTrackerRect goes the other way, and the accepted values hold the last placement to fall
 * back on. ReadPrinterSettings has to run before ComputePage, whose page and printable area the
 * placement checks use. Typed values go through ReadAndCheck, on leaving a field as well as before
 * OK and Print.
 */
#include "framework/PrintOptionsDlg.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"
#include "platform/ui/Printer.h"

namespace {
constexpr int kIdHeight = 1002, kIdTop = 1003, kIdLeft = 1004;
// m_radio is indexed by id minus kIdAsPicture, so the ids 1005 to 1008 have to stay consecutive.
constexpr int kIdAsPicture = 1005, kIdMono = 1007; // each followed by its second radio
constexpr int kIdPrinterSetup = 3, kIdPrint = 4;

const char* const kOffPage =
    "Adjustment has taken printing area off page - restoring previous/default value";

// A static inside the function is built at first use, so a hook can be set before this file's own
// globals would be ready.
CPrintOptionsDlg::PrinterSetupHook& SetupHook() {
    static CPrintOptionsDlg::PrinterSetupHook hook;
    return hook;
}

// Width over height of the Windows paper sizes 0 to 41. The C, D and E
// sheets and code 0 hold fixed ratios instead of their real ones.
constexpr double kPaperRatio[42] = {
    0.666,        8.5 / 11,    8.5 / 11,    11.0 / 17,   17.0 / 11,   8.5 / 14,      5.5 / 8.5,
    7.25 / 10.5,  297.0 / 420, 210.0 / 297, 210.0 / 297, 148.0 / 210, 250.0 / 354,   182.0 / 257,
    8.5 / 13,     215.0 / 275, 10.0 / 14,   11.0 / 17,   8.5 / 11,    3.875 / 8.875, 4.125 / 9.5,
    4.5 / 10.375, 4.75 / 11,   5.0 / 11.5,  0.6666,      0.6666,      0.666,         110.0 / 220,
    162.0 / 229,  324.0 / 458, 229.0 / 324, 114.0 / 162, 114.0 / 229, 250.0 / 353,   176.0 / 250,
    176.0 / 125,  110.0 / 230, 3.875 / 7.5, 3.625 / 6.5, 14.875 / 11, 8.5 / 12,      8.5 / 13,
};

// Turns Qt's page size into the Windows paper number that indexes kPaperRatio. Custom sizes and
// those not listed give 0; 17 is not returned, as its 11 by 17 sheet already comes out as 3.
int CodeOf(QPageSize::PageSizeId id) {
    switch (id) {
    case QPageSize::Letter:
        return 1;
    case QPageSize::LetterSmall:
        return 2;
    case QPageSize::Tabloid:
        return 3;
    case QPageSize::Ledger:
        return 4;
    case QPageSize::Legal:
        return 5;
    case QPageSize::Statement:
        return 6;
    case QPageSize::Executive:
        return 7;
    case QPageSize::A3:
        return 8;
    case QPageSize::A4:
        return 9;
    case QPageSize::A4Small:
        return 10;
    case QPageSize::A5:
        return 11;
    case QPageSize::JisB4:
        return 12;
    case QPageSize::JisB5:
        return 13;
    case QPageSize::Folio:
        return 14;
    case QPageSize::Quarto:
        return 15;
    case QPageSize::Imperial10x14:
        return 16;
    case QPageSize::Note:
        return 18;
    case QPageSize::Envelope9:
        return 19;
    case QPageSize::Comm10E:
        return 20;
    case QPageSize::Envelope11:
        return 21;
    case QPageSize::Envelope12:
        return 22;
    case QPageSize::Envelope14:
        return 23;
    case QPageSize::AnsiC:
        return 24;
    case QPageSize::AnsiD:
        return 25;
    case QPageSize::AnsiE:
        return 26;
    case QPageSize::DLE:
        return 27;
    case QPageSize::C5E:
        return 28;
    case QPageSize::EnvelopeC3:
        return 29;
    case QPageSize::EnvelopeC4:
        return 30;
    case QPageSize::EnvelopeC6:
        return 31;
    case QPageSize::EnvelopeC65:
        return 32;
    case QPageSize::EnvelopeB4:
        return 33;
    case QPageSize::EnvelopeB5:
        return 34;
    case QPageSize::EnvelopeB6:
        return 35;
    case QPageSize::EnvelopeItalian:
        return 36;
    case QPageSize::EnvelopeMonarch:
        return 37;
    case QPageSize::EnvelopePersonal:
        return 38;
    case QPageSize::FanFoldUS:
        return 39;
    case QPageSize::FanFoldGerman:
        return 40;
    case QPageSize::FanFoldGermanLegal:
        return 41;
    case QPageSize::B4:
        return 42;
    case QPageSize::Postcard:
        return 43;
    case QPageSize::Imperial9x11:
        return 44;
    case QPageSize::Imperial10x11:
        return 45;
    case QPageSize::Imperial15x11:
        return 46;
    case QPageSize::EnvelopeInvite:
        return 47;
    case QPageSize::LetterExtra:
        return 50;
    case QPageSize::LegalExtra:
        return 51;
    case QPageSize::TabloidExtra:
        return 52;
    case QPageSize::A4Extra:
        return 53;
    case QPageSize::SuperA:
        return 57;
    case QPageSize::SuperB:
        return 58;
    case QPageSize::LetterPlus:
        return 59;
    case QPageSize::A4Plus:
        return 60;
    case QPageSize::A3Extra:
        return 63;
    case QPageSize::A5Extra:
        return 64;
    case QPageSize::B5Extra:
        return 65;
    case QPageSize::A2:
        return 66;
    default:
        return 0;
    }
}
} // namespace

// ---- the tracker ----

int CPrintOptionsDlg::Tracker::WidthFor(int height) const {
    // A view without height (or width) counts as square: no division by zero.
    if (viewHeight <= 0 || viewWidth <= 0) return height;
    // Truncates to whole pixels: for a view of 1340 by 898, a height of 60 gives 89.5 and so a
    // width of 89.
    return int(double(height) / viewHeight * viewWidth);
}

// The handles lie inside the rectangle, so they are tested before the interior. Where they overlap
// on a small rectangle the first match wins, starting at the top left.
CPrintOptionsDlg::Tracker::Hit CPrintOptionsDlg::Tracker::HitTest(CPoint pt) const {
    const auto in = [&](int l, int t) {
        return CRect(l, t, l + kHandle, t + kHandle).PtInRect(pt);
    };
    if (in(rect.left, rect.top)) return TopLeft;
    if (in(rect.right - kHandle, rect.top)) return TopRight;
    if (in(rect.right - kHandle, rect.bottom - kHandle)) return BottomRight;
    if (in(rect.left, rect.bottom - kHandle)) return BottomLeft;
    return rect.PtInRect(pt) ? Inside : None;
}

// Works from the rectangle and the point of the mouse press, not from the last move, so that
// rounding and stops at the bound do not add up during a drag.
CRect CPrintOptionsDlg::Tracker::Dragged(Hit hit, const CRect& start, CPoint from,
                                         CPoint to) const {
    if (hit == Inside) {
        CRect r = start;
        r.OffsetRect(to.x - from.x, to.y - from.y);
        // Shifted back at the edge it crossed; the top-left edges win when
        // the rectangle is larger than the bound.
        if (r.right > bound.right) r.OffsetRect(bound.right - r.right, 0);
        if (r.bottom > bound.bottom) r.OffsetRect(0, bound.bottom - r.bottom);
        if (r.left < bound.left) r.OffsetRect(bound.left - r.left, 0);
        if (r.top < bound.top) r.OffsetRect(0, bound.top - r.top);
        return r;
    }
    if (hit == None) return start;
    // The opposite corner stays; the height follows the mouse, the width
    // keeps the view's aspect, and the corner stops at the bound.
    const bool left = hit == TopLeft || hit == BottomLeft;
    const bool top = hit == TopLeft || hit == TopRight;
    // For example, with the top left dragged up 10 pixels from (100,100)-(189,160), the fixed
    // corner is (189,160) and the height becomes 70. A 1340 by 898 view then gets width 104, so
    // the left edge lands at 85, provided the bound leaves that much room.
    const int fixedX = left ? start.right : start.left;
    const int fixedY = top ? start.bottom : start.top;
    const int cornerY = (top ? start.top : start.bottom) + (to.y - from.y);
    // Past the fixed corner the rectangle does not flip: it shrinks to its minimum.
    int height = std::max(0, top ? fixedY - cornerY : cornerY - fixedY);
    // The room is measured from the fixed corner to the bound, in the direction in which the
    // rectangle grows.
    const int roomY = top ? fixedY - bound.top : bound.bottom - fixedY;
    const int roomX = left ? fixedX - bound.left : bound.right - fixedX;
    // Stepping down a pixel at a time applies WidthFor's own truncation, so the limit agrees
    // exactly with the width computed from it below. A division the other way could be a pixel
    // off.
    int maxHeight = roomY;
    // The largest height whose width still fits across.
    while (maxHeight > 0 && WidthFor(maxHeight) > roomX)
        --maxHeight;
    // The bound is applied last and beats the minimum: a minimum of 12 with room for 8 gives 8.
    height = std::min(std::max(height, minSize.cy), maxHeight);
    const int width = WidthFor(height);
    CRect r;
    r.left = left ? fixedX - width : fixedX;
    r.right = left ? fixedX : fixedX + width;
    r.top = top ? fixedY - height : fixedY;
    r.bottom = top ? fixedY : fixedY + height;
    return r;
}

void CPrintOptionsDlg::Tracker::Draw(CDC* dc) const {
    dc->SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    dc->SelectBrush(LogBrush{true, 0});
    dc->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    // These are the squares that HitTest checks; change both together, or the mouse will miss the
    // handles that are drawn.
    const int corners[4][2] = {{rect.left, rect.top},
                               {rect.right - kHandle, rect.top},
                               {rect.right - kHandle, rect.bottom - kHandle},
                               {rect.left, rect.bottom - kHandle}};
    for (const auto& c : corners)
        dc->FillSolidRect(QRect(c[0], c[1], kHandle, kHandle), RGB(0, 0, 0));
}

// ---- the dialog ----

CPrintOptionsDlg::PrinterSetupHook CPrintOptionsDlg::SetPrinterSetupHook(PrinterSetupHook hook) {
    // The old hook is moved out before the slot is overwritten, and handed back so that the caller
    // can restore it. Setting an empty hook brings back Qt's page setup dialog.
    PrinterSetupHook previous = std::move(SetupHook());
    SetupHook() = std::move(hook);
    return previous;
}

int CPrintOptionsDlg::PaperCodeOf(const QPrinter& printer) {
    // CodeOf returns 66 at most, so the range check matters only if higher codes are added to it.
    const int code = CodeOf(printer.pageLayout().pageSize().id());
    return code >= 0 && code <= 68 ? code : 0;
}

double CPrintOptionsDlg::PaperRatio(int nPaperCode, const QPrinter& printer) {
    // An invalid code becomes 0, which skips the table below and goes on to the printer's real
    // page size.
    if (nPaperCode < 0 || nPaperCode > 68) nPaperCode = 0;
    // Paper without a ratio in the table (codes 42 and above, and page sizes
    // without a code) takes it from the printer's real page size.
    if (nPaperCode >= 1 && nPaperCode <= 41) return kPaperRatio[nPaperCode];
    // QPageSize gives the size of the sheet regardless of the layout's orientation; ComputePage
    // does the turning. A strip of 200 by 1000 mm has ratio 0.2 and is held at 0.25.
    const QSizeF size = printer.pageLayout().pageSize().size(QPageSize::Point);
    if (size.width() > 0 && size.height() > 0) {
        // Kept within bounds so the miniature stays drawable beside the controls.
        return std::clamp(size.width() / size.height(), 0.25, 4.0);
    }
    // Reached only when the printer reports a page size without width or height. ComputePage
    // divides by the ratio, so it must not be zero.
    return kPaperRatio[0];
}

CPrintOptionsDlg::CPrintOptionsDlg(QWidget* pParent)
    : CDialog(289, pParent), m_printer(ApplicationPrinter()) {
    setWindowTitle("Print options");
    // Without tracking, Qt reports mouse moves only while a button is down, and the cursor could
    // not change over the handles.
    setMouseTracking(true);

    // The controls live in a widget of their own, outside any layout of the dialog, because
    // paintEvent draws the page beside them and LayoutControls moves them as one block.
    m_column = new QWidget(this);
    auto* columns = new QHBoxLayout(m_column);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* settings = new QVBoxLayout;
    columns->addLayout(settings);
    auto* buttons = new QVBoxLayout;
    columns->addLayout(buttons);

    auto* grid = new QGridLayout;
    settings->addLayout(grid);
    const struct {
        int id;
        const char* label;
        QLineEdit** edit;
    } edits[] = {{kIdHeight, "height", &m_editHeight},
                 {kIdTop, "top margin", &m_editTop},
                 {kIdLeft, "left margin", &m_editLeft}};
    int row = 0;
    // The pointers to the members let one loop create all three fields. The event filter put on
    // each is what reports to eventFilter that the field lost the focus.
    for (const auto& e : edits) {
        *e.edit = SetControlID(new QLineEdit(m_column), e.id);
        (*e.edit)->setFixedWidth(48);
        (*e.edit)->installEventFilter(this);
        grid->addWidget(new QLabel(e.label, m_column), row, 0);
        grid->addWidget(*e.edit, row, 1);
        grid->addWidget(new QLabel("%", m_column), row, 2);
        ++row;
    }

    const struct {
        const char* title;
        int first;
        const char* texts[2];
    } groups[] = {{"Setup view", kIdAsPicture, {"Print as picture", "Print as text"}},
                  {"Results view", kIdMono, {"Print in black && white", "Print in colour"}}};
    for (const auto& g : groups) {
        // Each group its own parent, so the two pairs are exclusive apart.
        auto* box = new QGroupBox(g.title, m_column);
        auto* v = new QVBoxLayout(box);
        for (int i = 0; i < 2; ++i) {
            auto* radio = SetControlID(new QRadioButton(g.texts[i], box), g.first + i);
            // For example, id 1008, the second button of the second group, lands in m_radio[3].
            m_radio[g.first - kIdAsPicture + i] = radio;
            v->addWidget(radio);
        }
        settings->addWidget(box);
    }
    settings->addStretch();

    const struct {
        int id;
        const char* text;
    } pushes[] = {{IDOK, "OK"},
                  {IDCANCEL, "Cancel"},
                  {kIdPrinterSetup, "Printer setup"},
                  {kIdPrint, "Print"}};
    for (const auto& p : pushes) {
        auto* b = SetControlID(new QPushButton(p.text, m_column), p.id);
        // Push buttons in a QDialog are auto-default, so one with the focus would take the Enter
        // key; with that off, Enter stays with OK.
        b->setAutoDefault(false);
        if (p.id == IDOK) b->setDefault(true);
        buttons->addWidget(b);
        // The id is copied into the handler, since the table it comes from is gone once the
        // constructor returns.
        connect(b, &QPushButton::clicked, this, [this, id = p.id] {
            switch (id) {
            case IDOK:
                OnOK();
                break;
            case IDCANCEL:
                OnCancel();
                break;
            case kIdPrinterSetup:
                OnPrinterSetup();
                break;
            default:
                OnPrint();
                break;
            }
        });
    }
    buttons->addStretch();

    // Only this pair acts at once, because it decides whether the tracker and the fields are in
    // use. The colour pair is just read in DoDataExchange.
    connect(m_radio[0], &QRadioButton::clicked, this, [this] { OnPrintAsText(false); });
    connect(m_radio[1], &QRadioButton::clicked, this, [this] { OnPrintAsText(true); });
}

CPrintOptionsDlg::~CPrintOptionsDlg() = default;

bool CPrintOptionsDlg::OnInitDialog() {
    // A Results view has no choice of text; a Setup view none of colour.
    m_radio[0]->setEnabled(!m_bResultsView);
    m_radio[1]->setEnabled(!m_bResultsView);
    m_radio[2]->setEnabled(m_bResultsView);
    m_radio[3]->setEnabled(m_bResultsView);
    // Has to come before TrackerShown is asked, which looks at a radio button and not at a member:
    // the base call puts the members into the controls.
    CDialog::OnInitDialog();
    OnPrintAsText(!TrackerShown());

    // ReadAndCheck falls back on the accepted values, so they need a start before any field can be
    // checked.
    m_nAcceptedHeight = m_nPictureHeight;
    m_nAcceptedLeft = m_nLeftMargin;
    m_nAcceptedTop = m_nTopMargin;
    // WidthFor needs the view's size, so it is set before the first ImageFromPercentages below.
    m_tracker.viewWidth = m_rcView.Width();
    m_tracker.viewHeight = m_rcView.Height();
    // An empty view counts as square here as in WidthFor, which also keeps ComputePage from
    // dividing by zero.
    m_dAspect = m_rcView.Width() > 0 && m_rcView.Height() > 0
                    ? double(m_rcView.Width()) / m_rcView.Height()
                    : 1.0;
    ReadPrinterSettings();
    ComputePage();
    // The settings come from the document and were made for some page; on
    // this one they may not fit (a wide view at 40 % on A4): take the largest
    // height that does, so that Print works as it comes.
    if (!FitsPrintable(ImageFromPercentages(m_nPictureHeight, m_nLeftMargin, m_nTopMargin))) {
        FitToPage(m_nPictureHeight, m_nLeftMargin, m_nTopMargin);
        m_nAcceptedHeight = m_nPictureHeight;
        m_nAcceptedLeft = m_nLeftMargin;
        m_nAcceptedTop = m_nTopMargin;
        ShowPercentages();
    }
    m_tracker.rect = ImageFromPercentages(m_nPictureHeight, m_nLeftMargin, m_nTopMargin);
    return true;
}

void CPrintOptionsDlg::FitToPage(int height, int left, int top) {
    // The corner moves in just as far as the margin needs, then the height
    // shrinks until the picture fits across and down.
    int l = std::clamp(left, 0, 100), t = std::clamp(top, 0, 100), h = std::clamp(height, 0, 100);
    // On upright A4 the miniature is 106 by 150 pixels with a margin of 10: a top of 6 % gives
    // pixel 9, so it becomes 7 %, pixel 10.
    while (l < 100 && ImageFromPercentages(h, l, t).left < m_rcPrintable.left)
        ++l;
    while (t < 100 && ImageFromPercentages(h, l, t).top < m_rcPrintable.top)
        ++t;
    // A 1340 by 898 view at 40 % and left 10 % on that page spans pixels 10 to 99, past the
    // printable edge at 96. At 39 % it is 58 high and 86 wide and ends exactly at 96. A corner too
    // far right or down is not moved back, so the height may shrink to 0.
    while (h > 0 && !FitsPrintable(ImageFromPercentages(h, l, t)))
        --h;
    m_nPictureHeight = h;
    m_nLeftMargin = l;
    m_nTopMargin = t;
}

// Each range check directly follows the exchange of its own field, so that a refusal concerns the
// field just read.
void CPrintOptionsDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, kIdHeight, m_nPictureHeight);
    DDV_MinMaxInt(pDX, m_nPictureHeight, 0, 100);
    DDX_Text(pDX, kIdLeft, m_nLeftMargin);
    DDV_MinMaxInt(pDX, m_nLeftMargin, 0, 100);
    DDX_Text(pDX, kIdTop, m_nTopMargin);
    DDV_MinMaxInt(pDX, m_nTopMargin, 0, 100);
    // A failed exchange does not leave this function by itself; returning here keeps the radio
    // members as they were when a number is refused.
    if (pDX->Failed()) return;
    // By hand: the exchange of a radio group runs on through consecutive
    // ids, and 1007 follows 1006 here although it starts another group.
    const struct {
        int* value;
        QRadioButton* first;
        QRadioButton* second;
    } pairs[] = {{&m_nColour, m_radio[2], m_radio[3]}, {&m_nPrintAsText, m_radio[0], m_radio[1]}};
    for (const auto& p : pairs) {
        // Saving gives 0 for the first button, 1 for the second and -1 when neither is checked. In
        // the other direction, a value other than 0 or 1 clears both.
        if (pDX->m_bSaveAndValidate) {
            *p.value = p.second->isChecked() ? 1 : p.first->isChecked() ? 0 : -1;
            continue;
        }
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusiveness
        // is off while the two states are set and comes back afterwards.
        for (QRadioButton* b : {p.first, p.second})
            b->setAutoExclusive(false);
        p.first->setChecked(*p.value == 0);
        p.second->setChecked(*p.value == 1);
        for (QRadioButton* b : {p.first, p.second})
            b->setAutoExclusive(true);
    }
}

// ReadAndCheck has already moved the fields into the members, so the dialog is ended directly; a
// refused value keeps it open.
void CPrintOptionsDlg::OnOK() {
    if (!ReadAndCheck()) return;
    EndDialog(IDOK);
}

void CPrintOptionsDlg::ReadPrinterSettings() {
    // Orientation is kept as Windows numbers it: 1 for portrait, 2 for landscape.
    m_nOrientation = m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    m_nPaperSize = PaperCodeOf(*m_printer);
}

// The height in pixels of the miniature page, to which vertical percentages refer. ComputePage
// writes the same 100 and 150 as literals, so the two must change together.
int CPrintOptionsDlg::PageScale() const {
    return m_nOrientation == 2 ? 100 : 150;
}

// Sets the limits of the tracker but not its rectangle, which still belongs to the old page; the
// caller has to rebuild it from the percentages afterwards.
void CPrintOptionsDlg::ComputePage() {
    const double ratio = PaperRatio(m_nPaperSize, *m_printer);
    m_rcPage.left = kPageLeft;
    m_rcPage.top = kPageTop;
    // The ratio is that of the upright sheet, so landscape divides by it: A4 becomes 141 by 100
    // pixels, against 106 by 150 in portrait.
    if (m_nOrientation == 2) {
        m_rcPage.bottom = kPageTop + 100;
        m_rcPage.right = kPageLeft + int(100 / ratio);
        m_nMargin = m_rcPage.Height() * 10 / 100;
    } else {
        m_rcPage.bottom = kPageTop + 150;
        m_rcPage.right = kPageLeft + int(150 * ratio);
        m_nMargin = m_rcPage.Width() * 10 / 100;
    }
    // The same margin is taken off all four sides, although it comes from the height in landscape
    // and from the width in portrait.
    m_rcPrintable = m_rcPage;
    m_rcPrintable.DeflateRect(m_nMargin, m_nMargin, m_nMargin, m_nMargin);
    m_tracker.bound = m_rcPrintable;
    // The longer side of the picture may shrink to a tenth of the page and the other follows the
    // aspect. A 1340 by 898 view on upright A4 gets 10 by 6.
    if (m_dAspect > 1) {
        m_tracker.minSize.cx = m_rcPage.Width() * 10 / 100;
        m_tracker.minSize.cy = int(m_tracker.minSize.cx / m_dAspect);
    } else {
        m_tracker.minSize.cy = m_rcPage.Height() * 10 / 100;
        m_tracker.minSize.cx = int(m_tracker.minSize.cy * m_dAspect);
    }
    LayoutControls();
}

void CPrintOptionsDlg::LayoutControls() {
    // The controls stand right of the page, however wide the paper makes it.
    m_column->adjustSize();
    const int x = std::max(290, m_rcPage.right + 30);
    m_column->move(x, 20);
    // The fixed size stops the user from resizing the window, yet it is set anew for each page, so
    // the window grows and shrinks with the paper.
    setFixedSize(x + m_column->width() + 15,
                 std::max(m_rcPage.bottom + 30, m_column->height() + 40));
}

// Top and height are percentages of the page's height, left is one of its width, and the picture's
// width follows from the view's aspect. With upright A4, 40/10/10 and a 1340 by 898 view, the
// picture starts 10 right of and 15 below the page's corner and measures 89 by 60.
CRect CPrintOptionsDlg::ImageFromPercentages(int height, int left, int top) const {
    const int s = PageScale();
    CRect r;
    r.top = top * s / 100 + kPageTop;
    r.left = m_rcPage.Width() * left / 100 + kPageLeft;
    r.bottom = r.top + height * s / 100;
    r.right = r.left + m_tracker.WidthFor(r.bottom - r.top);
    return r;
}

// Touching the edge of the printable area still counts as fitting; Dragged and FitToPage rely on
// that when they stop right at it.
bool CPrintOptionsDlg::FitsPrintable(const CRect& r) const {
    return r.left >= m_rcPrintable.left && r.top >= m_rcPrintable.top &&
           r.right <= m_rcPrintable.right && r.bottom <= m_rcPrintable.bottom;
}

// Asks the button instead of m_nPrintAsText, because the member changes only at the next data
// exchange while the page has to follow the click.
bool CPrintOptionsDlg::TrackerShown() const {
    return m_bResultsView || !m_radio[1]->isChecked();
}

bool CPrintOptionsDlg::ReadAndCheck() {
    // Cancels the check that eventFilter may have queued, so that the same values are not checked,
    // and complained about, twice.
    m_bCheckPending = false;
    // A message box takes the focus from the field. While m_bChecking is set, eventFilter ignores
    // that and does not queue another check.
    ReentryGuard checking(m_bChecking);
    const bool read = UpdateData(true);
    bool fits = read;
    if (read &&
        !FitsPrintable(ImageFromPercentages(m_nPictureHeight, m_nLeftMargin, m_nTopMargin))) {
        // The fields are put back before the message opens, so the user already sees the restored
        // values behind it.
        fits = false;
        m_nPictureHeight = m_nAcceptedHeight;
        m_nLeftMargin = m_nAcceptedLeft;
        m_nTopMargin = m_nAcceptedTop;
        ShowPercentages();
        Dialogs::MessageBox(kOffPage, MB_OK | MB_ICONEXCLAMATION);
    } else if (!read) {
        // The refused field keeps its text for correcting; the members keep
        // the placement that was accepted last.
        m_nPictureHeight = m_nAcceptedHeight;
        m_nLeftMargin = m_nAcceptedLeft;
        m_nTopMargin = m_nAcceptedTop;
    }
    // No message can open from here on, so losing the focus may count again.
    checking.End();
    // The tracker is left alone: it still shows the accepted placement.
    if (!read) return false;
    if (fits) {
        // An unchanged placement keeps a dragged tracker where it was.
        if (m_nPictureHeight != m_nAcceptedHeight || m_nLeftMargin != m_nAcceptedLeft ||
            m_nTopMargin != m_nAcceptedTop)
            m_tracker.rect = ImageFromPercentages(m_nPictureHeight, m_nLeftMargin, m_nTopMargin);
        m_nAcceptedHeight = m_nPictureHeight;
        m_nAcceptedLeft = m_nLeftMargin;
        m_nAcceptedTop = m_nTopMargin;
    } else {
        m_tracker.rect = ImageFromPercentages(m_nPictureHeight, m_nLeftMargin, m_nTopMargin);
    }
    update();
    return fits;
}

// Writes just the three fields. A full UpdateData(false) would also set the radio buttons from
// their members and undo a click that has not been read yet.
void CPrintOptionsDlg::ShowPercentages() {
    SetEditText(m_editHeight, QString::number(m_nPictureHeight));
    SetEditText(m_editLeft, QString::number(m_nLeftMargin));
    SetEditText(m_editTop, QString::number(m_nTopMargin));
}

void CPrintOptionsDlg::AcceptTrackerRect() {
    const CRect& r = m_tracker.rect;
    const int s = PageScale();
    // The 1 only guards the division below against a page without width.
    const int width = std::max(1, m_rcPage.Width());
    int top = (r.top - kPageTop) * 100 / s;
    int left = (r.left - kPageLeft) * 100 / width;
    int height = (r.bottom - r.top) * 100 / s;
    // The percentages are truncated, which can put the picture they describe
    // a pixel above or left of the printable area; nudge them back inside so
    // that the dialog never refuses values it made itself.
    const auto image = [&] { return ImageFromPercentages(height, left, top); };
    // For example, a top 10 pixels down upright A4 truncates to 6 %, which is pixel 9 and above
    // the margin; one step gives 7 % and pixel 10 again.
    while (top < 100 && image().top < m_rcPrintable.top)
        ++top;
    while (left < 100 && image().left < m_rcPrintable.left)
        ++left;
    // Comes after the two loops above, since moving the corner in also pushes the right and bottom
    // edges out.
    while (height > 0 &&
           (image().bottom > m_rcPrintable.bottom || image().right > m_rcPrintable.right))
        --height;
    // Working and accepted values are set together, so the next ReadAndCheck finds the placement
    // unchanged.
    m_nTopMargin = m_nAcceptedTop = top;
    m_nLeftMargin = m_nAcceptedLeft = left;
    m_nPictureHeight = m_nAcceptedHeight = height;
    ShowPercentages();
    // The page shows what will print.
    m_tracker.rect = image();
    update();
}

// The result of a pending check is not needed: whether it passes or not, the members end up
// holding an accepted placement.
void CPrintOptionsDlg::OnPrinterSetup() {
    // A value typed just before is checked now, not behind the setup dialog.
    if (m_bCheckPending) ReadAndCheck();
    // Works on a copy, so the function being run stays alive even if the hook is replaced
    // meanwhile.
    const PrinterSetupHook hook = SetupHook();
    const bool accepted = hook ? hook(m_printer, this) : [this] {
        QPageSetupDialog dlg(m_printer, this);
        return dlg.exec() == QDialog::Accepted;
    }();
    // After a cancel the page and the placement stay as they are.
    if (!accepted) return;
    ReadPrinterSettings();
    ComputePage();
    // Percentages that still fit the new page are kept.
    if (!FitsPrintable(ImageFromPercentages(m_nPictureHeight, m_nLeftMargin, m_nTopMargin))) {
        // The defaults 40/10/10, made to fit this page where they do not.
        FitToPage(40, 10, 10);
        m_nAcceptedHeight = m_nPictureHeight;
        m_nAcceptedLeft = m_nLeftMargin;
        m_nAcceptedTop = m_nTopMargin;
        ShowPercentages();
        Dialogs::MessageBox(kOffPage, MB_OK | MB_ICONEXCLAMATION);
    }
    // Needed even when the percentages did not change, since the same percentages mean other
    // pixels on another page.
    m_tracker.rect = ImageFromPercentages(m_nPictureHeight, m_nLeftMargin, m_nTopMargin);
    repaint();
}

void CPrintOptionsDlg::OnPrint() {
    if (!ReadAndCheck()) return;
    // The view receives the dialog itself and can take the settings from its members, which
    // ReadAndCheck has just brought up to date. Nothing here closes the dialog.
    if (m_pView) m_pView->SendMessage(WM_USER + 10, 0, LPARAM(this));
}

void CPrintOptionsDlg::OnPrintAsText(bool asText) {
    for (QLineEdit* e : {m_editHeight, m_editTop, m_editLeft})
        e->setEnabled(!asText);
    update();
}

bool CPrintOptionsDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut && !m_bChecking) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // Switching windows or opening a menu does not leave the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Checked once the click that moved the focus has been handled:
            // OK and Print check for themselves (and a refused value keeps
            // the dialog open), Cancel needs no check at all.
            m_bCheckPending = true;
            // The dialog is the context object, so Qt drops the queued call if the dialog is
            // destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The flag is already clear if OK, Print or Printer setup has done the check
                    // in the meantime; a dialog that has ended or is hidden must not bring up a
                    // message.
                    if (m_bCheckPending && !IsEnded() && isVisible()) ReadAndCheck();
                    m_bCheckPending = false;
                },
                Qt::QueuedConnection);
        }
    }
    // The filter only watches: the field still gets its focus event.
    return CDialog::eventFilter(watched, e);
}

void CPrintOptionsDlg::paintEvent(QPaintEvent* e) {
    CDialog::paintEvent(e);
    CDC dc(static_cast<QPaintDevice*>(this));
    dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    dc.SelectBrush(LogBrush{false, RGB(255, 255, 255)});
    // The page is painted first, since its filled rectangle would cover the tracker.
    dc.Rectangle(m_rcPage.left, m_rcPage.top, m_rcPage.right, m_rcPage.bottom);
    if (TrackerShown()) {
        m_tracker.Draw(&dc);
        return;
    }
    // A frame inset by a tenth of the page stands for the text.
    const int dx = m_rcPage.Width() / 10, dy = m_rcPage.Height() / 10;
    dc.SelectBrush(LogBrush{true, 0});
    dc.Rectangle(m_rcPage.left + dx, m_rcPage.top + dy, m_rcPage.right - dx, m_rcPage.bottom - dy);
}

void CPrintOptionsDlg::mousePressEvent(QMouseEvent* e) {
    const CPoint pt(e->position().toPoint().x(), e->position().toPoint().y());
    if (e->button() != Qt::LeftButton || !TrackerShown()) return CDialog::mousePressEvent(e);
    // Hit, point and rectangle are kept together as the fixed start from which Dragged computes
    // every later position.
    m_drag = m_tracker.HitTest(pt);
    m_dragFrom = pt;
    m_dragStart = m_tracker.rect;
    if (m_drag == Tracker::None) CDialog::mousePressEvent(e);
}

void CPrintOptionsDlg::mouseMoveEvent(QMouseEvent* e) {
    const CPoint pt(e->position().toPoint().x(), e->position().toPoint().y());
    // During a drag the cursor is left alone, even if the mouse runs ahead of a corner held at the
    // bound. The percentages wait for the release.
    if (m_drag != Tracker::None) {
        m_tracker.rect = m_tracker.Dragged(m_drag, m_dragStart, m_dragFrom, pt);
        update();
        return;
    }
    // The cursor shows the handle under it.
    switch (TrackerShown() ? m_tracker.HitTest(pt) : Tracker::None) {
    case Tracker::TopLeft:
    case Tracker::BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case Tracker::TopRight:
    case Tracker::BottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case Tracker::Inside:
        setCursor(Qt::SizeAllCursor);
        break;
    default:
        unsetCursor();
        break;
    }
    CDialog::mouseMoveEvent(e);
}

void CPrintOptionsDlg::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || m_drag == Tracker::None)
        return CDialog::mouseReleaseEvent(e);
    const CPoint pt(e->position().toPoint().x(), e->position().toPoint().y());
    // The release position is applied as well, as it may differ from that of the last move.
    m_tracker.rect = m_tracker.Dragged(m_drag, m_dragStart, m_dragFrom, pt);
    m_drag = Tracker::None;
    // A plain click must not convert the placement, because the way back from pixels truncates: 11
    // % of 150 is pixel 16, which would return as 10 %.
    if (!(m_tracker.rect == m_dragStart)) AcceptTrackerRect();
}

// Shown as a Results view of the Results pane's size opens it.
void RegisterPrintOptionsDlgForms() {
    FormTemplates::Register("CPrintOptionsDlg", [] {
        auto dlg = std::make_unique<CPrintOptionsDlg>();
        // OnInitDialog derives the tracker's aspect and the enabled controls from these members,
        // so they are set before the form is shown.
        dlg->m_rcView = CRect(0, 0, 1340, 898);
        dlg->m_bResultsView = 1;
        dlg->m_nPictureHeight = 40;
        dlg->m_nTopMargin = 10;
        dlg->m_nLeftMargin = 10;
        dlg->m_nColour = 1;
        return FormInstance::Of(std::move(dlg));
    });
}
