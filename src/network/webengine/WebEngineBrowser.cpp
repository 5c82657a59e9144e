// The web panel's browser on Qt WebEngine, built as the module the program loads when the web
// panel is first opened. Its profile keeps nothing on disk (no cookies, cache or history files),
// runs no plugins, cancels every download and opens no other windows.
//
// The view draws through Qt Quick's software renderer: a view that needs OpenGL makes Qt re-create
// the window it is put in (the studio's main window, which would lose its state and place), and
// the web engine then composites its pages in software.
#include <QQuickWindow>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "network/web/WebEngineModule.h"

namespace {

using namespace brivon::webengine;

// Lets the page go only to web addresses, to the empty page and to the text the browser itself
// puts in; every other navigation (file:, ftp:, javascript: links...) is refused.
class Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, const Hooks& hooks)
        : QWebEnginePage(profile), m_hooks(hooks) {}
    bool ownText = false;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (isWebAddress(url) || url == QUrl(QStringLiteral("about:blank"))) return true;
        if (ownText && url.scheme() == QLatin1String("data")) {
            ownText = false;
            return true;
        }
        if (m_hooks.refused) m_hooks.refused(url);
        return false;
    }
    // No pop-ups: a link that asks for a new window opens nothing.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    const Hooks& m_hooks;
};

class WebBrowser final : public Browser {
public:
    WebBrowser(QWidget* parent, Hooks hooks) : m_hooks(std::move(hooks)) {
        // Before the first view: the software renderer.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // Off the record: nothing of the pages is written to disk.
        m_profile = new QWebEngineProfile;
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QObject::connect(m_profile, &QWebEngineProfile::downloadRequested, m_profile,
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
        m_page = new Page(m_profile, m_hooks);
        m_view = new QWebEngineView(parent);
        m_view->setObjectName(QStringLiteral("WBView"));
        m_view->setPage(m_page);
        // The own text is let through once, for its own load only.
        QObject::connect(m_page, &QWebEnginePage::loadFinished, m_page,
                         [this] { m_page->ownText = false; });
        QObject::connect(m_page, &QWebEnginePage::loadStarted, m_page, [this] {
            if (m_hooks.loadStarted) m_hooks.loadStarted();
        });
        QObject::connect(m_page, &QWebEnginePage::loadProgress, m_page, [this](int p) {
            if (m_hooks.loadProgress) m_hooks.loadProgress(p);
        });
        QObject::connect(m_page, &QWebEnginePage::loadFinished, m_page, [this](bool ok) {
            if (m_hooks.loadFinished) m_hooks.loadFinished(ok);
        });
        QObject::connect(m_page, &QWebEnginePage::linkHovered, m_page, [this](const QString& l) {
            if (m_hooks.linkHovered) m_hooks.linkHovered(l);
        });
    }
    ~WebBrowser() override {
        // The view goes before its page, the page before its profile.
        delete m_view;
        delete m_page;
        delete m_profile;
    }

    QWidget* view() override { return m_view; }
    void load(const QUrl& address) override { m_page->load(address); }
    void setOwnHtml(const QString& html) override {
        m_page->ownText = true;
        m_page->setHtml(html);
    }
    void back() override { m_page->triggerAction(QWebEnginePage::Back); }
    void forward() override { m_page->triggerAction(QWebEnginePage::Forward); }
    void stop() override { m_page->triggerAction(QWebEnginePage::Stop); }
    void reload() override { m_page->triggerAction(QWebEnginePage::Reload); }
    bool canGoBack() const override { return m_page->history()->canGoBack(); }
    bool canGoForward() const override { return m_page->history()->canGoForward(); }
    QUrl url() const override { return m_page->url(); }
    QString title() const override { return m_page->title(); }

private:
    Hooks m_hooks;
    QWebEngineProfile* m_profile;
    Page* m_page;
    QWebEngineView* m_view;
};

}  // namespace

extern "C" Q_DECL_EXPORT Browser* brivonMakeWebBrowser(QWidget* parent, Hooks hooks) {
    return new WebBrowser(parent, std::move(hooks));
}
