#pragma once
// The web panel's browser on Qt WebEngine, which lives in a module of its own: the frame loads it
// when it is made (the web panel's first opening), so a studio that never shows the panel holds
// no web engine and no OpenGL renderer. A module that cannot be loaded is reported; the frame
// then stays empty and opens nothing. The profile keeps nothing on disk, runs no plugins,
// cancels every download and opens no other windows; the engine's sandbox stays on unless the
// process runs as root, where the engine cannot start with it. UI thread only.

#include <memory>

#include "network/web/BrowserFrame.h"

namespace brivon {

namespace webengine {
class Browser;
}

class WebEngineFrame : public BrowserFrame {
    Q_OBJECT
public:
    explicit WebEngineFrame(QWidget* parent = nullptr);
    ~WebEngineFrame() override;

    void open(const QUrl& address) override;
    void openBlank() override;
    void back() override;
    void forward() override;
    void stop() override;
    void reload() override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    QUrl url() const override;
    QString title() const override;
    void showText(const QString& text) override;

    // Switches the engine's sandbox off when, and only when, the process runs as root; before
    // the engine's first use.
    static void prepareEngine();
    // Whether the engine's module is loaded in this process.
    static bool engineLoaded();

private:
    std::unique_ptr<webengine::Browser> m_browser;
};

}  // namespace brivon
