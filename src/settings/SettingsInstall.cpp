/*
 * Registers a callback that opens the settings window on request, ignoring the argument passed
 * along.
 */
#include "settings/SettingsInstall.h"

#include "settings/frmGen_Properties.h"
#include "shell/ShellJumps.h"

namespace brivon {

void InstallSettingsScreens() {
    ShellJumps::setOpener(QStringLiteral("frmGen_Properties"),
                          [](const QVariant&) { frmGen_Properties::Open(); });
}

}  // namespace brivon
