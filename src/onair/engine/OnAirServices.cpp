/*
 * Keeps the program's one service set, made on first use, and the names already noted as absent,
 * so that repeated calls for a lacking subsystem do not fill the debug file.
 */
#include "onair/engine/OnAirServices.h"

#include <QSet>

#include "core/ErrorReporter.h"

namespace brivon::onair {

namespace {
QSet<QString>& notedAbsences() {
    static QSet<QString> noted;
    return noted;
}
}  // namespace

OnAirServices& onAirServices() {
    static OnAirServices services;
    return services;
}

void noteAbsent(const char* subsystem) {
    const QString name = QString::fromUtf8(subsystem);
    if (notedAbsences().contains(name)) return;
    notedAbsences().insert(name);
    SaveDEBUG(name + QStringLiteral(": ") + kSubsystemAbsent);
}

void resetAbsentNotes() { notedAbsences().clear(); }

}  // namespace brivon::onair
