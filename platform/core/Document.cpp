#include "platform/core/Document.h"

#include <algorithm>

CDocument::~CDocument() {
    for (ViewBase* v : m_views)
        v->m_pDocument = nullptr;
}

void CDocument::AddView(ViewBase* view) {
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    if (view->m_pDocument) view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(ViewBase* view) {
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(ViewBase* sender, long hint, void* pHint) {
    // A view may switch models in its handler, which removes views: iterate
    // over a snapshot and skip those that left meanwhile.
    const std::vector<ViewBase*> snapshot = m_views;
    for (ViewBase* v : snapshot) {
        if (v == sender) continue;
        if (std::find(m_views.begin(), m_views.end(), v) == m_views.end()) continue;
        v->OnUpdate(sender, hint, pHint);
    }
}
