/*
 * Keeps up to ten readings in a grid, lets the user relabel them in a line edit laid over a cell,
 * and moves the mouse pointer by keyboard while the dialog is visible. m_nNextRow ties this
 * together: it counts the rows in use, and adding, deleting, label editing and cell moves go by
 * it. OnInitDialog has to run before readings are added, because it sets the last usable row. The
 * chosen axis gives the Val column its units and number format. The keyboard trap finds the dialog
 * through the view and asks the view, not the dialog, to take a reading.
 */
#include "scope/MeasureDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"
#include "scope/ScopeView.h"

namespace {
const char* const kFullQuestion = "The Measurement grid is full. Clear data?";
const char* const kUnitsNote =
    "Note: the measurement grid Val column will now display data measured in different units.";
// The neutral header, shown while no axis is listed or when readings of different units share the
// column.
const char* const kValHeader = "Val";
} // namespace

// ---- CGridEdit ----

CGridEdit::CGridEdit(CMeasureDlg* pDlg, QWidget* parent) : QLineEdit(parent), m_pDlg(pDlg) {
    setMaxLength(kMaxText);
    setFrame(false);
    // Hidden until PlaceCellEditor lays it over a cell; otherwise it would appear together with
    // its parent.
    hide();
}

// Tab has to be caught here, because QWidget::event uses it to change the focus before
// keyPressEvent would see it.
bool CGridEdit::event(QEvent* e) {
    // Tab moves between cells here instead of between the dialog's controls.
    if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier, so both
            // count as backwards.
            const bool back = ke->key() == Qt::Key_Backtab || (ke->modifiers() & Qt::ShiftModifier);
            m_pDlg->MoveCurrentCell(0, back ? -1 : 1);
            return true;
        }
    }
    return QLineEdit::event(e);
}

// Up and Down stay in column 0, so the editor follows to the next label. Enter moves to column 1,
// where PlaceCellEditor closes the editor and passes the focus to the grid.
void CGridEdit::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_pDlg->MoveCurrentCell(0, 1);
        return;
    case Qt::Key_Up:
        m_pDlg->MoveCurrentCell(-1, 0);
        return;
    case Qt::Key_Down:
        m_pDlg->MoveCurrentCell(1, 0);
        return;
    case Qt::Key_Escape:
        // Leaves the cell as typed so far; the dialog stays.
        hide();
        // OnEditTextChanged has already copied each edit into the cell, so nothing is left to
        // save. The base class is not called, as QLineEdit would pass Escape on to the dialog,
        // which hides on it.
        m_pDlg->Grid()->setFocus();
        return;
    default:
        QLineEdit::keyPressEvent(e);
    }
}

// The editor is open only while it has the focus; a click elsewhere closes it, with the text
// already in the cell.
void CGridEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    hide();
}

// ---- CMeasureDlg ----

