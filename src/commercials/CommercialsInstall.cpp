#include "commercials/CommercialsInstall.h"

#include "commercials/SPOTS_DataModule.h"
#include "commercials/frmSpots_EditBreaks.h"
#include "commercials/frmSpots_ExpiredSpots.h"
#include "commercials/frmSpots_Index.h"
#include "commercials/frmSpots_Properties.h"
#include "commercials/frmSpots_SpotCard.h"
#include "commercials/frmStudio_EventsDescription.h"
#include "core/Windows.h"
#include "onair/StudioEvents.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"

namespace brivon {

void InstallCommercialsScreens() {
    ShellJumps::setOpener(QStringLiteral("frmSpots_Index"), [](const QVariant&) {
        frmSpots_Index* index = frmSpots_Index::instance();
        index->show();
        index->raise();
    });
    // After the jump: the active campaigns whose expiry has passed, then the list afresh.
    ShellJumps::setExpiredSpotsCheck([] {
        frmSpots_ExpiredSpots* expired = frmSpots_ExpiredSpots::instance();
        if (expired->ShowExpiredSpots()) {
            expired->exec();
            frmSpots_Index::instance()->RunSQL(0);
        } else {
            UnloadWindow(expired);
        }
    });
    frmSpots_Index::services().openProperties = [](int tab) {
        frmSpots_Properties* properties = frmSpots_Properties::instance();
        properties->tabGeneral->setCurrentIndex(tab);
        properties->exec();
        UnloadWindow(properties);
    };
    frmSpots_Index::services().openEditBreaks = [] {
        frmSpots_EditBreaks* editor = frmSpots_EditBreaks::instance();
        editor->show();
        editor->raise();
        editor->RunSQL();
    };
    frmStudio_EventsDescription::setNextEventsSource(
        []() -> const NextEventsRecordset* { return &onair::studioEvents().NextEvents; });
    frmSpots_SpotCard::setIndexReturn([](qint32 spot, bool refresh) {
        frmSpots_Index::instance()->returnFromCard(spot, refresh);
    });
    startupServices().getDefaultCategory = [] { SPOTS_DataModule::GetDefaultCategory(); };
    // The coming-events list asks the break assembly for the breaks of the coming hour.
    onair::BreakAssemblyServices& breaks = onair::breakAssembly();
    breaks.GetNextBreakTime = SPOTS_DataModule::GetNextBreakTime;
    breaks.GetSpotBreakRecordset = [](qint32 breakReference, OleDate searchTime,
                                      OleDate& onAirStart, bool& startImmediately, double& length) {
        OleDate breakTime = searchTime;
        double commercials = 0;
        return SPOTS_DataModule::GetSpotBreakRecordset(breakReference, searchTime, onAirStart,
                                                       startImmediately, length, breakTime,
                                                       commercials, true, false)
            .recordCount();
    };
}

}  // namespace brivon
