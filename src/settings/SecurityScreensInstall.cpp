/*
 * Stores two callbacks for later use, one that shows the users window and one that runs the small
 * log-in prompt; neither window is asked for until its callback runs.
 */
#include "settings/SecurityScreensInstall.h"

#include "settings/frmAccRights.h"
#include "settings/frmSecurity_LogIn_Small.h"
#include "shell/SecurityModule.h"
#include "shell/ShellJumps.h"

namespace brivon {

void InstallSecurityScreens() {
    ShellJumps::setOpener(QStringLiteral("frmAccRights"), [](const QVariant&) {
        frmAccRights* window = frmAccRights::instance();
        window->show();
        window->raise();
    });
    setLoginPrompt(
        [](LoginPromptOutcome& outcome) { return frmSecurity_LogIn_Small::Prompt(outcome); });
}

}  // namespace brivon
