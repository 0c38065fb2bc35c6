#pragma once
// The notes pane and its frame. Until the rich-text editor stands, the pane
// shows no text and the document keeps the notes it read unchanged.

#include "app/ChildFrame.h"
#include "platform/ui/DocView.h"

class CVoltascopeFrame : public CChildFrame {
    Q_OBJECT
public:
    using CChildFrame::CChildFrame;
};

class CVoltarisView : public CView {
    Q_OBJECT
public:
    CVoltarisView();
    ~CVoltarisView() override;
    void OnInitialUpdate() override;
    void OnActivateView(bool active) override;
};