CMeasureDlg::CMeasureDlg(QWidget* pParent) : CDialog(IDD_MEASURE, pParent) {
    setWindowTitle("Measure");
    setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Trace:", this));
    m_pComboAxis = SetControlID(new QComboBox(this), IDC_MEASURE_AXIS);
    m_pComboAxis->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    top->addWidget(m_pComboAxis, 1);
    layout->addLayout(top);

    m_pGrid = SetControlID(new QTableWidget(kRows, kColumns, this), IDC_MEASURE_GRID);
    m_pGrid->verticalHeader()->hide(); // no fixed column
    // The grid's own editing stays off, so that CGridEdit, with its length limit and key handling,
    // is the one way to type into a cell.
    m_pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_pGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_pGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pGrid->horizontalHeader()->setSectionsClickable(false);
    m_pGrid->horizontalHeader()->setStyleSheet(
        "QHeaderView::section { background-color: rgb(255,255,192); color: black; }");
    const char* headers[kColumns] = {"User", kValHeader, "Time"};
    for (int c = 0; c < kColumns; ++c) {
        auto* h = new QTableWidgetItem(headers[c]);
        h->setTextAlignment(Qt::AlignCenter);
        m_pGrid->setHorizontalHeaderItem(c, h);
    }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignVCenter | (c == 0 ? Qt::AlignLeft : Qt::AlignRight));
            m_pGrid->setItem(r, c, item);
        }
    // All ten rows in view: the grid never scrolls.
    m_pGrid->resizeRowsToContents();
    // The fixed height is the header, the frame's two edges and the measured rows; the rows must
    // have been sized to their contents first.
    int height = m_pGrid->horizontalHeader()->sizeHint().height() + 2 * m_pGrid->frameWidth();
    for (int r = 0; r < kRows; ++r)
        height += m_pGrid->rowHeight(r);
    m_pGrid->setFixedHeight(height);
    // Each column is as wide as eleven zeros in the grid's font, so the width follows the font.
    const int colWidth = m_pGrid->fontMetrics().horizontalAdvance("00000000000");
    for (int c = 0; c < kColumns; ++c)
        m_pGrid->setColumnWidth(c, colWidth);
    m_pGrid->setFixedWidth(kColumns * colWidth + 2 * m_pGrid->frameWidth());
    layout->addWidget(m_pGrid);

    // The editor is a child of the viewport, so the rectangle from visualItemRect can be used as
    // its geometry without conversion.
    m_pGridEdit = SetControlID(new CGridEdit(this, m_pGrid->viewport()), IDC_MEASURE_EDIT);

    auto* buttons = new QHBoxLayout;
    const struct {
        int id;
        const char* text;
        void (CMeasureDlg::*handler)();
    } kButtons[] = {{IDC_MEASURE_COPY, "Copy", &CMeasureDlg::OnCopy},
                    {IDC_MEASURE_DELSEL, "Del sel", &CMeasureDlg::OnDelSel},
                    {IDC_MEASURE_CLEAR, "Clear", &CMeasureDlg::OnClear},
                    {IDC_MEASURE_HIDE, "Hide", &CMeasureDlg::OnHide}};
    for (const auto& b : kButtons) {
        auto* button = SetControlID(new QPushButton(b.text, this), b.id);
        button->setAutoDefault(false); // Enter takes no button
        // The handler pointer is copied into the lambda, since the table of buttons is gone once
        // the constructor returns.
        connect(button, &QPushButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // The layout holds the dialog at its size hint, so the user cannot resize it around the fixed
    // grid.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The activated signal comes from the user's choice and not from clear or setCurrentIndex, so
    // RefillAxisCombo can rebuild the list without running OnSelchangeAxis halfway.
    connect(m_pComboAxis, &QComboBox::activated, this, [this] { OnSelchangeAxis(); });
    connect(m_pGrid, &QTableWidget::cellDoubleClicked, this, [this] { OnDblClickGrid(); });
    // An open editor follows the current cell, which is how MoveCurrentCell moves it; a closed one
    // stays closed.
    connect(m_pGrid, &QTableWidget::currentCellChanged, this, [this] {
        if (m_pGridEdit->isVisible()) PlaceCellEditor();
    });
    // The textEdited signal, unlike textChanged, is not sent by setText, so loading a cell into
    // the editor does not write it back.
    connect(m_pGridEdit, &QLineEdit::textEdited, this, &CMeasureDlg::OnEditTextChanged);
}

CMeasureDlg::~CMeasureDlg() = default;

bool CMeasureDlg::CreateHidden() {
    return OnInitDialog();
}

void CMeasureDlg::ShowNoActivate() {
    // Qt reads this attribute when the window is shown, so it is set first; the keyboard focus can
    // then stay with the view.
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
}

// Starts with no readings. With ten grid rows m_nLastRow becomes 9; left at its initial 0, the
// grid would count as full after one reading.
bool CMeasureDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nLastRow = m_pGrid->rowCount() - 1;
    m_nNextRow = 0;
    m_pGrid->setCurrentCell(0, 0);
    return true;
}

void CMeasureDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_MEASURE_EDIT, m_strEdit);
}

void CMeasureDlg::showEvent(QShowEvent* e) {
    CDialog::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimising; the
    // axes are read again only when the program shows the dialog.
    if (!e->spontaneous()) RefillAxisCombo();
}

QString CMeasureDlg::CellText(int row, int col) const {
    const QTableWidgetItem* item = m_pGrid->item(row, col);
    return item ? item->text() : QString();
}

void CMeasureDlg::SetCellText(int row, int col, const QString& text) {
    if (QTableWidgetItem* item = m_pGrid->item(row, col)) item->setText(text);
}

// Gives an empty string when there is no view, no axis records, an index out of range or no units
// text, so callers need no checks of their own.
QString CMeasureDlg::AxisUnits(int axis) const {
    if (!m_pView || !m_pView->m_pAxisRecords || axis < 0 || axis >= m_pView->m_nAxes)
        return QString();
    const char* units = m_pView->m_pAxisRecords[axis].units;
    return units ? QString::fromLatin1(units) : QString();
}

QString CMeasureDlg::HeaderText() const {
    return m_pGrid->horizontalHeaderItem(1)->text();
}

void CMeasureDlg::SetHeaderText(const QString& text) {
    m_pGrid->horizontalHeaderItem(1)->setText(text);
}

