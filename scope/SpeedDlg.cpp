/*
 * Builds a two-field modal form and moves its numbers between the edits and the members. The base
 * exchanges the derived step first and then the slow-down factor, so both are range-checked in one
 * pass. LoadFrom fills the members before the dialog opens, and StoreTo copies them back only
 * after OK, so a cancelled dialog leaves the model data as it was.
 */
#include "scope/SpeedDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/ui/DataExchange.h"
#include "scope/ScopeData.h"

CSpeedDlg::CSpeedDlg(UINT nIDTemplate, const char* title, Field step, int nSlowDownId,
                     int nMaxSlowDown, QWidget* pParent)
    : CDialog(nIDTemplate, pParent), m_nSlowDownId(nSlowDownId), m_nMaxSlowDown(nMaxSlowDown) {
    setWindowTitle(title);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(step.label, this), 0, 0);
    grid->addWidget(SetControlID(new QLineEdit(this), step.id), 0, 1);
    grid->addWidget(new QLabel("Slow-down factor", this), 1, 0);
    grid->addWidget(SetControlID(new QLineEdit(this), nSlowDownId), 1, 1);
    grid->addWidget(CreateOkCancel(), 2, 0, 1, 2);
}

void CSpeedDlg::DoDataExchange(CDataExchange* pDX) {
    ExchangeStep(pDX);
    // The range check comes straight after the transfer of the same field, so that a refusal
    // concerns this edit. Zero is accepted as a factor.
    DDX_Text(pDX, m_nSlowDownId, m_nSlowDown);
    DDV_MinMaxInt(pDX, m_nSlowDown, 0, m_nMaxSlowDown);
}

CTimeStepDlg::CTimeStepDlg(UINT nIDTemplate, int nStepId, Range step, double dInitial,
                           int nSlowDownId, int nMaxSlowDown, QWidget* pParent)
    : CSpeedDlg(nIDTemplate, "Speed options", {"Integration time step (ms)", nStepId}, nSlowDownId,
                nMaxSlowDown, pParent),
      m_dTimeStep(dInitial), m_nStepId(nStepId), m_step(step) {}

void CTimeStepDlg::ExchangeStep(CDataExchange* pDX) {
    DDX_Text(pDX, m_nStepId, m_dTimeStep);
    DDV_MinMaxDouble(pDX, m_dTimeStep, m_step.lo, m_step.hi);
}

void CTimeStepDlg::LoadFrom(const CScopeData& data) {
    m_dTimeStep = data.m_dTimeStep;
    m_nSlowDown = data.m_nSlowDown;
}

void CTimeStepDlg::StoreTo(CScopeData& data) const {
    data.m_dTimeStep = m_dTimeStep;
    data.m_nSlowDown = m_nSlowDown;
}
