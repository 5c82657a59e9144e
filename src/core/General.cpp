#include "core/General.h"

#include <QApplication>
#include <QFileDialog>

#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/MessageBoxes.h"
#include "core/Stations.h"
#include "core/StringManipulation.h"
#include "platform/StoredPath.h"
#include "platform/settings/SettingsStore.h"

namespace brivon {

namespace {
const QString kBoxTitle = QStringLiteral("Brivon");

QString lastDirSection(const QString& dialogKey) {
    return CurrentStationComputer().isEmpty()
               ? dialogKey + QStringLiteral("\\This Computer")
               : dialogKey + QStringLiteral("\\") + CurrentStationComputer();
}
}  // namespace

void Message(const QString& text) {
    guarded("in Brivon01_Studio.General.Message ",
            [&] { ShowMessageBox(text, kBoxTitle, MsgIcon::Information); });
}

QVariant YesNo(const QString& text) {
    return guardedOr("in Brivon01_Studio.General.YesNo ", QVariant(), [&] {
        return QVariant(ShowMessageBox(text, kBoxTitle, MsgIcon::Question, MsgButtons::YesNo));
    });
}

QString BrowseForFolder(qint32 ownerWindow, const QString& title, const QString& startFolder) {
    (void)ownerWindow;
    return guardedOr("in Brivon01_Studio.General.BrowseForFolder ", QString(), [&] {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title,
                                                 StoredPath::resolve(startFolder),
                                                 QFileDialog::ShowDirsOnly);
    });
}

QString RetrieveLastDir(const QString& dialogKey) {
    static constexpr char kHere[] = "in RetrieveLastDir ";
    QString folder = CurrentStationComputer().isEmpty()
                         ? QStringLiteral("C:\\")
                         : QStringLiteral("\\\\") + CurrentStationComputer() + '\\';
    skipOnError(kHere, [&] {
        folder = ProgramSettings::getSetting(RegistryRootKey(), lastDirSection(dialogKey),
                                             QStringLiteral("Last Directory"), folder);
    });
    return StringManipulation::RemoveTrailingBackslash(folder);
}

void SaveLastDir(const QString& dialogKey, const QString& folder) {
    static constexpr char kHere[] = "in SaveLastDir ";
    skipOnError(kHere, [&] {
        const QString stored =
            folder.size() == 3 ? folder : StringManipulation::RemoveTrailingBackslash(folder);
        ProgramSettings::saveSetting(RegistryRootKey(), lastDirSection(dialogKey),
                                     QStringLiteral("Last Directory"), stored);
    });
}

}  // namespace brivon
