#include "network/web/WebEngineFrame.h"

#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's builds: the web engine's own code frees some of its objects through a
// base of another size (its allocator allows it), which the sanitizer's delete check would stop
// the program on. Only that check is off, and only in programs that hold the web panel.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace brivon {

bool BrowserFrame::isWebAddress(const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Lets the page go only to web addresses, to the empty page and to the text the frame itself
// puts in; every other navigation (file:, ftp:, javascript: links...) is refused.
class WebEngineFrame::Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, WebEngineFrame* frame)
        : QWebEnginePage(profile, frame), m_frame(frame) {}
    bool ownText = false;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (BrowserFrame::isWebAddress(url) || url == QUrl(QStringLiteral("about:blank")))
            return true;
        if (ownText && url.scheme() == QLatin1String("data")) {
            ownText = false;
            return true;
        }
        emit m_frame->refused(url);
        return false;
    }
    // No pop-ups: a link that asks for a new window opens nothing.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    WebEngineFrame* m_frame;
};

void WebEngineFrame::prepareEngine() {
    // The engine's sandbox cannot start as root; everywhere else it stays on.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

WebEngineFrame::WebEngineFrame(QWidget* parent) : BrowserFrame(parent) {
    prepareEngine();
    // Off the record: nothing of the pages is written to disk.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
    QWebEngineSettings* s = m_profile->settings();
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    m_page = new Page(m_profile, this);
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("WBView"));
    m_view->setPage(m_page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // The own text is let through once, for its own load only.
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] { m_page->ownText = false; });
    connect(m_page, &QWebEnginePage::loadStarted, this, &BrowserFrame::loadStarted);
    connect(m_page, &QWebEnginePage::loadProgress, this, &BrowserFrame::loadProgress);
    connect(m_page, &QWebEnginePage::loadFinished, this, &BrowserFrame::loadFinished);
    connect(m_page, &QWebEnginePage::linkHovered, this, &BrowserFrame::linkHovered);
}

WebEngineFrame::~WebEngineFrame() {
    // The page goes before its profile, the view before its page.
    delete m_view;
    delete m_page;
    delete m_profile;
}

void WebEngineFrame::open(const QUrl& address) {
    if (!isWebAddress(address)) {
        emit refused(address);
        return;
    }
    m_page->load(address);
}

void WebEngineFrame::openBlank() { m_page->load(QUrl(QStringLiteral("about:blank"))); }
void WebEngineFrame::back() { m_page->triggerAction(QWebEnginePage::Back); }
void WebEngineFrame::forward() { m_page->triggerAction(QWebEnginePage::Forward); }
void WebEngineFrame::stop() { m_page->triggerAction(QWebEnginePage::Stop); }
void WebEngineFrame::reload() { m_page->triggerAction(QWebEnginePage::Reload); }
bool WebEngineFrame::canGoBack() const { return m_page->history()->canGoBack(); }
bool WebEngineFrame::canGoForward() const { return m_page->history()->canGoForward(); }
QUrl WebEngineFrame::url() const { return m_page->url(); }
QString WebEngineFrame::title() const { return m_page->title(); }

void WebEngineFrame::showText(const QString& text) {
    m_page->ownText = true;
    m_page->setHtml(QStringLiteral("<html><body><p>") + text.toHtmlEscaped() +
                    QStringLiteral("</p></body></html>"));
}

}  // namespace brivon