void CMeasureDlg::SelectOnly(int row, int col) {
    m_pGrid->setCurrentCell(row, col, QItemSelectionModel::ClearAndSelect);
}

// ---- the axis ----

void CMeasureDlg::RefillAxisCombo() {
    // The choice is remembered by name, because an entry's index shifts when axes are shown or
    // hidden. The text must be taken before the combo is cleared.
    const bool hadName = m_nAxisSel >= 0 && m_nAxisSel < m_pComboAxis->count();
    const QString remembered = hadName ? m_pComboAxis->itemText(m_nAxisSel) : QString();
    m_pComboAxis->clear();
    m_comboAxes.clear();
    if (m_pView && m_pView->m_pAxisRecords) {
        for (int a = 0; a < m_pView->m_nAxes; ++a) {
            // Hidden axes are left out, so entries and axes differ: with axes 0 and 2 shown of
            // three, m_comboAxes is {0, 2} and entry 1 stands for axis 2. Without a shown table
            // every axis is listed.
            if (m_pView->m_pAxisShown && !m_pView->m_pAxisShown[a]) continue;
            const char* name = m_pView->m_pAxisRecords[a].name;
            m_pComboAxis->addItem(name ? QString::fromLatin1(name) : QString());
            m_comboAxes.push_back(a);
        }
    }
    if (m_comboAxes.empty()) {
        m_nAxisSel = -1;
        m_nAxis = 0;
        SetHeaderText(kValHeader);
        return;
    }
    // The first entry is taken when there was no earlier choice or its name is no longer listed.
    int sel = 0;
    if (hadName) {
        const int found =
            m_pComboAxis->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0) sel = found;
    }
    m_pComboAxis->setCurrentIndex(sel);
    m_nAxisSel = sel;
    m_nAxis = m_comboAxes[size_t(sel)];
    // The refill may have changed the axis, so this can bring up the units note while the dialog
    // is being shown.
    UpdateValueHeader();
}

void CMeasureDlg::OnSelchangeAxis() {
    const int sel = m_pComboAxis->currentIndex();
    if (sel < 0 || sel >= int(m_comboAxes.size())) return;
    m_nAxisSel = sel;
    m_nAxis = m_comboAxes[size_t(sel)];
    UpdateValueHeader();
}

// With three readings under "mV", a change to an axis in "pA" shows the note and sets the header
// to "Val"; a change to another "mV" axis leaves it alone.
void CMeasureDlg::UpdateValueHeader() {
    const QString units = AxisUnits(m_nAxis);
    // Only readings already in the grid can be of other units; an empty grid
    // simply takes the axis's units.
    if (m_nNextRow > 0 && HeaderText() != units) {
        Dialogs::MessageBox(kUnitsNote, MB_OK | MB_ICONEXCLAMATION);
        SetHeaderText(kValHeader);
    } else {
        SetHeaderText(units);
    }
}

// ---- readings ----

double CMeasureDlg::RoundHalfTowardZero(double dValue) {
    // Cuts toward zero, then steps outward only when the rest is more than a half: 2.5 gives 2,
    // 2.6 gives 3 and -2.5 gives -2. A plain "%.0f" would round halves to even, turning 3.5 into 4
    // instead of 3.
    double whole = std::trunc(dValue);
    const double fraction = dValue - whole;
    if (fraction > 0.5)
        whole += 1.0;
    else if (fraction < -0.5)
        whole -= 1.0;
    // Adding positive zero turns the -0.0 that trunc gives for -0.4 into 0.0.
    return whole + 0.0; // no "-0"
}

QString CMeasureDlg::FormatValue(double dValue, bool bInteger) {
    // A whole number printed as a double shows as "%5d" would, without the
    // overflow of converting a huge reading to int.
    if (bInteger) return QString::asprintf("%5.0f", RoundHalfTowardZero(dValue));
    return QString::asprintf("%5.2f", dValue);
}

void CMeasureDlg::AddMeasurement(double dTime, double dValue) {
    // Full means m_nNextRow has passed the last row, 10 against 9. OnClear sets it back to 0, so
    // the new reading then lands in the first row.
    if (m_nNextRow > m_nLastRow) {
        if (Dialogs::MessageBox(kFullQuestion, MB_YESNO) != IDYES) return;
        OnClear();
    }
    // The axis is checked against the view's present records, as they may have changed since it
    // was chosen; if it is not there, the value gets two decimals.
    const bool integer = m_pView && m_pView->m_pAxisRecords && m_nAxis >= 0 &&
                         m_nAxis < m_pView->m_nAxes && m_pView->m_pAxisRecords[m_nAxis].integer;
    const int row = m_nNextRow;
    SetCellText(row, 2, QString::asprintf("%5.2f", dTime));
    SetCellText(row, 1, FormatValue(dValue, integer));
    // The label starts as the row's number from 1; the user can type over it.
    SetCellText(row, 0, QString::asprintf("%2d", row + 1));
    ++m_nNextRow;
}

