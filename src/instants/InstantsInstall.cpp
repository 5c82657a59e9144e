#include "instants/InstantsInstall.h"

#include <QEventLoop>
#include <QPointer>

#include "audio/frmStudio_InstantJinglesEditor.h"
#include "instants/InstantPalette.h"
#include "instants/InstantsServices.h"
#include "shell/ShellJumps.h"
#include "shell/Startup.h"
#include "shell/frmError.h"

namespace brivon {

namespace {

// Shows the text in the error window and waits until it is put away: Ignore carries on (1).
// Its End Program button ends the process itself.
int errorWindowChoice(const QString& text) {
    QPointer<frmError> w = frmError::instance();
    w->AddError(text);
    QEventLoop loop;
    while (w && w->isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    return 1;
}

}  // namespace

void InstallInstants() {
    InstantsServices& s = instantsServices();
    s.terminateProgram = [](bool stopStudio, bool restart) { TerminateProgram(stopStudio, restart); };
    s.errorWindowChoice = errorWindowChoice;

    frmStudio_InstantJinglesEditor::setPaletteFactory(
        [](QWidget* parent, std::function<void()> userClickedExit) {
            InstantPalette* palette = CreateInstantPalette(parent);
            palette->events().userClickedExit = std::move(userClickedExit);
            InstantJinglesPalette framed;
            framed.control = palette->widget();
            framed.initialize = [palette] { palette->InitializeInstantJingles(); };
            return framed;
        });
    ShellJumps::setOpener(QStringLiteral("frmStudio_InstantJinglesEditor"), [](const QVariant&) {
        frmStudio_InstantJinglesEditor* w = frmStudio_InstantJinglesEditor::instance();
        w->show();
        w->raise();
        w->activateWindow();
    });
    // A new log-in starts the studio's palette again (presets, palette, players).
    navigationHooks().initializeInstantJingles = [] {
        if (InstantPalette* palette = studioPalette()) palette->InitializeInstantJingles();
    };
}

}  // namespace brivon
