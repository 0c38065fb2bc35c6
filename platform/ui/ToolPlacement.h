#pragma once
// Where a modeless tool window opens: clear of what it must not hide.

#include <QRect>

class QWidget;

// The top-left corner for a window of `size` inside `screen` that covers
// as little of `keep` as can be: beside it (right, left, below, above) when
// there is room, otherwise where the overlap is least.
QPoint PlaceClearOf(QSize size, const QRect& keep, const QRect& screen);

// Moves `tool` there, in global coordinates, the first time it is shown;
// after that it stays where the user left it. `keep` is in global
// coordinates too.
void PlaceToolOnce(QWidget* tool, const QRect& keep);
