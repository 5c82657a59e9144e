#include "core/ProgramEnd.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>

#include "core/Properties.h"
#include "platform/settings/SettingsStore.h"

namespace brivon {

namespace {
ProgramEndHandler g_handler;
bool g_ended = false;
}  // namespace

void EndProgramNow(int exitCode) {
    g_ended = true;
    // An end inside the start-up keeps the settings it changed (they are written as it ends).
    SettingsBatch::writeOpen();
    // A save made on the way out still leaves its good copies.
    DrainGoodCopies(5000);
    if (g_handler) {
        g_handler(exitCode);
        return;
    }
    // Windows unloaded on the way out are destroyed first: what they write as they unload (a
    // setting, a list's state) would otherwise be lost with the process.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::fflush(nullptr);
    ::_exit(exitCode);
}

bool ProgramEnded() { return g_ended; }
void ResetProgramEnded() { g_ended = false; }
void setProgramEndHandler(ProgramEndHandler handler) { g_handler = std::move(handler); }

}  // namespace brivon
