/*
 * Works out where windows open, in global coordinates. The placing functions are plain geometry:
 * they score candidate corners by how much they would cover and return the best. The collecting
 * functions turn live widgets into the rectangles to keep clear. PlaceToolOffTheBars joins the
 * two, putting bars and other tools among the caller's levels and handing them to PlaceToolOnce,
 * which measures the window, marks it as placed and moves it.
 */
#include "platform/ui/ToolPlacement.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "platform/ui/MdiFrame.h"

// Tries the four sides of `keep`, then the screen's corners, each pushed back onto the screen
// first, and stops at the first that covers nothing.
QPoint PlaceClearOf(QSize size, const QRect& keep, const QRect& screen) {
    const auto fit = [&](QPoint p) {
        // The inner max keeps the bounds in order when the window is wider than the screen; it
        // then starts at the left edge. The + 1 is there because QRect's right() is left + width -
        // 1.
        p.setX(std::clamp(p.x(), screen.left(),
                          std::max(screen.left(), screen.right() + 1 - size.width())));
        p.setY(std::clamp(p.y(), screen.top(),
                          std::max(screen.top(), screen.bottom() + 1 - size.height())));
        return p;
    };
    // Centres the window on `keep` along the side it stands at: for a 200 x 100 window and a
    // `keep` of 50 x 50 at (100, 100), the first candidate is (150, 74).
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
        // Only a smaller overlap replaces the best, so on a tie the earlier candidate stays.
        if (overlap < bestOverlap) best = p, bestOverlap = overlap;
        if (overlap == 0) break;
    }
    return best;
}

namespace {

long long Area(const QRect& r) {
    return r.isEmpty() ? 0 : 1LL * r.width() * r.height();
}

} // namespace

// Tries every pairing of the collected x and y positions and keeps the one with the lowest score.
// An empty `keep` is allowed: the window then goes as near the middle of `within` as it can.
QPoint PlaceClearOfLevels(QSize size, const KeepLevels& keep, const QRect& within,
                          const QRect& screen) {
    // Every place against an edge of what to keep clear or of the window or
    // the screen, and a grid between them, held on the screen.
    std::vector<int> xs, ys;
    // For each rectangle: just past either side of it, and flush with either side from within.
    const auto edges = [&](const QRect& r) {
        xs.insert(xs.end(),
                  {r.right() + 1, r.left() - size.width(), r.left(), r.right() + 1 - size.width()});
        ys.insert(ys.end(), {r.bottom() + 1, r.top() - size.height(), r.top(),
                             r.bottom() + 1 - size.height()});
    };
    for (const auto& level : keep)
        for (const QRect& k : level)
            edges(k);
    edges(within);
    edges(screen);
    // The grid finds gaps that no edge leads to. The pairs grow with both sides of the screen:
    // 1920 x 1080 gives 120 by 68 grid positions, 8160 pairs before the edges are added.
    constexpr int kStep = 16;
    for (int x = screen.left(); x <= screen.right(); x += kStep)
        xs.push_back(x);
    for (int y = screen.top(); y <= screen.bottom(); y += kStep)
        ys.push_back(y);
    const auto hold = [](int v, int lo, int hi) { return std::clamp(v, lo, std::max(lo, hi)); };
    // The rectangle around everything to keep clear; its centre is what nearness is measured from.
    QRect all;
    for (const auto& level : keep)
        for (const QRect& k : level)
            all |= k;
    const QPoint centre = all.isEmpty() ? within.center() : all.center();
    // Compared in order: what each level of `keep` loses to it, the first most,
    // then how far it reaches out of `within`, then how far it is from them.
    QPoint best = screen.topLeft();
    std::vector<long long> bestScore;
    // One place for each level, then one for the area outside `within` and one for the distance.
    std::vector<long long> score(keep.size() + 2);
    for (int x0 : xs)
        for (int y0 : ys) {
            const QPoint p(hold(x0, screen.left(), screen.right() + 1 - size.width()),
                           hold(y0, screen.top(), screen.bottom() + 1 - size.height()));
            const QRect r(p, size);
            for (size_t i = 0; i < keep.size(); ++i) {
                score[i] = 0;
                // Overlaps add up, so a spot under two rectangles of one level counts twice.
                for (const QRect& k : keep[i])
                    score[i] += Area(r & k);
            }
            score[keep.size()] = Area(r) - Area(r & within);
            const QPoint d = r.center() - centre;
            // The squared distance orders places as the distance itself would, without a root.
            score[keep.size() + 1] = 1LL * d.x() * d.x() + 1LL * d.y() * d.y();
            // Vectors compare element by element, so an earlier entry outweighs all later ones:
            // {0, 500, 900} beats {1, 0, 0}.
            if (bestScore.empty() || score < bestScore) {
                best = p;
                bestScore = score;
            }
        }
    return best;
}

