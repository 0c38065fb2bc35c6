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

namespace apptest {

// Whether the screen has a place for a window of `size` over none of `keep`:
// column by column, whether the rows the rectangles in its way forbid leave
// one free.
inline bool RoomClearOf(QSize size, const std::vector<QRect>& keep, const QRect& screen) {
    const int lastX = screen.right() + 1 - size.width(),
              lastY = screen.bottom() + 1 - size.height();
    for (int x = screen.left(); x <= lastX; ++x) {
        std::vector<std::pair<int, int>> forbidden; // top rows of the window that would meet one
        for (const QRect& k : keep)
            if (!k.isEmpty() && x <= k.right() && x + size.width() > k.left())
                forbidden.push_back({k.top() - size.height() + 1, k.bottom()});
        std::sort(forbidden.begin(), forbidden.end());
        int y = screen.top();
        for (const auto& [from, to] : forbidden) {
            if (from > y) break;
            y = std::max(y, to + 1);
        }
        if (y <= lastY) return true;
    }
    return false;
}

// One level of what a tool window must leave in view, by name.
struct KeepLevel {
    std::string name;
    std::vector<QRect> rects;
};

// Where `tool` breaks the order of `levels`, the most important first:
// wherever the screen has a place clear of a level and of every level
// before it, the tool must lie clear of them all. The first level broken,
// with the rectangle covered; empty when none is.
inline std::string PriorityBreach(const QWidget* tool, const std::vector<KeepLevel>& levels) {
    const QRect g = tool->frameGeometry();
    const QRect screen = tool->screen()->availableGeometry();
    if (!screen.contains(g)) return "off the screen";
    std::vector<QRect> sofar;
    for (const KeepLevel& level : levels) {
        sofar.insert(sofar.end(), level.rects.begin(), level.rects.end());
        if (!RoomClearOf(g.size(), sofar, screen)) return "";
        for (const QRect& k : sofar)
            if (g.intersects(k))
                return "over (" + std::to_string(k.x()) + "," + std::to_string(k.y()) + " " +
                       std::to_string(k.width()) + "x" + std::to_string(k.height()) +
                       ") with room clear of it up to " + level.name;
    }
    return "";
}

} // namespace apptest
