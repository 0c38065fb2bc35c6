#pragma once
// The window-system half of the add-in lists (AddIn.h): their modal mouse
// operations, and the drag rectangle they show.

#include "platform/core/Geometry.h"

class Wnd;

// The drag rectangle as inverting feedback over the window: the add-ins'
// drag-frame painter (SetAddInDragFramePainter), which CAddIn's
// DrawDragFeedback draws through, only from the mouse operations.
void ShowAddInDragFrame(Wnd* pWnd, const CRect& frame);
