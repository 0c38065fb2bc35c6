/*
 * Builds the button column of a graph dialog, creates the graph's window when asked and keeps it
 * sized to the space beside the column. A derived dialog passes in the graph, calls MakeColumn for
 * the controls and CreateGraph at the end of its start-up. m_bGraphCreated ties the parts
 * together: the destructor deletes the graph only while it is false, and resizeEvent leaves the
 * graph alone until it is true.
 */
#include "framework/LineGraphDlg.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "framework/LineGraph.h"

CLineGraphDlg::CLineGraphDlg(UINT nIDTemplate, CLineGraph* pGraph, std::function<void()> recompute,
                             QWidget* pParent)
    : CDialog(nIDTemplate, pParent), m_pLineGraph(pGraph) {
    setSizeGripEnabled(true);
    for (UINT msg : {WM_USER + 12, WM_USER + 13})
        OnMessage(msg, [recompute](WPARAM, LPARAM) -> LRESULT {
            recompute();
            return 0;
        });
}

CLineGraphDlg::~CLineGraphDlg() {
    if (!m_bGraphCreated) delete m_pLineGraph;
}

void CLineGraphDlg::MakeColumn(const std::vector<Radio>& radios, std::function<void(int)> onRadio) {
    auto* column = new QWidget(this);
    column->setObjectName("buttonColumn");
    auto* lay = new QVBoxLayout(column);
    auto* box = new QGroupBox("Display", column);
    auto* group = new QVBoxLayout(box);
    for (int i = 0; i < int(radios.size()); ++i) {
        auto* r = SetControlID(new QRadioButton(radios[size_t(i)].text, box), radios[size_t(i)].id);
        group->addWidget(r);
        // Passes the position in the list, not the control id; both captures are copies, so
        // `radios` need not outlive this call.
        connect(r, &QRadioButton::clicked, this, [onRadio, i] { onRadio(i); });
    }
    lay->addWidget(box);
    m_pRedraw = SetControlID(new QPushButton("Redraw", column), IDC_REDRAW);
    auto* copy = SetControlID(new QPushButton("Copy", column), IDC_COPY);
    auto* ok = SetControlID(new QPushButton("OK", column), IDOK);
    ok->setDefault(true);
    lay->addWidget(m_pRedraw);
    lay->addWidget(copy);
    lay->addWidget(ok);
    lay->addStretch(1);
    column->adjustSize();
    column->move(8, 8);
    connect(copy, &QPushButton::clicked, this, [this] { m_pLineGraph->CopyToClipboard(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

bool CLineGraphDlg::CreateGraph() {
    if (!m_bGraphCreated) {
        m_pLineGraph->Create(this, QRect(0, 0, 10, 10), IDC_GRAPH_WND, "ActivGraph");
        m_bGraphCreated = TRUE;
    }
    // The graph starts at a token 10 by 10, so a made-up resize event lays it out now instead of
    // at the next real one.
    QResizeEvent e(size(), size());
    resizeEvent(&e);
    return true;
}

void CLineGraphDlg::resizeEvent(QResizeEvent* e) {
    CDialog::resizeEvent(e);
    if (!m_bGraphCreated) return;
    const QWidget* column = findChild<QWidget*>("buttonColumn");
    // right() is the last pixel inside the column, hence the + 1: a column ending at pixel 107
    // puts the graph at 118.
    const int x = column ? column->geometry().right() + 1 + 10 : 100;
    const QRect r(x, 10, width() - 10 - x, height() - 20);
    if (m_pLineGraph->geometry() != r) m_pLineGraph->setGeometry(r);
}
