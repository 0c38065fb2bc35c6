#pragma once
// The Measure tool: a small modeless dialog of readings taken off the
// finished trace picture (a user label, the value, the time), the axis whose
// scale turns pixels into values, and Copy, Del sel, Clear and Hide; and the
// tiny keyboard trap in the view that lets the arrow keys nudge the pointer
// and Enter take a reading.

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/Wnd.h"

class CScopeView;
class QComboBox;
class QTableWidget;

constexpr UINT IDD_MEASURE = 291;
constexpr int IDC_MEASURE_EDIT = 1002;
constexpr int IDC_MEASURE_GRID = 1085;
constexpr int IDC_MEASURE_AXIS = 1100;
constexpr int IDC_MEASURE_COPY = 1270;
constexpr int IDC_MEASURE_DELSEL = 1271;
constexpr int IDC_MEASURE_CLEAR = 1272;
constexpr int IDC_MEASURE_HIDE = 1274;
constexpr int IDC_MEASURE_TRAP = 123;

class CMeasureDlg;

// The in-place editor of the grid's user column, moved over a cell to edit
// it. It keeps Tab and Enter for moving between cells.
class CGridEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxText = 19;
    explicit CGridEdit(CMeasureDlg* pDlg, QWidget* parent);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    CMeasureDlg* m_pDlg;
};

class CMeasureDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 10; // readings; the header row is the grid's own

    explicit CMeasureDlg(QWidget* pParent = nullptr);
    ~CMeasureDlg() override;

    // Builds the dialog's state without showing it (the view creates it
    // hidden and shows it with ShowNoActivate).
    bool CreateHidden();
    void ShowNoActivate();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter does not close the tool; Escape and the close box hide it.
    void OnOK() override {}
    void OnCancel() override { OnHide(); }

    // Adds one reading in the next free row; on a full grid asks whether to
    // clear it first (No drops the reading).
    void AddMeasurement(double dTime, double dValue);
    // The selected cells as tab-separated text with CR LF rows, on the clipboard.
    void OnCopy();
    // Empties the selected cells; whole rows of readings are removed and the
    // readings below close the gap.
    void OnDelSel();
    // Removes every reading.
    void OnClear();
    // Hides the dialog (the readings stay) and tells the view.
    void OnHide();
    // Refills the combo with the view's shown axes, keeping the chosen name.
    void RefillAxisCombo();
    // The combo's choice becomes the selected axis.
    void OnSelchangeAxis();

    // The cell editor.
    void OnDblClickGrid();
    void PlaceCellEditor();
    void OnEditTextChanged(const QString& text);
    // Moves the current cell for the editor's keys (Tab, Enter, Up, Down).
    void MoveCurrentCell(int dRow, int dCol);

    // The value as the grid shows it: "%5d" rounded (an exact half toward
    // zero) for an integer-valued axis, else "%5.2f".
    static QString FormatValue(double dValue, bool bInteger);
    static double RoundHalfTowardZero(double dValue);

    QTableWidget* Grid() const { return m_pGrid; }
    QComboBox* AxisCombo() const { return m_pComboAxis; }
    CGridEdit* CellEditor() const { return m_pGridEdit; }
    int ReadingCount() const { return m_nNextRow; }
    int SelectedAxis() const { return m_nAxis; }

    // The dialog's state; the view sets m_pView.
    CGridEdit* m_pGridEdit = nullptr;
    QComboBox* m_pComboAxis = nullptr;
    QTableWidget* m_pGrid = nullptr;
    QString m_strEdit;
    int m_nAxisSel = -1;
    CScopeView* m_pView = nullptr;
    int m_nAxis = 0;    // index into the view's axes
    int m_nNextRow = 0; // the next free grid row (0 is the first under the header)
    int m_nLastRow = 0; // the last usable row

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString CellText(int row, int col) const;
    void SetCellText(int row, int col, const QString& text);
    QString AxisUnits(int axis) const;
    QString HeaderText() const;
    void SetHeaderText(const QString& text);
    // Column 1's header after the selected axis changed: the note and "Val"
    // when readings of other units are in the grid, else the axis's units.
    void UpdateValueHeader();
    void SelectOnly(int row, int col);

    std::vector<int> m_comboAxes; // combo entry -> axis index
};

// A 2 x 2 child of the sweep view that holds the keyboard focus while the
// pointer is over the plot and the Measure dialog is visible.
class CMeasureKeyboardTrap : public QWidget, public Wnd {
    Q_OBJECT
public:
    explicit CMeasureKeyboardTrap(CScopeView* pView);

    CScopeView* m_pView;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool MeasureVisible() const;
};

// Registers the dialog templates of MeasureDlg.cpp (FormTemplates.h).
void RegisterMeasureDlgForms();
