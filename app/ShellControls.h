#pragma once
// Two small controls of the shell, used by the start-up chooser and the About
// box: a picture button with a normal, a pressed and a hover frame, and a
// text label with its own colour and font on a transparent background.

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <functional>

#include "platform/core/Geometry.h"
#include "platform/core/Types.h"
#include "platform/ui/Wnd.h"

// A button drawn from a bitmap of three frames side by side: 0 normal,
// 1 pressed, 2 with the mouse over it.
class CHoverButton : public QAbstractButton, public Wnd {
    Q_OBJECT
public:
    explicit CHoverButton(QWidget* parent = nullptr);

    // The pictures LoadBitmap finds by id: one image, or one drawn for the
    // device's pixel ratio (the image carries the ratio it was drawn at),
    // so that the button shows it at the device's pixels.
    static void RegisterBitmap(UINT nID, const QImage& image);
    static void RegisterBitmap(UINT nID, std::function<QImage(qreal ratio)> draw);

    // Loads bitmap nID with the 3-D colours mapped to the palette's, and
    // sizes the button to one frame without moving it. FALSE when there is
    // no such bitmap or it is narrower than three pixels.
    BOOL LoadBitmap(UINT nID);
    // String nID as the tip; an empty or missing string sets none.
    void SetToolTipText(UINT nID, BOOL bActivate = TRUE);
    // Nothing for null; otherwise the tip's text, shown when bActivate.
    void SetToolTipText(const QString* pText, BOOL bActivate = TRUE);

    // The frame drawn now: 1 while pressed, else 2 while hovering, else 0.
    int CurrentFrame() const;
    bool IsHovering() const { return m_bHovering; }
    QSize sizeHint() const override { return QSize(m_nFrameWidth, m_nFrameHeight); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    // Copies the current frame to the button's top-left corner.
    virtual void DrawItem(QPainter& painter);

private:
    bool m_bHovering = false;
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;
    // Picture nID drawn for `ratio` into m_bitmap; false when there is none
    // of three pixels' width or more.
    bool TakeBitmap(UINT nID, qreal ratio);

    QPixmap m_bitmap;
    UINT m_nBitmap = 0;
    qreal m_drawnFor = 1.0; // the pixel ratio m_bitmap was asked for
    bool m_bTracking = false;
    QString m_strTip;
    bool m_bTipCreated = false;
};

// A label drawn in its own colour and font over its parent's background.
// The setters repaint at once and return the label, so calls chain.
class CLinkLabel : public QLabel, public Wnd {
    Q_OBJECT
public:
    explicit CLinkLabel(const QString& text = QString(), QWidget* parent = nullptr);

    CLinkLabel& SetTextColor(COLORREF crText);
    CLinkLabel& SetFontName(const QString& face);
    // A character height of nSize pixels (the font height becomes -nSize).
    CLinkLabel& SetFontSize(int nSize);
    CLinkLabel& SetFontItalic(BOOL bItalic);

    COLORREF TextColor() const { return m_crText; }
    const LogFont& FontDescription() const { return m_logFont; }

private:
    void ApplyFont();
    void ApplyColour();

    COLORREF m_crText;
    LogFont m_logFont;
    QFont m_font;
};
