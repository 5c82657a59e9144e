#pragma once
// The web panel's browser engine (Qt WebEngine and its renderer) lives in a module of its own that
// the program loads when the web panel is first opened, so that a studio whose web panel is never
// shown holds none of it. This header is all the program and the module share: the module's one
// entry point makes a browser whose view is a child of the given widget and which reports its
// page's events through the hooks. No type here needs code of either side. UI thread only.

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace brivon::webengine {

// An http or https address with a host: the only addresses the panel opens.
inline bool isWebAddress(const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

struct Hooks {
    std::function<void()> loadStarted;
    std::function<void(int)> loadProgress;
    std::function<void(bool)> loadFinished;
    std::function<void(const QString&)> linkHovered;
    // A navigation to an address that is not a web address was refused.
    std::function<void(const QUrl&)> refused;
};

class Browser {
public:
    virtual ~Browser() = default;
    virtual QWidget* view() = 0;
    virtual void load(const QUrl& address) = 0;
    // A page of our own; its one load is let through.
    virtual void setOwnHtml(const QString& html) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
};

// The module's entry point, by this name: a browser in `parent`, owned by the caller.
using MakeBrowser = Browser* (*)(QWidget* parent, Hooks hooks);
constexpr const char* kMakeBrowserSymbol = "brivonMakeWebBrowser";
// The module's file name, looked for in the program folder.
constexpr const char* kModuleFile = "brivon_webengine.so";

}  // namespace brivon::webengine
