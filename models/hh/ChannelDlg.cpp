/*
 * Draws a cartoon of one Na and one K channel and keeps it in step with the gate states passed to
 * it. UpdateNa and UpdateK compare the new gates with those last shown, store the differences and
 * invalidate just the areas that changed; paintEvent later redraws from that stored state.
 * SetDrugs changes the drug flags and runs both updates again, because drugs alter the h gate as
 * drawn and the arrows. Coordinates are in a fixed logical space, which the painter and ToClient
 * both stretch to the client area.
 */
#include "models/hh/ChannelDlg.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <cmath>

#include "app/VoltarisApp.h"
#include "platform/ui/FormTemplates.h"

namespace {
const QColor kCyan(0, 255, 255);
const QColor kOlive(128, 128, 0);
const QColor kTeal(0, 128, 128);
const QColor kSilver(192, 192, 192);

constexpr int kGateHeight = 13;
// Rows are 18 units apart and a gate is 13 high, leaving gaps of 5. The last row ends at 139, just
// inside the membrane band, which ends at 140.
constexpr int kGateRows[4] = {72, 90, 108, 126};
constexpr int kNaArrowX = 108;
constexpr int kKArrowX = 258;
constexpr int kArrowTop = 42;
constexpr int kArrowBottom = 186;

// Gate spans [x0, x1) in logical units: closed, then open.
struct GateSpan {
    int closed0, closed1, open0, open1;
};
// An open m or n gate shrinks to a stub 6 units wide at the left wall of the pore, while an open h
// gate shrinks towards the right wall (121 to 127).
constexpr GateSpan kMGate{90, 126, 90, 96};
constexpr GateSpan kHGate{91, 127, 121, 127};
constexpr GateSpan kNGate{240, 276, 240, 246};

void DrawGate(QPainter& p, const GateSpan& s, int row, bool open) {
    const int x0 = open ? s.open0 : s.closed0;
    const int x1 = open ? s.open1 : s.closed1;
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::white);
    p.drawRect(QRect(x0, row, x1 - x0, kGateHeight));
}

// The arrow has a head at both ends. It reaches 5 units to either side of x, so the 13 unit wide
// strip invalidated by the update methods covers it with its outline.
void DrawArrow(QPainter& p, int x) {
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(x, kArrowTop, x, kArrowBottom);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon(
        {QPoint(x, kArrowTop), QPoint(x - 5, kArrowTop + 10), QPoint(x + 5, kArrowTop + 10)}));
    p.drawPolygon(QPolygon({QPoint(x, kArrowBottom), QPoint(x - 5, kArrowBottom - 10),
                            QPoint(x + 5, kArrowBottom - 10)}));
}

void DrawPlug(QPainter& p, int dx, const char* label) {
    // The stem fits the Na pore and stops at 66, above the first gate row at 72. An offset of 150
    // moves the plug to the K pore, which starts at 241 instead of 91.
    QPolygon plug({QPoint(126, 66), QPoint(90, 66), QPoint(90, 54), QPoint(78, 54), QPoint(78, 30),
                   QPoint(138, 30), QPoint(138, 54), QPoint(126, 54)});
    plug.translate(dx, 0);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(kSilver);
    p.drawPolygon(plug);
    p.drawText(QPoint(90 + dx, 34 + p.fontMetrics().ascent()), label);
}
} // namespace

