/*
 * Draws picture buttons with hover and pressed states, and text labels whose font and colour can
 * be changed in a chain of calls. Button pictures are registered by number in one map shared by
 * the buttons, so registration has to come before LoadBitmap. Loading recolours the picture to the
 * palette and sizes the button; mouse events then only choose which third of it is painted. The
 * labels keep a font description and a colour, and each setter reapplies the one it changed.
 */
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
std::map<UINT, std::function<QImage(qreal)>>& Bitmaps() {
    // Built on first use, so registering works even during static initialisation.
    static std::map<UINT, std::function<QImage(qreal)>> bitmaps;
    return bitmaps;
}

// The stored pictures are drawn in the classic 3-D greys; they take the
// palette's colours instead, so the buttons match the rest of the window.
QImage MapSysColours(QImage image, const QPalette& pal) {
    // With 32 bits a pixel, the scan lines below can be read as QRgb.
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
                    // Stops at the first match, or a new colour could be mapped again: a Dark of
                    // 192,192,192 would go on to become Button.
                    break;
                }
    }
    return image;
}
} // namespace

CHoverButton::CHoverButton(QWidget* parent) : QAbstractButton(parent), Wnd(this) {
    // Without tracking, moves arrive only while a mouse button is held, and hovering would not
    // show.
    setMouseTracking(true);
}

void CHoverButton::RegisterBitmap(UINT nID, const QImage& image) {
    // A fixed image ignores the ratio, so a redraw for another screen gets the same pixels.
    Bitmaps()[nID] = [image](qreal) { return image; };
}

void CHoverButton::RegisterBitmap(UINT nID, std::function<QImage(qreal)> draw) {
    Bitmaps()[nID] = std::move(draw);
}

// Fetches and recolours the picture for a pixel ratio. On failure the members are untouched, so
// the button keeps its earlier picture. Three pixels is the least width that gives each frame a
// column.
bool CHoverButton::TakeBitmap(UINT nID, qreal ratio) {
    const auto it = Bitmaps().find(nID);
    if (it == Bitmaps().end()) return false;
    const QImage image = it->second(ratio);
    if (image.width() < 3 || image.height() < 1) return false;
    m_bitmap = QPixmap::fromImage(MapSysColours(image, palette()));
    m_bitmap.setDevicePixelRatio(image.devicePixelRatio());
    m_nBitmap = nID;
    m_drawnFor = ratio;
    return true;
}

BOOL CHoverButton::LoadBitmap(UINT nID) {
    if (!TakeBitmap(nID, devicePixelRatioF())) return FALSE;
    // Frame sizes are in logical units: a picture 144 by 44 at ratio 2 gives 144 / 3 / 2 = 24 by
    // 22.
    m_nFrameWidth = qRound(m_bitmap.width() / 3 / m_bitmap.devicePixelRatio());
    m_nFrameHeight = qRound(m_bitmap.height() / m_bitmap.devicePixelRatio());
    resize(m_nFrameWidth, m_nFrameHeight);
    updateGeometry();
    update();
    return TRUE;
}

void CHoverButton::SetToolTipText(UINT nID, BOOL bActivate) {
    const QString text = QString::fromStdString(Resources::LoadString(nID));
    // An empty resource string leaves the present tip in place.
    if (!text.isEmpty()) SetToolTipText(&text, bActivate);
}

void CHoverButton::SetToolTipText(const QString* pText, BOOL bActivate) {
    if (!pText) return;
    m_bTipCreated = true;
    m_strTip = *pText;
    // An inactive tip keeps its text in m_strTip but shows nothing.
    setToolTip(bActivate ? m_strTip : QString());
}

int CHoverButton::CurrentFrame() const {
    // Pressed wins over hovering; the frames run normal, pressed, hovering from the left.
    if (isDown()) return 1;
    return m_bHovering ? 2 : 0;
}

void CHoverButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // On a device of another pixel ratio (another screen, a rendering into
    // a scaled image) the picture is drawn again for it, at the same size.
    const qreal ratio = CDC(&painter).DeviceRatio();
    // m_nBitmap is 0 until a load succeeds, so there is nothing to redraw before that.
    if (m_nBitmap && ratio != m_drawnFor) TakeBitmap(m_nBitmap, ratio);
    DrawItem(painter);
}

void CHoverButton::DrawItem(QPainter& painter) {
    if (m_bitmap.isNull()) return;
    // The frames in the picture's own pixels.
    const int w = m_bitmap.width() / 3;
    // The source rectangle is in picture pixels, the target in logical units: at 144 wide and
    // ratio 2, the hover frame starts at pixel 96 and covers 24 units.
    painter.drawPixmap(QPoint(0, 0), m_bitmap, QRect(CurrentFrame() * w, 0, w, m_bitmap.height()));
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
    // Cleared so that the next move over the button starts the hover again.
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
    // A negative height follows the Windows LOGFONT convention: character height, not cell height.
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
    // Starts from the label's current palette, so the other colour roles stay as they are.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(m_crText));
    setPalette(p);
}
