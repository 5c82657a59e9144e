#pragma once
// What the web panel needs of a web browser: open an address, go back and forward through its
// history, stop, reload, the address and title of the page shown, a short text of our own in the
// view, and its load start, progress (0-100), end and hovered link. Only web addresses (http,
// https) are opened; a navigation to any other scheme is refused and reported. UI thread only.

#include <QUrl>
#include <QWidget>

namespace brivon {

class BrowserFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Opens a web address; anything else is refused (refused() is raised, nothing loads).
    virtual void open(const QUrl& address) = 0;
    // The empty page.
    virtual void openBlank() = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // Shows a short plain text in the view (a page that failed to load).
    virtual void showText(const QString& text) = 0;

    // An http or https address with a host.
    static bool isWebAddress(const QUrl& address);

signals:
    void loadStarted();
    void loadProgress(int percent);
    void loadFinished(bool ok);
    void linkHovered(const QString& address);
    void refused(const QUrl& address);
};

}  // namespace brivon
