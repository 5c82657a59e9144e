/*
 * Registers a factory that creates the studio's browser, passes its signals to the studio's
 * handlers and gives back a panel for reading its state. Hooks for set-up, log-in and played songs
 * reach the same browser through one guarded pointer, so they may be called before it exists or
 * after it is gone.
 */
#include "playlists/browser/StudioBrowserInstall.h"

#include <QPointer>

#include "onair/engine/OnAirServices.h"
#include "onair/window/frmStudio.h"
#include "playlists/browser/bnPlaylistEditor.h"
#include "scheduling/Scheduler.h"
#include "shell/ShellJumps.h"

namespace brivon::playlists {

namespace {
// Becomes null by itself when the browser is deleted, so each hook tests it at the moment of the
// call.
QPointer<bnPlaylistEditor> g_studioBrowser;
}

bnPlaylistEditor* studioBrowser() { return g_studioBrowser.data(); }

void InstallStudioBrowser() {
    using onair::frmStudio;
    frmStudio::setBrowserFactory([](QWidget* parent, const frmStudio::BrowserEvents& events) {
        auto* browser = new bnPlaylistEditor(parent);
        g_studioBrowser = browser;
        // The handler is copied into the connection because events is only a reference passed to
        // the factory. An empty handler is allowed and ignored.
        QObject::connect(browser, &bnPlaylistEditor::EnterClicked, browser,
                         [enter = events.enter](qint32 mode, qint32 view, const QVariant& item) {
                             if (enter) enter(mode, view, item);
                         });
        auto relay = [browser](auto signal, const std::function<void()>& handler) {
            QObject::connect(browser, signal, browser, [handler] {
                if (handler) handler();
            });
        };
        relay(&bnPlaylistEditor::DeleteClicked, events.deleteClicked);
        relay(&bnPlaylistEditor::ClearClicked, events.clearClicked);
        relay(&bnPlaylistEditor::ExitPlaylistClicked, events.exitClicked);
        frmStudio::BrowserPanel panel;
        panel.widget = browser;
        panel.sweeperPosition = [browser] { return double(browser->SweeperPosition); };
        panel.selectedFile = [browser] { return browser->SelectedFile; };
        return panel;
    });
    onair::onAirServices().browser.InitializeControl = [] {
        if (g_studioBrowser) g_studioBrowser->InitializeControl();
    };
    navigationHooks().initializeBrowser = [] {
        if (g_studioBrowser) g_studioBrowser->InitializeControl(false);
    };
    Scheduler::services().resyncMusicData = [](qint32 song) {
        if (g_studioBrowser) g_studioBrowser->ResyncMusicData(song);
    };
}

}  // namespace brivon::playlists
