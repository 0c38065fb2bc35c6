#pragma once
// The child frame of every pane: it can be moved, sized, minimised and
// maximised, but only the document closes it.

#include "platform/ui/DocView.h"

class CChildFrame : public FrameWnd {
    Q_OBJECT
public:
    explicit CChildFrame(QWidget* parent = nullptr);
};
