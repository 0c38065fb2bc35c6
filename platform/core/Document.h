#pragma once
// The document base: title, path, modified flag and the views it updates.
// No window system: views are reached through ViewBase.

#include <string>
#include <vector>

#include "platform/core/CommandTarget.h"

class CDocument;

class ViewBase {
public:
    virtual ~ViewBase() = default;
    virtual void OnUpdate(ViewBase* sender, long hint, void* pHint) = 0;
    // The document is about to replace the data this view may point into:
    // every such pointer is let go (the next update renews them).
    virtual void OnDataReleased() {}

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;

public:
    CDocument* GetDocument() const { return m_pDocument; }
};

class CDocument : public CommandTarget {
public:
    ~CDocument() override;

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const std::string& title) { m_strTitle = title; }
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path) { m_strPathName = path; }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    void AddView(ViewBase* view);
    void RemoveView(ViewBase* view);
    const std::vector<ViewBase*>& Views() const { return m_views; }
    // Every view but `sender` gets OnUpdate(sender, hint).
    void UpdateAllViews(ViewBase* sender, long hint = 0, void* pHint = nullptr);

protected:
    std::string m_strTitle;
    std::string m_strPathName;
    bool m_bModified = false;

private:
    std::vector<ViewBase*> m_views;
};
