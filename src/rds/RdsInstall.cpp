/*
 * Connects the text engine, its window and the encoder drivers to the studio by filling tables of
 * callbacks, and holds no state of its own. The engine gets its label output and pause query from
 * the studio, and the studio gets callbacks that lead back to the engine or to the window. The
 * lambdas capture nothing and look up their target at each call.
 */
#include "rds/RdsInstall.h"

#include "onair/engine/OnAirInstall.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/StudioEngine.h"
#include "onair/panels/StudioCommandServices.h"
#include "rds/RdsDriverServices.h"
#include "rds/RdsEngine.h"
#include "rds/frmRDS.h"
#include "rds/frmRDS_OnRdsDriver.h"
#include "rds/frmRDS_RdsMaxInterface.h"
#include "rds/frmRDS_UnitProtocol.h"

namespace brivon::rds {

void InstallRds() {
    RdsEngine& engine = rdsEngine();
    engine.showStudioLabel = [](const QString& text) {
        onair::studioEngine().view().showOnAirRDS(text);
    };
    engine.studioPaused = [] { return onair::studioEngine().OnAirPaused; };
    auto& s = onair::onAirServices().rds;
    s.InitilizePlRDS = [](const QString& value, qint32 kind, double id, const QString& artist,
                          const QString& title) {
        rdsEngine().InitilizePlRDS(value, kind, id, artist, title);
    };
    s.LoadRDS = [] { rdsEngine().LoadRDS(); };
    s.cmdOnLine_Click = [] { rdsEngine().cmdOnLine_Click(); };
    s.Localize = [](QString& text) { return rdsEngine().Localize(text); };
    s.UpdateList = [] { rdsEngine().UpdateList(); };
    s.FindProperHour = [] { rdsEngine().FindProperHour(); };

    // The studio's RDS button and its hand-sent text.
    auto& commands = onair::studioCommandServices();
    commands.showRdsWindow = [] {
        frmRDS* window = frmRDS::instance();
        window->show();
        window->raise();
    };
    // Hand-sent text goes through the window, although the engine has methods of the same names;
    // the item texts above go straight to the engine.
    commands.EnableManualBroadcast = [](const QString& text) {
        frmRDS::instance()->EnableManualBroadcast(text);
    };
    commands.DisengageManualText = [] { frmRDS::instance()->DisengageManualText(); };

    // Bound by reference so that the assignments fill the shared driver table itself, not a local
    // copy.
    RdsDriver& unit = rdsDriverServices().unitProtocol;
    unit.open = [](int port) { return frmRDS_UnitProtocol::instance().OpenProtocol(port); };
    unit.sendPS = [](const QString& ps) {
        return frmRDS_UnitProtocol::instance().SetUnitMsg(1, ps);
    };
    unit.close = [] { frmRDS_UnitProtocol::instance().CloseProtocol(); };

    installRdsMaxDriver();
    installOnRdsDriver();
}

}  // namespace brivon::rds
