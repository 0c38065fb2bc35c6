/*
 * Plays a run of preloaded images in a label. Open loads the frames, Play sets the range and
 * starts the timer, and each tick calls Step to advance, wrap or stop. Show indexes m_frames
 * unchecked, so its callers must first make sure that the frame exists.
 */
#include "app/AnimateCtrl.h"

#include <QPixmap>

#include "resources/Pictures.h"

namespace {
constexpr int kFrameMs = 80;
}

CAnimateCtrl::CAnimateCtrl(QWidget* parent) : QLabel(parent), Wnd(this) {
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
}

bool CAnimateCtrl::Open(UINT nID) {
    Stop();
    m_frames = Pictures::Animation(nID);
    if (m_frames.empty()) {
        clear();
        return false;
    }
    setFixedSize(m_frames.front().size());
    Show(0);
    return true;
}

bool CAnimateCtrl::Play(int nFrom, int nTo, int nRepeat) {
    const int last = FrameCount() - 1;
    if (last < 0 || nRepeat == 0) return false;
    if (nTo < 0 || nTo > last) nTo = last;
    if (nFrom < 0 || nFrom > nTo) return false;
    m_nFrom = nFrom;
    m_nTo = nTo;
    m_nRepeat = nRepeat;
    Show(nFrom);
    m_timer.start();
    return true;
}

void CAnimateCtrl::Stop() {
    m_timer.stop();
}

bool CAnimateCtrl::Seek(int nFrame) {
    if (nFrame < 0 || nFrame >= FrameCount()) return false;
    Stop();
    Show(nFrame);
    return true;
}

void CAnimateCtrl::Step() {
    if (m_nFrame < m_nTo) {
        Show(m_nFrame + 1);
        return;
    }
    // Reached after the last frame of a pass. Play(0, 2, 2) shows 0, 1, 2, 0, 1, 2 and stops with
    // frame 2 still visible; a negative count is never decremented and so repeats on.
    if (m_nRepeat > 0 && --m_nRepeat == 0) {
        Stop();
        return;
    }
    Show(m_nFrom);
}

void CAnimateCtrl::Show(int frame) {
    m_nFrame = frame;
    setPixmap(QPixmap::fromImage(m_frames[size_t(frame)]));
}
