#pragma once
// The run operations every Results view but Goldman's offers; the
// application and the automation methods call them on the registered view.

#include "platform/core/Types.h"

class QWidget;

class CRunView {
public:
    virtual ~CRunView();
    // Advances the run by one step and draws it; 0 when the run ended in it.
    virtual BOOL IdleStep() = 0;
    // Brings the view's frame to the front, then acts as Start.
    virtual void ActivateAndRun() = 0;
    // Blanks the display; run state 0.
    virtual void ClearDisplay() = 0;
    virtual void OnStart() = 0;
    virtual void OnEnd() = 0;
    // Moves a modeless tool window of the view's own the first time it
    // opens: clear of the menu bar, the toolbar, the other open tool
    // windows and what the view shows where the screen has room, else off
    // the bars first, then as much of the view as it can.
    virtual void PlaceTool(QWidget* tool) const = 0;
};