CMembraneChannelDlg::CMembraneChannelDlg(QWidget* pParent) : CDialog(0, pParent) {
    setWindowTitle("Membrane Channel Model");
    // A tool window beside the view, without minimise and maximise entries.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The button does not exist yet, but Qt holds back the resize event of a hidden widget until
    // it is shown, so resizeEvent finds m_pClose set.
    resize(kWidth, kHeight);
    m_pClose = SetControlID(new QPushButton("Close", this), IDCANCEL);
    connect(m_pClose, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CMembraneChannelDlg::OnCancel() {
    hide();
}

QRect CMembraneChannelDlg::ToClient(const QRect& r) const {
    // Rounding outwards and adding 2 pixels keeps pen outlines and partial pixels inside the area.
    // At twice the logical width, x from 90 to 128 becomes 178 to 258.
    const double sx = double(width()) / kWidth, sy = double(height()) / kHeight;
    const int x0 = int(std::floor(r.left() * sx)) - 2, y0 = int(std::floor(r.top() * sy)) - 2;
    // The right edge is left plus width because QRect::right() lies one less than that.
    const int x1 = int(std::ceil((r.left() + r.width()) * sx)) + 2,
              y1 = int(std::ceil((r.top() + r.height()) * sy)) + 2;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

void CMembraneChannelDlg::resizeEvent(QResizeEvent* e) {
    CDialog::resizeEvent(e);
    // The button keeps to the empty lower right of the picture.
    const QRect r = ToClient(QRect(300, 210, 70, 24)).adjusted(2, 2, -2, -2);
    // The adjustment above takes off the 2 pixel margin of ToClient, so at the default size the
    // button is exactly 70 by 24 at (300, 210).
    m_pClose->setGeometry(r);
    update();
}

bool CMembraneChannelDlg::NaConducts() const {
    return m_naShown[0] && m_naShown[1] && m_naShown[2] && m_naShown[3];
}

bool CMembraneChannelDlg::KConducts() const {
    return m_kShown[0] && m_kShown[1] && m_kShown[2] && m_kShown[3];
}

void CMembraneChannelDlg::DirtyRow(int y, int x0, int x1) {
    // The extra unit of height takes in the bottom outline of the gate, which drawRect puts just
    // past the rectangle.
    update(ToClient(QRect(x0, y, x1 - x0, kGateHeight + 1)));
}

void CMembraneChannelDlg::UpdateNa(const int* gates) {
    for (int i = 0; i < 4; ++i)
        m_naActual[i] = gates[i] ? 1 : 0;
    // The toxin overrides only the h gate as shown. The real state stays in m_naActual, so a
    // closed h gate appears closed again once the toxin is removed.
    int shown[4] = {m_naActual[0], m_naActual[1], m_naActual[2], m_bScorpion ? 1 : m_naActual[3]};
    for (int i = 0; i < 4; ++i) {
        if (shown[i] == m_naShown[i]) continue;
        m_naShown[i] = shown[i];
        DirtyRow(kGateRows[i], 90, 128);
    }
    // Conduction is judged from the gates as shown, so under the toxin three open m gates are
    // enough for the arrow unless TTX blocks it.
    const BOOL arrow = NaConducts() && !m_bTTX;
    if (arrow != m_bNaArrow) {
        m_bNaArrow = arrow;
        update(ToClient(QRect(kNaArrowX - 6, kArrowTop, 13, kArrowBottom - kArrowTop + 1)));
    }
}

// No separate copy of the real gates is needed here, since TEA affects the arrow but leaves the n
// gates as they are.
void CMembraneChannelDlg::UpdateK(const int* gates) {
    for (int i = 0; i < 4; ++i) {
        const int g = gates[i] ? 1 : 0;
        if (g == m_kShown[i]) continue;
        m_kShown[i] = g;
        DirtyRow(kGateRows[i], 240, 277);
    }
    const BOOL arrow = KConducts() && !m_bTEA;
    if (arrow != m_bKArrow) {
        m_bKArrow = arrow;
        update(ToClient(QRect(kKArrowX - 6, kArrowTop, 13, kArrowBottom - kArrowTop + 1)));
    }
}

void CMembraneChannelDlg::SetDrugs(BOOL ttx, BOOL tea, BOOL scorpion) {
    m_bTTX = ttx ? TRUE : FALSE;
    m_bTEA = tea ? TRUE : FALSE;
    m_bScorpion = scorpion ? TRUE : FALSE;
    // The flags must be set before this point: passing the last known gates back in works out the
    // h gate and both arrows under the new drugs.
    const int na[4] = {m_naActual[0], m_naActual[1], m_naActual[2], m_naActual[3]};
    UpdateNa(na);
    const int k[4] = {m_kShown[0], m_kShown[1], m_kShown[2], m_kShown[3]};
    UpdateK(k);
    // The plugs and the toxin shape reach beyond the gate rows and arrow strips, so the whole
    // picture is repainted.
    update();
}

void CMembraneChannelDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Width and height scale independently, by the same factors as in ToClient; if the two
    // differed, partial repaints would miss their targets.
    p.setWindow(0, 0, kWidth, kHeight);
    p.setViewport(rect());
    DrawPicture(p);
}

void CMembraneChannelDlg::DrawPicture(QPainter& p) const {
    if (CVoltarisApp* app = VoltarisApp()) p.setFont(app->m_fontNormal);
    const int ascent = p.fontMetrics().ascent();
    // QPainter places text by its baseline; adding the ascent lets the callers give the top of the
    // text.
    auto text = [&](int x, int y, const char* s) { p.drawText(QPoint(x, y + ascent), s); };
    p.fillRect(QRect(0, 0, kWidth, kHeight), kCyan);

    // The membrane.
    p.fillRect(QRect(0, 72, kWidth, 140 - 72), kOlive);
    p.setPen(Qt::black);
    text(312, 90, "Membrane");
    text(312, 34, "Outside");
    text(312, 186, "Inside");

    // The two channels' walls around their pores.
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(kTeal);
    for (int x : {60, 126, 210, 276})
        p.drawRoundedRect(QRect(x, 60, 31, 91), 5, 5);
    // The pores are open water between the walls.
    p.fillRect(QRect(91, 60, 35, 91), kCyan);
    p.fillRect(QRect(241, 60, 35, 91), kCyan);
    p.setPen(Qt::black);
    text(72, 198, "Na Channel");
    text(234, 198, "K Channel");

    // Gates.
    for (int i = 0; i < 3; ++i) {
        DrawGate(p, kMGate, kGateRows[i], m_naShown[i] != 0);
        text(72, kGateRows[i], "m");
    }
    DrawGate(p, kHGate, kGateRows[3], m_naShown[3] != 0);
    text(72, kGateRows[3], "h");
    for (int i = 0; i < 4; ++i) {
        DrawGate(p, kNGate, kGateRows[i], m_kShown[i] != 0);
        text(222, kGateRows[i], "n");
    }

    if (m_bNaArrow) DrawArrow(p, kNaArrowX);
    if (m_bKArrow) DrawArrow(p, kKArrowX);

    // Drugs.
    if (m_bTTX) DrawPlug(p, 0, "TTX");
    if (m_bTEA) DrawPlug(p, 150, "TEA");
    if (m_bScorpion) {
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(kSilver);
        // The arm of the shape ends at x = 120, just left of the open h gate at 121, so the gate
        // stays visible although this is drawn last.
        p.drawPolygon(QPolygon({QPoint(120, 126), QPoint(120, 150), QPoint(180, 150),
                                QPoint(180, 174), QPoint(114, 174), QPoint(114, 126)}));
        text(120, 156, "Scorp Tx");
    }
}

void RegisterChannelDlgForms() {
    FormTemplates::Register("CMembraneChannelDlg", [] {
        return FormInstance::Of(std::make_unique<CMembraneChannelDlg>());
    });
}
