#include "network/web/WebEngineFrame.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <QVBoxLayout>

#include "core/ErrorReporter.h"
#include "core/VbError.h"
#include "network/web/WebEngineModule.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's builds: the web engine's own code frees some of its objects through a
// base of another size (its allocator allows it), which the sanitizer's delete check would stop
// the program on. Only that check is off, and only in programs that hold the web panel.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

QT_BEGIN_NAMESPACE
// Qt's own setter of the application's shared context, which the web engine reads at its start.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace brivon {

namespace {

constexpr const char* kLocation = "in ctlWebBrowser.WB ";

bool g_loaded = false;

// The engine reads the application's shared context when its library loads; the program makes
// none at its start (it would load an OpenGL renderer that only the engine needs).
void makeSharedContext() {
    if (QOpenGLContext::globalShareContext()) return;
    auto* context = new QOpenGLContext;
    context->create();  // without a working OpenGL the engine still runs in software
    qt_gl_set_global_share_context(context);
    qAddPostRoutine([] {
        delete QOpenGLContext::globalShareContext();
        qt_gl_set_global_share_context(nullptr);
    });
}

// The module's entry point: from the program folder, or from the build's own program folder for
// the tests and benches, which run elsewhere. Loaded once and kept to the end.
webengine::MakeBrowser loadModule(QString* error) {
    static webengine::MakeBrowser make = nullptr;
    if (make) return make;
    QStringList tried;
    for (const QString& path : {QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QLatin1String(webengine::kModuleFile)),
                                QStringLiteral(BRIVON_WEBENGINE_MODULE)}) {
        if (tried.contains(path) || !QFileInfo::exists(path)) continue;
        tried << path;
        makeSharedContext();
        QLibrary module(path);
        module.setLoadHints(QLibrary::PreventUnloadHint);
        make =
            reinterpret_cast<webengine::MakeBrowser>(module.resolve(webengine::kMakeBrowserSymbol));
        if (make) {
            g_loaded = true;
            return make;
        }
        *error = module.errorString();
    }
    if (tried.isEmpty())
        *error = QStringLiteral("The web browser module %1 was not found in %2")
                     .arg(QLatin1String(webengine::kModuleFile),
                          QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    return nullptr;
}

}  // namespace

bool BrowserFrame::isWebAddress(const QUrl& address) { return webengine::isWebAddress(address); }

void WebEngineFrame::prepareEngine() {
    // The engine's sandbox cannot start as root; everywhere else it stays on.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

bool WebEngineFrame::engineLoaded() { return g_loaded; }

WebEngineFrame::WebEngineFrame(QWidget* parent) : BrowserFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    guarded(kLocation, [&] {
        prepareEngine();
        QString error;
        const webengine::MakeBrowser make = loadModule(&error);
        if (!make) throw VbError(48, QStringLiteral("WebEngine"), error);
        webengine::Hooks hooks;
        hooks.loadStarted = [this] { emit loadStarted(); };
        hooks.loadProgress = [this](int p) { emit loadProgress(p); };
        hooks.loadFinished = [this](bool ok) { emit loadFinished(ok); };
        hooks.linkHovered = [this](const QString& link) { emit linkHovered(link); };
        hooks.refused = [this](const QUrl& address) { emit refused(address); };
        m_browser.reset(make(this, std::move(hooks)));
        layout->addWidget(m_browser->view());
    });
}

WebEngineFrame::~WebEngineFrame() = default;

void WebEngineFrame::open(const QUrl& address) {
    if (!isWebAddress(address)) {
        emit refused(address);
        return;
    }
    if (m_browser) m_browser->load(address);
}

void WebEngineFrame::openBlank() {
    if (m_browser) m_browser->load(QUrl(QStringLiteral("about:blank")));
}
void WebEngineFrame::back() {
    if (m_browser) m_browser->back();
}
void WebEngineFrame::forward() {
    if (m_browser) m_browser->forward();
}
void WebEngineFrame::stop() {
    if (m_browser) m_browser->stop();
}
void WebEngineFrame::reload() {
    if (m_browser) m_browser->reload();
}
bool WebEngineFrame::canGoBack() const { return m_browser && m_browser->canGoBack(); }
bool WebEngineFrame::canGoForward() const { return m_browser && m_browser->canGoForward(); }
QUrl WebEngineFrame::url() const { return m_browser ? m_browser->url() : QUrl(); }
QString WebEngineFrame::title() const { return m_browser ? m_browser->title() : QString(); }

void WebEngineFrame::showText(const QString& text) {
    if (m_browser)
        m_browser->setOwnHtml(QStringLiteral("<html><body><p>") + text.toHtmlEscaped() +
                              QStringLiteral("</p></body></html>"));
}

}  // namespace brivon
