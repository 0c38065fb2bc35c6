#pragma once
// Finds the texts a form cannot show whole: a label, radio button, check
// box, push button, group-box title or list entry wider (or taller) than its
// control in the control's own font.

#include <QString>
#include <vector>

class QWidget;

struct ClippedText {
    int controlId = 0;     // 0 when the control has none
    QString control;       // class and object name
    QString text;          // the text that does not fit
    int needed = 0;        // pixels the text needs
    int available = 0;     // pixels the control gives it
    bool vertical = false; // the height, not the width, is short
    QString Describe() const;
};

// Every clipped text below `root`, the root included. Hidden controls are
// checked when they were placed (a mode may show them); controls that a
// layout never placed are not.
std::vector<ClippedText> FindClippedTexts(const QWidget* root);
