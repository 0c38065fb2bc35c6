#pragma once
// Finds the texts a form cannot show whole: a label, radio button, check
// box, push button, group-box title or list entry wider (or taller) than its
// control in the control's own font, and an edit whose text neither fits nor
// shows from its first character. Finds too the controls a form cannot show
// at its size: cut off by the edge of what holds them, or lying over another.

#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "platform/ui/DataExchange.h"

class QLineEdit;
class QWidget;

struct ClippedText {
    int controlId = 0;     // 0 when the control has none
    QString control;       // class and object name
    QString text;          // the text that does not fit
    int needed = 0;        // pixels the text needs
    int available = 0;     // pixels the control gives it
    bool vertical = false; // the height, not the width, is short
    bool edit = false;     // an edit that shows its text from a later character
    QString Describe() const;
};

// Every clipped text below `root`, the root included. Hidden controls are
// checked when they were placed (a mode may show them); controls that a
// layout never placed are not.
std::vector<ClippedText> FindClippedTexts(const QWidget* root);

// While it lives, records the numeric fields that data exchanges show and
// the ranges they check, so that each field can be filled with its extremes.
class EditRangeRecorder : public ExchangeObserver {
public:
    EditRangeRecorder();
    ~EditRangeRecorder() override;
    EditRangeRecorder(const EditRangeRecorder&) = delete;
    EditRangeRecorder& operator=(const EditRangeRecorder&) = delete;

    // Every recorded field below `root` shown with the lowest and the highest
    // value of its range, as its exchange shows a value, and checked as
    // FindClippedTexts checks an edit. Each field's text is put back after.
    std::vector<ClippedText> CheckExtremes(const QWidget* root) const;

    void NumberShown(QLineEdit* edit, std::function<void(double)> show) override;
    void RangeChecked(QWidget* control, double minVal, double maxVal) override;

private:
    struct Field {
        QPointer<QLineEdit> edit;
        std::function<void(double)> show;
        bool ranged = false;
        double minVal = 0, maxVal = 0;
    };
    std::vector<Field> m_fields;
    ExchangeObserver* m_previous;
};

struct MisplacedControl {
    int controlId = 0;
    QString control; // class and object name, with the text it shows
    QString other;   // the control it lies over; empty when it is cut off
    QRect rect;      // where it is, in the root's coordinates
    QRect visible;   // the part that can be seen (cut off), or the overlap
    QString Describe() const;
};

// Every visible control below `root` that lies partly outside what holds it
// (a form in a scroll area counts as whole while it can scroll), and every
// pair of visible controls that overlap. Group boxes and bare frames are the
// frames others sit in and overlap nothing; a compound control (a list, a
// combo box, a spin box) counts as one.
std::vector<MisplacedControl> FindMisplacedControls(const QWidget* root);
