#pragma once
// The main window: MDI area, main toolbar, status bar; makes the shared
// fonts and the digit metrics when it is created.

#include "platform/ui/MdiFrame.h"

class CMainFrame : public MdiFrameWindow {
    Q_OBJECT
public:
    CMainFrame();
    // The fonts and digit metrics, stored in the application; false on failure.
    bool OnCreate();
    void OnViewToolbar();
    bool m_bToolbarShown = true;

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};
