/*
 * Builds the controls that step one stimulus or voltage-clamp parameter and holds the parts of
 * that action common to all models. Choices and steps pass between the controls and m_nParam and
 * m_fStep in DoDataExchange. On a click the derived template reads the step with TypedStep, forms
 * the new value with Stepped, stores it and then calls Changed. Steps are held as floats, so each
 * is turned into a short decimal before it is shown or added.
 */
#include "scope/IncrementTool.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "app/RunState.h"
#include "app/VoltarisDoc.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "scope/ScopeView.h"

namespace {
// Dialog units to pixels: base units 8 and 16 make both factors 2.
QRect Pixels(const QRect& dlu) {
    return QRect(2 * dlu.x(), 2 * dlu.y(), 2 * dlu.width(), 2 * dlu.height());
}

// Steps are typed as floats; their shortest decimal form is what the user meant.
double StepValue(float f) {
    // Seven significant digits drop the float's binary tail: 0.1f widens to about 0.10000000149,
    // but comes back from the text as 0.1, so repeated increments do not gather the error.
    return QString::number(double(f), 'g', 7).toDouble();
}

void SetColour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(role, c);
    w->setPalette(pal);
}
} // namespace

// The tool and its controls are children of the view, which deletes them. bExchanging is kept by
// reference and must outlive the tool. The lists stay empty until the derived constructor calls
// AddParam.
CIncrementTool::CIncrementTool(CScopeView* pView, const Layout& layout, bool& bExchanging)
    : QObject(pView), m_pView(pView), m_bExchanging(bExchanging) {
    // Made in the form's tab order.
    m_pGroup = SetControlID(new QGroupBox("Increment", pView), IDC_INC_GROUP);
    m_pGroup->setGeometry(Pixels(layout.group));
    m_pInc = SetControlID(new QPushButton("Inc", pView), IDC_INC);
    m_pInc->setGeometry(Pixels(layout.inc));
    m_pInc->setToolTip("Increment a parameter in the Setup View");
    // The handlers are pure virtual here, so they may run only from signals, once the derived
    // object is complete, and not from this constructor.
    connect(m_pInc, &QPushButton::clicked, this, [this] { OnIncrement(); });
    m_pList[kCurrentClamp] = SetControlID(new QComboBox(pView), IDC_INC_STIM_PARAM);
    m_pList[kVoltageClamp] = SetControlID(new QComboBox(pView), IDC_INC_CLAMP_PARAM);
    m_pList[kCurrentClamp]->setToolTip("Select the stimulus parameter to increment");
    m_pList[kVoltageClamp]->setToolTip("Select the voltage clamp parameter to increment");
    m_pStepLabel = SetControlID(new QLabel("Step", pView), IDC_INC_STEP_LABEL);
    m_pStepLabel->setGeometry(Pixels(layout.stepLabel));
    m_pStep[kCurrentClamp] = SetControlID(new QLineEdit(pView), IDC_INC_STIM_STEP);
    m_pStep[kVoltageClamp] = SetControlID(new QLineEdit(pView), IDC_INC_CLAMP_STEP);
    for (int k : {kCurrentClamp, kVoltageClamp}) {
        m_pList[k]->setGeometry(Pixels(layout.list));
        // The activated signal comes only from the user's choice, so setCurrentIndex in
        // DoDataExchange does not run OnSelChange.
        connect(m_pList[k], &QComboBox::activated, this, [this, k] { OnSelChange(k); });
        m_pStep[k]->setGeometry(Pixels(layout.step));
        m_pStep[k]->setToolTip("Enter the step size by which to change the parameter");
        connect(m_pStep[k], &QLineEdit::editingFinished, this, [this, k] { OnStepLeft(k); });
        if (layout.redSteps)
            for (auto [role, colour] : {std::pair{QPalette::WindowText, QColor(Qt::red)},
                                        {QPalette::Text, Qt::red},
                                        {QPalette::ButtonText, Qt::red},
                                        {QPalette::Window, QColor(255, 255, 192)},
                                        {QPalette::Base, QColor(255, 255, 192)}})
                SetColour(m_pStep[k], role, colour);
    }
    // Black texts on the shared brush the view paints behind the group.
    SetColour(m_pGroup, QPalette::WindowText, Qt::black);
    SetColour(m_pStepLabel, QPalette::WindowText, Qt::black);
}

