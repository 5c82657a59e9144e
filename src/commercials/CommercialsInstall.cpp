/*
 * Connects the commercials windows, reports and break data to the shell and the studio by filling
 * their callbacks with lambdas. Nothing is opened by the install itself: windows are fetched and
 * reports built when a callback runs, so it has to run before those callbacks are used. The last
 * two callbacks carry data instead of windows, answering the studio's questions about the next
 * break and its spots.
 */
#include "commercials/CommercialsInstall.h"

#include "commercials/SPOTS_DataModule.h"
#include "commercials/frmSpots_EditBreaks.h"
#include "commercials/frmSpots_ExpiredSpots.h"
#include "commercials/frmSpots_Index.h"
#include "commercials/frmSpots_Properties.h"
#include "commercials/frmSpots_ReportsIntro.h"
#include "commercials/frmSpots_SpotCard.h"
#include "commercials/frmStudio_EventsDescription.h"
#include "commercials/rpt_Spots_Program.h"
#include "commercials/rpt_Spots_Specific.h"
#include "core/Windows.h"
#include "onair/panels/StudioCommandServices.h"
#include "onair/engine/OnAirInstall.h"
#include "onair/engine/StudioEvents.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"

namespace brivon {

namespace {

// Each request makes a report of its own, kept while its preview may be open; the oldest goes
// (closing its preview) once ten are open.
template <class R>
R& keepReport(std::unique_ptr<R> report) {
    // A static in a template exists once per R, so each report class has a list of its own with up
    // to ten entries. An R must convert to rpt_Spots_Specific.
    static std::vector<std::unique_ptr<rpt_Spots_Specific>> open;
    if (open.size() >= 10) open.erase(open.begin());
    // The reference stays good after the move, since the report lives on the heap and the vector
    // shifts only pointers.
    R& r = *report;
    open.push_back(std::move(report));
    return r;
}

}  // namespace

void InstallCommercialsScreens() {
    ShellJumps::setOpener(QStringLiteral("frmSpots_Index"), [](const QVariant&) {
        frmSpots_Index* index = frmSpots_Index::instance();
        index->show();
        index->raise();
    });
    // After the jump: the active campaigns whose expiry has passed, then the list afresh.
    ShellJumps::setExpiredSpotsCheck([] {
        // exec() blocks, so RunSQL runs after the user is done; with nothing to show the window is
        // unloaded unseen.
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
    frmSpots_Index::services().openReportsIntro = [] {
        frmSpots_ReportsIntro* chooser = frmSpots_ReportsIntro::instance();
        chooser->show();
        chooser->raise();
    };
    frmSpots_ReportsIntro::setSpotsProgramReport([](OleDate from, OleDate to, double category,
                                                    double company, double shop,
                                                    double status) -> ui::Report* {
        // The caller gets a pointer into this static report and must not delete it; the next
        // request refills the same object, so an earlier result is gone.
        static std::unique_ptr<rpt_Spots_Program> report;  // one, reused
        if (!report) report = std::make_unique<rpt_Spots_Program>();
        report->GetData(from, to, category, company, shop, status);
        return &report->report();
    });
    frmSpots_Index::services().printCampaign = [](double spot) {
        auto& r = keepReport(std::make_unique<rpt_Spots_Specific>());
        r.GetData(spot);
        r.report().showPreview();
    };
    frmSpots_Index::services().printBroadcasted = [](double spot, OleDate first, OleDate last) {
        auto& r = keepReport(std::make_unique<rpt_Spots_Specific_Broadcasted>());
        r.GetData(spot, first, last);
        r.report().showPreview();
    };
    // Hands out the address of the studio's own event list, so the window reads the live data, not
    // a copy.
    frmStudio_EventsDescription::setNextEventsSource(
        []() -> const NextEventsRecordset* { return &onair::studioEvents().NextEvents; });
    // A double click on a coming break of the studio's list previews what it will play.
    onair::studioCommandServices().showEventAnalysis = [](double eventId, QWidget*) {
        frmStudio_EventsDescription* w = frmStudio_EventsDescription::instance();
        // A failed load unloads the window without showing it, and false tells the caller that
        // nothing was previewed.
        if (!w->LoadEventAnalysis(qint64(eventId))) {
            UnloadWindow(w);
            return false;
        }
        w->exec();
        UnloadWindow(w);
        return true;
    };
    frmSpots_SpotCard::setIndexReturn([](qint32 spot, bool refresh) {
        frmSpots_Index::instance()->returnFromCard(spot, refresh);
    });
    startupServices().getDefaultCategory = [] { SPOTS_DataModule::GetDefaultCategory(); };
    // The coming-events list asks the break assembly for the breaks of the coming hour.
    onair::BreakAssemblyServices& breaks = onair::breakAssembly();
    breaks.GetNextBreakTime = SPOTS_DataModule::GetNextBreakTime;
    breaks.GetSpotBreakRecordset = [](qint32 breakReference, OleDate playDate, OleDate& onAirStart,
                                      bool& startImmediately, double& length, bool skipMixing,
                                      bool priorityInTitle) -> std::optional<onair::BreakSpots> {
        // onAirStart, startImmediately and length are the caller's own variables, so a value the
        // data module sets in them reaches the caller. breakTime and commercials only complete the
        // call and are not handed back.
        OleDate breakTime = playDate;
        double commercials = 0;
        const SPOTS_DataModule::BreakList list = SPOTS_DataModule::GetSpotBreakRecordset(
            breakReference, playDate, onAirStart, startImmediately, length, breakTime, commercials,
            skipMixing, priorityInTitle);
        onair::BreakSpots spots;
        // Rows count from 0 but fields from 1, so field f lands at index f - 1 of the row. With no
        // records the result is an empty BreakSpots, never nullopt.
        for (int r = 0; r < list.recordCount(); ++r) {
            QVariantList row;
            for (int f = 1; f <= onair::BreakSpots::FieldCount; ++f) row << list.value(r, f);
            spots.rows << row;
        }
        return spots;
    };
}

}  // namespace brivon
