#pragma once
// The main window: MDI area, main toolbar, status bar; makes the shared
// fonts and the digit metrics when it is created.

#include "platform/ui/MdiFrame.h"

class QMimeData;

class CMainFrame : public MdiFrameWindow {
    Q_OBJECT
public:
    CMainFrame();
    // The fonts and digit metrics, stored in the application; false on failure.
    bool OnCreate();
    void OnViewToolbar();
    bool m_bToolbarShown = true;

    // Whether `mime` holds a file of this computer: what a drop opens.
    static bool HoldsDocument(const QMimeData* mime);
    // The drop path, wherever the file was dropped: its first local file
    // opens once the drop has ended (after the question whether to save the
    // open document). False when `mime` holds no local file.
    bool DropDocument(const QMimeData* mime);

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};
