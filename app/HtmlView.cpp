#include "app/HtmlView.h"

#include <QVBoxLayout>

#include "app/VoltarisApp.h"

namespace {
const char* const kStartPageText =
    "<h2>Voltaris</h2><p>Enter the address of a web site or of a parameter file into the "
    "address bar above, or the full path of a local HTML file; or use File: Link/clear HTML; "
    "or drag an HTML file here from a file-manager window.</p>"
    "<p>To paste into the address bar, press Control-Shift V.</p>";
}

CHTMLView::CHTMLView() : m_page(new QLabel(this)) {
    setObjectName("htmlView");
    m_page->setWordWrap(true);
    m_page->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_page->setTextFormat(Qt::RichText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_page);
}

CHTMLView::~CHTMLView() {
    if (CVoltarisApp* app = VoltarisApp(); app && app->m_pHtmlView == this) app->m_pHtmlView = nullptr;
}

void CHTMLView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    LoadStartPage();
}

void CHTMLView::OnActivateView(bool active) {
    if (active)
        if (CVoltarisApp* app = VoltarisApp()) app->m_nActivePane = 0;
}

void CHTMLView::Navigate(const std::string& address) {
    m_address = address;
    if (address == kStartPage)
        m_page->setText(kStartPageText);
    else
        m_page->setText(QString("<p>%1</p>").arg(QString::fromStdString(address).toHtmlEscaped()));
}
