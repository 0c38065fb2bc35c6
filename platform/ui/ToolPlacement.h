#pragma once
// Where a modeless tool window opens: clear of what it must not hide.

#include <QRect>
#include <vector>

class QWidget;

// The top-left corner for a window of `size` inside `screen` that covers
// as little of `keep` as can be: beside it (right, left, below, above) when
// there is room, otherwise where the overlap is least.
QPoint PlaceClearOf(QSize size, const QRect& keep, const QRect& screen);

// What a tool window must leave in view, the most important first: the
// rectangles of one level count together.
using KeepLevels = std::vector<std::vector<QRect>>;

// The top-left corner for a window of `size` inside `screen`: over none of
// `keep` where it can be, else over as little of the first level as it
// can, then of the next; of such places one inside `within` (the main
// window) where it fits, else one reaching out of it as little as can be;
// of those the nearest to `keep`.
QPoint PlaceClearOfLevels(QSize size, const KeepLevels& keep, const QRect& within,
                          const QRect& screen);

// A widget's rectangle in global coordinates.
QRect GlobalRect(const QWidget* w);

// The menu bar and the shown toolbars of the main window `window`, in
// global coordinates: what a tool window must leave in view too.
std::vector<QRect> BarsOnScreen(const QWidget* window);

// The other tool windows open now (shown windows of their own other than
// `tool` and the main window `window`), frames included.
std::vector<QRect> OtherToolsOnScreen(const QWidget* tool, const QWidget* window);

// The visible fields of a form `view` (the controls a user types into,
// ticks or presses), each clipped to what of the view is in sight.
std::vector<QRect> FieldsOnScreen(const QWidget* view);

// Where the main window's frame goes at start-up: centred on `screen` (its
// whole geometry), then held inside `available` so that its top, with the
// title and menu bar, and its left are on the screen even when it is
// taller or wider than that.
QPoint MainWindowStart(QSize frame, const QRect& screen, const QRect& available);

// Moves `tool`, the first time it is shown, clear of `keep` (a view's
// buttons, then its traces, each level in its turn), inside `within` (the
// main window) where it fits, as PlaceClearOfLevels places it on the
// tool's screen; after that it stays where the user left it. All
// rectangles are in global coordinates.
void PlaceToolOnce(QWidget* tool, const KeepLevels& keep, const QRect& within);

// PlaceToolOnce for a tool of the main window `window`: off its menu bar and
// toolbars before all else, since a window over them hides the commands
// themselves; then clear of `keep`, with the other open tool windows after
// its first `beforeOtherTools` levels; inside the window where it fits,
// else beside or below it. Every tool window of the program opens through
// it.
void PlaceToolOffTheBars(QWidget* tool, const QWidget* window, const KeepLevels& keep,
                         size_t beforeOtherTools = 0);
