#pragma once
// The web panel's browser on Qt WebEngine. Its profile keeps nothing on disk (no cookies, cache
// or history files), runs no plugins, cancels every download and opens no other windows; the
// engine's sandbox stays on unless the process runs as root, where the engine cannot start with
// it. UI thread only.

#include "network/web/BrowserFrame.h"

class QWebEngineProfile;
class QWebEngineView;

namespace brivon {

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

private:
    class Page;
    QWebEngineProfile* m_profile;
    Page* m_page;
    QWebEngineView* m_view;
};

}  // namespace brivon
