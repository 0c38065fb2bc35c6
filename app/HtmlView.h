#pragma once
// The HTML pane and its web frame. Every navigation, whatever starts it
// (a link, the address bar, a command, a loaded document's link), passes
// through the pane's before-navigation rule, which catches links to
// documents. Remote pages and documents come through UrlFetch.

#include <QFont>
#include <QString>
#include <QUrl>
#include <string>
#include <vector>

#include "app/ChildFrame.h"
#include "app/UrlFetch.h"
#include "platform/ui/DocView.h"

class CAnimateCtrl;
class QComboBox;
class QTextBrowser;

class CWebFrame : public CChildFrame {
    Q_OBJECT
public:
    explicit CWebFrame(QWidget* parent = nullptr);

    // The address box shows `url`; the animation stops on its first frame.
    void SetAddress(const QString& url);
    // Plays the animation until stopped.
    void StartAnimation();

    QComboBox* AddressBox() const { return m_pAddress; }
    CAnimateCtrl* Animation() const { return m_pAnimate; }

protected:
    QWidget* WrapView(QWidget* scrollArea) override;

private:
    void NavigateTo(const QString& text);

    QComboBox* m_pAddress;
    CAnimateCtrl* m_pAnimate;
};

class CHTMLView : public CView {
    Q_OBJECT
public:
    static constexpr const char* kStartPage = "res://voltaris/239";

    // Who asked for a navigation: the user (links, address bar, commands),
    // a document being loaded (its stored link), or Back, Forward and Refresh.
    enum class Origin { User, Load, History };

    CHTMLView();
    ~CHTMLView() override;
    void OnInitialUpdate() override;
    void OnActivateView(bool active) override;

    void LoadStartPage() { Navigate(kStartPage, Origin::Load); }
    void Navigate(const std::string& address, Origin origin = Origin::User);
    // The before-navigation rule: true when it took the navigation over (a
    // document link) or refused it, so the page does not change.
    bool OnBeforeNavigate(const QUrl& url, Origin origin);
    const std::string& GetLocationURL() const { return m_address; }

    void GoBack();
    void GoForward();
    void Stop();
    void Refresh();
    // Text size 0 (smallest) to 4 (largest); 2 is the normal size.
    void SetZoom(int level);
    int Zoom() const { return m_nZoom; }

    QTextBrowser* Browser() const { return m_pBrowser; }
    // A transfer runs, or its document waits to be opened.
    bool IsBusy() const { return m_fetch.Busy() || m_bCopyWaiting; }
    // An address as typed or stored, as a URL: absolute paths become file
    // addresses, text without a scheme a web address.
    static QUrl ToUrl(const std::string& address);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    CWebFrame* WebFrame() const;
    void Load(const QUrl& url, Origin origin);
    // The pane is now at `address` (history, address box); `shown` when its
    // page is on screen too.
    void Commit(const QString& address, Origin origin, bool shown = true);
    // The page is on screen: its title, the animation stopped.
    void PageShown();
    void ShowContent(const QUrl& url, const QByteArray& bytes, const QString& contentType);
    void ShowMessagePage(const QString& address, const QString& heading, const QString& text);
    void OnFetched(const FetchResult& result);
    void OpenFetchedCopy(const FetchResult& result);
    void OnAnchor(const QUrl& link);
    // The transfer's progress in the status bar; empty: back to "Ready".
    void ShowProgress(const QString& text);

    QTextBrowser* m_pBrowser;
    UrlFetch m_fetch;
    std::string m_address;
    std::vector<std::string> m_history;
    int m_nHistory = -1;
    // The navigation the fetch belongs to.
    QUrl m_pendingUrl;
    Origin m_pendingOrigin = Origin::User;
    bool m_bPendingDocument = false;
    bool m_bCopyWaiting = false; // a fetched copy waits for no dialog to be open
    int m_nZoom = 2;
    QFont m_baseFont;
};