// Entries must be added in the order of the parameter table, because OnIncrement uses the list
// index to look up the table.
void CIncrementTool::AddParam(int list, const char* label) {
    m_pList[list]->addItem(label);
}

void CIncrementTool::Show(bool shown, bool voltageClamp) {
    m_pGroup->setVisible(shown);
    m_pInc->setVisible(shown);
    m_pStepLabel->setVisible(shown);
    for (int k : {kCurrentClamp, kVoltageClamp}) {
        // Both pairs lie at the same place, so showing one has to hide the other. With
        // voltageClamp false, k = 0 compares false with false and shows the stimulus pair.
        const bool on = shown && voltageClamp == (k == kVoltageClamp);
        m_pList[k]->setVisible(on);
        m_pStep[k]->setVisible(on);
    }
}

bool CIncrementTool::IncrementAllowed() const {
    return g_nRunState == RUN_IDLE || g_nRunState == RUN_ENDED;
}

void CIncrementTool::UpdateIncButton() {
    m_pInc->setEnabled(IncrementAllowed());
}

int CIncrementTool::ListIndex(int list) const {
    return m_pList[list]->currentIndex();
}

void CIncrementTool::DoDataExchange(CDataExchange* pDX) {
    // The exchange works on local copies, so a text that fails to parse leaves both m_fStep
    // entries as they were.
    double step[2] = {StepValue(m_fStep[kCurrentClamp]), StepValue(m_fStep[kVoltageClamp])};
    DDX_Text(pDX, IDC_INC_STIM_STEP, step[kCurrentClamp]);
    DDX_Text(pDX, IDC_INC_CLAMP_STEP, step[kVoltageClamp]);
    if (pDX->Failed()) return;
    // When loading, an index past the end is held to the last entry: 12 in a list of 9 chooses 8,
    // and an empty list gives -1.
    for (int k : {kCurrentClamp, kVoltageClamp}) {
        if (pDX->m_bSaveAndValidate) {
            m_nParam[k] = m_pList[k]->currentIndex();
            m_fStep[k] = float(step[k]);
        } else {
            // A stored -1 chooses nothing.
            m_pList[k]->setCurrentIndex(std::clamp(m_nParam[k], -1, m_pList[k]->count() - 1));
        }
    }
}

// Reads this one edit without the form's other fields. *pValue is written only on success, so a
// caller may pass the stored step itself.
bool CIncrementTool::TypedStep(int list, float* pValue) {
    CDataExchange dx(m_pView, true);
    double v = *pValue;
    DDX_Text(&dx, ControlID(m_pStep[list]), v);
    if (dx.Failed()) return false;
    if (!std::isfinite(float(v))) {
        // Beyond a float: refused like any number out of range.
        Dialogs::MessageBox(InvalidNumberMessage());
        dx.Fail();
        return false;
    }
    *pValue = float(v);
    return true;
}

std::optional<double> CIncrementTool::Stepped(int list, double shown, float step, double lo,
                                              double hi) const {
    const double value = shown + StepValue(step);
    // Both limits are allowed: with hi 200, 190 + 10 passes and 195 + 10 is refused. A NaN fails
    // both comparisons and is refused too.
    if (value >= lo && value <= hi) return value;
    // The Setup form would refuse the value, so the increment does too.
    Dialogs::MessageBox(QString("%1 would become %2, outside %3 to %4; it is left unchanged.")
                            .arg(m_pList[list]->currentText(), FormatDouble15(value),
                                 FormatDouble15(lo), FormatDouble15(hi)));
    return std::nullopt;
}

// The new value must already be in the model data, because the views are refreshed from within
// this call.
void CIncrementTool::Changed(long hint) {
    if (CVoltarisDoc* doc = m_pView->Doc()) {
        doc->SetModifiedFlag();
        doc->UpdateAllViews(m_pView, hint);
    }
}
