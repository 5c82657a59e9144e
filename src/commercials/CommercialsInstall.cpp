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