// Without a selection the current cell is copied. Each row ends in CR LF, the last one too, and
// the headers are left out.
void CMeasureDlg::OnCopy() {
    int r1, r2, c1, c2;
    const QList<QTableWidgetSelectionRange> ranges = m_pGrid->selectedRanges();
    if (!ranges.isEmpty()) {
        r1 = ranges.first().topRow(), r2 = ranges.first().bottomRow();
        c1 = ranges.first().leftColumn(), c2 = ranges.first().rightColumn();
    } else if (m_pGrid->currentRow() >= 0 && m_pGrid->currentColumn() >= 0) {
        r1 = r2 = m_pGrid->currentRow();
        c1 = c2 = m_pGrid->currentColumn();
    } else {
        return;
    }
    QString text;
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            if (c > c1) text += '\t';
            text += CellText(r, c);
        }
        text += "\r\n";
    }
    QApplication::clipboard()->setText(text);
}

void CMeasureDlg::OnDelSel() {
    const QList<QTableWidgetSelectionRange> ranges = m_pGrid->selectedRanges();
    int r1, r2, c1, c2;
    if (!ranges.isEmpty()) {
        r1 = ranges.first().topRow(), r2 = ranges.first().bottomRow();
        c1 = ranges.first().leftColumn(), c2 = ranges.first().rightColumn();
    } else if (m_pGrid->currentRow() >= 0 && m_pGrid->currentColumn() >= 0) {
        r1 = r2 = m_pGrid->currentRow();
        c1 = c2 = m_pGrid->currentColumn();
    } else {
        return;
    }
    // The editor is closed first, so it does not stay open over a cell that is emptied or moved.
    m_pGridEdit->hide();
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            SetCellText(r, c, QString());

    // Rows close up only when all three columns are selected; a narrower selection just empties
    // its cells, and its rows still count as readings.
    if (c1 == 0 && c2 == kColumns - 1) {
        if (r1 == 0 && r2 >= m_nNextRow - 1) {
            m_nNextRow = 0;
        } else {
            // Only the rows that held readings count; selected empty rows
            // below them must not pull the next row up over earlier readings.
            const int deleted = std::max(0, std::min(r2, m_nNextRow - 1) - r1 + 1);
            if (deleted > 0) {
                // With five readings and rows 3 to 6 selected, deleted is 2 and shift is 4: rows 7
                // to 9 move to 3 to 5, rows 6 to 9 are emptied and m_nNextRow drops to 3.
                const int shift = r2 - r1 + 1;
                for (int r = r2 + 1; r <= m_nLastRow; ++r)
                    for (int c = 0; c < kColumns; ++c)
                        SetCellText(r - shift, c, CellText(r, c));
                for (int r = std::max(r1, m_nLastRow - shift + 1); r <= m_nLastRow; ++r)
                    for (int c = 0; c < kColumns; ++c)
                        SetCellText(r, c, QString());
                m_nNextRow -= deleted;
            }
        }
    }
    SelectOnly(0, 0);
}

// Works by selecting the whole grid for OnDelSel; the selection has to span every column and row
// for m_nNextRow to return to 0.
void CMeasureDlg::OnClear() {
    m_pGrid->clearSelection();
    m_pGrid->setRangeSelected(QTableWidgetSelectionRange(0, 0, m_nLastRow, kColumns - 1), true);
    OnDelSel();
}

void CMeasureDlg::OnHide() {
    m_pGridEdit->hide();
    hide();
    // The view is told last, when the dialog is already hidden and the keyboard trap no longer
    // takes keys for it.
    if (m_pView) m_pView->EndMeasure();
}

// ---- the cell editor ----

void CMeasureDlg::OnDblClickGrid() {
    if (m_pGrid->currentColumn() == 0) PlaceCellEditor();
}

