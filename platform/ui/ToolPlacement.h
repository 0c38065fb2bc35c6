#pragma once
// Where a modeless tool window opens: clear of what it must not hide.

#include <QRect>

class QWidget;

// The top-left corner for a window of `size` inside `screen` that covers
// as little of `keep` as can be: beside it (right, left, below, above) when
// there is room, otherwise where the overlap is least.
QPoint PlaceClearOf(QSize size, const QRect& keep, const QRect& screen);

// Moves `tool`, the first time it is shown, clear of `prefer` (the whole
// view) where the screen has room, else clear of `keep` (its traces) as far
// as it can; after that it stays where the user left it. Both rectangles
// are in global coordinates.
void PlaceToolOnce(QWidget* tool, const QRect& keep, const QRect& prefer = QRect());
