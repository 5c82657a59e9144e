#include "shell/NavigationShell.h"

#include "core/AccessHook.h"
#include "core/LoggingModuleStudio.h"
#include "core/Windows.h"
#include "shell/MBrowseForFolder.h"
#include "shell/SecurityModule.h"
#include "shell/StartupServices.h"
#include "shell/frmGen_ControlPanel.h"
#include "shell/frmLogIn.h"
#include "shell/frmSelectLanguage.h"

namespace brivon {

void InstallNavigationShell() {
    setAccessCheck([](const QString& code) { return GainAccess(code); });

    StartupServices& s = startupServices();
    s.showSelectLanguage = [] { frmSelectLanguage::showModal(); };
    s.establishNetworkShares = [] { EstablishNetworkShares(); };
    s.loadControlPanel = [] { frmGen_ControlPanel::instance(); };
    s.unloadControlPanel = [] {
        if (frmGen_ControlPanel::loaded()) UnloadWindow(frmGen_ControlPanel::instance());
    };
    s.hideLogIn = [] {
        if (frmLogIn::loaded()) frmLogIn::instance()->hide();
    };
    s.unloadLogIn = [] {
        if (frmLogIn::loaded()) UnloadWindow(frmLogIn::instance());
    };
    s.getStations = [] { frmLogIn::instance()->GetStations(); };
    s.getUsers = [] { frmLogIn::instance()->GetUsers(); };
    s.clearUser = [] { ClearUser(); };
    s.selectStation = [](qint64 key) { return frmLogIn::instance()->selectStation(key); };

    setProblemsIndicatorViews({[](const ProblemsIndicatorState& state) {
                                   if (frmGen_ControlPanel::loaded())
                                       frmGen_ControlPanel::instance()->showProblemsState(state);
                               },
                               {}});
}

}  // namespace brivon
