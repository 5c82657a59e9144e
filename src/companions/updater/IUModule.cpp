/*
 * Appends time-stamped lines to a list widget, held through a guarded pointer so that logging
 * after the list is destroyed does nothing.
 */
#include "companions/updater/IUModule.h"

#include <QListWidget>
#include <QPointer>

#include "core/ErrorReporter.h"
#include "platform/Clock.h"

namespace brivon::IUModule {

namespace {
QPointer<QListWidget> g_list;
}

void setLogList(QListWidget* list) { g_list = list; }

void AddLogLine(const QString& Text) { AddLogLine(g_list.data(), Text); }

void AddLogLine(QListWidget* list, const QString& Text) {
    if (!list) return;
    skipOnError("in brivonupdater.IUModule.AddLogLine ", [&] {
        list->addItem(Clock::now().time().toString(QStringLiteral("HH:mm:ss")) + ' ' + Text);
        list->setCurrentRow(list->count() - 1);
        // The 1001st line pushes out index 1; takeItem gives up the list's ownership, hence the
        // delete.
        if (list->count() > kMaxLogLines) delete list->takeItem(1);
    });
}

}  // namespace brivon::IUModule