// The widget's own area without a window frame; null gives an empty rectangle.
QRect GlobalRect(const QWidget* w) {
    return w ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) : QRect();
}

std::vector<QRect> BarsOnScreen(const QWidget* window) {
    std::vector<QRect> bars;
    if (!window) return bars;
    for (QObject* child : window->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // A toolbar floating in a window of its own is no longer part of the main window's edge
        // and is left out.
        if (!w || w->isWindow() || !w->isVisible()) continue;
        if (qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBar*>(w)) bars.push_back(GlobalRect(w));
    }
    return bars;
}

std::vector<QRect> OtherToolsOnScreen(const QWidget* tool, const QWidget* window) {
    std::vector<QRect> tools;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == tool || w == window || !w->isVisible()) continue;
        const Qt::WindowType type = w->windowType();
        // Leaves out other kinds of top-level window, such as menus and tooltips.
        if (type != Qt::Tool && type != Qt::Dialog) continue;
        tools.push_back(w->frameGeometry());
    }
    return tools;
}

std::vector<QRect> FieldsOnScreen(const QWidget* view) {
    std::vector<QRect> fields;
    if (!view || !view->isVisible()) return fields;
    // The visible region is in the view's coordinates and must be moved to global ones before it
    // can clip the fields.
    const QRect inSight =
        view->visibleRegion().boundingRect().translated(view->mapToGlobal(QPoint(0, 0)));
    for (QWidget* w : view->findChildren<QWidget*>()) {
        // Not those of a tool window of the view's own (the palette).
        if (w->window() != view->window() || !w->isVisibleTo(view)) continue;
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractButton*>(w) &&
            !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w))
            continue;
        if (const QRect r = GlobalRect(w) & inSight; !r.isEmpty()) fields.push_back(r);
    }
    return fields;
}

QPoint MainWindowStart(QSize frame, const QRect& screen, const QRect& available) {
    const QPoint centred(screen.left() + screen.width() / 2 - frame.width() / 2,
                         screen.top() + screen.height() / 2 - frame.height() / 2);
    // The lower bound is applied last and so wins: a frame 2000 wide on a screen of 1920 centres
    // at -40, is held to -80, and ends at 0.
    const auto hold = [](int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); };
    return {hold(centred.x(), available.left(), available.right() + 1 - frame.width()),
            hold(centred.y(), available.top(), available.bottom() + 1 - frame.height())};
}

void PlaceToolOnce(QWidget* tool, const KeepLevels& keep, const QRect& within) {
    if (!tool || tool->property("voltarisPlaced").toBool()) return;
    // Set before the move, so later calls return at once and leave the window where it is.
    tool->setProperty("voltarisPlaced", true);
    // A window given a size of its own keeps it; one left to its layout
    // takes what the layout asks for.
    if (!tool->testAttribute(Qt::WA_Resized)) tool->adjustSize();
    QScreen* screen = tool->screen() ? tool->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), tool->size());
    // The window's frame counts too, where the window system gives one; a
    // window not shown yet has none, and takes that of the main window.
    QSize frame = tool->frameGeometry().size().expandedTo(tool->size());
    const QWidget* main =
        tool->parentWidget() ? tool->parentWidget()->window() : MdiFrameWindow::Instance();
    // Equal sizes mean no frame is known yet, so the main window's margins are added: 1016 x 839
    // outside and 1000 x 800 inside give 16 x 39.
    if (frame == tool->size() && main)
        frame += main->frameGeometry().size() - main->geometry().size();
    tool->move(PlaceClearOfLevels(frame, keep, within.isEmpty() ? area : within, area));
}

void PlaceToolOffTheBars(QWidget* tool, const QWidget* window, const KeepLevels& keep,
                         size_t beforeOtherTools) {
    KeepLevels levels = {BarsOnScreen(window)};
    // Held to the number of levels, so a larger count puts the other tools last. With three levels
    // and a count of 1 the order is bars, first level, other tools, second, third.
    const auto split = keep.begin() + std::min(beforeOtherTools, keep.size());
    levels.insert(levels.end(), keep.begin(), split);
    levels.push_back(OtherToolsOnScreen(tool, window));
    levels.insert(levels.end(), split, keep.end());
    PlaceToolOnce(tool, levels, window ? window->frameGeometry() : QRect());
}
