#include "app/NotesView.h"

#include "app/VoltarisApp.h"

CVoltarisView::CVoltarisView() {
    setObjectName("notesView");
    setAutoFillBackground(true);
}

CVoltarisView::~CVoltarisView() {
    if (CVoltarisApp* app = VoltarisApp(); app && app->m_pNotesView == this)
        app->m_pNotesView = nullptr;
}

void CVoltarisView::OnInitialUpdate() {
    if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Notes");
    CView::OnInitialUpdate();
}

void CVoltarisView::OnActivateView(bool active) {
    if (active)
        if (CVoltarisApp* app = VoltarisApp()) app->m_nActivePane = 1;
}
