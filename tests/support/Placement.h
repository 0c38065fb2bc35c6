#pragma once
// Whether a tool window opened clear of what it must leave in view: where
// the screen has a place for it clear of every rectangle of `keep`, the
// ones it covers; empty when it covers none, or when there is no such place.

#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

namespace apptest {

inline std::string CoveredWithRoomElsewhere(const QWidget* tool, const std::vector<QRect>& keep) {
    const QRect g = tool->frameGeometry();
    const QRect screen = tool->screen()->availableGeometry();
    const auto clear = [&](const QRect& r) {
        return std::none_of(keep.begin(), keep.end(),
                            [&](const QRect& k) { return r.intersects(k); });
    };
    bool room = false;
    for (int x = screen.left(); !room && x + g.width() <= screen.right() + 1; ++x)
        for (int y = screen.top(); !room && y + g.height() <= screen.bottom() + 1; ++y)
            room = clear(QRect(QPoint(x, y), g.size()));
    std::string over;
    if (room)
        for (const QRect& k : keep)
            if (g.intersects(k))
                over += "(" + std::to_string(k.x()) + "," + std::to_string(k.y()) + " " +
                        std::to_string(k.width()) + "x" + std::to_string(k.height()) + ") ";
    return over;
}

} // namespace apptest
