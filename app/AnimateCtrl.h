#pragma once
// An animation control: plays our own frames (Pictures::Animation) in a
// label, from a first to a last frame, repeating until stopped.

#include <QImage>
#include <QLabel>
#include <QTimer>
#include <vector>

#include "platform/core/Types.h"
#include "platform/ui/Wnd.h"

class CAnimateCtrl : public QLabel, public Wnd {
    Q_OBJECT
public:
    explicit CAnimateCtrl(QWidget* parent = nullptr);

    // Loads animation nID and shows its first frame; false when there is none.
    bool Open(UINT nID);
    // Plays frames from..to (-1: the last), nRepeat times (-1: until stopped).
    bool Play(int nFrom = 0, int nTo = -1, int nRepeat = -1);
    void Stop();
    // Shows one frame, stopped.
    bool Seek(int nFrame);

    bool IsPlaying() const { return m_timer.isActive(); }
    int CurrentFrame() const { return m_nFrame; }
    int FrameCount() const { return int(m_frames.size()); }

private:
    void Step();
    void Show(int frame);

    std::vector<QImage> m_frames;
    QTimer m_timer;
    int m_nFrame = 0;
    int m_nFrom = 0;
    int m_nTo = 0;
    int m_nRepeat = -1;
};
