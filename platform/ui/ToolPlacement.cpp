#include "platform/ui/ToolPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <climits>

QPoint PlaceClearOf(QSize size, const QRect& keep, const QRect& screen) {
    const auto fit = [&](QPoint p) {
        p.setX(std::clamp(p.x(), screen.left(),
                          std::max(screen.left(), screen.right() + 1 - size.width())));
        p.setY(std::clamp(p.y(), screen.top(),
                          std::max(screen.top(), screen.bottom() + 1 - size.height())));
        return p;
    };
    const int midY = keep.center().y() - size.height() / 2,
              midX = keep.center().x() - size.width() / 2;
    const QPoint candidates[] = {
        {keep.right() + 1, midY},
        {keep.left() - size.width(), midY},
        {midX, keep.bottom() + 1},
        {midX, keep.top() - size.height()},
        screen.topLeft(),
        {screen.right() + 1 - size.width(), screen.top()},
        {screen.left(), screen.bottom() + 1 - size.height()},
        {screen.right() + 1 - size.width(), screen.bottom() + 1 - size.height()}};
    QPoint best = fit(candidates[0]);
    long long bestOverlap = LLONG_MAX;
    for (const QPoint& c : candidates) {
        const QPoint p = fit(c);
        const QRect covered = QRect(p, size) & keep;
        const long long overlap = covered.isEmpty() ? 0 : 1LL * covered.width() * covered.height();
        if (overlap < bestOverlap) best = p, bestOverlap = overlap;
        if (overlap == 0) break;
    }
    return best;
}

void PlaceToolOnce(QWidget* tool, const QRect& keep, const QRect& prefer) {
    if (!tool || tool->property("voltarisPlaced").toBool()) return;
    tool->setProperty("voltarisPlaced", true);
    // A window given a size of its own keeps it; one left to its layout
    // takes what the layout asks for.
    if (!tool->testAttribute(Qt::WA_Resized)) tool->adjustSize();
    QScreen* screen = tool->screen() ? tool->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), tool->size());
    // The window's frame counts too, where the window system gives one.
    const QSize frame = tool->frameGeometry().size().expandedTo(tool->size());
    QPoint at = PlaceClearOf(frame, keep, area);
    if (!prefer.isEmpty()) {
        const QPoint beside = PlaceClearOf(frame, prefer, area);
        if (!QRect(beside, frame).intersects(prefer)) at = beside;
    }
    tool->move(at);
}