void CMeasureDlg::PlaceCellEditor() {
    // Only the user column is edited, and only in rows that hold readings
    // (the header is not a cell here).
    if (m_pGrid->currentColumn() != 0 || m_nNextRow == 0) {
        // The focus goes to the grid before the editor is hidden, so Qt does not pick the next
        // control for it.
        if (m_pGridEdit->hasFocus()) m_pGrid->setFocus();
        m_pGridEdit->hide();
        return;
    }
    int row = m_pGrid->currentRow();
    // A row below the readings is pulled up to the last one: with three readings, a double click
    // in row 7 edits row 2.
    if (row < 0 || row > m_nNextRow - 1) {
        row = m_nNextRow - 1;
        // Without the blocker, setCurrentCell would signal the change and, with the editor open,
        // enter this function again.
        const QSignalBlocker block(m_pGrid);
        m_pGrid->setCurrentCell(row, 0);
    }
    m_pGridEdit->setGeometry(m_pGrid->visualItemRect(m_pGrid->item(row, 0)));
    m_pGridEdit->setText(CellText(row, 0));
    m_pGridEdit->selectAll();
    m_pGridEdit->show();
    m_pGridEdit->raise();
    m_pGridEdit->setFocus();
}

// PlaceCellEditor has made the edited cell the current one, so the text goes to the current row.
void CMeasureDlg::OnEditTextChanged(const QString& text) {
    const int row = m_pGrid->currentRow();
    if (row >= 0 && m_pGrid->currentColumn() == 0)
        SetCellText(row, 0, text.left(CGridEdit::kMaxText));
}

// Leaving a row sideways goes on in the next or previous one. With three readings, Tab from row 2,
// column 2 wraps to row 0, column 0, and Shift+Tab from there goes back.
void CMeasureDlg::MoveCurrentCell(int dRow, int dCol) {
    int row = m_pGrid->currentRow() + dRow;
    int col = m_pGrid->currentColumn() + dCol;
    if (col >= kColumns) {
        col = 0;
        ++row;
    } else if (col < 0) {
        col = kColumns - 1;
        --row;
    }
    // Around the rows of readings, top to bottom and back.
    const int last = std::max(0, m_nNextRow - 1);
    if (row < 0)
        row = last;
    else if (row > last)
        row = 0;
    m_pGrid->setCurrentCell(row, col);
}

// ---- CMeasureKeyboardTrap ----

CMeasureKeyboardTrap::CMeasureKeyboardTrap(CScopeView* pView)
    : QWidget(pView), Wnd(this), m_pView(pView) {
    SetDlgCtrlID(IDC_MEASURE_TRAP);
    setWindowTitle("MeasureKeyboardTrap");
    setObjectName("MeasureKeyboardTrap");
    setFocusPolicy(Qt::ClickFocus); // focused by the view, not a tab stop
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(0, 0, 2, 2);
    show();
}

// False without a view or a dialog as well, so a true result lets the key handlers use m_pView
// directly.
bool CMeasureKeyboardTrap::MeasureVisible() const {
    return m_pView && m_pView->MeasureDialog() && m_pView->MeasureDialog()->isVisible();
}

bool CMeasureKeyboardTrap::event(QEvent* e) {
    // While measuring, the arrows, Enter and Tab are the trap's: Tab does not
    // leave it and no shortcut takes the others. Accelerators keep working.
    if (MeasureVisible() &&
        (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
        auto* ke = static_cast<QKeyEvent*>(e);
        switch (ke->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (e->type() == QEvent::KeyPress) return true;
            [[fallthrough]];
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Accepting the ShortcutOverride makes Qt send the key on as a normal KeyPress instead
            // of running a shortcut. With a modifier held it is not claimed, so Ctrl+Left can
            // still be a shortcut.
            if (e->type() == QEvent::ShortcutOverride && ke->modifiers() == Qt::NoModifier) {
                ke->accept();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::event(e);
}

void CMeasureKeyboardTrap::keyPressEvent(QKeyEvent* e) {
    if (!MeasureVisible()) {
        QWidget::keyPressEvent(e);
        return;
    }
    // An arrow key moves the real mouse pointer by one unit, and a held key repeats the step. Keys
    // not listed end here without effect while measuring.
    QPoint step;
    switch (e->key()) {
    case Qt::Key_Left:
        step = QPoint(-1, 0);
        break;
    case Qt::Key_Right:
        step = QPoint(1, 0);
        break;
    case Qt::Key_Up:
        step = QPoint(0, -1);
        break;
    case Qt::Key_Down:
        step = QPoint(0, 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The reading is taken where the pointer is, converted to the view's coordinates; outside
        // the plot Enter does nothing.
        const QPoint p = m_pView->mapFromGlobal(QCursor::pos());
        if (m_pView->PlotRect().PtInRect(CPoint(p.x(), p.y())))
            m_pView->MeasureAtPoint(p.x(), p.y());
        return;
    }
    default:
        return;
    }
    QCursor::setPos(QCursor::pos() + step);
}

void RegisterMeasureDlgForms() {
    FormTemplates::Register("CMeasureDlg",
                            [] { return FormInstance::Of(std::make_unique<CMeasureDlg>()); });
}
