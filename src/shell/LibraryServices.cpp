#include "shell/LibraryServices.h"

#include "core/ErrorReporter.h"
#include "core/General.h"
#include "shell/StartupServices.h"

namespace brivon {

LibraryServices& libraryServices() {
    static LibraryServices services;
    return services;
}

void noteAbsentStep(const QString& what) {
    SaveDEBUG(what + QStringLiteral(": ") + kSubsystemAbsent);
}

void tellAbsentCommand(const QString& what) {
    noteAbsentStep(what);
    Message(what + QStringLiteral(": ") + kSubsystemAbsent);
}

}  // namespace brivon
