#include "app/ShellControls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <map>

#include "platform/ui/DC.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Resources.h"

namespace {
std::map<UINT, QImage>& Bitmaps() {
    static std::map<UINT, QImage> bitmaps;
    return bitmaps;
}

// The stored pictures are drawn in the classic 3-D greys; they take the
// palette's colours instead, so the buttons match the rest of the window.
QImage MapSysColours(QImage image, const QPalette& pal) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    const std::pair<QRgb, QRgb> map[] = {
        {qRgb(0, 0, 0), pal.color(QPalette::ButtonText).rgb()},
        {qRgb(128, 128, 128), pal.color(QPalette::Dark).rgb()},
        {qRgb(192, 192, 192), pal.color(QPalette::Button).rgb()},
        {qRgb(255, 255, 255), pal.color(QPalette::Light).rgb()},
    };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            for (const auto& [from, to] : map)
                if (line[x] == from) {
                    line[x] = to;
                    break;
                }
    }
    return image;
}
} // namespace

CHoverButton::CHoverButton(QWidget* parent) : QAbstractButton(parent), Wnd(this) {
    setMouseTracking(true);
}

void CHoverButton::RegisterBitmap(UINT nID, const QImage& image) {
    Bitmaps()[nID] = image;
}

BOOL CHoverButton::LoadBitmap(UINT nID) {
    const auto it = Bitmaps().find(nID);
    if (it == Bitmaps().end() || it->second.width() < 3 || it->second.height() < 1) return FALSE;
    m_bitmap = QPixmap::fromImage(MapSysColours(it->second, palette()));
    m_nFrameWidth = m_bitmap.width() / 3;
    m_nFrameHeight = m_bitmap.height();
    resize(m_nFrameWidth, m_nFrameHeight);
    updateGeometry();
    update();
    return TRUE;
}

void CHoverButton::SetToolTipText(UINT nID, BOOL bActivate) {
    const QString text = QString::fromStdString(Resources::LoadString(nID));
    if (!text.isEmpty()) SetToolTipText(&text, bActivate);
}

void CHoverButton::SetToolTipText(const QString* pText, BOOL bActivate) {
    if (!pText) return;
    m_bTipCreated = true;
    m_strTip = *pText;
    setToolTip(bActivate ? m_strTip : QString());
}

int CHoverButton::CurrentFrame() const {
    if (isDown()) return 1;
    return m_bHovering ? 2 : 0;
}

void CHoverButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawItem(painter);
}

void CHoverButton::DrawItem(QPainter& painter) {
    if (m_bitmap.isNull()) return;
    painter.drawPixmap(QPoint(0, 0), m_bitmap,
                       QRect(CurrentFrame() * m_nFrameWidth, 0, m_nFrameWidth, m_nFrameHeight));
}

void CHoverButton::mouseMoveEvent(QMouseEvent* e) {
    // The first move over the button starts tracking; the hover report
    // follows at once (the original asked for it after 1 ms).
    if (!m_bTracking) {
        m_bTracking = true;
        m_bHovering = true;
        update();
    }
    QAbstractButton::mouseMoveEvent(e);
}

void CHoverButton::leaveEvent(QEvent* e) {
    m_bTracking = false;
    m_bHovering = false;
    update();
    QAbstractButton::leaveEvent(e);
}

CLinkLabel::CLinkLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent), Wnd(this),
      m_crText([] { return FromQColor(QApplication::palette().color(QPalette::WindowText)); }()),
      m_logFont(LogFontFromFont(QApplication::font())) {
    // The parent's background shows through.
    setAutoFillBackground(false);
    ApplyFont();
    ApplyColour();
}

CLinkLabel& CLinkLabel::SetTextColor(COLORREF crText) {
    m_crText = crText;
    ApplyColour();
    repaint();
    return *this;
}

CLinkLabel& CLinkLabel::SetFontName(const QString& face) {
    m_logFont.SetFace(face.toLatin1().constData());
    ApplyFont();
    repaint();
    return *this;
}

CLinkLabel& CLinkLabel::SetFontSize(int nSize) {
    m_logFont.height = -nSize;
    ApplyFont();
    repaint();
    return *this;
}

CLinkLabel& CLinkLabel::SetFontItalic(BOOL bItalic) {
    m_logFont.italic = bItalic ? 1 : 0;
    ApplyFont();
    repaint();
    return *this;
}

void CLinkLabel::ApplyFont() {
    m_font = FontFromLogFont(m_logFont);
    setFont(m_font);
}

void CLinkLabel::ApplyColour() {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(m_crText));
    setPalette(p);
}
