#pragma once
// The HTML pane and its web frame: keeps the address it shows and the
// built-in start page.

#include <QLabel>
#include <string>

#include "app/ChildFrame.h"
#include "platform/ui/DocView.h"

class CWebFrame : public CChildFrame {
    Q_OBJECT
public:
    using CChildFrame::CChildFrame;
};

class CHTMLView : public CView {
    Q_OBJECT
public:
    static constexpr const char* kStartPage = "res://voltaris/239";

    CHTMLView();
    ~CHTMLView() override;
    void OnInitialUpdate() override;
    void OnActivateView(bool active) override;

    void LoadStartPage() { Navigate(kStartPage); }
    void Navigate(const std::string& address);
    const std::string& GetLocationURL() const { return m_address; }

private:
    std::string m_address;
    QLabel* m_page;
};
