#include "commercials/CommercialsInstall.h"

#include "commercials/SPOTS_DataModule.h"
#include "onair/StudioEvents.h"
#include "shell/StartupServices.h"

namespace brivon {

void InstallCommercialsScreens() {
    startupServices().getDefaultCategory = [] { SPOTS_DataModule::GetDefaultCategory(); };
    // The coming-events list asks the break assembly for the breaks of the coming hour.
    onair::BreakAssemblyServices& breaks = onair::breakAssembly();
    breaks.GetNextBreakTime = SPOTS_DataModule::GetNextBreakTime;
    breaks.GetSpotBreakRecordset = [](qint32 breakReference, OleDate playDate, OleDate& onAirStart,
                                      bool& startImmediately, double& length, bool skipMixing,
                                      bool priorityInTitle) -> std::optional<onair::BreakSpots> {
        OleDate breakTime = playDate;
        double commercials = 0;
        const SPOTS_DataModule::BreakList list = SPOTS_DataModule::GetSpotBreakRecordset(
            breakReference, playDate, onAirStart, startImmediately, length, breakTime, commercials,
            skipMixing, priorityInTitle);
        onair::BreakSpots spots;
        for (int r = 0; r < list.recordCount(); ++r) {
            QVariantList row;
            for (int f = 1; f <= onair::BreakSpots::FieldCount; ++f) row << list.value(r, f);
            spots.rows << row;
        }
        return spots;
    };
}

}  // namespace brivon
